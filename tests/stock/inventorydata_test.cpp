// Inventory counts: numbering, filling, closing and cancelling.

#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

// Fixture for inventories, with headers in LELTARF and counted lines in LELTART. Tests of filling
// and closing go through stock(), while addInventory and addCount write finished inventories
// straight into the tables, so numbering, cancelling and printing can start from known figures
// without touching the product counters.
class Inventories : public StockTest
{
protected:
    // Inserts a header, closed unless told otherwise. In LELTARTIP the tests use 0 for a normal
    // inventory, 1 for the copy that a cancellation creates and 2 for the inventory that was
    // cancelled.
    int addInventory(int number, int type, int closed = 1)
    {
        const int id = data().GetNewID();
        database().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, "
                           "ROGZTIME) VALUES (?, ?, CURRENT_TIMESTAMP, ?, ?, CURRENT_TIMESTAMP)"_s,
                           {id, number, type, closed});
        return id;
    }
    // Adds one product line: book is the stock on record and counted the stock found, each with a
    // second figure for the webshop counter.
    void addCount(int inventory, int product, double book, double counted, double bookWs = 0,
                  double countedWs = 0)
    {
        database().execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, GEPIKESZLET, "
                           "VALOSKESZLET, GEPIKESZLET_WS, VALOSKESZLET_WS) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?)"_s,
                           {data().GetNewID(), inventory, product, book, counted, bookWs,
                            countedWs});
    }
    // Walks the open line data set and leaves it at its end. The names come in the data set's own
    // order, so callers sort before comparing.
    QStringList countedProducts()
    {
        QStringList names;
        DataSet &lines = stock().LeltartT;
        for (lines.first(); !lines.eof(); lines.next())
            names.append(lines.fieldByName(u"CIKKNEV"_s).asString());
        return names;
    }
};

// With no inventory the first number is 1. After 3, 5 and 6, false gives the highest number of any
// type plus one, 7, while true gives 3, the number of the only type 0 inventory, without adding
// one.
TEST_F(Inventories, NumbersCountEveryInventoryOrTheNewestNormalOne)
{
    EXPECT_EQ(stock().GetNewLeltarSorszam(false), 1);
    addInventory(3, 0);
    addInventory(5, 2);
    addInventory(6, 1);
    EXPECT_EQ(stock().GetNewLeltarSorszam(false), 7);
    EXPECT_EQ(stock().GetNewLeltarSorszam(true), 3);
}

// Bolti has no quantity of its own but 2 in the webshop, and that is enough to count as stock.
// Üres has neither and comes in only when all products are asked for. Szerviz depends on the
// services setting, and the inactive Régi stays out in each case despite its 4 pieces.
TEST_F(Inventories, FillingLeavesOutInactiveProductsAndAsSetServicesAndEmptyStock)
{
    ProductRow service;
    service.type = 2;
    service.quantity = 1;
    ProductRow inactive;
    inactive.active = 0;
    inactive.quantity = 4;
    ProductRow webshopOnly;
    webshopOnly.wsQuantity = 2;
    addProduct(u"Alma"_s, 3);
    addProduct(u"Üres"_s, 0);
    addProduct(u"Szerviz"_s, service);
    addProduct(u"Régi"_s, inactive);
    addProduct(u"Bolti"_s, webshopOnly);

    struct Case
    {
        bool services;
        TLeltarFeltolt_Termek products;
        QStringList expected;
    };
    const Case cases[] = {
        {false, lftNemNullaTermek, {u"Alma"_s, u"Bolti"_s}},
        {false, lftOsszesTermek, {u"Alma"_s, u"Bolti"_s, u"Üres"_s}},
        {true, lftNemNullaTermek, {u"Alma"_s, u"Bolti"_s, u"Szerviz"_s}},
    };
    for (const Case &c : cases) {
        m_shell.config()->SetServicesInInventory(c.services);
        // Each case opens its own inventory and cancels it at the end, so the next one starts with
        // none open and with no lines left over.
        stock().NewInventory();
        stock().LeltarFeltolt(c.products, lfkGepiKeszlet);
        QStringList names = countedProducts();
        names.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(names, expected) << c.services << c.products;
        stock().CancelInventory();
        EXPECT_EQ(stock().GetOpenInventoryCount(), 0);
    }
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM LELTART"_s).toInt(), 0);
    // Both flags must be down again after filling, or later edits of the lines would be taken for
    // part of a fill.
    EXPECT_FALSE(stock().LeltarFeltoltesAlatt);
    EXPECT_FALSE(stock().NewLeltarTeletByUser);
}

TEST_F(Inventories, ALineCannotBeAppendedFromTheGridAlone)
{
    stock().NewInventory();
    // The append is turned down quietly: nothing is thrown, the data set is back in browse state
    // and no row is written.
    stock().LeltartT.append();
    EXPECT_EQ(stock().LeltartT.state(), DataSetState::Browse);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM LELTART"_s).toInt(), 0);
}

