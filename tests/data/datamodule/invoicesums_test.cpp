// The one computation of an invoice's totals: VAT groups rounded to the total format's decimals
// and added, the payable with retention and cash rounding, read from issued invoices and drafts,
// and the decimals of a book's rounding method.

#include "data/datamodule/invoicesums.h"

#include "data/datamodule/tdataform.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Line
{
    int vatKey;
    double rate;
    double net;
};

QList<InvoiceVatGroup> groupsOf(const QList<Line> &lines)
{
    QList<InvoiceVatGroup> groups;
    for (const Line &line : lines)
        addToVatGroups(groups, line.vatKey, line.rate, line.net);
    return groups;
}

TEST(InvoiceSums, EachVatGroupIsRoundedAndTheTotalsAddTheRoundedGroups)
{
    struct Case
    {
        const char *name;
        QList<Line> lines;
        quint8 decimals;
        double net, vat, gross;
    };
    const Case cases[] = {
        // Line by line the gross comes to 1564.01; net 1231.5 and VAT 332.505 round to 1232 and
        // 333.
        {"three lines at 27 %, forints", {{1, 27, 481.5}, {1, 27, 500}, {1, 27, 250}}, 0, 1232,
         333, 1565},
        // Each rate's VAT counts rounded: 27.108 and 5.02 come to 27 + 5, not to 32.128 rounded;
        // so do the nets, 100 + 100 rather than 200.8 rounded.
        {"two rates, forints", {{1, 27, 100.4}, {2, 5, 100.4}}, 0, 200, 32, 232},
        {"two rates, cents", {{1, 27, 100.004}, {2, 5, 50.004}}, 2, 150, 29.5, 179.5},
        {"a correcting invoice's negative lines", {{1, 27, -481.5}, {1, 27, -750}}, 0, -1232, -333,
         -1565},
        {"no lines", {}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceSums sums = invoiceSums(groupsOf(c.lines), c.decimals);
        EXPECT_DOUBLE_EQ(sums.net, c.net);
        EXPECT_DOUBLE_EQ(sums.vat, c.vat);
        EXPECT_DOUBLE_EQ(sums.gross, c.gross);
        EXPECT_DOUBLE_EQ(sums.payable, c.gross);
        EXPECT_DOUBLE_EQ(sums.cashRounding, 0);
        double groupGross = 0;
        for (const InvoiceSums::Group &group : sums.groups)
            groupGross += group.gross;
        EXPECT_NEAR(groupGross, c.gross, 1e-9); // the breakdown adds up to the total
    }
}

TEST(InvoiceSums, GroupsAreKeptByVatKeyAndRateInTheirOrder)
{
    const InvoiceSums sums =
        invoiceSums(groupsOf({{3, 27, 10}, {1, 5, 20}, {3, 27, 5}, {3, 18, 1}}), 0);
    ASSERT_EQ(sums.groups.size(), 3);
    EXPECT_EQ(sums.groups[0].vatKeyId, 1);
    EXPECT_DOUBLE_EQ(sums.groups[0].net, 20);
    EXPECT_DOUBLE_EQ(sums.groups[1].vatRate, 18);
    EXPECT_DOUBLE_EQ(sums.groups[2].net, 15);
    EXPECT_DOUBLE_EQ(sums.groups[2].vat, 4); // 4.05
    EXPECT_DOUBLE_EQ(sums.groups[2].gross, 19);
}

TEST(InvoiceSums, ThePayableAddsTheRetentionAndIsCashRoundedToFiveWhenAsked)
{
    struct Case
    {
        const char *name;
        double net;
        double retention;
        bool roundToFive;
        double payable, rounding;
    };
    // 27 % of whole forints: 970 comes to 1232, 971 to 1233.
    const Case cases[] = {
        {"down to 0", 970, 0, true, 1230, -2},
        {"up to 5", 971, 0, true, 1235, 2},
        {"not rounded", 971, 0, false, 1233, 0},
        {"with a retention", 971, -100, true, 1135, 2},
        {"a negative amount", -971, 0, true, -1235, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceSums sums = invoiceSums(groupsOf({{1, 27, c.net}}), 0, c.retention,
                                             c.roundToFive);
        EXPECT_DOUBLE_EQ(sums.gross, c.net < 0 ? -1233 : c.net == 970 ? 1232 : 1233);
        EXPECT_DOUBLE_EQ(sums.retention, c.retention);
        EXPECT_DOUBLE_EQ(sums.payable, c.payable);
        EXPECT_DOUBLE_EQ(sums.cashRounding, c.rounding);
    }
    EXPECT_DOUBLE_EQ(cashPayable(1232.4, true), 1230);
    EXPECT_DOUBLE_EQ(cashPayable(1232.4, false), 1232.4);
}

class InvoiceSumsDatabase : public MasterDataTest
{
protected:
    void insertHeader(const QString &table, int id, const QVariantMap &values = {})
    {
        db().execute(u"INSERT INTO %1 (ID, USERID, VALUTAID, ALAPVALUTAID, EUROSZORZO) "
                     "VALUES (?, 0, 1, 1, 1)"_s.arg(table),
                     {id});
        for (auto it = values.begin(); it != values.end(); ++it)
            db().execute(u"UPDATE %1 SET %2=? WHERE ID=?"_s.arg(table, it.key()),
                         {it.value(), id});
    }
    void insertLine(const QString &table, int id, int headerId, double quantity, double price,
                    int vatKey, double vat, double feePrice = 0)
    {
        db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFAAZO, AFA) "
                     "VALUES (?, ?, ?, ?, ?, ?)"_s.arg(table),
                     {id, headerId, quantity, price, vatKey, vat});
        if (feePrice != 0)
            db().execute(u"UPDATE %1 SET ENVFEEPRICE=? WHERE ID=?"_s.arg(table), {feePrice, id});
    }
    void insertFeeRow(int lineId, double quantity, double charges, double tax)
    {
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX) "
                     "VALUES (?, 1, ?, ?, ?)"_s,
                     {lineId, quantity, charges, tax});
    }
};

