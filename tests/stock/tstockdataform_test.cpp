// Stock movements of documents, the minimum and negative warnings and the quantity look-ups.

#include "tests/stock/stocktesting.h"

#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

class StockMovements : public StockTest
{};

// The first argument gives the direction, true adding to stock, and the last one the counter: 0
// for the program's own, 1 for the webshop's. Apple stands in two lines, and both count: 10 - 3 -
// 1 = 6, then 4 + 3 + 1 = 8 on the webshop counter.
TEST_F(StockMovements, ByTableTakesAndGivesBackOnBothCounters)
{
    const int a = addProduct(u"Alma"_s, {10, 4});
    const int b = addProduct(u"Körte"_s, {2, 0});
    DataSet lines;
    fillLines(lines, {{a, 3}, {b, 2.5}, {a, 1}});
    stock().StockListNeedRefresh = false;

    stock().ModifyKeszletByTable(false, lines, u"Mennyiseg"_s, 0);
    EXPECT_DOUBLE_EQ(quantity(a), 6);
    EXPECT_DOUBLE_EQ(quantity(b), -0.5); // negative stock is stored
    EXPECT_DOUBLE_EQ(wsQuantity(a), 4);
    EXPECT_TRUE(stock().StockListNeedRefresh);

    stock().ModifyKeszletByTable(true, lines, u"Mennyiseg"_s, 1);
    EXPECT_DOUBLE_EQ(wsQuantity(a), 8);
    EXPECT_DOUBLE_EQ(wsQuantity(b), 2.5);
    EXPECT_DOUBLE_EQ(quantity(a), 6);
}

