// The inventory page's work on the counts: a new inventory under the product tables' lock, the
// close that another workstation got to first, counts typed wrong, a product deleted during the
// count, the list of closed inventories and the CSV export.

#include "tests/stock/stocktesting.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/numberinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests type counts through the page's data sets and then look at three places: the product
// rows, the lock and log records of m_stockNeighbours, and the dialogs that m_dialogs has
// recorded. The captions set here are the texts those dialogs are recognised by.
class InventoryLifecycleTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, so it has to be asked for
        // here; otherwise the setup would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        m_language.setItems({
            u"ValueNegativeError=Nem lehet negatív!"_s,
            u"ExportErrorMessage=Hiba történt az exportálás közben!"_s,
            u"InventoryClosedMeanwhileWarning=Közben lezárták!"_s,
            u"SzamlaCaption=Számla"_s,
            u"BejovoBizCaption=Bejövő bizonylat"_s,
        });
    }
    // The header goes in through the given connection, so that a second one can play the other
    // workstation, while the ID comes from the test's own data module. LEZARVA is 0, so the
    // inventory counts as open; it gets no lines.
    int openerInventoryOf(Connection &db)
    {
        const int id = data().GetNewID();
        db.execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, USERID) "
                   "VALUES (?, 9, CURRENT_TIMESTAMP, 0, 0, 3)"_s,
                   {id});
        return id;
    }
    // The texts keep the order in which the dialogs appeared, so last() is the newest one.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const auto &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }
};

} // namespace

TEST_F(InventoryLifecycleTest, TheOpenInventoryIsAskedForUnderTheLock)
{
    addProduct(u"Alma"_s, 3);
    // Another workstation opens an inventory just before this one has the lock.
    m_stockNeighbours.onLock = [this] {
        openerInventoryOf(*openSecondConnection());
        m_stockNeighbours.onLock = nullptr;
    };
    // The neighbour's row appears at the moment of locking. A start that looked for an open
    // inventory just before the lock would find none and open a second one.
    const NewInventoryResult refused = stock().StartNewInventory();
    EXPECT_EQ(refused.refusal, NewInventoryRefusal::AlreadyOpen);
    // The one counted is the neighbour's; the refused start has added none.
    EXPECT_EQ(stock().GetOpenInventoryCount(), 1);
    EXPECT_EQ(m_stockNeighbours.locks,
              (QStringList{u"+PRODUCT,PRODUCTDESCRIPTION"_s, u"-PRODUCT,PRODUCTDESCRIPTION"_s}));
    // Found at the page's start: exactly one open inventory is shown.
    EXPECT_EQ(stock().FindOpenInventory(), 1);
    EXPECT_TRUE(stock().InventoryIsOpen());
}

TEST_F(InventoryLifecycleTest, OpenDraftsOfTheUserRefuseANewInventory)
{
    addProduct(u"Alma"_s, 3);
    // One draft in each table: user 7's incoming document and user 8's invoice. The refusal names
    // the first alone, so the user is matched and not merely the presence of a draft.
    database().execute(u"INSERT INTO BEBIZF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES "
                       "(GEN_ID(IDGEN,1), 7, 1, 1)"_s);
    database().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES "
                       "(GEN_ID(IDGEN,1), 8, 1, 1)"_s);
    const NewInventoryResult refused = stock().StartNewInventory();
    EXPECT_EQ(refused.refusal, NewInventoryRefusal::OpenDrafts);
    EXPECT_EQ(refused.drafts, u"Bejövő bizonylat"_s); // another user's invoice draft is his
    EXPECT_EQ(stock().GetOpenInventoryCount(), 0);
    // One entry for taking the lock and one for its release: a refusal has to give it back too, or
    // the product tables would stay locked.
    EXPECT_EQ(m_stockNeighbours.locks.size(), 2);

    database().execute(u"DELETE FROM BEBIZF_TMP"_s);
    // User 8's draft is still in SZLAKIF_TMP here, and the start succeeds all the same, with one
    // count line for the one product.
    const NewInventoryResult opened = stock().StartNewInventory();
    EXPECT_EQ(opened.refusal, NewInventoryRefusal::None);
    EXPECT_EQ(stock().LeltartT.recordCount(), 1);
}

TEST_F(InventoryLifecycleTest, CountsTypedWrongLeaveTheCountAsItWas)
{
    const int a = addProduct(u"Alma"_s, 5);
    // A new inventory fills each count with the book quantity. That is where the 5 comes from
    // which the refused entries below must leave in place.
    stock().StartNewInventory();
    DataSet &lines = stock().LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, a));
    lines.edit();
    // No number, or 1,5 or 1 500: refused in words, the count as it was.
    EXPECT_THROW(lines.fieldByName(u"VALOSKESZLET"_s).setText(u"négy"_s), TypedNumberRefused);
    // The refusal comes before the field changes, and the record stays in edit, so the following
    // entries go on without another edit().
    EXPECT_DOUBLE_EQ(fieldFloat(lines, u"VALOSKESZLET"_s), 5);
    EXPECT_THROW(lines.fieldByName(u"VALOSKESZLET"_s).setText(u"1.500"_s), TypedNumberRefused);
    EXPECT_DOUBLE_EQ(fieldFloat(lines, u"VALOSKESZLET"_s), 5);
    // A negative number is readable, so it takes another way than the texts above: no exception,
    // but a message, and the field still holds 5.
    lines.fieldByName(u"VALOSKESZLET"_s).setText(u"-2"_s);
    EXPECT_DOUBLE_EQ(fieldFloat(lines, u"VALOSKESZLET"_s), 5);
    EXPECT_TRUE(shownTexts().contains(u"Nem lehet negatív!"_s));
    // The comma is the decimal sign: 4,5 is stored as 4.5 and the close carries it into the
    // product.
    lines.fieldByName(u"VALOSKESZLET"_s).setText(u"4,5"_s);
    lines.post();
    ASSERT_TRUE(stock().CloseInventory());
    EXPECT_DOUBLE_EQ(quantity(a), 4.5);
}

