// The webshop stock-taking document on the database of a new installation: its lines, the moves
// between the program and the webshop stock, and a close whose sending fails and is retried.
#include "stock/wsstocktaking.h"
#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

class WebshopStockTakingTest : public StockTest
{
protected:
    int webshopProduct(const QString &name, double program, double webshop, int type = 1)
    {
        ProductRow row;
        row.quantity = program;
        row.wsQuantity = webshop;
        row.type = type;
        const int id = addProduct(name, row);
        database().execute(u"UPDATE PRODUCT SET WSPRODUCT=1, WEBID=? WHERE ID=?"_s,
                           {id + 5000, id});
        return id;
    }
    WebshopStockTaking taking()
    {
        return WebshopStockTaking(data(), [this] { return stock().counters(); });
    }
    WebshopStockTaking::Line line(int productId)
    {
        for (const WebshopStockTaking::Line &l : taking().lines())
            if (l.productId == productId)
                return l;
        return {};
    }
};

} // namespace

TEST_F(WebshopStockTakingTest, TheDocumentListsTheActiveWebshopProductsAndMovesUnitsBothWays)
{
    const int screw = webshopProduct(u"Csavar"_s, 5, 1);
    const int nut = webshopProduct(u"Anya"_s, 0, 2);
    webshopProduct(u"Szolgáltatás"_s, 3, 0, 2);
    addProduct(u"Bolti"_s, 4); // not a webshop product
    WebshopStockTaking document = taking();
    const int id = document.newDocument();
    EXPECT_EQ(document.openDocument(), id);
    EXPECT_THROW(document.newDocument(), std::logic_error);
    ASSERT_EQ(document.lines().size(), 2);

    EXPECT_TRUE(document.move(screw, 0)); // an empty box moves one unit
    EXPECT_TRUE(document.move(screw, 3));
    EXPECT_TRUE(document.move(screw, -1));
    EXPECT_FALSE(document.move(screw, 3)); // only 2 left in the program stock
    EXPECT_FALSE(document.move(nut, 0));   // no program stock to move
    EXPECT_FALSE(document.move(nut, -3));  // the webshop has 2
    const WebshopStockTaking::Line moved = line(screw);
    EXPECT_DOUBLE_EQ(moved.program, 2);
    EXPECT_DOUBLE_EQ(moved.added, 3);
    EXPECT_DOUBLE_EQ(moved.webshop, 4);

    document.moveAll(false);
    EXPECT_DOUBLE_EQ(line(nut).added, -2);
    EXPECT_DOUBLE_EQ(line(screw).program, 6);
    document.moveAll(true);
    EXPECT_DOUBLE_EQ(line(screw).added, 5); // the webshop went from 1 to 6
    EXPECT_DOUBLE_EQ(line(nut).added, 0);
}

TEST_F(WebshopStockTakingTest, AFailedSendingIsRetriedWithoutTakingTheStockTwice)
{
    const int screw = webshopProduct(u"Csavar"_s, 5, 1);
    const int nut = webshopProduct(u"Anya"_s, 2, 0);
    WebshopStockTaking document = taking();
    document.newDocument();
    document.move(screw, 3);
    document.move(screw, -1);

    QList<QList<WebshopStockTaking::Moved>> sent;
    int answer = 19; // the request did not go out
    const auto send = [&](const QList<WebshopStockTaking::Moved> &moved) {
        sent.append(moved);
        return answer;
    };
    EXPECT_EQ(document.close(send), WebshopStockTaking::CloseResult::SendingFailed);
    EXPECT_DOUBLE_EQ(quantity(screw), 3);
    EXPECT_DOUBLE_EQ(quantity(nut), 2); // nothing moved: unchanged
    EXPECT_NE(document.openDocument(), 0);
    EXPECT_FALSE(document.move(screw, 1)); // taken: no more moves
    EXPECT_TRUE(document.sendingPending());

    answer = 0;
    EXPECT_EQ(document.close(send), WebshopStockTaking::CloseResult::Closed);
    EXPECT_DOUBLE_EQ(quantity(screw), 3); // not taken again
    ASSERT_EQ(sent.size(), 2);
    ASSERT_EQ(sent.last().size(), 2);
    EXPECT_EQ(sent.last().first().webId, screw + 5000);
    EXPECT_DOUBLE_EQ(sent.last().first().added, 2);
    EXPECT_EQ(document.openDocument(), 0);
    EXPECT_EQ(value(u"SELECT CLOSED FROM WSINVENTORY"_s).toInt(), 1);
}

TEST_F(WebshopStockTakingTest, ACancelledDocumentGoesWithItsLinesAndItsNumberIsUsedAgain)
{
    webshopProduct(u"Csavar"_s, 5, 1);
    WebshopStockTaking document = taking();
    document.newDocument();
    document.cancel();
    EXPECT_EQ(document.openDocument(), 0);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM WSINVENTORYPRODUCT"_s).toInt(), 0);
    document.newDocument();
    EXPECT_EQ(value(u"SELECT INVNUMBER FROM WSINVENTORY"_s).toInt(), 1);
}
