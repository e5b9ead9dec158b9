// The quantities sold per product and the excess inventory, and their CSV files.

#include "stock/soldquantities.h"

#include "tests/stock/stocktesting.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SoldQuantitiesTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // The lists are built on objects of the base fixture, so a failed base SetUp must end here
        // too.
        if (HasFatalFailure())
            return;
        m_language.setItems(
            {u"NameCaption=Név"_s, u"VolumeSoldCaption=Eladott"_s, u"ExportErrorMessage=Hiba!"_s});
        m_lists = std::make_unique<SoldQuantityLists>(stock(), data(), ws(), m_dialogs, m_provider);
    }
    // Reads the list into a map by product name, so the tests do not depend on the order of the
    // rows. Rows with the same name would fall together, the last one winning, so the products in
    // a test need different names.
    std::map<QString, double> sold(DataSet &table)
    {
        std::map<QString, double> rows;
        for (table.first(); !table.eof(); table.next())
            rows[fieldText(table, u"PRODUCTNAME"_s)] = fieldFloat(table, u"QUANTITY"_s);
        return rows;
    }
    // The order line names its product by the webshop's id, not by PRODUCT.ID; the WEBID column is
    // what links the two. The order is marked as having moved stock.
    void order(int webId, double quantity, int day)
    {
        const int id = data().GetNewID();
        database().execute(u"INSERT INTO ORDERS (ID, ORDERDATE, STOCKHANDLED) VALUES (?, ?, 1)"_s,
                           {id, at(day)});
        database().execute(u"INSERT INTO ORDERPRODUCT (ID, ORDERID, PRODUCTID, QUANTITY, "
                           "PRODUCTNAME) VALUES (?, ?, ?, ?, 'x')"_s,
                           {data().GetNewID(), id, webId, quantity});
    }
    std::unique_ptr<SoldQuantityLists> m_lists;
};

} // namespace

TEST_F(SoldQuantitiesTest, InvoicesAndDeliveryNotesThatMovedStockCountInThePeriod)
{
    const int apple = addProduct(u"Alma"_s, 10);
    const int pear = addProduct(u"Körte"_s, 10);
    addProduct(u"Szilva"_s, 10);
    // Alma sells 3, 2 and 7 on days 2, 5 and 20: 12 without a period, and 3 + 2 = 5 from day 1 to
    // day 5, the last day included.
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, apple, 3, 2);
    document(u"SZLEVF"_s, u"SZLEVT"_s, apple, 2, 5);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, apple, 7, 20);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, pear, 4, 3, 0); // did not move stock
    SoldQuantityOptions options;
    // With the default options there is no period, and products without a sale are listed with 0.
    m_lists->CreateSoldQuantityList(options);
    EXPECT_EQ(sold(m_lists->SoldQuantityMT),
              (std::map<QString, double>{{u"Alma"_s, 12}, {u"Körte"_s, 0}, {u"Szilva"_s, 0}}));
    options.period = true;
    options.from = QDate(2026, 3, 1);
    options.to = QDate(2026, 3, 5);
    // Leaves out the products with a sum of 0, so Körte and Szilva disappear from the list.
    options.soldOnly = true;
    m_lists->CreateSoldQuantityList(options);
    EXPECT_EQ(sold(m_lists->SoldQuantityMT), (std::map<QString, double>{{u"Alma"_s, 5}}));
    EXPECT_EQ(SoldQuantityLists::soldQuantityFileName(options),
              u"Eladasok_2026.03.01 - 2026.03.05.csv"_s);
}

TEST_F(SoldQuantitiesTest, TheExcessInventoryListsWhatSoldNoMoreThanTheLimit)
{
    ProductRow row;
    row.quantity = 4;
    row.lastCost = 250;
    const int slow = addProduct(u"Lassú"_s, row);
    const int fast = addProduct(u"Gyors"_s, row);
    // Nothing sold is within the limit, but with no stock this product is kept out by inStockOnly.
    const int unsold = addProduct(u"Semmi"_s, 0);
    (void)unsold;
    database().execute(u"UPDATE PRODUCT SET WEBID=0 WHERE ID=?"_s, {slow});
    database().execute(u"UPDATE PRODUCT SET WEBID=31 WHERE ID=?"_s, {fast});
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, slow, 1, 2);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, fast, 1, 2);
    // The web order lifts Gyors to 1 + 5 = 6, over the limit of 2; by its invoice alone it would
    // be listed.
    order(31, 5, 3);
    // Lassú has WEBID 0 as well. If the two zeros were matched, it would count 1 + 9 = 10 sold and
    // drop out of the list.
    order(0, 9, 3); // a line of no webshop product is nobody's sale
    SoldQuantityOptions options;
    options.limit = 2;
    options.webshopOrders = true;
    options.inStockOnly = true;
    m_lists->CreateExcessInventoryList(options);
    DataSet &table = m_lists->ExcessInventoryMT;
    EXPECT_EQ(sold(table), (std::map<QString, double>{{u"Lassú"_s, 1}}));
    ASSERT_TRUE(table.locate(u"PRODUCTID"_s, slow));
    EXPECT_DOUBLE_EQ(fieldFloat(table, u"INSTOCK"_s), 4);
    // The value is the stock at its last cost: 4 * 250 = 1000.
    EXPECT_DOUBLE_EQ(fieldFloat(table, u"ORIGINALVALUE"_s), 1000);

    QTemporaryDir folder;
    const QString file = folder.filePath(u"Elfekvokeszlet.csv"_s);
    ASSERT_TRUE(m_lists->ExportExcessInventory(file));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString first = QString::fromLatin1(csv.readLine()).trimmed();
    EXPECT_TRUE(first.startsWith(u"\"SZJCaption\";\"Név\";"_s) || first.contains(u";\"Név\";"_s))
        << first.toStdString();
    // Eleven separators make twelve columns.
    EXPECT_EQ(first.count(u';'), 11);
    // A folder that does not exist makes the export return false instead of throwing.
    EXPECT_FALSE(m_lists->ExportSoldQuantity(folder.filePath(u"nofolder/x/y.csv"_s)));
}