TEST_F(Inventories, ClosingWithoutCountingFromZeroSetsBothCountersToZero)
{
    ProductRow row;
    row.quantity = 5;
    row.wsQuantity = 2;
    const int a = addProduct(u"Alma"_s, row);
    const int b = addProduct(u"Körte"_s, 3);
    stock().NewInventory();
    const int number = stock().LeltarfT.fieldByName(u"SORSZAM"_s).asInteger();
    // This fill sets the counted stock to zero, so closing without any edit writes 0 over the 5,
    // the 2 and the 3.
    stock().LeltarFeltolt(lftNemNullaTermek, lfkNullaKeszlet);
    stock().CloseInventory();
    for (int product : {a, b}) {
        EXPECT_EQ(quantity(product), 0);
        EXPECT_EQ(wsQuantity(product), 0);
    }
    EXPECT_EQ(value(u"SELECT LEZARVA FROM LELTARF"_s).toInt(), 1);
    // The log entry carries the inventory number padded with zeros to six digits, and closing
    // writes just this one entry.
    EXPECT_EQ(m_stockNeighbours.log,
              QStringList{u"Leltár lezárása ( %1 )"_s.arg(number, 6, 10, QChar(u'0'))});
}

// Alma is recounted from 5 to 7.5 and its webshop stock from 2 to 1, so its status becomes 1.
// Körte keeps its webshop count, so its status stays 0 although its quantity is written too.
TEST_F(Inventories, ClosingSetsTheCountedValuesAndMarksOnlyChangedWebshopCounts)
{
    ProductRow row;
    row.quantity = 5;
    row.wsQuantity = 2;
    const int a = addProduct(u"Alma"_s, row);
    const int b = addProduct(u"Körte"_s, row);
    stock().NewInventory();
    stock().LeltarFeltolt(lftNemNullaTermek, lfkGepiKeszlet);
    DataSet &lines = stock().LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, a));
    lines.edit();
    // Entered as typed text with a decimal comma, which must be read as 7.5.
    lines.fieldByName(u"VALOSKESZLET"_s).setText(u"7,5"_s);
    lines.fieldByName(u"VALOSKESZLET_WS"_s).setAsFloat(1);
    lines.post();
    EXPECT_EQ(lines.fieldByName(u"USERID"_s).asInteger(), 7); // counted by the user
    // Another workstation sells meanwhile; the count replaces the counter all the same.
    openSecondConnection()->execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY-1 WHERE ID=?"_s, {b});

    stock().CloseInventory();
    EXPECT_DOUBLE_EQ(quantity(a), 7.5);
    EXPECT_DOUBLE_EQ(wsQuantity(a), 1);
    EXPECT_EQ(status(a), 1);
    // The other connection took the counter from 5 to 4; closing puts back the counted 5 and does
    // not carry the sale over.
    EXPECT_DOUBLE_EQ(quantity(b), 5);
    EXPECT_EQ(status(b), 0);
}

TEST_F(Inventories, AFailedCloseLeavesTheInventoryOpenAndEveryCounterAsBefore)
{
    const int a = addProduct(u"Alma"_s, 5);
    stock().NewInventory();
    stock().LeltarFeltolt(lftNemNullaTermek, lfkNullaKeszlet);
    // The log entry belongs to the close: when writing it fails, the exception reaches the caller
    // and the counters and the open state are as they were. The same inventory can then be closed
    // again without a new fill.
    m_stockNeighbours.failLog = true;
    EXPECT_THROW(stock().CloseInventory(), std::runtime_error);
    EXPECT_EQ(quantity(a), 5);
    EXPECT_EQ(stock().GetOpenInventoryCount(), 1);
    m_stockNeighbours.failLog = false;
    stock().CloseInventory();
    EXPECT_EQ(quantity(a), 0);
    EXPECT_EQ(stock().GetOpenInventoryCount(), 0);
}

// Cancelling moves the counters by book minus counted instead of restoring old values. The
// quantity goes from 12 by 8 - 10 = -2 to 10, which keeps the 2 received later; the webshop stock
// goes from 3 by 4 - 3 = +1 to 4.
TEST_F(Inventories, CancellingTakesBackTheDifferenceFromTheCurrentCounters)
{
    ProductRow row;
    row.quantity = 12; // counted 10 over a book stock of 8, then 2 more received
    row.wsQuantity = 3;
    const int a = addProduct(u"Alma"_s, row);
    const int seven = addInventory(7, 0);
    // Inserted after number 7, so the 8 expected for the cancelling copy shows that numbering
    // follows the highest number and not the last row added.
    addInventory(6, 0);
    addCount(seven, a, 8, 10, 4, 3);

    const int storno = stock().StornoLeltar(seven, u"000007"_s);
    EXPECT_DOUBLE_EQ(quantity(a), 10);
    EXPECT_DOUBLE_EQ(wsQuantity(a), 4);
    EXPECT_EQ(stock().GetLeltarTypeById(seven), 2);
    EXPECT_EQ(stock().GetLeltarTypeById(storno), 1);
    EXPECT_EQ(value(u"SELECT SORSZAM FROM LELTARF WHERE ID=?"_s, {storno}).toInt(), 8);
    EXPECT_TRUE(value(u"SELECT MEGJEGYZES FROM LELTARF WHERE ID=?"_s, {storno})
                    .toString()
                    .endsWith(u": 000007"_s));
    EXPECT_DOUBLE_EQ(stock().GetKeszletFromleltar(storno, a), 10);
    EXPECT_EQ(m_stockNeighbours.log.size(), 1);
    EXPECT_FALSE(stock().NewLeltarTeletByUser);
}

