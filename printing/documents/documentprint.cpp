/*
 * Turns a draft or stored document into prepared pages and passes them to a printer or a PDF file.
 * The base class fixes the sequence: load fills the data sets, the copy counters and pass flags
 * are set on the report form, prepare pairs a fill object with a template, and build runs the
 * engine over the header and line rows. The derived classes supply the data sets, the fill and the
 * template names. Counters, flags and rows are shared through the form and its data module or the
 * given data sets, so load must come before header or prepare, and each load replaces the previous
 * document.
 */
#include "documentprint.h"
#include "deliverynotefill.h"
#include "goodsreceiptfill.h"
#include "quotationfill.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/datasetsource.h"
#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QPrinter>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

// Outside any namespace: the resource's initialiser is a global function.
static ReportTemplate documentTemplate(const QString &name)
{
    // Resources linked in from a static library are not registered by themselves, so this must run
    // before the path below is looked up.
    Q_INIT_RESOURCE(documentreports);
    return loadTemplate(u":/documentreports/%1.json"_s.arg(name));
}

void printDocumentRun(const QString &printerName,
                      const std::function<QList<PreparedReport>()> &build)
{
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, printerName);
    const QList<PreparedReport> reports = build();
    // The copies of one document share its number, so the first report's name serves the whole
    // run; an empty run has no first report to ask.
    if (!reports.isEmpty())
        printer.setDocName(reports.first().name);
    for (const PreparedReport &report : reports)
        printReport(report, printer);
}

QString printedDocumentNumber(const DataSet &header)
{
    // Six is a minimum width: serial 12 becomes 000012, while 1234567 is printed in full.
    return rowText(header, u"ELOTAG"_s) +
           u"%1"_s.arg(rowInt(header, u"SORSZAM"_s), 6, 10, QLatin1Char('0')) + u"/"_s +
           rowText(header, u"UTOTAG"_s);
}

DocumentPrint::DocumentPrint(TReportForm &form)
    : m_form(form)
{}

DocumentPrint::~DocumentPrint() = default;

// The engine receives the addresses of the two local sources, so they have to stay in scope until
// prepare has returned.
PreparedReport DocumentPrint::build(const QString &templateName, ReportHandlers &fill,
                                    const QString &sourcePrefix, DataSet &headerRows,
                                    DataSet &lineRows)
{
    ReportEngine engine(documentTemplate(templateName), fill);
    DataSetSource headerSource(headerRows);
    DataSetSource lineSource(lineRows);
    // A bilingual template is built under the same prefix as its twin: FRszlev_SecLng also gets
    // FRszlev_fej_DS and FRszlev_tetel_DS.
    engine.addDataSource(sourcePrefix + u"_fej_DS"_s, &headerSource);
    engine.addDataSource(sourcePrefix + u"_tetel_DS"_s, &lineSource);
    PreparedReport report = engine.prepare();
    report.name = printedDocumentNumber(headerRows);
    return report;
}

// Sets both counters itself, because the form may still hold those of an earlier print run.
PreparedReport DocumentPrint::preview(int documentId, bool draft, bool secondLanguage)
{
    load(documentId, draft);
    m_form.ALL_OsszPeldanySzam = 1;
    m_form.ALL_ActPeldanyszam = 1;
    setPass(true, false);
    try {
        PreparedReport report = prepare(secondLanguage);
        setPass(false, false);
        return report;
    } catch (...) {
        // The flags live on the form and outlast this call, so a failed build must clear them too,
        // or the next build would start as a preview.
        setPass(false, false);
        throw;
    }
}

// Expects the document loaded and ALL_OsszPeldanySzam set by the caller; only the current copy's
// number and flags are set here.
PreparedReport DocumentPrint::prepareCopy(int copy, bool secondLanguage)
{
    setPass(false, copy == 1);
    m_form.ALL_ActPeldanyszam = copy;
    try {
        PreparedReport report = prepare(secondLanguage);
        setPass(false, false);
        return report;
    } catch (...) {
        setPass(false, false);
        throw;
    }
}

QList<PreparedReport> DocumentPrint::printCopies(int documentId, bool secondLanguage)
{
    load(documentId, false);
    // A stored count of zero or less still gives one copy.
    m_form.ALL_OsszPeldanySzam = qMax(1, rowInt(header(), u"PELDANYSZAM"_s));
    QList<PreparedReport> reports;
    // The rows are loaded once, and only the number and the first-copy flag change between the
    // copies.
    for (int copy = 1; copy <= m_form.ALL_OsszPeldanySzam; ++copy)
        reports.append(prepareCopy(copy, secondLanguage));
    return reports;
}