// An invoice of earlier versions charged its product fees beside the prices (fees on, fee mode
// 1, the fee not in the price): they count in their line's VAT group. Today's invoices carry the
// fee in the stored price.
TEST_F(InvoiceSumsDatabase, AStoredInvoiceCountsItsFeesBesideThePricesOnlyWhereTheyWereCharged)
{
    struct Case
    {
        const char *name;
        QVariantMap header;
        double net, vat, gross;
    };
    const QVariantMap beside{{u"ENVFEE_ENABLED"_s, 1},
                             {u"ENVFEEFUNCTION"_s, 1},
                             {u"ENVFEEINPRODUCTPRICE"_s, 0}};
    QVariantMap inPrice = beside;
    inPrice[u"ENVFEEINPRODUCTPRICE"_s] = 1;
    QVariantMap exportInvoice = beside;
    exportInvoice[u"EXPORTSZAMLA"_s] = 1;
    QVariantMap feesOff = beside;
    feesOff[u"ENVFEE_ENABLED"_s] = 0;
    // 2 x 100 at 27 % and a fee of 0.5 kg x 10 a piece: 10 net, 2.7 VAT.
    const Case cases[] = {
        {"beside the prices", beside, 210, 57, 267},
        {"in the product price", inPrice, 200, 54, 254},
        {"an export invoice's fee without VAT", exportInvoice, 210, 54, 264},
        {"fees off", feesOff, 200, 54, 254},
        {"an invoice closed today", {}, 200, 54, 254},
    };
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        insertHeader(u"SZLAKIF"_s, ++id, c.header);
        insertLine(u"SZLAKIT"_s, id * 10, id, 2, 100, 1, 27);
        insertFeeRow(id * 10, 0.5, 10, 27);
        const InvoiceSums sums = invoiceSums(db(), id, InvoiceRows::Stored, 0);
        EXPECT_DOUBLE_EQ(sums.net, c.net);
        EXPECT_DOUBLE_EQ(sums.vat, c.vat);
        EXPECT_DOUBLE_EQ(sums.gross, c.gross);
    }
}

