/*
 * Connects the invoice pages to the report window: it prints, previews or writes invoices, lists
 * and envelopes, and turns report errors into messages for the user. A single invoice is marked as
 * printed only after its print or PDF run returns without an error. When printing fails,
 * PrintInvoice goes through notPrinted, which can lead on to SaveInvoicePdf. Document numbers and
 * file names come from the invoice last loaded with GetSzlaPrintData, so that load has to precede
 * them. Without a preview window the preview methods do nothing.
 */
#include "invoiceprintinghost.h"

#include "foundation/ui/uienvironment.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "printing/documents/envelopeprint.h"
#include "printing/engine/printers.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/engine/reporttemplate.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"
#include "printing/invoice/ui/invoicepreview.h"

#include "printing/engine/reportoutput.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The print question's language for the time an invoice is built, the program's after.
class PrintLanguageScope
{
public:
    // Keeps a reference to the function, not a copy, so the function must outlive the scope; a
    // temporary must not be passed.
    explicit PrintLanguageScope(const std::function<void(bool)> &use)
        : m_use(use)
    {
        if (m_use)
            m_use(true);
    }
    // Also runs when an exception leaves the block, and before the handler starts, so error
    // messages are already in the program's language.
    ~PrintLanguageScope()
    {
        if (m_use)
            m_use(false);
    }
    // A copy would switch the language back a second time, while the first scope could still be in
    // use.
    PrintLanguageScope(const PrintLanguageScope &) = delete;
    PrintLanguageScope &operator=(const PrintLanguageScope &) = delete;

private:
    const std::function<void(bool)> &m_use;
};

} // namespace

