/*
 * Makes the cash-in and cash-out edit windows and does their previewing, PDF export and printing.
 * A window gets an environment with the printer object of its direction, and that printer calls
 * back into this host with the same direction flag. Preview and PDF export first have the data
 * form fetch the voucher by its id, then let CashVoucherPrint lay it out. Direct printing fetches
 * nothing, so the voucher has to be loaded before a printer is asked for a copy.
 */
#include "cashvoucherhost.h"

#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "documents/cashvouchers/ui/toutgoingchestcertificateeditform.h"
#include "foundation/settings/tconfig.h"
#include "ledgoraapplication.h"
#include "masterdataneighbours.h"
#include "printing/cashvouchers/cashvoucherprint.h"
#include "printing/engine/reportoutput.h"
#include "shell/core/programidentity.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/treportform.h"
#include "tmainform.h"

#include "data/datamodule/tdataform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

CashVoucherHost::CashVoucherHost(TMainForm &mainForm, LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
    , m_windows(std::make_unique<MainFormMasterDataNeighbours>(mainForm, application))
{}

// Defaulted here and not in the header, because the unique_ptr needs the full
// MainFormMasterDataNeighbours type to delete it.
CashVoucherHost::~CashVoucherHost() = default;

CashVoucherEnvironment CashVoucherHost::environment(bool incoming)
{
    // The configuration goes in as a function, so it is looked up at each use, while the other
    // values are fetched once, when the window is made. The lambda and the printer pointer both
    // refer to this host, so it must outlive their use.
    return CashVoucherEnvironment{*m_application.DataForm(),
                                  m_application.Dialogs(),
                                  *m_mainForm.Provider(),
                                  *m_windows,
                                  m_mainForm,
                                  m_mainForm.LoginedUser(),
                                  [this]() -> TConfig & { return *m_mainForm.config(); },
                                  incoming ? &m_cashInPrinter : &m_cashOutPrinter};
}

TChestCertificateEditForm &CashVoucherHost::ChestCertificateEditForm()
{
    // The QPointer turns null when the window is deleted, for instance by its parent, and the next
    // call then builds and wires a new one.
    if (!m_form) {
        m_form = new TChestCertificateEditForm(environment(true), &m_mainForm);
        // The window passes the control first, the main form takes it third.
        m_form->balloon = [this](QWidget *control, const QString &title, const QString &text) {
            m_mainForm.ShowInformationBalloon(title, text, control, 1);
        };
        m_form->closeBalloon = [this] { m_mainForm.CloseInformationBalloon(); };
    }
    return *m_form;
}

TOutgoingChestCertificateEditForm &CashVoucherHost::OutgoingChestCertificateEditForm()
{
    if (!m_outForm) {
        m_outForm = new TOutgoingChestCertificateEditForm(environment(false), &m_mainForm);
        m_outForm->balloon = [this](QWidget *control, const QString &title, const QString &text) {
            m_mainForm.ShowInformationBalloon(title, text, control, 1);
        };
        m_outForm->closeBalloon = [this] { m_mainForm.CloseInformationBalloon(); };
    }
    return *m_outForm;
}

void CashVoucherHost::preview(bool incoming, int voucherId)
{
    // Without the report or the preview window nothing is loaded or shown.
    TReportForm *reports = m_application.ReportForm();
    TPrintPreviewForm *preview = m_application.PrintPreviewForm();
    if (!reports || !preview)
        return;
    TDataForm &data = *m_application.DataForm();
    if (incoming)
        data.GetBePenztarBizData(voucherId);
    else
        data.GetKiPenztarBizData(voucherId);
    const auto kind = incoming ? CashVoucherPrint::Kind::CashIn : CashVoucherPrint::Kind::CashOut;
    // The callback captures by value what it needs and ignores its own arguments. It lays out copy
    // 1 of 1 for cash-in and copy 1 of 2 for cash-out, not as a sheet of two.
    preview->InitialPreview(
        0, false, true,
        [reports, kind, incoming](bool, int) {
            return CashVoucherPrint(*reports, kind).prepare(1, incoming ? 1 : 2, false);
        },
        false);
    preview->ShowReport(preview->Generate(false, preview->LanguageIndex()));
}

// False means a missing report form, a cancelled file choice or a failed report; a message is
// shown just for the last.
bool CashVoucherHost::savePdf(bool incoming, int voucherId)
{
    TReportForm *reports = m_application.ReportForm();
    if (!reports)
        return false;
    TDataForm &data = *m_application.DataForm();
    if (incoming)
        data.GetBePenztarBizData(voucherId);
    else
        data.GetKiPenztarBizData(voucherId);
    const DataSet &printed = incoming ? data.bepenztarbiz_printQ : data.Kipenztarbiz_printQ;
    // The suggested name joins two fields of the loaded row: SORSZAM 12 and UTOTAG 2024 give
    // "12_2024.pdf". Without a row the id serves, so voucher 57 gives "57.pdf". The voucher must
    // therefore be loaded before the file is chosen.
    QString name = printed.isActive() && !printed.isEmpty()
                       ? printed.fieldByName(u"SORSZAM"_s).asString() + u'_' +
                             printed.fieldByName(u"UTOTAG"_s).asString()
                       : QString::number(voucherId);
    const QString file = m_application.ChoosePdfFile(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(name + u".pdf"_s));
    if (file.isEmpty())
        return false;
    const auto kind = incoming ? CashVoucherPrint::Kind::CashIn : CashVoucherPrint::Kind::CashOut;
    try {
        writeReportPdf(CashVoucherPrint(*reports, kind).prepare(1, incoming ? 1 : 2, false), file,
                       QFileInfo(file).completeBaseName(), ProgramIdentity::applicationTitle());
    } catch (const ReportError &e) {
        // Only a ReportError is turned into a message and false; other exceptions go on to the
        // caller.
        m_application.Dialogs().Information(
            QString::fromUtf8(e.what()) + u'\r' +
                m_mainForm.Provider()->GetValue(u"DocumentPdfNotMadeError"_s),
            false, itError);
        return false;
    }
    return true;
}

bool CashVoucherHost::Printer::printSheetOfTwo()
{
    return print(1, 2, true);
}

bool CashVoucherHost::Printer::printCopy(int copy, int totalCopies)
{
    return print(copy, totalCopies, false);
}

// Prints whatever voucher is loaded. A ReportError becomes a plain false with no message, so
// telling the user is left to the caller.
bool CashVoucherHost::Printer::print(int copy, int totalCopies, bool bothOnOneSheet)
{
    try {
        // This local hides the method's own name, which is why the static print below is called
        // through its class.
        CashVoucherPrint print(*m_host.m_application.ReportForm(),
                               m_incoming ? CashVoucherPrint::Kind::CashIn
                                          : CashVoucherPrint::Kind::CashOut);
        // The printer picked in the print question (or in the settings).
        CashVoucherPrint::print({print.prepare(copy, totalCopies, bothOnOneSheet)},
                                m_host.m_mainForm.config()->GetPrinterName());
        return true;
    } catch (const ReportError &) {
        return false;
    }
}

void CashVoucherHost::Printer::setPrintingInProgress(bool on)
{
    // Both printers set this one flag on the main form.
    m_host.m_mainForm.PrintingInProgress = on;
}
