// The movement list of one product: its sources, the running stocks, the opening and closing
// stock, the date range and the invoiced value in the default currency.

#include "stock/stockmovementlist.h"

#include "tests/stock/stocktesting.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/db/connection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records purchase, sales, delivery, receipt, inventory and webshop order data for a product, lets
// StockMovementList::Create turn it into one list, and checks the rows and totals. SetUp builds
// the list over the fixture's database; a test then adds its documents, fills a query, calls
// Create, and reads the rows through rows(). Since Create fills the list anew from the database,
// changes made to documents after a call show up only after the next one. The list's data set is
// shared by helper and tests, so its cursor moves with each reading.
class StockMovementListTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // Without this, a failed ASSERT in the base SetUp would still let the list be built over
        // missing parts.
        if (HasFatalFailure())
            return;
        m_movements = std::make_unique<StockMovementList>(stock(), data(), m_provider);
    }

    // The expected rows show the codes: direction 1 adds stock, 2 takes it away, 0 moves nothing.
    // The own stock and the webshop stock run side by side as separate totals.
    struct Listed
    {
        int kind;
        int direction;
        double stock;
        double wsStock;
    };
    // Walks the whole data set and leaves it at the end, so position the cursor again before
    // reading a field directly.
    std::vector<Listed> rows()
    {
        std::vector<Listed> listed;
        DataSet &t = m_movements->keszletmozgasMT;
        for (t.first(); !t.eof(); t.next())
            listed.push_back({fieldInt(t, u"TipusAzo"_s), fieldInt(t, u"Mozgasirany"_s),
                              fieldFloat(t, u"Keszlet"_s), fieldFloat(t, u"WSKeszlet"_s)});
        return listed;
    }
    void order(int webId, double quantity, int day, int handled)
    {
        // The header's ID is kept because the product line must refer to it; the line takes a new
        // ID of its own. The line names the product by its webshop id, not by its ID in PRODUCT.
        const int id = data().GetNewID();
        database().execute(u"INSERT INTO ORDERS (ID, ORDERDATE, STOCKHANDLED) VALUES (?, ?, ?)"_s,
                           {id, at(day), handled});
        database().execute(u"INSERT INTO ORDERPRODUCT (ID, ORDERID, PRODUCTID, QUANTITY, "
                           "PRODUCTNAME) VALUES (?, ?, ?, ?, 'x')"_s,
                           {data().GetNewID(), id, webId, quantity});
    }

    std::unique_ptr<StockMovementList> m_movements;
};

} // namespace

TEST_F(StockMovementListTest, TheSourcesMoveTheRunningStocksInRecordingOrder)
{
    const int product = addProduct(u"Csavar"_s, 0);
    document(u"BEBIZF"_s, u"BEBIZT"_s, product, 10, 1);           // +10
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 3, 2);          // -3
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 2, 3, 1, 0, 1); // webshop -2
    document(u"SZLEVF"_s, u"SZLEVT"_s, product, -2, 4);           // returned: +2
    document(u"SZLEVF"_s, u"SZLEVT"_s, product, 5, 5, 0, 2);      // cancelled, no move
    receipt(product, 1, 6, 0);                                    // -1
    // An order line of a product unknown to the webshop names product 0, as this one's
    // missing webshop id would.
    order(0, 4, 7, 1);

    StockMovementQuery query;
    query.productId = product;
    query.openingStock = 1;
    ASSERT_TRUE(m_movements->Create(query));
    const std::vector<Listed> moved = rows();
    // Seven entries were recorded, but the cancelled note and the order for product 0 must stay
    // out. Stopping here also keeps the loop within the five expected rows.
    ASSERT_EQ(moved.size(), 5u);
    // From the opening 1 the own stock runs 11, 8, 8, 10, 9. The webshop sale leaves it at 8 and
    // takes the webshop stock from 0 to -2 instead.
    const Listed expected[] = {
        {3, 1, 11, 0}, {1, 2, 8, 0}, {1, 2, 8, -2}, {2, 1, 10, -2}, {7, 2, 9, -2}};
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].kind, expected[i].kind) << i;
        EXPECT_EQ(moved[i].direction, expected[i].direction) << i;
        EXPECT_DOUBLE_EQ(moved[i].stock, expected[i].stock) << i;
        EXPECT_DOUBLE_EQ(moved[i].wsStock, expected[i].wsStock) << i;
    }
    EXPECT_DOUBLE_EQ(m_movements->openingStock(), 1);
    // The closing stock joins both running totals: 9 + (-2) = 7.
    EXPECT_DOUBLE_EQ(m_movements->closingStock(), 7);
    // Every row shows the product's unit and the name on its line.
    DataSet &listed = m_movements->keszletmozgasMT;
    for (listed.first(); !listed.eof(); listed.next()) {
        EXPECT_EQ(fieldText(listed, u"ME"_s), u"db"_s);
        EXPECT_FALSE(fieldText(listed, u"Tipusnev"_s).isEmpty());
    }
    // The first invoice numbered: its row names it with the number and the year zero-padded.
    database().execute(u"UPDATE SZLAKIF SET ELOTAG='SZ', SORSZAM=42, UTOTAG=7 WHERE ID=(SELECT "
                       "MIN(SZAMLAAZO) FROM SZLAKIT WHERE CIKKAZO=?)"_s,
                       {product});
    // Listing again, and another product, runs the statements prepared for the first list.
    const quint64 prepared = database().preparedStatements();
    for (const int listedProduct : {product, product + 100000, product}) {
        query.productId = listedProduct;
        ASSERT_TRUE(m_movements->Create(query));
        EXPECT_EQ(rows().size(), listedProduct == product ? 5u : 0u);
    }
    EXPECT_EQ(database().preparedStatements(), prepared);
    // The empty body is intended: the loop only moves the cursor to the first sales invoice row
    // and stops there. Its number was set before the last Create, so the name already holds it: 42
    // padded to six digits, 7 to four.
    for (listed.first(); !listed.eof() && fieldInt(listed, u"TipusAzo"_s) != 1; listed.next()) {
    }
    ASSERT_FALSE(listed.eof());
    EXPECT_TRUE(fieldText(listed, u"Tipusnev"_s).endsWith(u" (SZ000042/0007)"_s))
        << fieldText(listed, u"Tipusnev"_s).toStdString();

    // With the unmoved documents the cancelled note is listed, without moving anything.
    query.withUnmoved = true;
    m_movements->Create(query);
    const std::vector<Listed> all = rows();
    ASSERT_EQ(all.size(), 6u);
    // The cancelled note takes its place by recording order, between the return and the receipt,
    // and the stock stays at the 10 reached before it.
    EXPECT_EQ(all[4].kind, 2);
    EXPECT_EQ(all[4].direction, 0);
    EXPECT_DOUBLE_EQ(all[4].stock, 10);
    DataSet &t = m_movements->keszletmozgasMT;
    // Record numbers start at 1, so record 5 is the row at index 4 above.
    t.setRecNo(5);
    EXPECT_EQ(fieldText(t, u"Note"_s), u" [ - Nem mozgatta a készletet - ]"_s);
}

