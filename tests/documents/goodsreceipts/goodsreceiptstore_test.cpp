// Goods receipts stored: a new receipt numbered from its book with the stock raised, the last
// purchase prices and the log row; a modification giving the old quantities back on the counter
// it moved; nothing at all after a failure; the deletion giving
// the stock back once; and two workstations through a server.

#include "documents/goodsreceipts/goodsreceiptstore.h"
#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Steps the generator IDGEN and returns the new value; RDB$DATABASE serves as the one-row table to
// select from. Products, books, drafts and lines all draw from it, so their ids don't collide.
int receiptTestId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

// A user's goods-receipt draft in the book with one line per (product, quantity, price).
int writeDraft(Connection &db, int userId, int bookId,
               const QList<std::tuple<int, double, double>> &lines)
{
    // One currency serves as both VALUTAID and ALAPVALUTAID, with a EUROSZORZO of 1.
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int draft = receiptTestId(db);
    // The number X, 1, 1 is only a filler: closing a new receipt replaces it with one from the
    // book. LEZARVA 0 marks the draft as open.
    db.execute(u"INSERT INTO BEBIZF_TMP (ID, USERID, INCOMINGCERTBOOKID, ELOTAG, SORSZAM, UTOTAG, "
               "LEZARVA, SZALLITONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, "
               "ALAPVALUTAID) VALUES (?, ?, ?, 'X', 1, 1, 0, 'Szállító Kft.', '2024-03-01', "
               "'2024-03-01 10:00', 1, 0, ?, ?)"_s,
               {draft, userId, bookId, currency, currency});
    // Each line points to the draft through SZAMLAAZO. An empty list would leave a head without
    // lines.
    for (const auto &[product, quantity, price] : lines)
        db.execute(u"INSERT INTO BEBIZT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                   "EGYSEGAR, AFA, AFAAZO) VALUES (?, ?, ?, ?, 'db', ?, ?, 27, 1)"_s,
                   {receiptTestId(db), draft, product, u"Termék %1"_s.arg(product), quantity, price});
    return draft;
}

// Each test starts with book B at counter 7 and two products that have QUANTITY 10, WSQUANTITY 20
// and a last cost of 5. The expected figures below are worked out from these, and the two stock
// counters differ so that a change to the wrong one shows.
class GoodsReceiptStoreTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal failure in the base's SetUp leaves only that function, so without this check the
        // inserts would go on without a usable database.
        if (HasFatalFailure())
            return;
        m_book = addBook(u"B"_s, 7);
        for (int i = 0; i < 2; ++i) {
            const int id = receiptTestId(db());
            db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, PRODUCTTYPE, STATUS, "
                         "CURRENCYID, LASTINITIALCOST) VALUES (?, 10, 20, 0, 0, 1, 5)"_s,
                         {id});
            m_products.append(id);
        }
    }
    // The counter is the number an empty book gives first, not the last one used: 7 yields receipt
    // 7.
    int addBook(const QString &prefix, int counter)
    {
        const int id = receiptTestId(db());
        db().execute(u"INSERT INTO INCOMINGCERTBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE) VALUES (?, 'Bevét', ?, ?, 2024, 1, 1)"_s,
                     {id, prefix, counter});
        return id;
    }
    // The column is put into the SQL text, since a name can't be bound as a parameter; only the
    // product id is bound.
    double value(const QString &column, int product)
    {
        return db().scalar(u"SELECT %1 FROM PRODUCT WHERE ID=?"_s.arg(column), {product}).toDouble();
    }
    // For counts, ids and flags: fractions are not kept and NULL becomes 0, so quantities go
    // through value().
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // By default the setup of a new receipt that moves the program counter. For a modification
    // modifiedId is the id of the stored receipt; -1 means there is none.
    GoodsReceiptStore::CloseSetup setup(StockCounter counter = StockCounter::Program,
                                        int modifiedId = -1)
    {
        GoodsReceiptStore::CloseSetup s;
        s.document.moveStock = true;
        s.document.modifiedId = modifiedId;
        s.document.userId = 5;
        s.document.userName = u"anna"_s;
        s.document.logCaption = u"Új bevételezés"_s;
        s.document.stockCounter = counter;
        s.recordPrices = true;
        // The product's currency takes twice the receipt's figure.
        s.convert = [](int, int, double price) { return price * 2; };
        return s;
    }

    int m_book = 0;
    QList<int> m_products;
};

