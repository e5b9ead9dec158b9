// The totals of an invoice, computed once for every place that shows, stores, prints or reports
// them.

#include "invoicesums.h"

#include "documentrounding.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/numbers/rounding.h"

#include <QString>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Decimals above 4 are taken as 4, so asking for 6 gives the same result as asking for 4.
double roundedToDecimals(long double amount, quint8 decimals)
{
    return KvRoundToCurrency(Currency::fromValue(amount), std::min<quint8>(decimals, 4));
}

double cashPayable(double amount, bool roundToFive)
{
    return roundToFive ? double(RoundToFive(amount)) : amount;
}

// Dividing comes before multiplying, in long double, and only the final figure is rounded. With a
// VAT of 27, a factor of 0.0025 and a multiplier of 1 the result is 27 / 0.0025 * 1 = 10800.
double vatInForints(double vat, double hufMultiplier, double factor)
{
    if (factor == 0)
        return 0;
    return roundedToDecimals(static_cast<long double>(vat) / factor * hufMultiplier, 0);
}

namespace {

// Merges into the group whose key and rate both match exactly, else inserts a new one before the
// first group that sorts later. The list must already be in order of key and rate, and stays so
// whatever order the rows arrive in. With (1, 27) and (3, 5) held, (1, 5) goes to the front and
// (2, 0) between them.
void addToGroup(QList<InvoiceVatGroup> &groups, int vatKeyId, double vatRate, long double net,
                long double vat)
{
    for (InvoiceVatGroup &group : groups) {
        if (group.vatKeyId == vatKeyId && group.vatRate == vatRate) {
            group.net += net;
            group.vat += vat;
            return;
        }
    }
    const auto later = std::find_if(groups.begin(), groups.end(), [&](const InvoiceVatGroup &g) {
        return g.vatKeyId > vatKeyId || (g.vatKeyId == vatKeyId && g.vatRate > vatRate);
    });
    groups.insert(later, InvoiceVatGroup{vatKeyId, vatRate, net, vat});
}

// Adds the rows "VAT key, rate, net[, VAT]" of a grouping query; without a VAT column the VAT
// follows from the rate.
void addGroupRows(QList<InvoiceVatGroup> &groups, Cursor rows, bool withVat)
{
    while (rows.next()) {
        // SQL groups a null key apart from 0; reading both as 0 makes addToGroup join them into
        // one group. The same goes for a null rate.
        const int key = rows.isNull(0) ? 0 : int(rows.toInt(0));
        const double rate = rows.isNull(1) ? 0 : rows.toDouble(1);
        const long double net = rows.isNull(2) ? 0 : rows.toDouble(2);
        // Column 3 is touched only when withVat is set, since the line query selects just three
        // columns. Otherwise a net of 1000 at rate 27 gives a VAT of 270.
        const long double vat =
            withVat ? (rows.isNull(3) ? 0 : rows.toDouble(3)) : net * rate / 100;
        addToGroup(groups, key, rate, net, vat);
    }
}

} // namespace

// The VAT is left unrounded here; rounding waits for invoiceSums, so many small lines do not each
// add a rounding error.
void addToVatGroups(QList<InvoiceVatGroup> &groups, int vatKeyId, double vatRate, long double net)
{
    addToGroup(groups, vatKeyId, vatRate, net, net * vatRate / 100);
}

InvoiceSums invoiceSums(const QList<InvoiceVatGroup> &groups, quint8 decimals, double retention,
                        bool roundToFive)
{
    InvoiceSums sums;
    long double net = 0;
    long double vat = 0;
    // The totals add the rounded group figures, not the raw ones. At 0 decimals, two groups of net
    // 100.4 and VAT 27.108 become 100 and 27 each, so net is 200, VAT 54 and gross 254; rounding
    // the raw net sum of 200.8 would give 201 and no longer match the breakdown.
    for (const InvoiceVatGroup &group : groups) {
        InvoiceSums::Group rounded;
        rounded.vatKeyId = group.vatKeyId;
        rounded.vatRate = group.vatRate;
        rounded.net = roundedToDecimals(group.net, decimals);
        rounded.vat = roundedToDecimals(group.vat, decimals);
        rounded.gross =
            roundedToDecimals(static_cast<long double>(rounded.net) + rounded.vat, decimals);
        net += rounded.net;
        vat += rounded.vat;
        sums.groups.append(rounded);
    }
    // Rounded figures added up, rounded again at the same decimals: no binary remainder is kept.
    sums.net = roundedToDecimals(net, decimals);
    sums.vat = roundedToDecimals(vat, decimals);
    sums.gross = roundedToDecimals(net + vat, decimals);
    sums.retention = retention;
    sums.roundToFive = roundToFive;
    // Kept at 4 decimals whatever the total format, so fractions of the retention are not lost
    // before cash rounding. The retention is negative, so adding it lowers the amount: gross 254
    // with retention -20 is 234 due, and rounding to five makes payable 235 and cashRounding 1.
    const double due = roundedToDecimals(static_cast<long double>(sums.gross) + retention, 4);
    sums.payable = cashPayable(due, roundToFive);
    sums.cashRounding = roundedToDecimals(static_cast<long double>(sums.payable) - due, 4);
    return sums;
}

