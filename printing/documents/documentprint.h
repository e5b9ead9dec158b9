#pragma once

#include "printing/engine/reportengine.h"

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class TReportForm;

// Prints the reports of one print run on the named printer (empty: the system's default): the
// printer is checked before anything is built, the reports are all built before the first page
// goes out, and a printer that fails on the way throws. Throws PrinterNotAvailable or
// ReportError; on a throw nothing may be recorded as printed.
void printDocumentRun(const QString &printerName,
                      const std::function<QList<PreparedReport>()> &build);

// "SZL000012/2024": the document's number from its print header.
QString printedDocumentNumber(const DataSet &header);

// What a document page calls to preview or print one document over the report window: the
// document's print data loaded for an id (the user's draft or a stored document), its primary
// or bilingual template built, the copies of a print run numbered.
class DocumentPrint
{
public:
    explicit DocumentPrint(TReportForm &form);
    virtual ~DocumentPrint();

    // Loads the print data of a document: the user's draft or a stored one.
    virtual void load(int documentId, bool draft) = 0;
    // Builds the loaded document; throws ReportError when a template cannot be read.
    virtual PreparedReport prepare(bool secondLanguage) = 0;

    // The document as the preview shows it: one copy numbered 1/1.
    PreparedReport preview(int documentId, bool draft, bool secondLanguage);
    // The copies of a stored document's print run: the header's number of copies (at least
    // one), each numbered.
    QList<PreparedReport> printCopies(int documentId, bool secondLanguage);
    // One copy (1 to the header's number of copies) of that print run, built alone.
    PreparedReport printCopy(int documentId, int copy, bool secondLanguage);
    // Prints the print run on the report window's printer, then records it (markPrinted). A
    // print that fails throws (PrinterNotAvailable, ReportError) and records nothing.
    void print(int documentId, bool secondLanguage);
    // The print run written into one PDF file; nothing is recorded.
    void writePdf(int documentId, bool secondLanguage, const QString &fileName);
    // The stored document's number as printed ("SZL000012/2024").
    QString documentNumber(int documentId);

protected:
    virtual const DataSet &header() const = 0;
    // The flags of the pass before each copy is built.
    virtual void setPass(bool preview, bool first) { Q_UNUSED(preview) Q_UNUSED(first) }
    // After a print that printed.
    virtual void markPrinted(int documentId) { Q_UNUSED(documentId) }
    // The copy of a print run whose copies the form counts, built with its pass flags.
    PreparedReport prepareCopy(int copy, bool secondLanguage);
    PreparedReport build(const QString &templateName, ReportHandlers &fill,
                         const QString &sourcePrefix, DataSet &headerRows, DataSet &lineRows);

    TReportForm &m_form;
};

// The delivery note: FRszlev, or FRszlev_SecLng with the captions in the second language too,
// over the data module's delivery-note print data. The first copy of a print run and the
// preview are coloured; a print marks the note printed.
class DeliveryNotePrint : public DocumentPrint
{
public:
    static const QString FRszlev;
    static const QString FRszlev_SecLng;

    explicit DeliveryNotePrint(TReportForm &form);
    void load(int deliveryId, bool draft) override;
    PreparedReport prepare(bool secondLanguage) override;

protected:
    const DataSet &header() const override;
    void setPass(bool preview, bool first) override;
    void markPrinted(int deliveryId) override;
};

// The quotation, printed as a quotation (FRajanlat) or, with the pro forma setting on, as a
// pro forma invoice (FRepProForma); each with its bilingual twin.
class QuotationPrint : public DocumentPrint
{
public:
    static const QString FRajanlat;
    static const QString FRajanlat_SecLng;
    static const QString FRepProForma;
    static const QString FRepProForma_SecLng;

    explicit QuotationPrint(TReportForm &form);
    void load(int quotationId, bool draft) override;
    PreparedReport prepare(bool secondLanguage) override;
    QString templateName(bool secondLanguage) const;

protected:
    const DataSet &header() const override;
};

// The goods receipt (FRbebiz) over the stock data module's print data, which the loader fills
// for a voucher id (from the draft or the stored tables).
class GoodsReceiptPrint : public DocumentPrint
{
public:
    static const QString FRbebiz;

    GoodsReceiptPrint(TReportForm &form, DataSet &header, DataSet &lines,
                      std::function<void(int voucherId, bool draft)> loader);
    void load(int voucherId, bool draft) override;
    PreparedReport prepare(bool secondLanguage) override;

protected:
    const DataSet &header() const override { return m_header; }

private:
    DataSet &m_header;
    DataSet &m_lines;
    std::function<void(int, bool)> m_loader;
};