TEST_F(InvoiceSumsDatabase, ADraftCountsItsFeePricesRetentionAndCashRounding)
{
    insertHeader(u"SZLAKIF_TMP"_s, 300,
                 {{u"ROUNDTOFIVE"_s, 1}, {u"RETENTION_W_AMOUNT"_s, -50.0}});
    insertLine(u"SZLAKIT_TMP"_s, 301, 300, 2, 100, 1, 27, 5); // 2 x (100 + 5)
    insertLine(u"SZLAKIT_TMP"_s, 302, 300, 1, 1, 2, 0);
    // Another draft's line does not count.
    insertHeader(u"SZLAKIF_TMP"_s, 310);
    insertLine(u"SZLAKIT_TMP"_s, 311, 310, 9, 9, 1, 27);

    const InvoiceSums sums = invoiceSums(db(), 300, InvoiceRows::Draft, 0);
    EXPECT_DOUBLE_EQ(sums.net, 211);
    EXPECT_DOUBLE_EQ(sums.vat, 57); // 56.7
    EXPECT_DOUBLE_EQ(sums.gross, 268);
    EXPECT_DOUBLE_EQ(sums.retention, -50);
    EXPECT_DOUBLE_EQ(sums.payable, 220); // 218 cash-rounded
    EXPECT_EQ(sums.groups.size(), 2);
    // The line left out (the page adds it from its dataset).
    EXPECT_DOUBLE_EQ(invoiceSums(invoiceVatGroups(db(), 300, InvoiceRows::Draft, 301), 0).gross, 1);
    // An invoice that is not there.
    EXPECT_DOUBLE_EQ(invoiceSums(db(), 999, InvoiceRows::Stored, 0).gross, 0);
    EXPECT_TRUE(invoiceSums(db(), 999, InvoiceRows::Draft, 0).groups.isEmpty());
}

TEST_F(InvoiceSumsDatabase, ABooksTotalDecimalsAreItsRoundingMethodsOrTheBaseMethods)
{
    db().execute(u"INSERT INTO ROUNDINGMETHOD (ID, NAME, TOTALROUND) VALUES (9001, 'Euro', 2)"_s);
    db().execute(u"INSERT INTO ROUNDINGMETHOD (ID, NAME, TOTALROUND) VALUES (9002, 'Wide', 9)"_s);
    const QList<std::pair<int, QVariant>> books{
        {9101, 9001}, {9102, QVariant()}, {9103, 9999}, {9104, 9002}};
    for (const auto &[book, method] : books)
        db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, ROUNDINGMETHODID) VALUES "
                     "(?, 'B', 'B', ?)"_s,
                     {book, method});
    EXPECT_EQ(invoiceBookTotalDecimals(db(), 9101), 2);
    EXPECT_EQ(invoiceBookTotalDecimals(db(), 9102), 0); // no method: the base method's
    EXPECT_EQ(invoiceBookTotalDecimals(db(), 9103), 0); // a method that is gone
    EXPECT_EQ(invoiceBookTotalDecimals(db(), 9104), 4); // at most 4
    EXPECT_EQ(invoiceBookTotalDecimals(db(), 9999), 0); // no such book
}

