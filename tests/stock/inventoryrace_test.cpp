// An inventory closed through a Firebird server while another workstation closes invoices of
// the same products: the counters end at the counted quantities plus every move made after the
// close, and of two workstations closing the same inventory only one closes it.

#include "stock/inventoryclose.h"

#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/lockwait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int Products = 3;
constexpr int InvoicesAfterTheClose = 5;

// The tables of an inventory and its products, as much as the close reads: products 1 to 3 at
// 10 pieces, inventory 1 open with the counts 7, 8 and 9.
void makeInventoryTables(Connection &db)
{
    db.execute(u"CREATE TABLE PRODUCT (ID INTEGER NOT NULL PRIMARY KEY, QUANTITY DOUBLE "
               "PRECISION, WSQUANTITY DOUBLE PRECISION, STATUS INTEGER)"_s);
    db.execute(u"CREATE TABLE LELTARF (ID INTEGER NOT NULL PRIMARY KEY, LEZARVA INTEGER, "
               "LELTARTIP INTEGER, ROGZTIME TIMESTAMP)"_s);
    db.execute(u"CREATE TABLE LELTART (ID INTEGER NOT NULL PRIMARY KEY, LELTARAZO INTEGER, "
               "CIKKAZO INTEGER, VALOSKESZLET DOUBLE PRECISION, VALOSKESZLET_WS DOUBLE "
               "PRECISION)"_s);
    db.execute(u"INSERT INTO LELTARF (ID, LEZARVA, LELTARTIP) VALUES (1, 0, 0)"_s);
    for (int product = 1; product <= Products; ++product) {
        db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, STATUS) VALUES (?, 10, 0, "
                   "0)"_s,
                   {product});
        db.execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, VALOSKESZLET, "
                   "VALOSKESZLET_WS) VALUES (?, 1, ?, ?, 0)"_s,
                   {product, product, 6.0 + product});
    }
}

double counted(int product)
{
    return 6.0 + product;
}

} // namespace

class InventoryRace : public FirebirdServerTest
{
protected:
    ConnectionParams prepared(const QString &name)
    {
        const ConnectionParams params = server().createDatabase(name);
        Connection setup;
        setup.open(params);
        makeInventoryTables(setup);
        return params;
    }
};

// The invoice workstation sells one piece of every product in each invoice's transaction and
// notes, while it holds the rows, whether the inventory was closed already: a move made before
// the close is replaced by the count, one made after it is kept.
TEST_F(InventoryRace, TheCountersEndAtTheCountsPlusTheMovesAfterTheClose)
{
    const ConnectionParams params = prepared(u"inventoryrace.fdb"_s);
    std::atomic<bool> started{false};
    std::atomic<bool> closeDone{false};
    std::map<int, int> soldAfterTheClose;
    std::atomic<int> failures{0};

    std::thread invoices([&] {
        try {
            Connection db;
            db.open(params);
            // Invoices go on while the inventory closes, and a few more after it.
            int extra = 0;
            while (extra < InvoicesAfterTheClose) {
                if (closeDone)
                    ++extra;
                bool closedBefore = false;
                retryStockWrite([&] {
                    TransactionScope scope(db);
                    StockCounters counters(db, {});
                    for (int product = 1; product <= Products; ++product)
                        counters.add(product, StockCounter::Program, -1);
                    closedBefore =
                        db.scalar(u"SELECT LEZARVA FROM LELTARF WHERE ID=1"_s).toInt() == 1;
                    scope.commit();
                });
                if (closedBefore)
                    ++soldAfterTheClose[1];
                started = true;
            }
        } catch (const std::exception &e) {
            ADD_FAILURE() << "invoices: " << e.what();
            ++failures;
        }
    });
    std::thread inventory([&] {
        try {
            while (!started)
                std::this_thread::yield();
            Connection db;
            db.open(params);
            EXPECT_EQ(closeInventoryCounts(db, {}, 1), InventoryCloseResult::Closed);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "inventory: " << e.what();
            ++failures;
        }
        closeDone = true;
    });
    invoices.join();
    inventory.join();
    ASSERT_EQ(failures.load(), 0);

    Connection check;
    check.open(params);
    const int after = soldAfterTheClose[1];
    EXPECT_GE(after, InvoicesAfterTheClose);
    for (int product = 1; product <= Products; ++product)
        EXPECT_DOUBLE_EQ(
            check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble(),
            counted(product) - after)
            << "product " << product << ", " << after << " invoices after the close";
    EXPECT_EQ(check.scalar(u"SELECT LEZARVA FROM LELTARF WHERE ID=1"_s).toInt(), 1);
}

// An invoice that holds the rows while the close begins: the close waits for it, and the count
// replaces what it sold; an invoice after the close sells from the count.
TEST_F(InventoryRace, AnInvoiceHoldingTheRowsIsWaitedForAndTheNextOneKept)
{
    const ConnectionParams params = prepared(u"inventoryheld.fdb"_s);
    Connection invoices;
    invoices.open(params);
    auto held = std::make_unique<TransactionScope>(invoices);
    for (int product = 1; product <= Products; ++product)
        StockCounters(invoices, {}).add(product, StockCounter::Program, -4);

    std::atomic<bool> closed{false};
    std::thread inventory([&] {
        Connection db;
        db.open(params);
        EXPECT_EQ(closeInventoryCounts(db, {}, 1), InventoryCloseResult::Closed);
        closed = true;
    });
    EXPECT_TRUE(LockWait::othersRun(params, {u"FROM PRODUCT"_s, u"WITH LOCK"_s},
                                    {LockWait::attachmentId(invoices)}));
    EXPECT_FALSE(closed.load()); // it waits for the invoice's rows
    held->commit();
    held.reset();
    inventory.join();
    StockCounters(invoices, {}).add(2, StockCounter::Program, -3);

    Connection check;
    check.open(params);
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=1"_s).toDouble(), 7);
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=2"_s).toDouble(), 5);
}

// Two workstations close the same inventory at once: one closes it, the other is told.
TEST_F(InventoryRace, OfTwoClosesOfOneInventoryOnlyOneCloses)
{
    const ConnectionParams params = prepared(u"inventorytwice.fdb"_s);
    std::atomic<int> closes{0};
    std::atomic<int> refused{0};
    std::atomic<int> logRows{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < 2; ++w)
        workstations.emplace_back([&] {
            Connection db;
            db.open(params);
            const InventoryCloseResult result = closeInventoryCounts(db, {}, 1, [&] { ++logRows; });
            if (result == InventoryCloseResult::Closed) {
                ++closes;
            } else {
                ++refused;
                EXPECT_EQ(result, InventoryCloseResult::AlreadyClosed);
            }
        });
    for (std::thread &t : workstations)
        t.join();
    EXPECT_EQ(closes.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(logRows.load(), 1);
}