// The table name becomes part of the SQL text, so it has to be one of the program's own names and
// not typed input. An exceptLineId of 0 leaves out no line but one whose ID is 0. A null quantity
// or price counts as 0.
QList<InvoiceVatGroup> documentLineVatGroups(Connection &db, const QString &lineTable, int headerId,
                                             int exceptLineId, bool withFeePrice)
{
    const QString price = withFeePrice ? u"(COALESCE(EGYSEGAR,0)+COALESCE(ENVFEEPRICE,0))"_s
                                       : u"COALESCE(EGYSEGAR,0)"_s;
    QList<InvoiceVatGroup> groups;
    addGroupRows(groups,
                 db.openCursor(u"SELECT AFAAZO, AFA, SUM(COALESCE(MENNYISEG,0)*%1) FROM %2 WHERE "
                               "SZAMLAAZO=? AND ID<>? GROUP BY AFAAZO, AFA"_s.arg(price, lineTable),
                               {headerId, exceptLineId}),
                 false);
    return groups;
}

// Retention and cash rounding stay at their defaults, so payable equals gross here.
InvoiceSums documentVatTableSums(Connection &db, const QString &lineTable, int headerId,
                                 quint8 decimals)
{
    return invoiceSums(documentLineVatGroups(db, lineTable, headerId, 0, false), decimals);
}

QList<InvoiceVatGroup> invoiceVatGroups(Connection &db, int invoiceId, InvoiceRows rows,
                                        int exceptLineId)
{
    // A draft stops here because its fee is already in the unit price through withFeePrice; adding
    // fee rows as well would count it twice.
    if (rows == InvoiceRows::Draft)
        return documentLineVatGroups(db, u"SZLAKIT_TMP"_s, invoiceId, exceptLineId, true);
    QList<InvoiceVatGroup> groups =
        documentLineVatGroups(db, u"SZLAKIT"_s, invoiceId, exceptLineId, false);
    Cursor head = db.openCursor(
        u"SELECT COALESCE(ENVFEE_ENABLED,0), COALESCE(ENVFEEINPRODUCTPRICE,0), "
        "COALESCE(ENVFEEFUNCTION,0), COALESCE(EXPORTSZAMLA,0) FROM SZLAKIF WHERE ID=?"_s,
        {invoiceId});
    // Without a head row, or when the fees are not charged beside the prices, the line groups
    // alone are the answer.
    if (!head.next() || !feesChargedBesidePrices(int(head.toInt(0)), int(head.toInt(1)),
                                                 int(head.toInt(2))))
        return groups;
    // The fee's VAT uses the fee's own TAX, which may differ from the rate of the line's group.
    // That is why the query returns the VAT as a fourth column and addGroupRows runs with withVat.
    // A fee quantity of -2, line quantity 3 and charge 50 give a net of 300, and TAX 27 gives a
    // VAT of 81. ABS covers the fee quantity only, so a line quantity of -3 gives -300.
    const QString vat = head.toInt(3) == 1 ? u"0"_s : u"F.TAX/100"_s;
    head.close();
    addGroupRows(
        groups,
        db.openCursor(u"SELECT T.AFAAZO, T.AFA, SUM(ABS(F.QUANTITY)*T.MENNYISEG*F.CHARGES), "
                      "SUM(ABS(F.QUANTITY)*T.MENNYISEG*F.CHARGES*%1) FROM SZLAKIT_ENVFEE F "
                      "JOIN SZLAKIT T ON T.ID=F.SZLAKITID WHERE T.SZAMLAAZO=? AND T.ID<>? "
                      "GROUP BY T.AFAAZO, T.AFA"_s.arg(vat),
                      {invoiceId, exceptLineId}),
        true);
    return groups;
}

