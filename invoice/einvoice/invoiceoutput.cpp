/*
 * Prints issued invoices on paper, makes and uploads e-invoice PDFs and sends invoices to the
 * remote print service, all through one shared report form. Paper and remote outputs first load
 * the invoice with GetSzlaPrintData, then set the SZLA_ and ALL_ fields of the form, then call
 * PrepareInvoice. The loaded row and those fields are shared state, so the load has to come before
 * anything that reads Qprintszamla_fej. Marks on the SZLAKIF row are written after the step they
 * record, so a failed output leaves the invoice open to another try. Window, language and list
 * updates go through optional hooks.
 */
#include "invoiceoutput.h"

#include "teinvoiceprinter.h"
#include "teinvoiceuploader.h"
#include "tremoteprintcommand.h"

#include <tuple>

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Looks the key up among the texts of the report environment. An empty result counts as no
// translation and gives the fallback, so a caption or message is not left blank.
QString outputText(TReportForm &reports, const QString &key, const QString &fallback)
{
    const QString text = reports.environment().text(key);
    return text.isEmpty() ? fallback : text;
}

// Sets or clears a flag of the main window for the time of one output.
class HookScope
{
public:
    HookScope(const std::function<void(bool)> &hook, bool during)
        : m_hook(hook)
        , m_during(during)
    {
        if (m_hook)
            m_hook(m_during);
    }
    ~HookScope()
    {
        // The end passes the opposite of the starting value, not the value that held before. Two
        // nested scopes on one hook therefore do not add up: the end of the inner one already
        // switches the flag back.
        if (m_hook)
            m_hook(!m_during);
    }
    // A copy would call the hook once more at its own end, so copying is ruled out.
    HookScope(const HookScope &) = delete;
    HookScope &operator=(const HookScope &) = delete;

private:
    // Held by reference, so the function must outlive the scope. The scopes here are given members
    // of m_hooks, which live as long as the output object.
    const std::function<void(bool)> &m_hook;
    bool m_during;
};

