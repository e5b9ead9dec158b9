/*
 * Builds the reports of one invoice and hands them to a preview, a printer or a PDF file. A pass
 * first loads the print data, then sets the form's SZLA_ and ALL_ fields, and only then calls
 * PrepareInvoice. print and writePrintRunPdf both take their reports from printCopies, so paper
 * and file get the same run, while writePdf builds a single report of its own. The flags live in
 * the form and outlast a call, so a pass resets the marks it raised once its reports are built.
 */
#include "invoiceprint.h"
#include "treportform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/text/texthelpers.h"
#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"

#include <QDir>
#include <QPrinter>

using namespace Qt::StringLiterals;

InvoicePrint::InvoicePrint(TReportForm &form)
    : m_form(form)
{}

void InvoicePrint::load(int invoiceId, bool draft)
{
    if (draft)
        m_form.data().GetSzlaPrintDataTMP(invoiceId);
    else
        m_form.data().GetSzlaPrintData(invoiceId);
}

// Takes no id: it speaks of whichever invoice was loaded last, so a load must come first.
QString InvoicePrint::documentNumber() const
{
    const DataSet &fej = m_form.data().Qprintszamla_fej;
    return rowText(fej, u"ELOTAG"_s) + IntToFixText(rowInt(fej, u"SORSZAM"_s), 6, false) + u"/"_s +
           IntToFixText(rowInt(fej, u"UTOTAG"_s), 4, false);
}

int InvoicePrint::printingStatus() const
{
    return rowInt(m_form.data().Qprintszamla_fej, u"NYOMTATVA"_s);
}

InvoicePrint::PreviewReports InvoicePrint::preview(int invoiceId, bool draft,
                                                   bool withSecondLanguage)
{
    load(invoiceId, draft);
    // The status and PELDANYSZAM come from the header loaded just above, so this cannot move
    // before the load.
    const PreviewPass pass =
        previewPass(draft, printingStatus(), rowInt(m_form.data().Qprintszamla_fej,
                                                    u"PELDANYSZAM"_s));
    m_form.SZLA_Preview = true;
    m_form.SZLA_First = false;
    m_form.SZLA_Masolat = pass.copy;
    m_form.SZLA_RemotePrint = pass.remote;
    m_form.SZLA_EInvoiceMark = false;
    m_form.ALL_OsszPeldanySzam = pass.copies;
    m_form.ALL_ActPeldanyszam = 1;
    PreviewReports reports;
    reports.primary = m_form.PrepareInvoice(m_form.InvoiceTemplateName(false));
    // The second report is built under the same flags, so both must be prepared before the resets
    // below.
    if (withSecondLanguage)
        reports.bilingual = m_form.PrepareInvoice(m_form.InvoiceTemplateName(true));
    m_form.SZLA_Preview = false;
    m_form.SZLA_Masolat = false;
    m_form.SZLA_RemotePrint = false;
    return reports;
}

// The draft case is decided first, so a draft ignores its status. For a stored invoice with 3 book
// copies, status 0 gives 3 copies without a mark, 1 gives one copy marked as a copy, and 2 gives 3
// copies with the remote mark.
InvoicePrint::PreviewPass InvoicePrint::previewPass(bool draft, int nyomtatva, int bookCopies)
{
    PreviewPass pass;
    // A book without copies still shows the one copy the preview is.
    pass.copies = qMax(1, bookCopies);
    if (draft)
        return pass;
    if (nyomtatva == 1) {
        pass.copy = true;
        pass.copies = 1;
    }
    pass.remote = nyomtatva == 2;
    return pass;
}

QList<PreparedReport> InvoicePrint::printCopies(int invoiceId, int copies, bool secondLanguage)
{
    load(invoiceId, false);
    // Status 1 and status 2 both make this run a reprint.
    const bool reprint = printingStatus() == 1 || printingStatus() == 2;
    m_form.SZLA_Preview = false;
    m_form.SZLA_RemotePrint = false;
    m_form.SZLA_EInvoiceMark = false;
    m_form.SZLA_Masolat = reprint;
    m_form.ALL_OsszPeldanySzam = qMax(1, copies);
    const QString name = m_form.InvoiceTemplateName(secondLanguage);
    QList<PreparedReport> result;
    for (int copy = 1; copy <= m_form.ALL_OsszPeldanySzam; ++copy) {
        // These two fields change per copy and must be set before PrepareInvoice. In a first print
        // of 3, only copy 1 has SZLA_First; in a reprint none has it.
        m_form.SZLA_First = !reprint && copy == 1;
        m_form.ALL_ActPeldanyszam = copy;
        result.append(m_form.PrepareInvoice(name));
    }
    m_form.SZLA_First = false;
    m_form.SZLA_Masolat = false;
    return result;
}

void InvoicePrint::print(int invoiceId, int copies, bool secondLanguage)
{
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, m_form.PrinterName);
    const QList<PreparedReport> reports = printCopies(invoiceId, copies, secondLanguage);
    // The number is read from the header that printCopies loaded, so the name can only be set
    // after it.
    printer.setDocName(documentNumber());
    for (const PreparedReport &report : reports)
        printReport(report, printer);
}

void InvoicePrint::writePrintRunPdf(int invoiceId, int copies, const QString &fileName,
                                    bool secondLanguage)
{
    writeReportsPdf(printCopies(invoiceId, copies, secondLanguage), fileName,
                    u"Korvana Invoice PDF export"_s, u"Korvana"_s);
}

void InvoicePrint::writePdf(int invoiceId, bool draft, const QString &fileName,
                            bool electronicInvoice, bool secondLanguage)
{
    load(invoiceId, draft);
    m_form.SZLA_Preview = false;
    m_form.SZLA_Masolat = false;
    m_form.SZLA_RemotePrint = electronicInvoice;
    m_form.SZLA_First = electronicInvoice;
    m_form.SZLA_EInvoiceMark = electronicInvoice;
    m_form.ALL_OsszPeldanySzam = 1;
    m_form.ALL_ActPeldanyszam = 1;
    // The font setting belongs to the form, so it is kept here and put back whether the build
    // succeeds or throws.
    const bool ecofont = m_form.fEcofontSupport;
    if (electronicInvoice)
        m_form.fEcofontSupport = false;
    PreparedReport report;
    try {
        report = m_form.PrepareInvoice(m_form.InvoiceTemplateName(secondLanguage));
    } catch (...) {
        m_form.fEcofontSupport = ecofont;
        m_form.SZLA_EInvoiceMark = false;
        throw;
    }
    m_form.fEcofontSupport = ecofont;
    m_form.SZLA_EInvoiceMark = false;
    m_form.SZLA_RemotePrint = false;
    m_form.SZLA_First = false;
    // Writing comes after the resets, so an error while writing the file leaves the form's flags
    // already restored.
    writeReportPdf(report, fileName, u"Korvana Invoice PDF export"_s, u"Korvana"_s);
}

// The suffix is given without its dot, which is added here.
QString InvoicePrint::exportFileName(const QString &folder, const QString &suffix) const
{
    return QDir(folder).filePath(exportFileStem(documentNumber()) + u"."_s + suffix);
}