// A second cancellation (another workstation's, which read the list before the first one
// committed) finds the inventory cancelled under its lock: no second copy, no second move.
TEST_F(Inventories, AnInventoryCancelledMeanwhileIsNotCancelledAgain)
{
    ProductRow row;
    row.quantity = 12;
    const int a = addProduct(u"Alma"_s, row);
    const int seven = addInventory(7, 0);
    addCount(seven, a, 8, 10);
    stock().StornoLeltar(seven, u"000007"_s);
    // Taken after the first cancellation, so it already includes the copy that one made. A second
    // move of the difference would bring the quantity from 10 down to 8.
    const int inventories = value(u"SELECT COUNT(*) FROM LELTARF"_s).toInt();

    EXPECT_THROW(stock().StornoLeltar(seven, u"000007"_s), InventoryAlreadyCancelled);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM LELTARF"_s).toInt(), inventories);
    EXPECT_DOUBLE_EQ(quantity(a), 10);
    EXPECT_EQ(m_stockNeighbours.log.size(), 1);
    EXPECT_FALSE(stock().NewLeltarTeletByUser);
}

// One line with a book stock of 2 and a count of 5: the purchase value of the count is 5 * 10 = 50
// and the correction is book minus counted, 2 - 5 = -3. At a net price of 100 the sums are 200 for
// the book stock and 500 for the count.
TEST_F(Inventories, PrintDataSumTheLinesOfOneInventory)
{
    ProductRow row;
    row.listPrice = 100;
    const int a = addProduct(u"Alma"_s, row);
    const int inventory = addInventory(1, 1);
    addCount(inventory, a, 2, 5);
    database().execute(u"UPDATE LELTART SET UTBESZAR=10, BRUTTOAR=127, TAX=0"_s);
    stock().GetLeltarPrintData(inventory);
    EXPECT_DOUBLE_EQ(stock().Qprint_leltar_fej.fieldByName(u"SUMUTBESZAR_VALOS"_s).asFloat(), 50);
    EXPECT_DOUBLE_EQ(stock().Qprint_leltar_tetel.fieldByName(u"CORRECTION"_s).asFloat(), -3);
    const TSumNettoInLeltar sums = stock().GetSumNettoPriceInLeltar(inventory);
    EXPECT_DOUBLE_EQ(sums.SumNettoGepi, 200);
    EXPECT_DOUBLE_EQ(sums.SumNettoValos, 500);
}

TEST_F(Inventories, WithTheWebshopTheCountedQuantitiesGoUpAfterTheCommit)
{
    const int a = addProduct(u"Alma"_s, 5);
    stock().NewInventory();
    stock().LeltarFeltolt(lftNemNullaTermek, lfkNullaKeszlet);
    const int inventory = stock().LeltarfT.fieldByName(u"ID"_s).asInteger();
    int uploaded = 0;
    // Both start at -1, a value the callback cannot record here, so the checks for 0 fail if the
    // upload is not called.
    double quantityThen = -1;
    int openThen = -1;
    stock().WebshopInventoryUpload = [&](int id) {
        uploaded = id;
        // Read inside the callback to fix the order: the counter is already 0 and no inventory is
        // open by the time the upload runs.
        quantityThen = quantity(a);
        openThen = stock().GetOpenInventoryCount();
        return false; // a failed send does not undo the close
    };
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(stock().CloseWithWebshopUpload());
    EXPECT_EQ(uploaded, inventory);
    EXPECT_EQ(quantityThen, 0);
    EXPECT_EQ(openThen, 0);
    EXPECT_EQ(stock().GetOpenInventoryCount(), 0);
}

// No upload function is set here. Even though the user confirms, the close is refused with a
// warning, the inventory stays open and the quantity remains 5.
TEST_F(Inventories, WithTheWebshopTheCloseWaitsForTheUploadAndSaysSo)
{
    const int a = addProduct(u"Alma"_s, 5);
    stock().NewInventory();
    stock().LeltarFeltolt(lftNemNullaTermek, lfkNullaKeszlet);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(stock().CloseWithWebshopUpload());
    EXPECT_EQ(m_dialogs.shown.last().type, itWarning);
    EXPECT_EQ(stock().GetOpenInventoryCount(), 1);
    EXPECT_EQ(quantity(a), 5);
}