// The invoice page's lines by VAT group: the line being edited counts with its unposted values
// in the group of its key and rate.
TEST_F(InvoiceSumsDatabase, ThePagesGroupsTakeTheEditedLineFromItsDataset)
{
    insertHeader(u"SZLAKIF_TMP"_s, 400);
    insertLine(u"SZLAKIT_TMP"_s, 401, 400, 2, 100, 1, 27, 1);
    insertLine(u"SZLAKIT_TMP"_s, 402, 400, 1, 999, 1, 27);
    form().SzlakifT_TMP.open();
    ASSERT_TRUE(form().SzlakifT_TMP.locate(u"ID"_s, 400));
    DataSet &lines = form().SzlakitT_TMP;
    lines.Tag = 1;
    if (!lines.isActive())
        lines.open();
    ASSERT_TRUE(lines.locate(u"ID"_s, 402));
    lines.edit();
    lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(50);
    lines.fieldByName(u"AFAAZO"_s).setAsInteger(2);
    lines.fieldByName(u"AFA"_s).setAsFloat(5);

    const QList<InvoiceVatGroup> groups = form().GetItemVatGroups(1, 402, false);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].vatKeyId, 1);
    EXPECT_NEAR(double(groups[0].net), 202, 1e-9); // with the fee price
    EXPECT_EQ(groups[1].vatKeyId, 2);
    EXPECT_NEAR(double(groups[1].net), 50, 1e-9);
    EXPECT_NEAR(double(groups[1].vat), 2.5, 1e-9);
    lines.cancel();
}

} // namespace

// A list of many invoices reads their groups at once: each as the invoice's own read gives it,
// the fees charged beside the prices included, and only the invoices the condition selects.
TEST_F(InvoiceSumsDatabase, ManyInvoicesGroupsAtOnceAreEachInvoicesOwn)
{
    const QVariantMap beside{{u"ENVFEE_ENABLED"_s, 1},
                             {u"ENVFEEFUNCTION"_s, 1},
                             {u"ENVFEEINPRODUCTPRICE"_s, 0}};
    insertHeader(u"SZLAKIF"_s, 501, beside);
    insertLine(u"SZLAKIT"_s, 5011, 501, 2, 100, 1, 27);
    insertFeeRow(5011, 0.5, 10, 27);
    insertLine(u"SZLAKIT"_s, 5012, 501, 3, 33.33, 2, 18);
    insertHeader(u"SZLAKIF"_s, 502);
    insertLine(u"SZLAKIT"_s, 5021, 502, 1, 10, 1, 27);
    insertLine(u"SZLAKIT"_s, 5022, 502, 4, 2.5, 1, 27);
    insertLine(u"SZLAKIT"_s, 5023, 502, 1, 7, 3, 0);
    db().execute(u"UPDATE SZLAKIT SET AFAAZO=NULL WHERE ID=5023"_s); // no VAT key: key 0
    insertHeader(u"SZLAKIF"_s, 503);
    insertLine(u"SZLAKIT"_s, 5031, 503, 1, 99, 1, 27);

    const QHash<int, QList<InvoiceVatGroup>> groups =
        storedInvoicesVatGroups(db(), u"ID IN (501, 502)"_s);
    EXPECT_EQ(groups.size(), 2);
    EXPECT_FALSE(groups.contains(503));
    for (const int id : {501, 502}) {
        SCOPED_TRACE(id);
        const QList<InvoiceVatGroup> own = invoiceVatGroups(db(), id, InvoiceRows::Stored);
        const QList<InvoiceVatGroup> listed = groups.value(id);
        ASSERT_EQ(listed.size(), own.size());
        for (qsizetype i = 0; i < own.size(); ++i) {
            EXPECT_EQ(listed[i].vatKeyId, own[i].vatKeyId);
            EXPECT_EQ(listed[i].vatRate, own[i].vatRate);
            EXPECT_DOUBLE_EQ(double(listed[i].net), double(own[i].net));
            EXPECT_DOUBLE_EQ(double(listed[i].vat), double(own[i].vat));
        }
    }
    EXPECT_EQ(groups.value(501).size(), 2);
    EXPECT_EQ(groups.value(502).size(), 2);
}