TEST_F(GoodsReceiptStoreTest, ANewReceiptTakesTheBooksNumberRaisesTheStockAndRecordsPrices)
{
    // The first line takes QUANTITY from 10 to 12.5 and the last cost from 5 to 200, its price of
    // 100 doubled by convert. The second takes 10 to 13 and carries no price.
    const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 2.5, 100}, {m_products[1], 3, 0}});
    GoodsReceiptStore store(db());
    const DocumentCloseStored stored = store.close(draft, setup());

    EXPECT_EQ(stored.number.Elotag, u"B"_s);
    EXPECT_EQ(stored.number.Sorszam, 7); // an empty book gives its counter
    EXPECT_EQ(stored.number.Utotag, 2024);
    // The counter still reads 7 although 7 is now taken, so the next number can't be read from the
    // counter alone.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INCOMINGCERTBOOKS WHERE ID=?"_s, {m_book}), 7);
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[0]), 12.5);
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[1]), 13);
    // The program counter moves QUANTITY only.
    EXPECT_DOUBLE_EQ(value(u"WSQUANTITY"_s, m_products[0]), 20);
    // The converted price; a line priced 0 leaves the product's price alone.
    EXPECT_DOUBLE_EQ(value(u"LASTINITIALCOST"_s, m_products[0]), 200);
    EXPECT_DOUBLE_EQ(value(u"LASTINITIALCOST"_s, m_products[1]), 5);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT WHERE SZAMLAAZO=?"_s, {stored.documentId}), 2);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM BEBIZF WHERE ID=?"_s, {stored.documentId}), 1);
    // Either NULL or 0 in STOCKID stands for the program counter.
    EXPECT_EQ(scalar(u"SELECT COALESCE(STOCKID,0) FROM BEBIZF WHERE ID=?"_s, {stored.documentId}), 0);
    // The close writes the only log row so far, so no filter is needed. The number is padded to
    // six digits and has no prefix here.
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG"_s).toString(),
              u"Új bevételezés ( 000007/2024 )"_s);
    // Closing moves the draft out: neither its head nor its lines stay behind.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP"_s), 0);

    // The next one follows the highest stored number.
    const int second = writeDraft(db(), 5, m_book, {{m_products[0], 1, 10}});
    // The stored 7 is the highest in the book, so this one gets 8.
    EXPECT_EQ(store.close(second, setup()).number.Sorszam, 8);
}

