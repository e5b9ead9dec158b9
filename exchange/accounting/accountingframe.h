#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/masterdatarecords.h"

#include <QByteArray>
#include <QHash>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class DataSet;
class TDataForm;

// What the accounting exports share: the invoices they take from the invoice list, the walk over
// the list with its progress, the VAT-rate groups of an invoice, the conversion to forint and the
// files, each written whole or not at all.
namespace Accounting {

// An export that cannot go on. key names the translated message, args fill its "%1", "%2"...
// Nothing is written when an export ends with it.
class ExportError : public std::runtime_error
{
public:
    ExportError(QString key, QStringList args = {});
    QString key;
    QStringList args;
};

// The columns of one invoice-list row that the exports read.
struct Invoice
{
    int id = 0;
    int bookId = 0;
    QDate issued, fulfilled, deadline, paidOn;
    bool paid = false;
    QString fullNumber, prefix, suffix;
    qint64 serial = 0;
    int kind = 0; // 0 normal, 1 cancelling, 2 cancelled, 4 correcting
    int cast = 0; // 2 deposit invoice
    int referenceId = 0;
    bool exportInvoice = false;
    int customerId = 0;
    QString customerName, postcode, town, street, country;
    QString streetType, houseNumber, lotNumber, district, building, stairway, floor, door,
        countryCode;
    QString taxNumber, euTaxNumber, bankAccount, issuerTaxNumber;
    QString payMode;
    int payModeId = 0;
    int currencyId = 0, baseCurrencyId = 0;
    QString currencyCode;
    bool forint = true;        // the invoice's currency is the forint
    bool baseForint = true;    // its base currency is the forint
    double currencyFactor = 1; // EUROSZORZO
    double hufMultiplier = 0;
    double net = 0, vat = 0; // SUMNETTO, SUMAFA
    bool feeInPrice = false;
    QString note;
    bool inCash = false;

    // The street line of the customer's structured address.
    QString joinedStreet() const;
    // Invoice-currency amount in forints: amount / EUROSZORZO × HUFMULTIPLIER.
    double inForint(double amount) const;
    // Amounts of a foreign invoice are converted when its forint factor is set; a forint
    // factor of 0 or less on a foreign invoice is refused (ExportError), since its amounts would
    // otherwise be posted as forints.
    bool converted() const;
    // Refuses a currency factor of 0 or less (amounts divided by it).
    void requireCurrencyFactor() const;
};

// One line of an invoice with its fee rows summed for the line's quantity.
struct Item
{
    int id = 0;
    int productId = 0;
    double quantity = 0, unitPrice = 0, vatPercent = 0;
    int vatKeyId = 0;
    QString note;
    double net() const { return quantity * unitPrice; }
    double vat() const { return net() * vatPercent / 100; }
    struct Fee
    {
        int vatKeyId = 0;
        double vatPercent = 0;
        double net = 0; // QUANTITY × CHARGES × line quantity
        double vat() const { return net * vatPercent / 100; }
    };
    QList<Fee> fees;
    double feeNet() const;
    double feeVat() const;
};

// The VAT-rate group of an invoice: its lines of one VAT key with the fees of that key.
struct VatGroup
{
    int vatKeyId = 0;
    double rate = 0;
    double net = 0, vat = 0;                 // in forints when the invoice is converted
    double currencyNet = 0, currencyVat = 0; // before the conversion
};

class Source
{
public:
    explicit Source(TDataForm &data);
    TDataForm &data() { return m_data; }

    // The invoice of the list's current row.
    Invoice invoice(DataSet &list);
    // The invoice's lines in item id order with their fee rows.
    QList<Item> items(int invoiceId);
    // The groups in VAT key order: lines by key, the fees of a key added to its group unless
    // the fee is in the product price; a fee key without lines of its own is a group of its own
    // (its fees are still charged).
    QList<VatGroup> vatGroups(const Invoice &invoice);
    static QList<VatGroup> vatGroups(const Invoice &invoice, const QList<Item> &items);
    // The single product type of the lines with the VAT key, 0 when none or several.
    int productType(int invoiceId, int vatKeyId);
    // The VAT key's name and rate.
    QString vatName(int vatKeyId);
    double vatRate(int vatKeyId);

private:
    // The master data an export reads again and again, read once per export.
    const TCurrencyData &currency(int id);
    const TVatData &vat(int id);
    bool inCash(const QString &payMode);

    TDataForm &m_data;
    QHash<int, TCurrencyData> m_currencies;
    QHash<int, TVatData> m_vats;
    QHash<QString, bool> m_inCash;
};

// The progress of a walk; step answers false when the user asked to stop.
class Progress
{
public:
    virtual ~Progress();
    virtual void start(int maximum) = 0;
    virtual bool step() = 0;
    virtual void finish() = 0;
};

// Walks the invoice list: every row, or only the marked ones when onlySelected. While it walks,
// the list's page updates are silenced (its tag 1, controls disabled, no after-scroll handler);
// on every way out, a failure too, they are put back, the list returns to its row and the
// progress is finished. Answers the number of invoices taken; a stop asked by the user is an
// ExportError "ExportAbortedMessage".
int walkInvoices(DataSet &list, bool onlySelected, Progress *progress,
                 const std::function<void()> &takeCurrent);

// Whether at least one row of the list is marked.
bool anySelected(DataSet &list);

// Writes a file whole: under a temporary name beside it, renamed over the target only when all
// was written. A failure leaves no part and any earlier file as it was (ExportError).
void writeFile(const QString &fileName, const QByteArray &bytes);

// Numbers: the shortest text with at most 15 significant digits, "," decimals, no grouping.
QString plainNumber(double value);
// With a pattern such as "0.##", "," decimals, no grouping.
QString patternNumber(const QString &pattern, double value,
                      const QString &decimal = QStringLiteral(","));
// Half away from zero to the decimals.
double roundTo(double value, int decimals);
// The first n characters, filled with spaces to n.
QString fitLeft(const QString &text, int n);
// Right-aligned in n; a text longer than n is refused (ExportError "ExportFieldTooLongMessage")
// instead of being cut.
QString fitRight(const QString &text, int n, const QString &what);
// Carriage returns and line feeds become spaces.
QString oneLine(const QString &text);

} // namespace Accounting