TEST_F(InventoryLifecycleTest, AnInventoryClosedOnAnotherWorkstationIsNotClosedAgain)
{
    const int a = addProduct(u"Alma"_s, 5);
    stock().StartNewInventory();
    const int inventory = fieldInt(stock().LeltarfT, u"ID"_s);
    DataSet &lines = stock().LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, a));
    lines.edit();
    // Three different numbers tell who wrote last: 5 is the book quantity, 2 the count made here,
    // 1 what the other workstation leaves behind.
    lines.fieldByName(u"VALOSKESZLET"_s).setAsFloat(2);
    lines.post();
    // The other workstation closed it (with its own counts) and sold one since.
    auto other = openSecondConnection();
    other->execute(u"UPDATE LELTARF SET LEZARVA=1 WHERE ID=?"_s, {inventory});
    other->execute(u"UPDATE PRODUCT SET QUANTITY=1 WHERE ID=?"_s, {a});
    // The close has to ask the database whether the inventory is still open, since the data sets
    // here were read before the other connection changed it. Had the counts been written, the
    // quantity would be 2.
    EXPECT_FALSE(stock().CloseInventory());
    EXPECT_DOUBLE_EQ(quantity(a), 1);
    EXPECT_TRUE(shownTexts().contains(u"Közben lezárták!"_s));
    EXPECT_TRUE(m_stockNeighbours.log.isEmpty());
    // The refused close also ends the page's own state, so the page does not go on counting in a
    // closed inventory.
    EXPECT_FALSE(stock().InventoryIsOpen());
}

TEST_F(InventoryLifecycleTest, AProductDeletedDuringTheCountIsSkipped)
{
    const int a = addProduct(u"Alma"_s, 5);
    const int b = addProduct(u"Körte"_s, 6);
    stock().StartNewInventory();
    // The description refers to the product through PRODUCTID, so it goes before the product.
    database().execute(u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {a});
    database().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {a});
    DataSet &lines = stock().LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, b));
    lines.edit();
    lines.fieldByName(u"VALOSKESZLET"_s).setAsFloat(8);
    lines.post();
    // One missing product must not stop the close: the count of the other one still arrives, 8 in
    // place of 6.
    EXPECT_TRUE(stock().CloseInventory());
    EXPECT_DOUBLE_EQ(quantity(b), 8);
    // Zero rows show that the close has not brought the deleted product back.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {a}).toInt(), 0);
}

TEST_F(InventoryLifecycleTest, TheListAndTheCsvOfAClosedInventory)
{
    ProductRow row;
    row.quantity = 5;
    row.listPrice = 100;
    row.lastCost = 80;
    const int a = addProduct(u"Alma"_s, row);
    stock().StartNewInventory();
    DataSet &lines = stock().LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, a));
    lines.edit();
    lines.fieldByName(u"VALOSKESZLET"_s).setAsFloat(3);
    lines.post();
    ASSERT_TRUE(stock().CloseInventory());

    InventoryListOptions options;
    stock().CreateInventoryList(options);
    ASSERT_EQ(stock().LeltarlistaQ.recordCount(), 1);
    // The ID is read while the list still has its row; the filtered calls below empty it.
    const int inventory = fieldInt(stock().LeltarlistaQ, u"ID"_s);
    options.typeFilter = true;
    options.type = 0; // cancelled and cancelling ones only
    stock().CreateInventoryList(options);
    EXPECT_TRUE(stock().LeltarlistaQ.isEmpty());
    options.dateRange = true;
    // The type filter is switched off again, as it alone would empty the list and the date range
    // would prove nothing.
    options.typeFilter = false;
    options.from = QDate::currentDate().addDays(1);
    options.to = QDate::currentDate().addDays(2);
    stock().CreateInventoryList(options);
    EXPECT_TRUE(stock().LeltarlistaQ.isEmpty());

    QTemporaryDir folder;
    const QString file = folder.filePath(u"leltar.csv"_s);
    ASSERT_TRUE(stock().ExportInventoryCSV(inventory, file));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList csvLines = QString::fromLatin1(csv.readAll()).split(u"\r\n"_s);
    EXPECT_EQ(csvLines.at(0), u"ARTICLENR;PRODUCTNAME;NETTOPRICE;BRUTTOPRICE;LASTINITCOST;"
                              "GEPI_KESZLET;VALOS_KESZLET;ERTEK_GEPI;ERTEK_VALOS"_s);
    // Net entry, values at the net list price: book 5 and counted 3 of 100.
    const QStringList values = csvLines.at(1).split(u';');
    // The fields at 7 and 8 are read next, so a shorter line has to end the test here. They are 5
    // × 100 = 500 and 3 × 100 = 300; at the last cost of 80 they would be 400 and 240.
    ASSERT_EQ(values.size(), 9);
    EXPECT_EQ(values.at(7), u"500"_s);
    EXPECT_EQ(values.at(8), u"300"_s);

    // A folder that cannot be written (its name is a file's): said so, and no file.
    const QString notAFolder = folder.filePath(u"plain"_s);
    // With a plain file standing where the folder should be, the export cannot open its target
    // whatever rights the test runs with.
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(stock().ExportInventoryCSV(inventory, notAFolder + u"/leltar.csv"_s));
    EXPECT_FALSE(QFile::exists(notAFolder + u"/leltar.csv"_s));
    EXPECT_TRUE(shownTexts().last().startsWith(u"Hiba történt az exportálás közben!"_s));
}