TEST_F(GoodsReceiptStoreTest, AModificationGivesBackOnTheRecordedCounterAndKeepsIdNumberAndBook)
{
    GoodsReceiptStore store(db());
    // Closed onto the webshop counter: recorded, the product marked changed for the webshop.
    const DocumentCloseStored first =
        store.close(writeDraft(db(), 5, m_book, {{m_products[0], 4, 10}}), setup(StockCounter::Webshop));
    EXPECT_DOUBLE_EQ(value(u"WSQUANTITY"_s, m_products[0]), 24);
    EXPECT_EQ(scalar(u"SELECT STOCKID FROM BEBIZF WHERE ID=?"_s, {first.documentId}), 1);
    EXPECT_EQ(scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {m_products[0]}), 1);
    // Takes number 8, so the receipt modified below is no longer the last in its book.
    const int later = store.close(writeDraft(db(), 5, m_book, {{m_products[1], 1, 10}}), setup())
                          .number.Sorszam;

    // The setting has changed meanwhile; the modified draft names another book.
    const int otherBook = addBook(u"C"_s, 50);
    const int draft = writeDraft(db(), 5, otherBook, {{m_products[0], 1, 10}});
    // The counter in the setup applies to the new lines only; the old quantity goes back to the
    // counter stored with the first receipt.
    const DocumentCloseStored modified =
        store.close(draft, setup(StockCounter::Program, first.documentId));

    EXPECT_EQ(modified.documentId, first.documentId);
    EXPECT_EQ(modified.number.Sorszam, first.number.Sorszam);
    EXPECT_EQ(modified.number.Elotag, u"B"_s);
    EXPECT_EQ(scalar(u"SELECT INCOMINGCERTBOOKID FROM BEBIZF WHERE ID=?"_s, {first.documentId}),
              m_book);
    // The book's counter never goes back for a modification, the other book is untouched.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INCOMINGCERTBOOKS WHERE ID=?"_s, {m_book}), later);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INCOMINGCERTBOOKS WHERE ID=?"_s, {otherBook}), 50);
    // The webshop counter got its 4 back, the program counter took the new 1.
    EXPECT_DOUBLE_EQ(value(u"WSQUANTITY"_s, m_products[0]), 20);
    // 10 + 1. Had the old 4 been taken from this counter too, it would be 7.
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[0]), 11);
    // The record follows the modification, so the next give-back would use the program counter.
    EXPECT_EQ(scalar(u"SELECT STOCKID FROM BEBIZF WHERE ID=?"_s, {first.documentId}), 0);
    // The stored head is replaced, not doubled, and the new line stands in place of the old one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF WHERE ID=?"_s, {first.documentId}), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT WHERE SZAMLAAZO=?"_s, {first.documentId}), 1);
}

// The failing close is a modification, so there is a stored receipt with stock behind it that a
// half-finished close would damage.
TEST_F(GoodsReceiptStoreTest, AFailureInsideTheCloseLeavesEverythingAsItWas)
{
    GoodsReceiptStore store(db());
    const DocumentCloseStored first =
        store.close(writeDraft(db(), 5, m_book, {{m_products[0], 4, 10}}), setup());
    const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 1, 10}});
    GoodsReceiptStore::CloseSetup failing = setup(StockCounter::Program, first.documentId);
    // The conversion is called from inside the close, so throwing here breaks it off midway.
    failing.convert = [](int, int, double) -> double { throw std::runtime_error("rate"); };

    EXPECT_THROW(store.close(draft, failing), std::runtime_error);
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[0]), 14);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT WHERE SZAMLAAZO=?"_s, {first.documentId}), 1);
    // The stored line is still the old one of 4, not the draft's 1.
    EXPECT_DOUBLE_EQ(
        db().scalar(u"SELECT MENNYISEG FROM BEBIZT WHERE SZAMLAAZO=?"_s, {first.documentId})
            .toDouble(),
        4);
    // The draft keeps its line and stays open, so it can be closed again once the cause is gone.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP WHERE SZAMLAAZO=?"_s, {draft}), 1);
    EXPECT_EQ(scalar(u"SELECT LEZARVA FROM BEBIZF_TMP WHERE ID=?"_s, {draft}), 0);
}

