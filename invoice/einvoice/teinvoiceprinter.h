#pragma once

#include "foundation/shared/mainparams.h"
#include "printing/engine/reportengine.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Connection;
class TReportForm;


// What the maker needs besides the report window: the database, the issuer's address, the
// upload account and whether the invoice is printed in the second language.
struct EInvoiceMakerContext
{
    Connection *connection = nullptr;
    QString providerEmail;
    int keyId = 0;
    QString keyCode;
    std::function<bool()> needSecondLanguage;
};

// Makes the e-invoice of one issued invoice: the invoice report as a PDF file in the e-invoice
// folder with the invoice's data XML attached as "invoice.xml", and the SHA3-512 digest of the
// file. Renders at most once.
class TEInvoicePrinter
{
public:
    // Throws std::system_error (permission denied) when the folder cannot be written.
    TEInvoicePrinter(TReportForm &reports, const EInvoiceMakerContext &context, int invoiceId,
                     const QString &eInvoiceDirectory);

    // "ABC000001/2010" gives "ABC000001-2010.pdf". Two numbers may give the same name ("A/1"
    // and "A-1"): the later invoice's PDF then takes DistinctFileName.
    static QString FileNameByInvoiceNumber(const QString &invoiceNumber);
    // The name of an invoice whose usual name is another's: "ABC000001-2010_ID17.pdf".
    static QString DistinctFileName(const QString &invoiceNumber, int invoiceId);
    // The invoice's stored PDF in the folder: of its two names the one whose digest is the
    // stored one (any digest when none is stored); empty when neither is.
    static QString StoredPdfPath(const QString &directory, const QString &invoiceNumber,
                                 int invoiceId, const QString &storedHash);
    // The hexadecimal SHA3-512 digest (128 upper-case digits) of the file; empty when it cannot
    // be read.
    static QString FileHash(const QString &path);

    // Renders the PDF (once; later calls answer true). Report, PDF, XML and database errors pass
    // to the caller; Printed() stays false then and no partial file is left. Another invoice's
    // PDF is never replaced: taken names give the distinct name, and when that is taken too
    // the PDF is refused (ReportError).
    bool CreateEInvoice();
    QString GetHash() const { return m_hash; }
    bool Printed() const { return m_printed; }
    const TEInvoiceData &EInvoiceData() const { return m_data; }

private:
    void FillEInvoiceData();
    void SetReportFlags();
    // Moves the written file to the invoice's name; throws ReportError when both are taken.
    void StoreUnderFreeName(const QString &written);

    TReportForm &m_reports;
    EInvoiceMakerContext m_context;
    int m_invoiceId;
    QString m_directory;
    TEInvoiceData m_data;
    QString m_hash;
    bool m_printed = false;
};
