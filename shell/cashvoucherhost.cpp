#include "cashvoucherhost.h"

#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "foundation/settings/tconfig.h"
#include "ledgoraapplication.h"
#include "masterdataneighbours.h"
#include "printing/cashvouchers/cashvoucherprint.h"
#include "printing/invoice/treportform.h"
#include "tmainform.h"

CashVoucherHost::CashVoucherHost(TMainForm &mainForm, LedgoraApplication &application)
    : m_mainForm(mainForm), m_application(application),
      m_windows(std::make_unique<MainFormMasterDataNeighbours>(mainForm, application))
{
}

CashVoucherHost::~CashVoucherHost() = default;

TChestCertificateEditForm &CashVoucherHost::ChestCertificateEditForm()
{
    if (!m_form) {
        m_form = new TChestCertificateEditForm(
            CashVoucherEnvironment{*m_application.DataForm(), m_application.Dialogs(),
                                   *m_mainForm.Provider(), *m_windows, m_mainForm,
                                   m_mainForm.LoginedUser(),
                                   [this]() -> TConfig & { return *m_mainForm.config(); }, this},
            &m_mainForm);
        m_form->balloon = [this](QWidget *control, const QString &title, const QString &text) {
            m_mainForm.ShowInformationBalloon(title, text, control, 1);
        };
        m_form->closeBalloon = [this] { m_mainForm.CloseInformationBalloon(); };
    }
    return *m_form;
}

bool CashVoucherHost::printSheetOfTwo()
{
    return printCopy(1, 2, true);
}

bool CashVoucherHost::printCopy(int copy, int totalCopies)
{
    return printCopy(copy, totalCopies, false);
}

bool CashVoucherHost::printCopy(int copy, int totalCopies, bool bothOnOneSheet)
{
    try {
        CashVoucherPrint print(*m_application.ReportForm(), CashVoucherPrint::Kind::CashIn);
        // The printer picked in the print question (or in the settings).
        CashVoucherPrint::print({print.prepare(copy, totalCopies, bothOnOneSheet)},
                                m_mainForm.config()->GetPrinterName());
        return true;
    } catch (const ReportError &) {
        return false;
    }
}

void CashVoucherHost::setPrintingInProgress(bool on)
{
    m_mainForm.PrintingInProgress = on;
}