TEST_F(GoodsReceiptStoreTest, ADeletionGivesTheStockBackOnceByTheRecordedCounter)
{
    GoodsReceiptStore store(db());
    const int webshop =
        store.close(writeDraft(db(), 5, m_book, {{m_products[0], 4, 10}}), setup(StockCounter::Webshop))
            .documentId;
    // The same close without a stock movement: the receipt is stored with MODKESZLET 0, and the
    // second product stays at 10.
    GoodsReceiptStore::CloseSetup noStock = setup();
    noStock.document.moveStock = false;
    const int unmoved =
        store.close(writeDraft(db(), 5, m_book, {{m_products[1], 3, 10}}), noStock).documentId;

    GoodsReceiptStore::DeleteSetup del;
    del.userId = 5;
    del.userName = u"anna"_s;
    del.logCaption = u"Törölt bevételezés"_s;
    const GoodsReceiptStore::Deleted deleted = store.remove(webshop, del);
    EXPECT_TRUE(deleted.stockTakenBack);
    // The deletion setup above sets no counter; this one comes from the receipt.
    EXPECT_EQ(deleted.counter, StockCounter::Webshop);
    EXPECT_DOUBLE_EQ(value(u"WSQUANTITY"_s, m_products[0]), 20);
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[0]), 10);
    // The row stays in the table: SZAMLATIP goes from 0 to 3, and MODKESZLET from 1 to 2 once the
    // stock has been given back.
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM BEBIZF WHERE ID=?"_s, {webshop}), 3);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM BEBIZF WHERE ID=?"_s, {webshop}), 2);
    // The two closes have logged as well; their caption begins with Ú, so the T picks out the
    // deletion's row. This text carries the book's prefix.
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG WHERE LOGTEXT STARTING WITH 'T'"_s)
                  .toString(),
              u"Törölt bevételezés ( B000007/2024 )"_s);

    // A second deletion (a stale list elsewhere) changes nothing.
    try {
        store.remove(webshop, del);
        // Reached only if nothing was thrown. The try block is used because the exception's reason
        // has to be looked at, too.
        ADD_FAILURE() << "deleted twice";
    } catch (const GoodsReceiptNotDeleted &e) {
        EXPECT_EQ(e.reason(), GoodsReceiptNotDeleted::Reason::AlreadyDeleted);
    }
    // Giving the 4 back a second time would leave 16.
    EXPECT_DOUBLE_EQ(value(u"WSQUANTITY"_s, m_products[0]), 20);

    // A receipt that moved no stock is deleted without a stock change.
    EXPECT_FALSE(store.remove(unmoved, del).stockTakenBack);
    // Neither the close nor the deletion moved this product, and MODKESZLET stays 0 instead of
    // becoming 2.
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[1]), 10);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM BEBIZF WHERE ID=?"_s, {unmoved}), 0);
}

TEST_F(GoodsReceiptStoreTest, AClaimedReceiptOrAnInventorySinceKeepsItsStock)
{
    GoodsReceiptStore store(db());
    const int id =
        store.close(writeDraft(db(), 5, m_book, {{m_products[0], 4, 10}}), setup()).documentId;
    // The claim is a settings row: user 9 holds the receipt's id, as text, under key 4711. The
    // deletion is told that key through claimKeyId.
    db().execute(u"INSERT INTO DBCONFIG (USERID, CONFIGKEYID, KEYVALUE) VALUES (9, 4711, ?)"_s,
                 {QString::number(id)});
    GoodsReceiptStore::DeleteSetup del;
    del.claimKeyId = 4711;
    try {
        store.remove(id, del);
        ADD_FAILURE() << "a claimed receipt was deleted";
    } catch (const GoodsReceiptNotDeleted &e) {
        EXPECT_EQ(e.reason(), GoodsReceiptNotDeleted::Reason::UnderModification);
        EXPECT_EQ(e.userId(), 9);
    }
    // A refused deletion leaves the receipt's type and the stock of 10 + 4 alone.
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM BEBIZF WHERE ID=?"_s, {id}), 0);
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[0]), 14);

    // With the claim gone the same receipt can be deleted, now with an inventory recorded after
    // it.
    db().execute(u"DELETE FROM DBCONFIG"_s);
    db().execute(u"INSERT INTO LELTARF (ID, ROGZTIME) VALUES (?, CURRENT_TIMESTAMP)"_s, {receiptTestId(db())});
    del.keepStockAfterInventory = true;
    // The deletion goes through but takes no stock back. MODKESZLET therefore stays 1, while
    // SZAMLATIP becomes 3 as in any deletion here.
    EXPECT_FALSE(store.remove(id, del).stockTakenBack);
    EXPECT_DOUBLE_EQ(value(u"QUANTITY"_s, m_products[0]), 14);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM BEBIZF WHERE ID=?"_s, {id}), 1);
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM BEBIZF WHERE ID=?"_s, {id}), 3);
}