// Red sits in the lowest byte. For example 255 (0x0000FF) gives QColor(255, 0, 0), pure red, and
// 0xFF0000 gives QColor(0, 0, 255), pure blue. Bits above the lower 24 are ignored.
QColor colorOfSetting(int value)
{
    // The setting keeps a colour as the platform's 0x00BBGGRR value.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

// The report form and the dialogs are kept by reference and must outlive this object. The settings
// come as a function that is called anew in each method that needs them, so no TConfig reference
// is stored here.
TInvoiceOutput::TInvoiceOutput(TReportForm &reports, DialogService &dialogs,
                               std::function<TConfig &()> config, InvoiceOutputServices services,
                               InvoiceOutputHooks hooks)
    : m_reports(reports)
    , m_dialogs(dialogs)
    , m_config(std::move(config))
    , m_services(std::move(services))
    , m_hooks(std::move(hooks))
{}

QString TInvoiceOutput::EInvoiceDirectory() const
{
    return m_config().GetEInvoiceStorage();
}

QString TInvoiceOutput::language() const
{
    return m_hooks.languageId ? m_hooks.languageId() : u"HU"_s;
}

// Builds a new client at each call, so the proxy and account settings of that moment apply. The CA
// file is set before the client is handed out, ahead of its first request.
std::unique_ptr<TEInvoiceUploader> TInvoiceOutput::newUploader() const
{
    TConfig &config = m_config();
    const auto [keyId, keyCode] = serviceAccount();
    // With the proxy switched off, the stored server and port are not passed on: the client gets
    // an empty host and port 0 even when the settings still hold values.
    auto uploader = std::make_unique<TEInvoiceUploader>(
        m_services.eInvoiceURL, config.GetProxyEnable() ? config.GetProxyServer() : QString(),
        config.GetProxyEnable() ? config.GetProxyPort() : 0, keyId, keyCode);
    configureTransport(uploader->transport());
    return uploader;
}

// The account function takes precedence over the fixed keyId and keyCode, which are used only when
// it is unset. Both clients and the e-invoice maker take their account from here.
std::pair<int, QString> TInvoiceOutput::serviceAccount() const
{
    if (m_services.account)
        return m_services.account();
    return {m_services.keyId, m_services.keyCode};
}

std::unique_ptr<TRemotePrintCommand> TInvoiceOutput::newRemoteCommand() const
{
    TConfig &config = m_config();
    const std::pair<int, QString> account = serviceAccount();
    auto command = std::make_unique<TRemotePrintCommand>(
        m_services.remotePrintURL, config.GetProxyEnable() ? config.GetProxyServer() : QString(),
        config.GetProxyEnable() ? config.GetProxyPort() : 0, quint32(account.first),
        account.second);
    configureTransport(command->transport());
    return command;
}

// An empty path leaves the transport as it is, so SetCAFile is not called with an empty name.
void TInvoiceOutput::configureTransport(THTTPS &transport) const
{
    if (!m_services.caFile.isEmpty())
        transport.SetCAFile(m_services.caFile);
}

// Sends one prepared pass to the first destination that is set: the collector of PrintRunReports,
// then the printPaper hook, then the printer named in the report form. The collector must come
// first, or a collected run would also come out on paper.
void TInvoiceOutput::printOne(const PreparedReport &report)
{
    if (m_collect) {
        m_collect(report);
        return;
    }
    if (m_hooks.printPaper) {
        m_hooks.printPaper(report);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, m_reports.PrinterName);
    printReport(report, printer);
}

// Runs the passes of a plan one by one. The fields set before the loop hold for the whole run,
// while first, total and current change with each pass and must be set before PrepareInvoice. The
// result counts the passes that went through printOne without a ReportError, so a plan of 3 with
// one failure answers 2.
int TInvoiceOutput::printPasses(const PaperRun &run)
{
    m_reports.SZLA_SztornoSzamla = run.storno;
    m_reports.SZLA_Preview = false;
    m_reports.SZLA_Masolat = run.plan.copy;
    m_reports.SZLA_RemotePrint = run.plan.remoteCopy;
    if (run.showProgress)
        m_dialogs.InitProgress(int(run.plan.passes.size()),
                               outputText(m_reports, u"PrintButton"_s, u"Print"_s) + u"..."_s);
    // Set once before the loop, not in it: this code does not restart the page counter between
    // passes.
    m_reports.ALL_PageCounter = 1;
    int printed = 0;
    QString failure;
    {
        // The block ends before any failure is shown, so the main window is enabled again by the
        // time the message opens.
        HookScope disabled(m_hooks.setMainWindowEnabled, false);
        for (const InvoicePrintPass &pass : run.plan.passes) {
            m_reports.SZLA_First = pass.first;
            m_reports.ALL_OsszPeldanySzam = pass.total;
            m_reports.ALL_ActPeldanyszam = pass.current;
            try {
                printOne(m_reports.PrepareInvoice(run.templateName));
                ++printed;
            } catch (const ReportError &e) {
                // That pass prints nothing; the others still print.
                if (failure.isEmpty())
                    failure = QString::fromUtf8(e.what());
            }
            if (run.showProgress)
                m_dialogs.StepItProgress();
        }
    }
    // The form is shared with the other outputs, so the marks of this run are cleared and do not
    // carry over to the next report.
    m_reports.SZLA_First = false;
    m_reports.SZLA_Masolat = false;
    m_reports.SZLA_RemotePrint = false;
    if (run.showProgress)
        m_dialogs.StopProgress();
    // Only the first failure is kept and shown once, after the progress window has closed. Passes
    // that fail for the same reason do not each open a message.
    if (!failure.isEmpty())
        m_dialogs.Information(failure, false, itError);
    return printed;
}

// Loads the invoice and turns its row into a plan, so a call also replaces the data that the
// report form works on. The template is one of four, chosen by deposit or ordinary invoice and by
// one or two languages. An unset needSecondLanguage hook means one language.
TInvoiceOutput::PaperRun TInvoiceOutput::paperRun(bool deposit, int invoiceId, bool storno,
                                                  int nyomtatva, bool showProgress)
{
    TDataForm &data = m_reports.data();
    data.GetSzlaPrintData(invoiceId);
    const DataSet &fej = data.Qprintszamla_fej;
    PaperRun run;
    run.plan = planInvoicePrint(nyomtatva, rowInt(fej, u"EINVOICE"_s) == 1,
                                rowInt(fej, u"PELDANYSZAM"_s), rowInt(fej, u"RP_COPIES"_s));
    run.storno = storno;
    run.showProgress = showProgress;
    const bool second = m_hooks.needSecondLanguage && m_hooks.needSecondLanguage();
    run.templateName = deposit
                           ? (second ? TReportForm::FRszamla_Dep_SecLng : TReportForm::FRszamla_Dep)
                           : (second ? TReportForm::FRszamla_SecLng : TReportForm::FRszamla);
    return run;
}

// A remote copy updates the number of copies and leaves the printed mark alone. The other kinds
// set the printed mark.
void TInvoiceOutput::recordPaper(int invoiceId, int nyomtatva, const PaperRun &run)
{
    TDataForm &data = m_reports.data();
    if (nyomtatva == ipkRemoteCopy)
        data.SetRemotePrintCopies(invoiceId, run.plan.copyCount);
    else
        data.SetNyomtatva(u"SZLAKIF"_s, invoiceId, true);
}

void TInvoiceOutput::SzamlaNyomtatas(bool DepositInvoice, int SzamlaId, bool Storno, int Nyomtatva,
                                     bool ShowProgress)
{
    HookScope inProgress(m_hooks.setPrintingInProgress, true);
    const PaperRun run = paperRun(DepositInvoice, SzamlaId, Storno, Nyomtatva, ShowProgress);
    int printed = 0;
    {
        // The print language holds only while the passes are prepared and printed. It is switched
        // back before the result is recorded.
        HookScope language(m_hooks.usePrintLanguage, true);
        printed = printPasses(run);
    }
    // Only what was printed is recorded: no pass printed (no copies, no report) marks nothing.
    if (printed == 0)
        return;
    recordPaper(SzamlaId, Nyomtatva, run);
}

// Prepares the reports of several invoices without printing them, by diverting printOne into a
// list. Each run's made flag tells whether at least one of its passes was prepared. Nothing is
// recorded here: that is left to RecordPrintRuns, which relies on these flags.
QList<PreparedReport> TInvoiceOutput::PrintRunReports(QList<PrintRun> &Runs)
{
    QList<PreparedReport> made;
    // The lambda refers to the local list, so m_collect must be emptied on every way out, the
    // exception path included. Left set, it would send later prints into a list that no longer
    // exists.
    m_collect = [&made](const PreparedReport &report) { made.append(report); };
    try {
        HookScope language(m_hooks.usePrintLanguage, true);
        for (PrintRun &r : Runs)
            r.made = printPasses(paperRun(r.deposit, r.id, r.storno, r.printed, false)) > 0;
    } catch (...) {
        m_collect = {};
        throw;
    }
    m_collect = {};
    return made;
}

// Call this with the same runs after PrintRunReports. Runs with made still false are skipped. The
// plan is worked out again from the invoice row, because PrintRun does not carry the copy count
// that recordPaper needs.
void TInvoiceOutput::RecordPrintRuns(const QList<PrintRun> &Runs)
{
    for (const PrintRun &r : Runs)
        if (r.made)
            recordPaper(r.id, r.printed, paperRun(r.deposit, r.id, r.storno, r.printed, false));
}

// Differs from SzamlaNyomtatas in its plan, which takes only the kind and PELDANYSZAM, and in
// using the ordinary templates, not the _Dep ones. It always shows progress and always records the
// invoice as printed, with no branch for a remote copy.
void TInvoiceOutput::SzamlaNyomtatas_DepInv(int SzamlaId, bool Storno, int Nyomtatva)
{
    HookScope inProgress(m_hooks.setPrintingInProgress, true);
    TDataForm &data = m_reports.data();
    data.GetSzlaPrintData(SzamlaId);
    PaperRun run;
    run.plan = planDepositInvoicePrint(Nyomtatva, rowInt(data.Qprintszamla_fej, u"PELDANYSZAM"_s));
    run.storno = Storno;
    run.showProgress = true;
    const bool second = m_hooks.needSecondLanguage && m_hooks.needSecondLanguage();
    run.templateName = second ? TReportForm::FRszamla_SecLng : TReportForm::FRszamla;
    int printed = 0;
    {
        HookScope language(m_hooks.usePrintLanguage, true);
        printed = printPasses(run);
    }
    if (printed == 0)
        return;
    data.SetNyomtatva(u"SZLAKIF"_s, SzamlaId, true);
}

// A report without pages gives no border data, so the caller leaves its page set-up as it was.
// With grids disabled the margins and colour are still returned, but all four sides are false.
std::optional<PdfBorderData> TInvoiceOutput::FillBorderData(const PreparedReport &report,
                                                            int printLineColor, bool gridDisabled)
{
    if (report.pages.isEmpty())
        return std::nullopt;
    PdfBorderData border;
    border.margins = report.margins;
    border.color = colorOfSetting(printLineColor);
    border.width = 1;
    // The engine's page frame is drawn on all four sides or none.
    const bool sides = report.pageFrame && !gridDisabled;
    border.left = border.right = border.top = border.bottom = sides;
    return border;
}

// Prepares the single pass of a remote delivery and writes it as a PDF. The caller owns the folder
// and must remove it whenever the name is not empty, even if no PDF came back.
QString TInvoiceOutput::remotePdf(int invoiceId, const QString &invoiceNumber, int copy,
                                  QString &folder)
{
    TDataForm &data = m_reports.data();
    data.GetSzlaPrintData(invoiceId);
    m_reports.SZLA_SztornoSzamla = rowInt(data.Qprintszamla_fej, u"SZAMLATIP"_s) == 1;
    m_reports.SZLA_Preview = false;
    m_reports.SZLA_Masolat = false;
    m_reports.SZLA_RemotePrint = true;
    m_reports.ALL_PageCounter = 1;
    m_reports.SZLA_First = true;
    // The copy number is both the total and the current one: a third delivery is set up as copy 3
    // of 3.
    m_reports.ALL_OsszPeldanySzam = copy;
    m_reports.ALL_ActPeldanyszam = copy;
    m_reports.fEcofontSupport = false;

    QTemporaryDir temporary(QDir(QDir::tempPath()).filePath(u"ledgora-rp-XXXXXX"_s));
    // The PDF is sent after this function returns, so the folder must not vanish with the local
    // object. remoteDeliver deletes it after the request.
    temporary.setAutoRemove(false);
    folder = temporary.path();
    if (!temporary.isValid()) {
        // Without a folder there is nothing to delete, and the empty name tells the caller so. The
        // font setting switched off above is restored here too, because this return skips the
        // reset at the end.
        folder.clear();
        m_reports.fEcofontSupport = m_config().GetEcofontSupport();
        return {};
    }
    const QString file =
        QDir(folder).filePath(TEInvoicePrinter::FileNameByInvoiceNumber(invoiceNumber));
    const bool second = m_hooks.needSecondLanguage && m_hooks.needSecondLanguage();
    QString written;
    HookScope language(m_hooks.usePrintLanguage, true);
    try {
        PreparedReport report = m_reports.PrepareInvoice(m_reports.InvoiceTemplateName(second));
        // The frame goes back into the report before writing. A report with a frame loses it here
        // when grids are disabled for printing, since all four sides are then false.
        if (const auto border = FillBorderData(report, m_config().GetPrintLineColor(),
                                               m_config().GetGrid_Disabled_On_Print())) {
            report.margins = border->margins;
            report.pageFrame = border->left || border->right || border->top || border->bottom;
            report.pageFrameColor = border->color;
            report.pageFrameWidth = border->width;
        }
        writeReportPdf(report, file, u"Korvana remote invoice"_s, u"Korvana"_s);
        written = file;
    } catch (const ReportError &) {
        // No PDF: nothing is sent and nothing is said.
    }
    m_reports.SZLA_RemotePrint = false;
    m_reports.SZLA_First = false;
    m_reports.fEcofontSupport = m_config().GetEcofontSupport();
    return written;
}

// A negative oldId means a first delivery, zero or more means a repeat of that delivery. Both
// e-mail addresses are required before anything is prepared. The answer tells whether the service
// accepted the invoice, so it stays true when only the recording fails. With no PDF nothing is
// sent and the answer is false.
bool TInvoiceOutput::remoteDeliver(int invoiceId, int oldId, bool showProgress, bool showWarning)
{
    TDataForm &data = m_reports.data();
    TConfig &config = m_config();
    data.GetSzlaPrintData(invoiceId);
    const DataSet &fej = data.Qprintszamla_fej;
    const QString customerEmail = data.GetCustomerEmail(rowInt(fej, u"VEVOAZO"_s), true);
    const QString providerEmail = config.GetEmail().trimmed();
    if (customerEmail.isEmpty() || providerEmail.isEmpty()) {
        if (showWarning)
            m_dialogs.Information(
                outputText(m_reports, u"CustomerEmailRequestToRemotePrintWarning"_s,
                           u"Customer's email address is required to the remote printing! The "
                           "selected customer has no e-mail address or the address is wrong!"_s),
                false, itWarning);
        return false;
    }
    const QString invoiceNumber = InvoicePrint(m_reports).documentNumber();
    const QString account = rowText(fej, u"SZALLITOBANK"_s);
    const QString value = m_reports.GetInvoicePayablePriceAsString();
    const QString due = rowValue(fej, u"FIZHATIDO"_s).toDate().toString(u"yyyy-MM-dd"_s);
    const bool first = oldId < 0;
    // A first delivery takes the next number: RP_COPIES 0 gives copy 1, and 2 gives copy 3. A
    // repeat is always set up as copy 1, and its number is not stored.
    const int copy = first ? rowInt(fej, u"RP_COPIES"_s) + 1 : 1;
    const bool deposit = data.IsDepositedInvoice(false, invoiceId);
    const int bookCopies = rowInt(fej, u"PELDANYSZAM"_s);
    const bool storno = rowInt(fej, u"SZAMLATIP"_s) == 1;

    bool accepted = false;
    {
        HookScope inProgress(m_hooks.setPrintingInProgress, true);
        if (showProgress)
            m_dialogs.StartStaticProgress(
                outputText(m_reports, u"RemotePrintCaption"_s, u"Remote print"_s) + u"..."_s, true,
                false);
        QString folder;
        const QString pdf = remotePdf(invoiceId, invoiceNumber, copy, folder);
        if (!pdf.isEmpty()) {
            const std::unique_ptr<TRemotePrintCommand> client = newRemoteCommand();
            TRemotePrintCommand &command = *client;
            const TRemotePrintPrintResponse answer =
                first ? command.PrintInvoice(providerEmail, customerEmail, account, invoiceNumber,
                                             value, pdf, language(), due)
                      : command.RePrintInvoice(providerEmail, customerEmail, account, invoiceNumber,
                                               value, pdf, language(), due, oldId);
            QString message;
            // The transport status is checked first, because the answer means something only when
            // the request itself went through.
            if (command.CommandStatus() != 0) {
                message =
                    TRemotePrintCommand::TransportMessage(command.CommandStatus(), shownText());
            } else if (answer.accepted()) {
                accepted = true;
                // The delivery is recorded whole (state, delivery, copies) or the user is told
                // that it is not: an invoice that does not show it would be delivered again.
                int stored = 0;
                try {
                    // For a repeat the copy parameter is null, so COALESCE keeps the RP_COPIES
                    // already stored. A creation date that is not valid is stored as null. Exactly
                    // one row must change; zero rows or an exception leads to the warning below.
                    stored = data.DataBase.execute(
                        u"UPDATE SZLAKIF SET NYOMTATVA=2, RP_ID=?, RP_DATE=?, RP_STATUS=0, "
                        "RP_COPIES=COALESCE(?, RP_COPIES) WHERE ID=?"_s,
                        {qint64(answer.id),
                         answer.created.isValid() ? QVariant(answer.created) : QVariant(),
                         first ? QVariant(copy) : QVariant(), invoiceId});
                } catch (const std::exception &e) {
                    message = QString::fromUtf8(e.what());
                }
                if (stored != 1)
                    message = outputText(m_reports, u"RemotePrintNotRecordedWarning"_s,
                                         u"The invoice was delivered remotely (delivery %1), but "
                                         "the delivery could not be recorded on the invoice: do "
                                         "not send it again!"_s)
                                  .replace(u"%1"_s, QString::number(answer.id)) +
                              u'\r' + message;
            } else {
                message = TRemotePrintCommand::RefusalMessage(answer, shownText());
            }
            if (!message.isEmpty() && showWarning)
                m_dialogs.Information(message, false, itError);
        }
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        if (showProgress)
            m_dialogs.StopStaticprogress();
    }
    // Runs after the block above has ended, as SzamlaNyomtatas sets and clears the printing flag
    // itself.
    if (accepted && first && config.GetPrintSecondCopyOnRemotePrint()) {
        // One copy fewer than PELDANYSZAM goes to paper, but at least one: 3 gives 2, while 1 and
        // 0 both give 1. Each turn plans its print afresh from the stored row.
        const int paperCopies = qMax(1, bookCopies - 1);
        for (int i = 0; i < paperCopies; ++i)
            SzamlaNyomtatas(deposit, invoiceId, storno, ipkRemoteCopy, false);
    }
    return accepted;
}

bool TInvoiceOutput::RemotePrint(int InvoiceID, bool ShowProgress, bool ShowWarning)
{
    return remoteDeliver(InvoiceID, -1, ShowProgress, ShowWarning);
}

bool TInvoiceOutput::RemoteRePrint(int InvoiceID, int OldRP_ID)
{
    // The lower bound keeps this a repeat: an OldRP_ID of -1 becomes 0, where a negative number
    // would be taken for a first delivery.
    return remoteDeliver(InvoiceID, qMax(0, OldRP_ID), true, true);
}

// Answers true only when exactly one row was changed. An exception is treated as zero rows, so
// both cases end in the same warning, with the PDF's path added.
bool TInvoiceOutput::markUploaded(int invoiceId, const QString &path)
{
    // A flag that is not stored would upload the invoice again at the next start: say so.
    int rows = 0;
    try {
        rows = m_reports.data().DataBase.execute(
            u"UPDATE SZLAKIF SET EINVOICEUPLOADED = 1 WHERE ID=?"_s, {invoiceId});
    } catch (const std::exception &) {
        rows = 0;
    }
    if (rows == 1)
        return true;
    m_dialogs.Information(outputText(m_reports, u"EInvoiceUploadNotMarkedWarning"_s,
                                     u"A számla feltöltése sikerült, de a feltöltés jelölését "
                                     "nem sikerült menteni:"_s) +
                              u"\r"_s + path,
                          false, itWarning);
    return false;
}

std::function<QString(const QString &key, const QString &hungarian)> TInvoiceOutput::shownText()
{
    // The function captures this object, so it must not be kept longer than the object lives. Here
    // it is passed straight into the message helpers.
    return [this](const QString &key, const QString &hungarian) {
        return outputText(m_reports, key, hungarian);
    };
}

// Works in two stages: make the PDF and store its digest, then upload it. A failure in the first
// stage gives NotMade. A failed upload gives Made, and EINVOICEUPLOADED is not set, so the upload
// can be repeated from the stored PDF.
EInvoiceOutcome TInvoiceOutput::DeliverEInvoice(int InvoiceID)
{
    TConfig &config = m_config();
    EInvoiceMakerContext context;
    context.connection = &m_reports.data().DataBase;
    context.providerEmail = config.GetEmail().trimmed();
    std::tie(context.keyId, context.keyCode) = serviceAccount();
    context.needSecondLanguage = m_hooks.needSecondLanguage;
    const QString folder = EInvoiceDirectory();
    TEInvoiceData made;
    QString hash;
    try {
        TEInvoicePrinter printer(m_reports, context, InvoiceID, folder);
        if (!printer.CreateEInvoice())
            return EInvoiceOutcome::NotMade;
        // Data and digest are copied out because the printer object ends with this block, while
        // the upload needs them afterwards.
        made = printer.EInvoiceData();
        hash = printer.GetHash();
        m_reports.data().DataBase.execute(
            u"UPDATE SZLAKIF SET EINVOICE=1, EINVOICEHASH=? WHERE ID=?"_s, {hash, InvoiceID});
    } catch (const std::system_error &) {
        m_dialogs.Information(outputText(m_reports, u"EInvoiceFolderNotWritableError"_s,
                                         u"Az e-számla könyvtár (%1) nem írható!"_s)
                                  .replace(u"%1"_s, folder),
                              false, itError);
        return EInvoiceOutcome::NotMade;
    } catch (const std::exception &e) {
        // The invoice stays an ordinary issued one; the e-invoice can be made again.
        m_dialogs.Information(outputText(m_reports, u"EInvoiceNotMadeError"_s,
                                         u"Az e-számla nem készült el, a számla normál "
                                         "számlaként lett lezárva."_s) +
                                  u"\r"_s + QString::fromUtf8(e.what()),
                              false, itError);
        return EInvoiceOutcome::NotMade;
    }
    const auto uploader = newUploader();
    if (!uploader->UploadInvoice(made.ProviderEmail, made.CustomerEmail, made.ProviderAccountNumber,
                                 made.InvoiceNumber, made.InvoiceValue, made.PDFPath, language(),
                                 hash)) {
        m_dialogs.Information(
            GetUploadErrorMessage(uploader->UploadStatus(), made.PDFPath, shownText()), false,
            itInformation);
        return EInvoiceOutcome::Made;
    }
    // The result is not used: the service holds the invoice either way, so the outcome is
    // Uploaded, and markUploaded itself tells the user when the flag was not stored.
    markUploaded(InvoiceID, made.PDFPath);
    return EInvoiceOutcome::Uploaded;
}

// The digest stored by DeliverEInvoice is passed along with the name, so the file is matched by
// its content as well as its number.
QString TInvoiceOutput::storedPdfPath(int invoiceId, const QString &number)
{
    return TEInvoicePrinter::StoredPdfPath(EInvoiceDirectory(), number, invoiceId,
                                           m_reports.data().GetInvoiceEInvoiceHash(invoiceId));
}

// Sends the stored file with values read again from the invoice row, so GetSzlaPrintData must have
// run for this same invoice. It does not set the uploaded flag: callers follow a true answer with
// markUploaded.
bool TInvoiceOutput::uploadStoredPdf(TEInvoiceUploader &uploader, int invoiceId,
                                     const QString &number, const QString &path)
{
    TDataForm &data = m_reports.data();
    const DataSet &fej = data.Qprintszamla_fej;
    const bool sent = uploader.UploadInvoice(
        m_config().GetEmail().trimmed(), data.GetCustomerEmail(rowInt(fej, u"VEVOAZO"_s), true),
        rowText(fej, u"SZALLITOBANK"_s), number, m_reports.GetInvoicePayablePriceAsString(), path,
        language(), data.GetInvoiceEInvoiceHash(invoiceId));
    // A repeated upload that the service already holds under this number (its flag was lost
    // after an earlier upload) counts as uploaded.
    return sent || uploader.UploadStatus() == eusExists;
}

int TInvoiceOutput::UploadWaitingEInvoices()
{
    TDataForm &data = m_reports.data();
    const TInvoiceIDs waiting = data.GetNotUploadedEInvoiceIDs(false);
    if (waiting.isEmpty())
        return 0;
    int uploadedCount = 0;
    QStringList missing;
    m_dialogs.InitProgress(int(waiting.size()), outputText(m_reports, u"EInvoiceUploadBusy"_s,
                                                           u"E-számlák feltöltése..."_s));
    try {
        for (const int invoiceId : waiting) {
            // The step comes before the work, so an invoice whose PDF is missing also moves the
            // progress on.
            m_dialogs.StepItProgress();
            data.GetSzlaPrintData(invoiceId);
            const QString number = InvoicePrint(m_reports).documentNumber();
            const QString path = storedPdfPath(invoiceId, number);
            if (path.isEmpty()) {
                missing.append(QDir(EInvoiceDirectory())
                                   .filePath(TEInvoicePrinter::FileNameByInvoiceNumber(number)));
                continue;
            }
            // The order matters: the flag is written only after the service holds the invoice. The
            // count rises only when both succeed, so an uploaded invoice whose flag was not stored
            // is not counted.
            if (uploadStoredPdf(*newUploader(), invoiceId, number, path) &&
                markUploaded(invoiceId, path))
                ++uploadedCount;
        }
    } catch (...) {
        // The progress window is closed before the exception goes on, so it does not stay open
        // over the main window.
        m_dialogs.StopProgress();
        throw;
    }
    m_dialogs.StopProgress();
    if (!missing.isEmpty())
        m_dialogs.ListInformation(
            u"Figyelem! Hiba az e-számlák feltöltésénél! Az alábbi e-számla PDF-ek nem "
            "találhatóak!\rLehetséges, hogy törölték, elmozgatták, vagy egy védelmi program "
            "karanténba helyezte. PDF nélkül a számla nem minősül elektronikusnak, így azok "
            "érvénytelenítése szükséges!"_s,
            missing, litWarning, false);
    if (uploadedCount > 0 && m_hooks.invoiceListChanged)
        m_hooks.invoiceListChanged();
    return uploadedCount;
}

// Serves one e-invoice in one of two ways: an uploaded one is sent again by the service under its
// number, the others are uploaded from the stored PDF. False is also returned when the upload
// worked but could not be marked, and then the list is not refreshed.
bool TInvoiceOutput::BuEInvoiceClick(int InvoiceID)
{
    TDataForm &data = m_reports.data();
    int eInvoice = 0, uploaded = 0, kind = 0;
    {
        // The cursor has its own block, so it is closed before the following calls use the
        // database. COALESCE turns null flags into 0, which reads as not an e-invoice and not
        // uploaded.
        Cursor row = data.DataBase.openCursor(
            u"SELECT COALESCE(EINVOICE,0), COALESCE(EINVOICEUPLOADED,0), COALESCE(SZAMLATIP,0) "
            "FROM SZLAKIF WHERE ID=?"_s,
            {InvoiceID});
        if (!row.next())
            return false;
        eInvoice = int(row.toInt(0));
        uploaded = int(row.toInt(1));
        kind = int(row.toInt(2));
    }
    // The button serves e-invoices only.
    if (eInvoice != 1)
        return false;
    data.GetSzlaPrintData(InvoiceID);
    const DataSet &fej = data.Qprintszamla_fej;
    const QString number = InvoicePrint(m_reports).documentNumber();
    const QString found = storedPdfPath(InvoiceID, number);
    // When the file is not found, this is the place where it was expected, and it serves only for
    // the messages. The test before the upload therefore looks at found, not at path.
    const QString path =
        found.isEmpty()
            ? QDir(EInvoiceDirectory()).filePath(TEInvoicePrinter::FileNameByInvoiceNumber(number))
            : found;
    const QString customerEmail = data.GetCustomerEmail(rowInt(fej, u"VEVOAZO"_s), true);
    const auto uploader = newUploader();
    // A resend passes only the address and the number, so it works even when the local PDF is
    // gone. This is why the check for a missing file comes later.
    if (uploaded == 1) {
        if (uploader->ResendInvoice(customerEmail, number)) {
            m_dialogs.Information(u"A számla sikeresen újraküldve."_s, false, itInformation);
            return true;
        }
        m_dialogs.Information(GetUploadErrorMessage(uploader->UploadStatus(), path, shownText()),
                              false, itWarning);
        return false;
    }
    if (found.isEmpty()) {
        m_dialogs.Information(
            u"Hiba történt a küldésnél! Az alábbi e-számla PDF nem található:\r"_s + path +
                u"\rLehetséges, hogy el lett mozgatva, törölték, vagy karanténba került.\r"_s +
                (kind == 1 || kind == 2
                     ? u"PDF nélkül a számla nem minősül elektronikusnak, új bizonylat javasolt!"_s
                     : u"PDF nélkül a számla nem minősül elektronikusnak, így érvénytelenítés "
                       "szükséges!"_s),
            false, itError);
        return false;
    }
    if (!uploadStoredPdf(*uploader, InvoiceID, number, path)) {
        m_dialogs.Information(GetUploadErrorMessage(uploader->UploadStatus(), path, shownText()),
                              false, itWarning);
        return false;
    }
    if (!markUploaded(InvoiceID, path))
        return false;
    if (m_hooks.invoiceListChanged)
        m_hooks.invoiceListChanged();
    m_dialogs.Information(u"A számla sikeresen feltöltve."_s, false, itInformation);
    return true;
}