InvoicePrintingHost::InvoicePrintingHost(TDataForm &data, TReportForm &reports,
                                         TPrintPreviewForm *preview, DialogService &dialogs,
                                         QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_reports(reports)
    , m_preview(preview)
    , m_dialogs(dialogs)
{
    // A cancelled dialog returns an empty string, which the callers take as no file chosen. A
    // replacement must keep to that.
    choosePdfFile = [](const QString &proposed) {
        return QFileDialog::getSaveFileName(nullptr, QString(), proposed, u"PDF (*.pdf)"_s);
    };
}

QString InvoicePrintingHost::text(const QString &key, const QString &fallback) const
{
    const QString value = m_reports.environment().text(key);
    return value.isEmpty() ? fallback : value;
}

void InvoicePrintingHost::PrintPreviewDraft(int DraftID)
{
    if (m_preview)
        ShowInvoicePreview(*m_preview, m_reports, DraftID, true);
}

bool InvoicePrintingHost::PrintInvoice(int InvoiceID, int Copies)
{
    // With no copies wanted nothing is printed or marked, and no message appears.
    if (Copies <= 0)
        return false;
    try {
        const PrintLanguageScope language(usePrintLanguage);
        InvoicePrint(m_reports).print(InvoiceID, Copies, bilingual());
    } catch (const PrinterNotAvailable &e) {
        // An exception without a printer name is explained as no printer being installed;
        // otherwise the second line of the message is the printer's name.
        notPrinted(InvoiceID, Copies,
                   text(u"PrinterNotAvailableWarning"_s, u"Printer is not available!"_s) + u'\r' +
                       (e.printerName().isEmpty()
                            ? text(u"PrinterIsNotInstalledInformation"_s,
                                   u"No printers installed, all print function are disabled!"_s)
                            : e.printerName()));
        return false;
    } catch (const ReportError &e) {
        notPrinted(InvoiceID, Copies, QString::fromUtf8(e.what()));
        return false;
    }
    // Both handlers return before this, so a failed print never sets the mark here. If the user
    // then saves the PDF, SaveInvoicePdf sets it, while PrintInvoice still returns false.
    m_data.SetNyomtatva(u"SZLAKIF"_s, InvoiceID, true);
    return true;
}

void InvoicePrintingHost::notPrinted(int InvoiceID, int Copies, const QString &reason)
{
    // documentNumber takes no invoice ID, so this invoice's data must be loaded before the text
    // below is put together.
    m_data.GetSzlaPrintData(InvoiceID);
    ConfirmationRequest offer;
    offer.confirmationType = ctWarning;
    // The number is put into the question only, not into the reason, so a percent sign in an error
    // message is left alone.
    offer.text = reason + u"\r\r"_s +
                 text(u"ShellInvoiceNotPrintedConfirmation"_s,
                      u"A(z) %1 számla lezárva, de nincs kinyomtatva. Most PDF fájlba mentheti, "
                      "és a fájlt bármelyik nyomtatón kinyomtathatja. Menti most PDF fájlba?"_s)
                     .arg(InvoicePrint(m_reports).documentNumber());
    if (m_dialogs.Confirmation(offer) == crYes)
        SaveInvoicePdf(InvoiceID, Copies);
}

void InvoicePrintingHost::PreviewInvoice(int InvoiceID, int Copies)
{
    // The scope ends when ShowInvoicePreview returns. Printing from the preview goes through
    // PrintInvoice, so it gets the same marking and the same PDF offer on failure.
    const PrintLanguageScope language(usePrintLanguage);
    if (m_preview)
        ShowInvoicePreview(
            *m_preview, m_reports, InvoiceID, false,
            [this, InvoiceID, Copies] { PrintInvoice(InvoiceID, Copies); }, bilingual());
}

// The caller supplies the print action and the choice of languages here; neither secondLanguage
// nor usePrintLanguage is asked.
void InvoicePrintingHost::PreviewListedInvoice(int InvoiceID, bool Bilingual,
                                               std::function<void()> Print)
{
    if (m_preview)
        ShowInvoicePreview(*m_preview, m_reports, InvoiceID, false, std::move(Print), Bilingual);
}

void InvoicePrintingHost::PreviewInvoiceList(DataSet &List)
{
    if (m_preview)
        ShowInvoiceListPreview(*m_preview, m_reports, List);
}

void InvoicePrintingHost::PreviewFilteredInvoiceList(DataSet &List, const QString &FilterCaption,
                                                     const QString &BookCaption)
{
    if (m_preview)
        ShowInvoiceListPreview(*m_preview, m_reports, List, FilterCaption, BookCaption);
}

void InvoicePrintingHost::PreviewListReport(
    const std::function<PreparedReport(TReportForm &)> &Build)
{
    if (m_preview)
        ShowListReportPreview(*m_preview, m_reports, Build);
}

bool InvoicePrintingHost::SaveInvoicePdf(int InvoiceID, int Copies)
{
    InvoicePrint print(m_reports);
    // Loaded before the file name is proposed, because exportFileName builds it without being
    // given an ID.
    m_data.GetSzlaPrintData(InvoiceID);
    const QString file = choosePdfFile(print.exportFileName(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), u"pdf"_s));
    if (file.isEmpty())
        return false;
    // The language is switched only for the writing itself, so the save dialog before it and any
    // error message after it use the program's language.
    const bool written = pdfWritten([&] {
        const PrintLanguageScope language(usePrintLanguage);
        print.writePrintRunPdf(InvoiceID, Copies, file, bilingual());
    });
    if (!written)
        return false;
    m_data.SetNyomtatva(u"SZLAKIF"_s, InvoiceID, true);
    return true;
}

// Writes reports that are already prepared into one file, so no print language is switched here.
// Nothing is marked as printed, unlike in SaveInvoicePdf.
bool InvoicePrintingHost::SaveInvoicesPdf(const QList<int> &InvoiceIDs,
                                          const QList<PreparedReport> &Reports)
{
    if (InvoiceIDs.isEmpty() || Reports.isEmpty())
        return false;
    InvoicePrint print(m_reports);
    m_data.GetSzlaPrintData(InvoiceIDs.first());
    QString stem = exportFileStem(print.documentNumber());
    // The name covers the first and last invoice only: stems A1, A2 and A3 give "A1 - A3.pdf", and
    // a single invoice gives "A1.pdf". The second load replaces the first, so the first stem must
    // be taken before it.
    if (InvoiceIDs.size() > 1) {
        m_data.GetSzlaPrintData(InvoiceIDs.last());
        stem += u" - "_s + exportFileStem(print.documentNumber());
    }
    const QString file =
        choosePdfFile(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                          .filePath(stem + u".pdf"_s));
    if (file.isEmpty())
        return false;
    return pdfWritten(
        [&] { writeReportsPdf(Reports, file, u"Korvana Invoice PDF export"_s, u"Korvana"_s); });
}