// For inProductPrice only the value 1 means included; 0 and other values count as not included.
bool feesChargedBesidePrices(int enabled, int inProductPrice, int function)
{
    return enabled == 1 && inProductPrice != 1 && function == 1;
}

QHash<int, QList<InvoiceVatGroup>>
storedInvoicesVatGroups(Connection &db, const QString &invoiceCondition,
                        const QVariantList &params, const std::optional<QList<int>> &withFees)
{
    QHash<int, QList<InvoiceVatGroup>> groups;
    // The condition sits in an inner select on SZLAKIF alone, so its plain column names cannot
    // clash with those of SZLAKIT, such as ID. An invoice without lines gets no entry from this
    // query.
    Cursor lines = db.openCursor(
        u"SELECT T.SZAMLAAZO, T.AFAAZO, T.AFA, SUM(COALESCE(T.MENNYISEG,0)*COALESCE(T.EGYSEGAR,0)) "
        "FROM (SELECT ID FROM SZLAKIF WHERE %1) F JOIN SZLAKIT T ON T.SZAMLAAZO=F.ID "
        "WHERE T.ID<>0 GROUP BY T.SZAMLAAZO, T.AFAAZO, T.AFA"_s.arg(invoiceCondition),
        params);
    while (lines.next()) {
        const int key = lines.isNull(1) ? 0 : int(lines.toInt(1));
        const double rate = lines.isNull(2) ? 0 : lines.toDouble(2);
        const long double net = lines.isNull(3) ? 0 : lines.toDouble(3);
        addToGroup(groups[int(lines.toInt(0))], key, rate, net, net * rate / 100);
    }
    lines.close();
    // The few whose fees are charged beside the prices add their fee rows: read one by one.
    QList<int> charged;
    // An empty list means the caller found no such invoice, and nothing more is read; only a
    // missing list leads to the query below.
    if (withFees) {
        charged = *withFees;
    } else {
        // The parentheses around the condition keep an OR inside it from bypassing the
        // ENVFEE_ENABLED test. The condition appears again, so its parameters are passed again.
        Cursor heads = db.openCursor(
            u"SELECT ID, ENVFEE_ENABLED, ENVFEEINPRODUCTPRICE, ENVFEEFUNCTION FROM SZLAKIF "
            "WHERE (%1) AND ENVFEE_ENABLED=1"_s.arg(invoiceCondition),
            params);
        while (heads.next()) {
            if (feesChargedBesidePrices(int(heads.toInt(1)), int(heads.toInt(2)),
                                        int(heads.toInt(3))))
                charged.append(int(heads.toInt(0)));
        }
    }
    // The insert replaces the groups gathered above, as invoiceVatGroups reads the lines again
    // together with the fees; merging the two would double the lines.
    for (const int id : charged)
        groups.insert(id, invoiceVatGroups(db, id, InvoiceRows::Stored));
    return groups;
}

InvoiceSums invoiceSums(Connection &db, int invoiceId, InvoiceRows rows, quint8 decimals)
{
    double retention = 0;
    bool roundToFive = false;
    {
        Cursor head =
            db.openCursor(u"SELECT COALESCE(RETENTION_W_AMOUNT,0)+COALESCE(RETENTION_P_AMOUNT,0), "
                          "COALESCE(ROUNDTOFIVE,0) FROM %1 WHERE ID=?"_s.arg(
                              rows == InvoiceRows::Draft ? u"SZLAKIF_TMP"_s : u"SZLAKIF"_s),
                          {invoiceId});
        // A missing head returns all zeros without reading the lines.
        if (!head.next())
            return {};
        retention = head.toDouble(0);
        roundToFive = head.toInt(1) == 1;
    }
    return invoiceSums(invoiceVatGroups(db, invoiceId, rows), decimals, retention, roundToFive);
}

// The inner join gives no row for an unknown book or one without a rounding method, and both come
// to 0.
quint8 invoiceBookTotalDecimals(Connection &db, int invoiceBookId)
{
    Cursor method = db.openCursor(u"SELECT R.TOTALROUND FROM INVOICEBOOKS B JOIN ROUNDINGMETHOD R "
                                  "ON R.ID=B.ROUNDINGMETHODID WHERE B.ID=?"_s,
                                  {invoiceBookId});
    if (!method.next() || method.isNull(0))
        return 0;
    // Clamped while still a 64-bit number: -1 becomes 0 and 7 becomes 4, whereas narrowing -1 to
    // quint8 first would give 255.
    return quint8(std::clamp<qint64>(method.toInt(0), 0, 4));
}

