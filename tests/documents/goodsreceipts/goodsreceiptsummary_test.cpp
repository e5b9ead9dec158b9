// The goods-receipt summary on a new installation's database: a decimal limit applies (it is
// never dropped for not being whole), the product's quantity limit counts the receipts holding
// it, deleted receipts stay out, and the totals over two currencies are in the default one.

#include "documents/goodsreceipts/goodsreceiptsummary.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GoodsReceiptSummaryTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // Net 10, net 12.6 with product 7, a euro receipt of net 20 at 400, a deleted one.
        add(1, 1, 0, {{7, 1, 10}});
        add(2, 1, 0, {{8, 2, 6.3}, {7, 1, 0}});
        add(3, 1.0 / 400, 0, {{8, 1, 20}});
        add(4, 1, 3, {{7, 5, 100}});
    }
    void add(int id, double multiplier, int state, const QList<std::tuple<int, double, double>> &lines)
    {
        db().execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, LEZARVA, "
                     "SZAMLATIP, VALUTAID, ALAPVALUTAID, EUROSZORZO, ROGZDAT, FIZETVE) VALUES "
                     "(?, 'B', ?, 2024, 'Sz', 1, ?, ?, 1, ?, '2024-03-01', 0)"_s,
                     {id, id, state, multiplier == 1 ? 1 : 2, multiplier});
        int line = id * 10;
        for (const auto &[product, quantity, price] : lines)
            db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR, AFA) "
                         "VALUES (?, ?, ?, ?, ?, 0)"_s,
                         {++line, id, product, quantity, price});
    }
    QList<int> ids(const GoodsReceiptSummaryFilter &filter)
    {
        const SummaryQuery q = goodsReceiptSummaryRows(filter);
        QList<int> found;
        Cursor rows = db().openCursor(q.sql, q.params);
        while (rows.next())
            found.append(int(rows.toInt(3)));
        return found;
    }
};

TEST_F(GoodsReceiptSummaryTest, ADecimalLimitAppliesAndAnUnreadableOneIsOff)
{
    const NumberFormat format;
    EXPECT_EQ(summaryLimit(u" 12,5 "_s, format), 12.5);
    EXPECT_EQ(summaryLimit(u"abc"_s, format), std::nullopt);
    EXPECT_EQ(summaryLimit(QString(), format), std::nullopt);

    GoodsReceiptSummaryFilter filter;
    EXPECT_EQ(ids(filter), (QList<int>{1, 2, 3})); // the deleted one stays out
    filter.minAmount = summaryLimit(u"12,5"_s, format);
    EXPECT_EQ(ids(filter), (QList<int>{2, 3}));
    filter.maxAmount = 12.6;
    EXPECT_EQ(ids(filter), (QList<int>{2}));
}

TEST_F(GoodsReceiptSummaryTest, AProductsQuantityLimitCountsTheReceiptsHoldingIt)
{
    GoodsReceiptSummaryFilter filter;
    filter.productId = 7;
    EXPECT_EQ(ids(filter), (QList<int>{1, 2}));
    filter.minQuantity = 2.5; // receipt 2 holds 3 pieces in all, receipt 1 one
    EXPECT_EQ(ids(filter), (QList<int>{2}));
}

TEST_F(GoodsReceiptSummaryTest, TheTotalsOverTwoCurrenciesAreInTheDefaultOne)
{
    const SummaryQuery q = goodsReceiptSummaryTotals({});
    Cursor totals = db().openCursor(q.sql, q.params);
    ASSERT_TRUE(totals.next());
    EXPECT_NEAR(totals.toDouble(0), 10 + 12.6 + 20 * 400, 1e-6);
}

} // namespace