// Ids 0 and -1 and an id that no product has are passed over without a message, and the real line
// after them still moves: 10 - 1 = 9.
TEST_F(StockMovements, LinesWithoutARealProductMoveNothing)
{
    const int a = addProduct(u"Alma"_s, 10);
    DataSet lines;
    fillLines(lines, {{0, 3}, {-1, 3}, {999999, 3}, {a, 1}});
    stock().ModifyKeszletByTable(false, lines, u"Mennyiseg"_s, 0);
    EXPECT_DOUBLE_EQ(quantity(a), 9);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(StockMovements, AnInactiveProductMovesToo)
{
    ProductRow row;
    row.quantity = 5;
    row.active = 0;
    const int a = addProduct(u"Régi"_s, row);
    EXPECT_TRUE(stock().ModifyKeszletByProduct(0, a, 2, false));
    EXPECT_DOUBLE_EQ(quantity(a), 3);
}

TEST_F(StockMovements, AnUnknownStockIdIsAnErrorBeforeAnythingMoves)
{
    const int a = addProduct(u"Alma"_s, 10);
    DataSet lines;
    fillLines(lines, {{a, 3}});
    // Only 0 and 1 name a counter. The exception has to come before the first write, so the
    // quantity is still 10 at the end.
    EXPECT_THROW(stock().ModifyKeszletByTable(false, lines, u"Mennyiseg"_s, 2),
                 std::invalid_argument);
    EXPECT_THROW(stock().ModifyKeszletByProduct(-1, a, 1, true), std::invalid_argument);
    EXPECT_DOUBLE_EQ(quantity(a), 10);
}

TEST_F(StockMovements, AClosedDatasetMovesNothingAndLeavesTheRefreshMark)
{
    const int a = addProduct(u"Alma"_s, 10);
    DataSet lines;
    fillLines(lines, {{a, 3}});
    lines.close();
    // Cleared first, so that the last check proves the call on the closed dataset did not set it.
    stock().StockListNeedRefresh = false;
    stock().ModifyKeszletByTable(false, lines, u"Mennyiseg"_s, 0);
    EXPECT_DOUBLE_EQ(quantity(a), 10);
    EXPECT_FALSE(stock().StockListNeedRefresh);
}

// Rests very near zero or a whole figure must not pile up in the stock: 5 - 2.000000001 is stored
// as 3.
TEST_F(StockMovements, StoredValuesFollowTheRoundingRule)
{
    m_rounding.sensitivity = 0.01;
    const int a = addProduct(u"Alma"_s, 5);
    const int b = addProduct(u"Körte"_s, 1);
    const int c = addProduct(u"Szilva"_s, 0);
    EXPECT_TRUE(stock().ModifyKeszletByProduct(0, a, 2.000000001, false));
    EXPECT_EQ(quantity(a), 3); // exactly
    // At this sensitivity the limit is 0.009. 1 - 0.995 leaves 0.005, which is stored as 0, while
    // -0.009 in the next movement lies on the limit and is kept.
    m_rounding.sensitivity = 0.001;
    stock().ModifyKeszletByProduct(0, b, 0.995, false);
    EXPECT_EQ(quantity(b), 0); // 0.005 is under the limit 0.009
    stock().ModifyKeszletByProduct(0, c, 0.009, false);
    EXPECT_DOUBLE_EQ(quantity(c), -0.009); // the limit itself stays
}

// Another workstation's movement made after this one read its product list is kept: nothing
// is written from the cached row.
TEST_F(StockMovements, AMovementOfAnotherWorkstationMeanwhileIsKept)
{
    const int a = addProduct(u"Alma"_s, 10);
    // Has to come before the other connection's update, so that this side's product list still
    // says 10. A write based on that row would store 9; the right result is 10 - 4 - 1 = 5.
    ws().ProductT().refresh();
    std::unique_ptr<Connection> other = openSecondConnection();
    other->execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY-4 WHERE ID=?"_s, {a});

    DataSet lines;
    fillLines(lines, {{a, 1}});
    stock().ModifyKeszletByTable(false, lines, u"Mennyiseg"_s, 0);
    EXPECT_DOUBLE_EQ(quantity(a), 5);
    // The movement must also bring the list's own row up to date, not only the table.
    ASSERT_TRUE(ws().ProductT().locate(u"ID"_s, a));
    EXPECT_DOUBLE_EQ(ws().ProductT().fieldByName(u"QUANTITY"_s).asFloat(), 5);
}

// Status 0 turns into 1 when the webshop counter moves, while 2, a product that is still new,
// stays 2 and keeps that mark.
TEST_F(StockMovements, AWebshopCounterChangeMarksTheProductUnlessItIsNew)
{
    ProductRow inStep;
    ProductRow fresh;
    fresh.status = 2;
    const int a = addProduct(u"Alma"_s, inStep);
    const int b = addProduct(u"Körte"_s, fresh);
    const int c = addProduct(u"Szilva"_s, inStep);
    stock().ModifyKeszletByProduct(1, a, 1, true);
    stock().ModifyKeszletByProduct(1, b, 1, true);
    stock().ModifyKeszletByProduct(0, c, 1, true);
    EXPECT_EQ(status(a), 1);
    EXPECT_EQ(status(b), 2);
    EXPECT_EQ(status(c), 0); // the program counter is no webshop change
}

TEST_F(StockMovements, ByQueryMovesTheStoredLinesWithAProgressWindow)
{
    const int a = addProduct(u"Alma"_s, 10);
    // Serves only as the key that ties the lines together; no header row is needed, as the query
    // reads the line table alone. The lines add 2 + 3 to the 10.
    const int receipt = data().GetNewID();
    for (double q : {2.0, 3.0})
        database().execute(
            u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (?, ?, ?, ?)"_s,
            {data().GetNewID(), receipt, a, q});
    DataSet query;
    query.setProvider(std::make_shared<QueryProvider>(
        database(), u"SELECT CIKKAZO, MENNYISEG FROM BEBIZT WHERE SZAMLAAZO=%1"_s.arg(receipt)));
    query.open();
    stock().ModifyKeszletByQuery(true, query, u"MENNYISEG"_s, 0);
    EXPECT_DOUBLE_EQ(quantity(a), 15);
    EXPECT_EQ(m_dialogs.progressCaptions, QStringList{u"Készlet módosítása..."_s});
    // Back at zero, so the progress window that was opened has also been closed.
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

class StockWarnings : public StockTest
{};

// The result is 0 for no warning, 1 for reaching the minimum and 2 for going below zero, judged by
// what would be left of the 10 in stock.
TEST_F(StockWarnings, MinimumAndNegativeFollowTheSettings)
{
    ProductRow row;
    row.quantity = 10;
    row.minimum = 5;
    const int a = addProduct(u"Alma"_s, row);
    ProductRow service = row;
    service.type = 2;
    const int s = addProduct(u"Szerviz"_s, service);
    struct Case
    {
        bool minWarning;
        bool zeroWarning;
        int product;
        double quantity;
        int expected;
    };
    // The negative warning comes first: taking 11 leaves -1 and gives 2. With that setting off,
    // the same -1 still counts as under the minimum of 5 and gives 1. A rest of exactly 0 gives
    // nothing, although it is under the minimum too.
    const Case cases[] = {
        {true, true, a, 5, 1},      // rest 5 = minimum
        {true, true, a, 10, 0},     // rest exactly 0: no warning
        {true, true, a, 11, 2},
        {true, false, a, 11, 1},
        {false, false, a, 11, 0},
        {false, true, a, 5, 0},
        {true, true, s, 50, 0},     // a service
        {true, true, 999999, 1, 0}, // no such product
        {true, true, -1, 1, 0},
    };
    TConfig &config = *m_shell.config();
    for (const Case &c : cases) {
        // Both settings are changed on the running configuration before each call, so they must be
        // read at the time of the question and not kept from the start.
        config.SetFigyelmeztetes_KeszletMin(c.minWarning);
        config.SetFigyelmeztetes_KeszletNulla(c.zeroWarning);
        EXPECT_EQ(stock().GetNegativOrMinKeszlet(c.product, c.quantity), c.expected)
            << c.minWarning << c.zeroWarning << " quantity " << c.quantity;
    }
}

// Minimum less stock: 5 - 3 = 2, and a negative stock adds to the gap, 5 + 2 = 7.
TEST_F(StockWarnings, TheMissingAmountToTheMinimum)
{
    EXPECT_DOUBLE_EQ(TStockDataForm::GetMinKeszletKulonbseg(3, 5), 2);
    EXPECT_DOUBLE_EQ(TStockDataForm::GetMinKeszletKulonbseg(-2, 5), 7);
}

TEST_F(StockWarnings, LookUpsReadTheCurrentRow)
{
    ProductRow row;
    row.quantity = 3;
    row.wsQuantity = 2;
    row.listPrice = 1500;
    const int a = addProduct(u"Alma"_s, row);
    ProductRow service;
    service.type = 2;
    const int s = addProduct(u"Szerviz"_s, service);
    EXPECT_DOUBLE_EQ(stock().GetProductQuantityByID(a, false), 3);
    // With true the webshop's stock is added, 3 + 2 = 5. The look-up by product id below gives the
    // program's own stock alone, and 0 for an id that does not exist.
    EXPECT_DOUBLE_EQ(stock().GetProductQuantityByID(a, true), 5);
    EXPECT_DOUBLE_EQ(stock().GetKeszletByCikkazo(a), 3);
    EXPECT_DOUBLE_EQ(stock().GetKeszletByCikkazo(999999), 0);
    EXPECT_DOUBLE_EQ(stock().GetEgysegarByCikkAzo(a), 1500);
    EXPECT_TRUE(stock().IsServiceItem(s));
    EXPECT_FALSE(stock().IsServiceItem(a));
}

TEST_F(StockWarnings, ANameWithQuotesIsOnlyAName)
{
    const int a = addProduct(u"Csavar 5' hosszú"_s, 4);
    addProduct(u"x' OR '1'='1"_s, 9);
    EXPECT_DOUBLE_EQ(stock().GetKeszletByCikknev(u"Csavar 5' hosszú"_s), 4);
    // Read as part of the SQL, this text would match every product; as a plain name it matches
    // none, so the answer is 0.
    EXPECT_DOUBLE_EQ(stock().GetKeszletByCikknev(u"nincs' OR ''='"_s), 0);
    EXPECT_DOUBLE_EQ(quantity(a), 4);
}