TEST_F(StockMovementListTest, AFirstInventoryGivesTheOpeningStockAndTheRangeCutsTheRows)
{
    const int product = addProduct(u"Anyag"_s, 0);
    database().execute(u"UPDATE PRODUCT SET WEBID=55 WHERE ID=?"_s, {product});
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 1, 1);
    inventory(product, 4, 6, 3, 2);
    // Two orders fall inside the range, but only this one is marked as handled; the next, with 0,
    // must not be listed.
    order(55, 1, 4, 1);
    order(55, 7, 5, 0);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 2, 8);

    StockMovementQuery query;
    query.productId = product;
    query.webId = 55;
    // Deliberately far off: the inventory counted 6, and the opening stock must come from that
    // count, not from this 100.
    query.openingStock = 100;
    query.dateRange = true;
    // The range starts on the day of the inventory, which is still listed, so the first day counts
    // as inside. The invoices of day 1 and day 8 fall outside.
    query.from = QDate(2026, 3, 3);
    query.to = QDate(2026, 3, 5);
    m_movements->Create(query);
    const std::vector<Listed> listed = rows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].kind, 4);
    EXPECT_EQ(listed[0].direction, 1);
    EXPECT_DOUBLE_EQ(listed[0].stock, 6);
    EXPECT_DOUBLE_EQ(listed[0].wsStock, 2);
    EXPECT_EQ(listed[1].kind, 5);
    EXPECT_DOUBLE_EQ(listed[1].wsStock, 1);
    EXPECT_DOUBLE_EQ(m_movements->openingStock(), 6);
    // The order takes 1 from the webshop's 2, and the own 6 plus the remaining 1 gives 7.
    EXPECT_DOUBLE_EQ(m_movements->closingStock(), 7);
}

TEST_F(StockMovementListTest, InvoicedValuesSumInTheDefaultCurrency)
{
    const int product = addProduct(u"Áru"_s, 0);
    database().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE) VALUES (77, 'Euró', "
                       "'EUR', 300)"_s);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 1, 1);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 1, 2);
    // Both lines first get 1000 with no tax; the highest invoice id then picks the second invoice,
    // which gets the other currency and a price of 3000.
    database().execute(u"UPDATE SZLAKIT SET EGYSEGAR=1000, AFA=0 WHERE CIKKAZO=?"_s, {product});
    database().execute(u"UPDATE SZLAKIF SET VALUTAID=77 WHERE ID=(SELECT MAX(SZAMLAAZO) FROM "
                       "SZLAKIT WHERE CIKKAZO=?)"_s,
                       {product});
    database().execute(u"UPDATE SZLAKIT SET EGYSEGAR=3000 WHERE SZAMLAAZO=(SELECT MAX(SZAMLAAZO) "
                       "FROM SZLAKIT WHERE CIKKAZO=?)"_s,
                       {product});
    StockMovementQuery query;
    query.productId = product;
    m_movements->Create(query);
    ASSERT_EQ(m_movements->valueByCurrency().size(), 2u);
    // The first invoice counts as 1000 and the second as 3000 / 300 = 10, together 1010. A plain
    // sum of the prices would give 4000.
    EXPECT_TRUE(m_movements->GetStockValueSumText().contains(u"1010"_s))
        << m_movements->GetStockValueSumText().toStdString();
}

TEST_F(StockMovementListTest, AServiceIsNoStockItem)
{
    ProductRow service;
    service.type = 2;
    const int product = addProduct(u"Munkadíj"_s, service);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, product, 1, 1);
    StockMovementQuery query;
    query.productId = product;
    // The product has an invoice line, yet type 2 makes Create return false and leave the list
    // empty. An unknown product id, as used in the first test, returns true with no rows.
    EXPECT_FALSE(m_movements->Create(query));
    EXPECT_TRUE(m_movements->keszletmozgasMT.isEmpty());
}
