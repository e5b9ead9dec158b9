// Stored stock values: the rounding rule, the stock ids, and movements of the same product by
// two workstations at once.

#include "stock/stockcounters.h"

#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

TEST(StoredStockRounding, FollowsTheSensitivityTheNoiseAndTheLimit)
{
    struct Case
    {
        double value;
        double sensitivity;
        double limit;
        double stored;
    };
    const Case cases[] = {
        {5 - 2.000000001, 0.01, 0.009, 3},       // within the sensitivity: the whole number
        {2.995, 0.01, 0.009, 3},
        {2.98, 0.01, 0.009, 2.98},               // outside it: as it is
        {0.1 + 0.2, 0.01, 0.009, 0.3},           // float noise removed
        {0.005, 0.001, 0.009, 0},                // under the limit: 0
        {-0.009, 0.001, 0.009, -0.009},          // the limit itself stays
        {-0.0089, 0.0001, 0.009, 0},
        {12.5, 0, 0.009, 12.5},
        {-4, 0.01, 0.009, -4},                   // negative stock is stored
    };
    for (const Case &c : cases) {
        const double stored = roundStoredStock(c.value, {c.sensitivity, c.limit});
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.value << " at " << c.sensitivity;
    }
}

TEST(StoredStockRounding, OnlyStockIdsZeroAndOneNameACounter)
{
    EXPECT_EQ(stockCounterOf(0), StockCounter::Program);
    EXPECT_EQ(stockCounterOf(1), StockCounter::Webshop);
    EXPECT_THROW(stockCounterOf(2), std::invalid_argument);
    EXPECT_THROW(stockCounterOf(-1), std::invalid_argument);
    EXPECT_EQ(stockCounterColumn(StockCounter::Webshop), u"WSQUANTITY"_s);
}

namespace {

constexpr int RacingWorkstations = 2;
constexpr int MovesEach = 60;

void makeProductTable(Connection &db)
{
    db.execute(u"CREATE TABLE PRODUCT (ID INTEGER NOT NULL PRIMARY KEY, QUANTITY DOUBLE "
               "PRECISION, WSQUANTITY DOUBLE PRECISION, STATUS INTEGER)"_s);
    db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, STATUS) VALUES (1, 100, 50, 0)"_s);
    db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, STATUS) VALUES (2, 0, 0, 2)"_s);
}

} // namespace

class StockRace : public FirebirdServerTest
{};

// Two workstations move the same product's counters through the server many times at once;
// every movement must be in the final counters.
TEST_F(StockRace, TwoWorkstationsLoseNoMovementOfTheSameProduct)
{
    const ConnectionParams params = server().createDatabase(u"race.fdb"_s);
    {
        Connection setup;
        setup.open(params);
        makeProductTable(setup);
    }

    std::atomic<int> failures{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < RacingWorkstations; ++w) {
        workstations.emplace_back([&, w] {
            try {
                Connection db;
                db.open(params);
                StockCounters counters(db, {0.0001, 0.009});
                for (int i = 0; i < MovesEach; ++i) {
                    // Workstation 0 sells 1.5 pieces, workstation 1 receives 0.25 pieces.
                    counters.add(1, StockCounter::Program, w == 0 ? -1.5 : 0.25);
                    counters.add(1, StockCounter::Webshop, 1);
                }
            } catch (const std::exception &e) {
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
                ++failures;
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();
    ASSERT_EQ(failures.load(), 0);

    Connection check;
    check.open(params);
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=1"_s).toDouble(),
                     100 - 1.5 * MovesEach + 0.25 * MovesEach);
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT WSQUANTITY FROM PRODUCT WHERE ID=1"_s).toDouble(),
                     50 + 2 * MovesEach);
    EXPECT_EQ(check.scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=1"_s).toInt(), 1);
}

// Inside a transaction the caller holds, a conflict is the caller's: it reaches it at once.
TEST_F(StockRace, InsideTheCallersTransactionAConflictReachesTheCaller)
{
    const ConnectionParams params = server().createDatabase(u"held.fdb"_s);
    Connection first;
    first.open(params);
    makeProductTable(first);
    Connection second;
    second.open(params);

    TransactionScope held(first);
    StockCounters(first, {}).add(1, StockCounter::Program, 5);

    std::thread other([&] {
        TransactionScope scope(second, LockResolution::NoWait);
        EXPECT_THROW(StockCounters(second, {}).add(1, StockCounter::Program, 1), std::exception);
    });
    other.join();
    held.commit();
    EXPECT_DOUBLE_EQ(first.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=1"_s).toDouble(), 105);
}