quint8 currencyDecimals(Connection &db, int currencyId)
{
    // Heads without a currency arrive here as 0, and this spares them a statement.
    if (currencyId <= 0)
        return 0;
    const QVariant code = db.scalar(u"SELECT CODE FROM CURRENCY WHERE ID=?"_s, {currencyId});
    return code.isNull() ? 0 : currencyDecimals(code.toString());
}

// The larger wins: a book with 0 decimals and a currency with 2 give 2.
quint8 invoiceTotalDecimals(Connection &db, int invoiceBookId, int currencyId)
{
    return std::max(invoiceBookTotalDecimals(db, invoiceBookId), currencyDecimals(db, currencyId));
}

quint8 invoiceTotalDecimals(Connection &db, int invoiceId, InvoiceRows rows)
{
    Cursor head = db.openCursor(
        u"SELECT COALESCE(INVOICEBOOKID,0), COALESCE(VALUTAID,0) FROM %1 "
        "WHERE ID=?"_s.arg(rows == InvoiceRows::Draft ? u"SZLAKIF_TMP"_s : u"SZLAKIF"_s),
        {invoiceId});
    if (!head.next())
        return 0;
    const int book = int(head.toInt(0));
    const int currency = int(head.toInt(1));
    head.close();
    return invoiceTotalDecimals(db, book, currency);
}

InvoiceSums invoiceSums(Connection &db, int invoiceId, InvoiceRows rows)
{
    return invoiceSums(db, invoiceId, rows, invoiceTotalDecimals(db, invoiceId, rows));
}

int storeOpenInvoicesGross(Connection &db)
{
    // What is due is there exactly when the gross is: the amount order's index finds those
    // without one (of every kind: the cancelling copies too, which are left open).
    const QString missing = u"FIZETVE=0 AND DUEAMOUNT IS NULL"_s;
    // Whether the first entry of the index is a null (asked for "IS NULL", the engine would read
    // every open invoice's entry).
    Cursor first = db.openCursor(u"SELECT FIRST 1 DUEAMOUNT FROM SZLAKIF WHERE FIZETVE=0 "
                                 u"ORDER BY FIZETVE, DUEAMOUNT"_s);
    // Nulls sort first in this ascending order, so a first entry that has a value means no open
    // invoice lacks one, and the run ends before a transaction is opened.
    if (!first.next() || !first.isNull(0))
        return 0;
    first.close();
    int written = 0;
    try {
        // NoWait makes a write to a locked head fail at once instead of blocking. Any DbError
        // skips the commit and gives up the whole run, hence the 0 returned by the handler.
        TransactionScope scope(db, LockResolution::NoWait);
        const QHash<int, QList<InvoiceVatGroup>> groups = storedInvoicesVatGroups(db, missing);
        QHash<QPair<int, int>, quint8> decimals; // by book and currency
        // The null test in the statement keeps a gross that is already stored from being
        // overwritten.
        Statement store =
            db.prepare(u"UPDATE SZLAKIF SET GROSSTOTAL=? WHERE ID=? AND GROSSTOTAL IS NULL"_s);
        // The heads read first: the writes move them out of the range being read.
        QList<std::pair<int, QPair<int, int>>> heads; // id, book and currency
        for (Cursor read = db.openCursor(u"SELECT ID, COALESCE(INVOICEBOOKID,0), "
                                         u"COALESCE(VALUTAID,0) FROM SZLAKIF WHERE "_s +
                                         missing);
             read.next();)
            heads.append({int(read.toInt(0)), {int(read.toInt(1)), int(read.toInt(2))}});
        for (const auto &[id, book] : heads) {
            // Invoices sharing a book and currency look up their decimals once.
            auto known = decimals.constFind(book);
            if (known == decimals.cend())
                known = decimals.insert(book, invoiceTotalDecimals(db, book.first, book.second));
            // An invoice without lines has no entry in the hash, so value() gives an empty list
            // and its gross is stored as 0. Only the gross is used, so retention and cash rounding
            // do not matter here.
            written += store.execute({invoiceSums(groups.value(id), *known).gross, id});
        }
        scope.commit();
    } catch (const DbError &) {
        return 0; // a head held elsewhere: the next run writes them
    }
    return written;
}
