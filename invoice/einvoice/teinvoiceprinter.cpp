/*
 * Renders an invoice through the report form, paints its pages into a PDF that carries the
 * invoice's XML, and files that PDF under a name derived from the invoice number. CreateEInvoice
 * sets the order: it builds the XML, loads the invoice's print data into the report form, fills
 * m_data from it, and then sets the report flags, one of which depends on m_data. The PDF is
 * written to a temporary file, renamed by StoreUnderFreeName and hashed last, so the digest
 * describes the file as stored.
 */
#include "teinvoiceprinter.h"

#include "invoice/editor/invoiceoutputs.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "printing/engine/reportoutput.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/treportform.h"
#include "reporting/invoicedataprovider.h"
#include "reporting/quilmocrypto.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// Writes the report's pages into the PDF with the attachment; throws ReportError when the file
// cannot be written.
void writeEInvoicePdf(const PreparedReport &report, const QString &fileName,
                      const QByteArray &xml)
{
    {
        // The inner block ends the writer's life before the size check below, so that the file is
        // finished and closed by then.
        QPdfWriter writer(fileName);
        writer.setResolution(300);
        writer.setTitle(u"Korvana e-invoice"_s);
        writer.setCreator(u"Korvana"_s);
        // The layout has to be set before the painter begins, or the first page would get the
        // default size. ExactMatch keeps the report's own millimetres instead of snapping to a
        // similar standard size, and the zero margins put the origin at the paper's corner.
        writer.setPageLayout(QPageLayout(
            QPageSize(report.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.addFileAttachment(u"invoice.xml"_s, xml, u"text/xml"_s);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(u"The e-invoice %1 cannot be written."_s.arg(fileName));
        // Dots per millimetre: at 300 dpi this is 300 / 25.4, about 11.81, so a width of 210 mm
        // spans about 2480 dots.
        const double k = writer.logicalDpiX() / 25.4;
        for (int page = 0; page < report.pages.size(); ++page) {
            // begin() has already opened the first page; a newPage() there would put a blank sheet
            // in front.
            if (page > 0)
                writer.newPage();
            paintReportPage(painter, report, page, k);
        }
        painter.end();
    }
    // The painting calls above return no error here, so a missing or empty file is what reveals a
    // failed write.
    QFile written(fileName);
    if (!written.exists() || written.size() == 0)
        throw ReportError(u"The e-invoice %1 cannot be written."_s.arg(fileName));
}

} // namespace

TEInvoicePrinter::TEInvoicePrinter(TReportForm &reports, const EInvoiceMakerContext &context,
                                   int invoiceId, const QString &eInvoiceDirectory)
    : m_reports(reports)
    , m_context(context)
    , m_invoiceId(invoiceId)
    , m_directory(eInvoiceDirectory)
{
    // Checked at construction, so an unwritable folder is reported before any report is prepared.
    if (!DirectoryIsWritable(eInvoiceDirectory))
        throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                eInvoiceDirectory.toStdString());
}

QString TEInvoicePrinter::FileNameByInvoiceNumber(const QString &invoiceNumber)
{
    QString name = invoiceNumber;
    name.replace(u'/', u'-');
    // The rest of the number must not lead out of the folder either.
    name.replace(u'\\', u'-');
    // A leading dot would make a hidden file or start a relative path: ".12" becomes "_12.pdf".
    if (name.startsWith(u'.'))
        name.replace(0, 1, u'_');
    return name + u".pdf"_s;
}

QString TEInvoicePrinter::DistinctFileName(const QString &invoiceNumber, int invoiceId)
{
    QString name = FileNameByInvoiceNumber(invoiceNumber);
    // Drops the four characters of ".pdf" so that the id goes before the extension. The arg()
    // below applies to the suffix literal alone, so a percent sign in the invoice number is left
    // as it is.
    name.chop(4);
    return name + u"_ID%1.pdf"_s.arg(invoiceId);
}

QString TEInvoicePrinter::StoredPdfPath(const QString &directory, const QString &invoiceNumber,
                                        int invoiceId, const QString &storedHash)
{
    const QDir folder(directory);
    // The usual name is tried first. With an empty storedHash the first existing file wins,
    // whichever invoice it belongs to, so a caller that needs proof of ownership must pass a
    // digest.
    for (const QString &name :
         {FileNameByInvoiceNumber(invoiceNumber), DistinctFileName(invoiceNumber, invoiceId)}) {
        const QString path = folder.filePath(name);
        if (!QFile::exists(path))
            continue;
        // An unreadable file hashes to an empty string, which cannot equal a stored digest, so the
        // search goes on to the next name.
        if (storedHash.isEmpty() || FileHash(path).compare(storedHash, Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}

QString TEInvoicePrinter::FileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QuilmoCrypto::sha3_512Hex(file.readAll());
}

// Reads the invoice row held by the report form's data module, so GetSzlaPrintData must have run
// for m_invoiceId first.
void TEInvoicePrinter::FillEInvoiceData()
{
    TDataForm &data = m_reports.data();
    const DataSet &fej = data.Qprintszamla_fej;
    // Starts from empty values so that nothing stays behind from an earlier attempt that failed.
    m_data = {};
    m_data.CustomerEmail = data.GetCustomerEmail(rowInt(fej, u"VEVOAZO"_s), true);
    m_data.ProviderEmail = m_context.providerEmail;
    m_data.InvoiceID = m_invoiceId;
    m_data.InvoiceType = rowInt(fej, u"SZAMLATIP"_s);
    m_data.ProviderName = rowText(fej, u"SZALLITONEV"_s);
    m_data.ProviderAccountNumber = rowText(fej, u"SZALLITOBANK"_s);
    m_data.InvoiceNumber = InvoicePrint(m_reports).documentNumber();
    m_data.InvoiceValue = m_reports.GetInvoicePayablePriceAsString();
    m_data.DueDate = rowValue(fej, u"FIZHATIDO"_s).toDate().toString(u"yyyy-MM-dd"_s);
    // Provisional: StoreUnderFreeName replaces it with the path the file really gets.
    m_data.PDFPath = QDir(m_directory).filePath(FileNameByInvoiceNumber(m_data.InvoiceNumber));
    m_data.KeyID = quint32(m_context.keyId);
    m_data.KeyID2 = m_context.keyCode;
}

// Needs m_data.InvoiceType, so it has to follow FillEInvoiceData. It also clears fEcofontSupport,
// which the caller must save beforehand.
void TEInvoicePrinter::SetReportFlags()
{
    m_reports.SZLA_SztornoSzamla = m_data.InvoiceType == 1;
    m_reports.SZLA_Preview = false;
    m_reports.SZLA_Masolat = false;
    m_reports.SZLA_RemotePrint = true;
    m_reports.ALL_PageCounter = 1;
    m_reports.SZLA_First = true;
    m_reports.ALL_OsszPeldanySzam = 1;
    m_reports.ALL_ActPeldanyszam = 1;
    m_reports.fEcofontSupport = false;
}

void TEInvoicePrinter::StoreUnderFreeName(const QString &written)
{
    const QDir folder(m_directory);
    const QStringList names{folder.filePath(FileNameByInvoiceNumber(m_data.InvoiceNumber)),
                            folder.filePath(DistinctFileName(m_data.InvoiceNumber, m_invoiceId))};
    // This invoice's earlier PDF (its digest is stored) is made again in its place.
    const QString storedHash = m_reports.data().GetInvoiceEInvoiceHash(m_invoiceId);
    // The lookup is skipped without a stored digest, because StoredPdfPath would then accept
    // another invoice's file as this one's.
    const QString own = storedHash.isEmpty()
                            ? QString()
                            : StoredPdfPath(m_directory, m_data.InvoiceNumber, m_invoiceId,
                                            storedHash);
    if (!own.isEmpty()) {
        // QFile::rename refuses an existing target, so the old PDF has to go first. If the rename
        // still fails, the loop below tries both names.
        QFile::remove(own);
        if (QFile::rename(written, own)) {
            m_data.PDFPath = own;
            return;
        }
    }
    // Otherwise the first free name; the rename never replaces a file another workstation has
    // just stored under it.
    for (const QString &path : names) {
        if (QFile::rename(written, path)) {
            m_data.PDFPath = path;
            return;
        }
    }
    throw ReportError(u"The e-invoice %1 is not stored: %1 and %2 belong to other invoices."_s
                          .arg(names[0], names[1]));
}

bool TEInvoicePrinter::CreateEInvoice()
{
    if (m_printed)
        return true;
    // The XML comes first: if it cannot be made, the exception leaves before the report form has
    // been changed.
    TKorvanaInvoiceProvider provider(*m_context.connection,
                                     TQuilmoInvoices{{m_invoiceId, {}}});
    const QByteArray xml = provider.InvoiceDataXML(m_invoiceId, false);

    m_reports.data().GetSzlaPrintData(m_invoiceId);
    FillEInvoiceData();

    // Saved before SetReportFlags switches it off, and restored on both the normal and the failing
    // path.
    const bool ecofont = m_reports.fEcofontSupport;
    SetReportFlags();
    m_reports.SZLA_EInvoiceMark = true;
    // The callback may be unset, which counts as no second language.
    const bool secondLanguage = m_context.needSecondLanguage && m_context.needSecondLanguage();
    PreparedReport report;
    try {
        report = m_reports.PrepareInvoice(m_reports.InvoiceTemplateName(secondLanguage));
    } catch (...) {
        // The report form outlives this call, so a failed preparation must not leave the e-invoice
        // settings on for the next print.
        m_reports.SZLA_EInvoiceMark = false;
        m_reports.SZLA_RemotePrint = false;
        m_reports.fEcofontSupport = ecofont;
        throw;
    }
    m_reports.SZLA_EInvoiceMark = false;
    m_reports.SZLA_RemotePrint = false;
    m_reports.SZLA_First = false;
    m_reports.fEcofontSupport = ecofont;

    // Written under a name of its own in the folder first: a failure never leaves half a PDF
    // under the invoice's name, and nothing else in the folder is touched.
    QTemporaryFile part(QDir(m_directory).filePath(u".einvoice-XXXXXX.part"_s));
    if (!part.open())
        throw ReportError(u"The e-invoice %1 cannot be written."_s.arg(m_data.PDFPath));
    // The file is to live on under another name, so the catch block below, not this object,
    // removes it on failure.
    part.setAutoRemove(false);
    const QString written = part.fileName();
    part.close();
    try {
        writeEInvoicePdf(report, written, xml);
        StoreUnderFreeName(written);
    } catch (...) {
        QFile::remove(written);
        throw;
    }
    m_hash = FileHash(m_data.PDFPath);
    // 512 bits make 128 hexadecimal digits; the empty result for an unreadable file is caught
    // here.
    if (m_hash.size() != 128)
        throw ReportError(u"The e-invoice %1 cannot be read back."_s.arg(m_data.PDFPath));
    // Set last, so that after an error in a step above the next call does the work again.
    m_printed = true;
    return true;
}