PreparedReport DocumentPrint::printCopy(int documentId, int copy, bool secondLanguage)
{
    load(documentId, false);
    m_form.ALL_OsszPeldanySzam = qMax(1, rowInt(header(), u"PELDANYSZAM"_s));
    // The limit comes from the header, so the check has to follow load: with three copies stored,
    // 1 to 3 pass and 4 throws.
    if (copy < 1 || copy > m_form.ALL_OsszPeldanySzam)
        throw std::out_of_range("No such copy in the print run.");
    return prepareCopy(copy, secondLanguage);
}

void DocumentPrint::print(int documentId, bool secondLanguage)
{
    printDocumentRun(m_form.PrinterName,
                     [&] { return printCopies(documentId, secondLanguage); });
    // Reached only when the run did not throw, which keeps a failed print unrecorded.
    markPrinted(documentId);
}

void DocumentPrint::writePdf(int documentId, bool secondLanguage, const QString &fileName)
{
    const QList<PreparedReport> reports = printCopies(documentId, secondLanguage);
    // The header still holds the document that printCopies loaded, so its number needs no second
    // load.
    writeReportsPdf(reports, fileName, printedDocumentNumber(header()),
                    m_form.environment().programLine());
}

// Reloads the print data, so rows loaded earlier for another document are replaced.
QString DocumentPrint::documentNumber(int documentId)
{
    load(documentId, false);
    return printedDocumentNumber(header());
}

const QString DeliveryNotePrint::FRszlev = u"FRszlev"_s;
const QString DeliveryNotePrint::FRszlev_SecLng = u"FRszlev_SecLng"_s;

DeliveryNotePrint::DeliveryNotePrint(TReportForm &form)
    : DocumentPrint(form)
{}

void DeliveryNotePrint::load(int deliveryId, bool draft)
{
    m_form.data().GetSzlePrintData(deliveryId, draft);
}

const DataSet &DeliveryNotePrint::header() const
{
    return m_form.data().Qprintszlev_fej;
}

PreparedReport DeliveryNotePrint::prepare(bool secondLanguage)
{
    DeliveryNoteFill fill(m_form, secondLanguage);
    return build(secondLanguage ? FRszlev_SecLng : FRszlev, fill, u"FRszlev"_s,
                 m_form.data().Qprintszlev_fej, m_form.data().Qprintszlev_tetel);
}

void DeliveryNotePrint::setPass(bool preview, bool first)
{
    m_form.SZLEV_Preview = preview;
    m_form.SZLEV_First = first;
}

void DeliveryNotePrint::markPrinted(int deliveryId)
{
    m_form.data().SetNyomtatva(u"SZLEVF"_s, deliveryId, true);
}

const QString QuotationPrint::FRajanlat = u"FRajanlat"_s;
const QString QuotationPrint::FRajanlat_SecLng = u"FRajanlat_SecLng"_s;
const QString QuotationPrint::FRepProForma = u"FRepProForma"_s;
const QString QuotationPrint::FRepProForma_SecLng = u"FRepProForma_SecLng"_s;

QuotationPrint::QuotationPrint(TReportForm &form)
    : DocumentPrint(form)
{}

void QuotationPrint::load(int quotationId, bool draft)
{
    m_form.data().GetQuotationPrintData(quotationId, draft);
}

const DataSet &QuotationPrint::header() const
{
    return m_form.data().Qprintajanlat_fej;
}

QString QuotationPrint::templateName(bool secondLanguage) const
{
    if (m_form.environment().config().GetProForma_Quotation())
        return secondLanguage ? FRepProForma_SecLng : FRepProForma;
    return secondLanguage ? FRajanlat_SecLng : FRajanlat;
}

PreparedReport QuotationPrint::prepare(bool secondLanguage)
{
    // The fill and the source prefix follow this value while templateName reads the setting again;
    // all three must agree, or the template would meet the other document's sources.
    const bool proForma = m_form.environment().config().GetProForma_Quotation();
    QuotationFill fill(m_form, proForma, secondLanguage);
    return build(templateName(secondLanguage), fill,
                 proForma ? u"FRepProForma"_s : u"FRajanlat"_s, m_form.data().Qprintajanlat_fej,
                 m_form.data().Qprintajanlat_tetel);
}

const QString GoodsReceiptPrint::FRbebiz = u"FRbebiz"_s;

// The data sets are kept by reference and must outlive this object.
GoodsReceiptPrint::GoodsReceiptPrint(TReportForm &form, DataSet &header, DataSet &lines,
                                     std::function<void(int, bool)> loader)
    : DocumentPrint(form)
    , m_header(header)
    , m_lines(lines)
    , m_loader(std::move(loader))
{}

void GoodsReceiptPrint::load(int voucherId, bool draft)
{
    m_loader(voucherId, draft);
}

// The language argument is ignored because there is one template, whose name is also the source
// prefix.
PreparedReport GoodsReceiptPrint::prepare(bool)
{
    GoodsReceiptFill fill(m_form, m_header, m_lines);
    return build(FRbebiz, fill, FRbebiz, m_header, m_lines);
}