TEST_F(GoodsReceiptStoreTest, TwoWorkstationsCloseAndDeleteThroughAServer)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    constexpr int Workstations = 2;
    constexpr int ClosesEach = 6;
    std::vector<std::vector<int>> drafts(Workstations);
    // The drafts are written beforehand through the fixture's connection, six for each
    // workstation, so the threads compete only in closing them.
    for (int w = 0; w < Workstations; ++w)
        for (int i = 0; i < ClosesEach; ++i)
            drafts[w].push_back(writeDraft(db(), w, m_book, {{m_products[0], 1, 10}}));
    // The fixture's connection is let go before the database is served; everything after this goes
    // through the server's params.
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"receipts.fdb"_s);

    // Runs the work once per workstation, each in its own thread with its own connection, and
    // returns how many threw. The caller asserts on that count, because a fatal assertion inside a
    // thread couldn't end the test.
    const auto onEach = [&](const std::function<void(GoodsReceiptStore &, int)> &work) {
        std::atomic<int> failures{0};
        std::vector<std::thread> workstations;
        // The index is captured by value, since the loop moves on while the thread runs. The
        // captures by reference hold because all threads are joined before the return.
        for (int w = 0; w < Workstations; ++w)
            workstations.emplace_back([&, w] {
                try {
                    Connection db;
                    db.open(params);
                    GoodsReceiptStore store(db);
                    work(store, w);
                } catch (const std::exception &e) {
                    // An exception that left the thread function would end the whole process, so
                    // it is turned into a test failure here.
                    ADD_FAILURE() << "workstation " << w << ": " << e.what();
                    ++failures;
                }
            });
        for (std::thread &t : workstations)
            t.join();
        return failures.load();
    };
    // Both close into one book and raise the same product.
    ASSERT_EQ(onEach([&](GoodsReceiptStore &store, int w) {
                  // No prices are recorded, so convert isn't set.
                  GoodsReceiptStore::CloseSetup s;
                  s.document.moveStock = true;
                  for (const int draft : drafts[w])
                      store.close(draft, s);
              }),
              0);
    Connection check;
    check.open(params);
    constexpr int All = Workstations * ClosesEach;
    // Twelve different numbers spanning eleven steps leave no room for a gap or a duplicate: 7 to
    // 18, as the book starts at 7.
    EXPECT_EQ(check.scalar(u"SELECT COUNT(DISTINCT SORSZAM) FROM BEBIZF"_s).toInt(), All);
    EXPECT_EQ(check.scalar(u"SELECT MAX(SORSZAM) - MIN(SORSZAM) FROM BEBIZF"_s).toInt(), All - 1);
    // 10 + 12 = 22; an update lost between the two workstations would show as less.
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {m_products[0]})
                         .toDouble(),
                     10 + All);

    // Both delete the same receipt: the stock comes back once, the other is told it is gone.
    const int receipt = check.scalar(u"SELECT MIN(ID) FROM BEBIZF"_s).toInt();
    // Atomic, since either thread may be the one refused.
    std::atomic<int> refused{0};
    ASSERT_EQ(onEach([&](GoodsReceiptStore &store, int) {
                  try {
                      store.remove(receipt, {});
                  } catch (const GoodsReceiptNotDeleted &e) {
                      if (e.reason() == GoodsReceiptNotDeleted::Reason::AlreadyDeleted)
                          ++refused;
                  } catch (const DocumentBookBusy &) {
                      // The loser may run into the winner's unfinished work instead of a finished
                      // deletion; both count as a refusal. Other exceptions go on to onEach and
                      // count as failures.
                      ++refused;
                  }
              }),
              0);
    // One refusal out of two attempts means exactly one deletion went through.
    EXPECT_EQ(refused.load(), 1);
    // 22 - 1 = 21, the one piece of the deleted receipt; giving it back twice would leave 20.
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {m_products[0]})
                         .toDouble(),
                     10 + All - 1);
}

} // namespace
