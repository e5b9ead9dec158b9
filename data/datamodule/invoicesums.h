#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

class Connection;

// The lines of one VAT key and rate of an invoice, added up unrounded: their net and their VAT.
struct InvoiceVatGroup
{
    int vatKeyId = 0;
    double vatRate = 0; // percent
    long double net = 0;
    long double vat = 0;
};

// A cash amount: rounded to a whole number ending in 0 or 5 when the invoice is so rounded.
double cashPayable(double amount, bool roundToFive);

// What an invoice comes to. Each VAT group's net and VAT are rounded to the decimals of the
// invoice's total format and its gross is their sum; the invoice's net, VAT and gross add up the
// groups' rounded figures, so the VAT breakdown of a printed invoice adds up to its totals and the
// invoice data document's totals are the sums of its groups. The invoice page shows these
// figures, the close records what is paid at once (paidAtOnce) as a paid invoice's payment and
// hands the gross to the cash voucher and the change calculator, the print prints them and the
// invoice data document reports them.
struct InvoiceSums
{
    struct Group
    {
        int vatKeyId = 0;
        double vatRate = 0;
        double net = 0;
        double vat = 0;
        double gross = 0;
    };
    QList<Group> groups; // in the order of their VAT keys and rates
    double net = 0;
    double vat = 0;
    double gross = 0;
    double retention = 0; // the retained amounts, as the invoice stores them (negative)
    // Gross plus retention; cash-rounded to a last digit of 0 or 5 when the invoice is so
    // rounded, the difference in cashRounding.
    double payable = 0;
    double cashRounding = 0;
    bool roundToFive = false; // the invoice's cash amounts end in 0 or 5
    // What a customer pays for the invoice at once, without the retained amounts: its gross,
    // cash-rounded when the invoice is so rounded.
    double paidAtOnce() const { return cashPayable(gross, roundToFive); }
};

// An amount rounded half away from zero to a total format's decimals (0 to 4).
double roundedToDecimals(long double amount, quint8 decimals);

// The VAT of an invoice in a foreign currency in forints: its VAT as its breakdown adds it up
// (InvoiceSums::vat), converted at the invoice's rate (factor EUROSZORZO units of the invoice's
// currency to one unit of the base currency, hufMultiplier forints to it) and rounded to whole
// forints. 0 without a factor.
double vatInForints(double vat, double hufMultiplier, double factor);

// Adds a line's net amount (with its VAT at the rate) to the group of its VAT key and rate.
void addToVatGroups(QList<InvoiceVatGroup> &groups, int vatKeyId, double vatRate, long double net);

// The one computation of an invoice's totals from its VAT groups.
InvoiceSums invoiceSums(const QList<InvoiceVatGroup> &groups, quint8 decimals, double retention = 0,
                        bool roundToFive = false);

// The VAT groups of the lines of a document (lineTable, one of the program's line tables) whose
// header is headerId, the line exceptLineId left out; with withFeePrice a line's unit price
// counts with its product fee price (ENVFEEPRICE, invoice lines only).
QList<InvoiceVatGroup> documentLineVatGroups(Connection &db, const QString &lineTable, int headerId,
                                             int exceptLineId, bool withFeePrice);

// What a stored document comes to by its VAT table: invoiceSums of its lines' VAT groups
// (documentLineVatGroups of lineTable), each rate rounded to decimals, then added.
InvoiceSums documentVatTableSums(Connection &db, const QString &lineTable, int headerId,
                                 quint8 decimals);

// Where an invoice is read from: the issued invoices or the drafts.
enum class InvoiceRows { Stored, Draft };

// The VAT groups of an invoice's lines, the line exceptLineId left out (the page counts the line
// being edited from its dataset). A draft line's price counts with its product fee price (the fee
// the close adds to the stored price). An issued invoice whose product fees were charged beside
// the prices (fees on, fee mode 1, the fee not in the product price) counts each fee row of a line
// in the line's group: |fee quantity| x line quantity x charge, with the fee's VAT rate (none on
// an export invoice).
QList<InvoiceVatGroup> invoiceVatGroups(Connection &db, int invoiceId, InvoiceRows rows,
                                        int exceptLineId = 0);

// Whether an issued invoice's product fees were charged beside its prices, from its
// ENVFEE_ENABLED, ENVFEEINPRODUCTPRICE and ENVFEEFUNCTION (null counts as 0): fees on, fee mode 1,
// the fee not in the product price.
bool feesChargedBesidePrices(int enabled, int inProductPrice, int function);

// The VAT groups of every issued invoice the condition selects (on SZLAKIF, whose columns it names
// plainly), each as invoiceVatGroups gives it: the lines of all of them in one statement, an
// invoice whose product fees are charged beside the prices by itself. For a list of many invoices.
// The condition's '?' take the values of params. withFees, when the caller has read them with the
// heads: the selected invoices whose fees are charged beside the prices (else they are read here).
QHash<int, QList<InvoiceVatGroup>>
storedInvoicesVatGroups(Connection &db, const QString &invoiceCondition,
                        const QVariantList &params = {},
                        const std::optional<QList<int>> &withFees = std::nullopt);

// An invoice's totals from the database: its VAT groups, its retained amounts and its cash
// rounding mark, rounded to the decimals given. An invoice that is not there comes to 0.
InvoiceSums invoiceSums(Connection &db, int invoiceId, InvoiceRows rows, quint8 decimals);
// The same rounded to the invoice's own total decimals (invoiceTotalDecimals): what the invoice
// shows, stores, prints and reports.
InvoiceSums invoiceSums(Connection &db, int invoiceId, InvoiceRows rows);

// The decimals of the total format of an invoice book's rounding method; a book without a
// method of its own has the base method's, 0.
quint8 invoiceBookTotalDecimals(Connection &db, int invoiceBookId);
// The decimals of an invoice's totals: its book's total decimals, never fewer than its
// currency's (currencyDecimals).
quint8 invoiceTotalDecimals(Connection &db, int invoiceBookId, int currencyId);
// The same for an issued invoice or a draft by its id; 0 for one that is not there.
quint8 invoiceTotalDecimals(Connection &db, int invoiceId, InvoiceRows rows);
// The decimals of the currency currencyId (currencyDecimals of its code); 0 when it is unknown.
quint8 currencyDecimals(Connection &db, int currencyId);

// The gross each unpaid invoice was printed with (invoiceSums' gross, by its book's and currency's
// decimals) written on the heads that have none (SZLAKIF.GROSSTOTAL; the database's triggers keep
// what is due on each from it, DUEAMOUNT, and drop it when the invoice's lines change). In one
// transaction; a head another workstation holds is left for a later run. Returns the heads
// written.
int storeOpenInvoicesGross(Connection &db);