// Differs from the choosePdfFile member only in its first letter: this one puts a bare name into
// the documents folder, the member takes the whole path.
QString InvoicePrintingHost::ChoosePdfFile(const QString &ProposedName)
{
    return choosePdfFile(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                             .filePath(ProposedName));
}

// Only a ReportError is reported and turned into false; any other exception passes through to the
// caller.
bool InvoicePrintingHost::pdfWritten(const std::function<void()> &write)
{
    try {
        write();
    } catch (const ReportError &e) {
        m_dialogs.Information(
            QString::fromUtf8(e.what()) + u'\r' +
                text(u"ShellInvoicePdfNotMadeError"_s, u"A számla PDF fájlja nem készült el."_s),
            false, itError);
        return false;
    }
    return true;
}

void InvoicePrintingHost::PreviewInvoices(std::function<QList<PreparedReport>()> Build)
{
    if (!m_preview)
        return;
    // The invoices' pages one after the other, on the page of the first.
    auto generate = [Build = std::move(Build)](bool, int) {
        // Build is moved into the generator, so it can still run after this method has returned.
        const QList<PreparedReport> reports = Build();
        PreparedReport joined = reports.isEmpty() ? PreparedReport() : reports.first();
        // Starts at 1 because the copy of the first report already holds its pages: reports of 2,
        // 1 and 3 pages give 6. Settings of the later reports are dropped.
        for (qsizetype i = 1; i < reports.size(); ++i)
            joined.pages.append(reports.at(i).pages);
        return joined;
    };
    // InitialPreview receives the generator, so it must come before the Generate call whose result
    // is shown.
    m_preview->InitialPreview(0, false, true, generate, false);
    m_preview->ShowReport(m_preview->Generate(false, m_preview->LanguageIndex()));
}

void InvoicePrintingHost::PrintCustomerEnvelope(int CustomerID)
{
    const QString ask = text(u"EnvelopePrintConfirmation"_s, u"Print this envelope?"_s);
    // Any answer other than crYes ends here, before anything is printed.
    if (askEnvelope) {
        if (askEnvelope(ask) != crYes)
            return;
    } else {
        ConfirmationRequest question;
        question.text = ask;
        if (m_dialogs.Confirmation(question) != crYes)
            return;
    }
    try {
        EnvelopePrint(m_reports).print(CustomerID);
    } catch (const PrinterNotAvailable &e) {
        // A machine without a printer shows the envelope in the preview (saved there as a PDF
        // file).
        if (m_preview && installedPrinterNames().isEmpty()) {
            // The customer ID is captured by value, so the builder does not depend on this
            // method's variables.
            PreviewListReport([CustomerID](TReportForm &form) {
                return EnvelopePrint(form).prepare(CustomerID);
            });
            return;
        }
        // Reached when some printer is installed but the wanted one is not available, or when
        // there is no preview window.
        m_dialogs.Information(
            text(u"PrinterNotAvailableWarning"_s, u"Printer is not available!"_s) + u'\r' +
                (e.printerName().isEmpty()
                     ? text(u"PrinterIsNotInstalledInformation"_s,
                            u"No printers installed, all print function are disabled!"_s)
                     : e.printerName()),
            false, itWarning);
    } catch (const ReportError &e) {
        m_dialogs.Information(QString::fromUtf8(e.what()), false, itError);
    }
}

#include "moc_invoiceprintinghost.cpp"
