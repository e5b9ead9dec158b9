#pragma once

#include "reporting/quilmooperations.h"
#include "reporting/quilmoxml.h"

#include <QHash>
#include <QVariant>

class Connection;

// The customer's VAT status in an invoice data document.
enum class TCustomerVatStatus { PRIVATE_PERSON, DOMESTIC, OTHER };

// Turns a stored invoice (or a draft) into the tax authority's InvoiceData document: reference
// chain, supplier, customer, details, lines, product fees and summary. It reads the invoice
// tables through the connection it was given and never writes.
class TKorvanaInvoiceProvider final : public IManageInvoiceQuilmoRequestInvoiceProvider
{
public:
    TKorvanaInvoiceProvider(Connection &connection, const TQuilmoInvoices &invoices);

    int NumberOfInvoices() override { return int(m_invoices.size()); }
    TQuilmoManageInvoiceInvoiceConfig InvoiceConfigAt(int position) override
    {
        return m_invoices.at(position);
    }
    // UTF-8 XML, indented with tabs, lines ended by line feeds. Throws QuilmoError for an id of
    // 0 or less or an invoice whose currency factor is 0; database errors pass unchanged.
    QByteArray InvoiceDataXML(int invoiceID, bool fromTMP) override;
    QString InvoiceEInvoiceHash(int invoiceID) override; // empty on any failure

    bool WithGrossValues = false;
    QString ProviderSecondaryData;

private:
    using Row = QHash<QString, QVariant>; // column name (upper case) to value

    Row readRow(const QString &sql, const QVariantList &params) const;
    QVariant lookUp(const QString &sql, const QVariantList &params) const;
    QString headText(const char *column) const;
    double headNumber(const char *column) const;
    int headInt(const char *column) const;
    bool headHas(const char *column) const { return m_head.contains(QLatin1StringView(column)); }

    QString invoiceNumberOf(int invoiceID) const;
    QString bookInfo() const;

    void writeReference(XmlOutElement &invoice);
    void writeHead(XmlOutElement &invoice);
    void writeSupplier(XmlOutElement &head);
    void writeCustomer(XmlOutElement &head);
    void writeDetail(XmlOutElement &head);
    void writeAddress(XmlOutElement &parent, bool detailed, bool supplier);
    void writeLines(XmlOutElement &invoice);
    void writeLine(XmlOutElement &lines, const Row &line, int number, int reference);
    // Writes the VAT classification under parent; true when the code exempts or is out of scope.
    bool writeVatRate(XmlOutElement &parent, double vatRate, int vatKeyID);
    void writeFeeContent(XmlOutElement &parent, int feeCodeID, long double quantity,
                         double charges);
    void writeProductFeeSummary(XmlOutElement &invoice);
    void writeSummary(XmlOutElement &invoice);

    Connection &m_connection;
    TQuilmoInvoices m_invoices;
    bool m_fromTMP = false;
    TCustomerVatStatus m_customerVatStatus = TCustomerVatStatus::OTHER;
    QString m_headerTable;
    QString m_lineTable;
    QString m_feeTable;
    int m_invoiceID = 0;
    Row m_head;
    long double m_rate = 1;
};

// Formats of the document's numbers: half away from zero at the last decimal shown.
namespace InvoiceDataFormat {
QString amount(long double value);   // 2 decimals
QString quantity(long double value); // 4 decimals
QString rate(long double value);     // 6 decimals
QString percentage(double vatRate);  // the rate in percent divided by 100, 4 decimals
} // namespace InvoiceDataFormat
