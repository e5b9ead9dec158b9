// Two workstations, each with its own attachment through a Firebird server on 127.0.0.1,
// released together at every round: one pairs a customer key while the other pairs a product
// key, and the staged rows of both keys overlap. A pairing that meets the other's rows still
// locked is refused whole; whatever each did, the staged rows' bits are those a check of every
// row against the pairing tables gives.

#include "exchange/import/importdata.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/workstationrace.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Named: the test programs are built in unity batches beside other files' helpers.
namespace importpairingrace {

constexpr int Rounds = 12;

using WorkstationRace::Outcome;

class ImportPairingRaceTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!FirebirdServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
        // Each round's customer and product share four lines; each has two lines of its own.
        int id = 90000;
        for (int round = 0; round < Rounds; ++round) {
            const auto stage = [&](int customer, int product) {
                db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, CUSTOMERID, ARTICLEID, "
                             "PAYMODEID, CURRENCYID, CHECKOK, IMPORTABLE, IMPORTED) VALUES "
                             "(?, ?, ?, ?, 1, 1, 3, 0, 0)"_s,
                             {++id, 500 + round, customer, product});
            };
            for (int line = 0; line < 4; ++line)
                stage(customerKey(round), productKey(round));
            stage(customerKey(round), 999);
            stage(customerKey(round), 999);
            stage(998, productKey(round));
            stage(998, productKey(round));
        }
        ImportData data(db());
        data.createPairing(PairingKind::PayMode, 1, u"Átutalás"_s, 1);
        data.createPairing(PairingKind::Currency, 1, u"Forint"_s, 1);
    }
    static int customerKey(int round) { return 100 + round; }
    static int productKey(int round) { return 200 + round; }

    // A workstation's pairing; refused when the other's rows stay locked until it commits.
    static Outcome pair(Connection &db, PairingKind kind, int key)
    {
        try {
            ImportData(db).createPairing(kind, key, u"Név"_s, 1);
            return Outcome::Done;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConflict()) << e.what();
            return Outcome::Refused;
        }
    }

    static int count(Connection &db, const QString &sql, const QVariantList &values = {})
    {
        return db.scalar(sql, values).toInt();
    }
    // The rows whose stored bits or mark differ from a check of every row.
    static int rowsOffTheCheck(Connection &db)
    {
        return count(db, u"SELECT COUNT(*) FROM (SELECT S.CHECKOK, S.IMPORTABLE, "
                         "IIF(EXISTS (SELECT 1 FROM VEVOSYNC P WHERE P.FOREIGNKEY = S.CUSTOMERID), "
                         "0, 1) + IIF(EXISTS (SELECT 1 FROM CIKKSYNC P WHERE P.FOREIGNKEY = "
                         "S.ARTICLEID), 0, 2) + IIF(EXISTS (SELECT 1 FROM FIZMODSYNC P WHERE "
                         "P.FOREIGNKEY = S.PAYMODEID), 0, 4) + IIF(EXISTS (SELECT 1 FROM "
                         "VALUTASYNC P WHERE P.FOREIGNKEY = S.CURRENCYID), 0, 8) AS BITS "
                         "FROM SZLAIMPORT S) WHERE CHECKOK <> BITS OR IMPORTABLE <> "
                         "IIF(BITS = 0, 1, 0)"_s);
    }
};

TEST_F(ImportPairingRaceTest, PairingsOfOverlappingRowsLeaveTheBitsOfAFullCheck)
{
    FirebirdServer server;
    db().close();
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams shared = server.serveInstallationCopy(params(), u"race.fdb"_s);
    const auto outcomes = WorkstationRace::race(
        shared, Rounds,
        [](Connection &conn, int round) {
            return pair(conn, PairingKind::Customer, customerKey(round));
        },
        [](Connection &conn, int round) {
            return pair(conn, PairingKind::Product, productKey(round));
        });

    Connection check;
    check.open(shared);
    EXPECT_EQ(rowsOffTheCheck(check), 0);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        // A refused pairing left nothing behind; made again, it is made.
        for (const auto &[kind, table, key] :
             {std::tuple{PairingKind::Customer, "VEVOSYNC", customerKey(round)},
              std::tuple{PairingKind::Product, "CIKKSYNC", productKey(round)}}) {
            const bool done =
                outcomes[kind == PairingKind::Customer ? 0 : 1][round] == Outcome::Done;
            EXPECT_EQ(count(check,
                            u"SELECT COUNT(*) FROM %1 WHERE FOREIGNKEY = ?"_s.arg(
                                QLatin1StringView(table)),
                            {key}),
                      done ? 1 : 0);
            if (!done) {
                EXPECT_TRUE(ImportData(check).createPairing(kind, key, u"Név"_s, 1));
            }
        }
    }
    EXPECT_EQ(rowsOffTheCheck(check), 0);
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAIMPORT WHERE CUSTOMERID < 998 AND "
                           "ARTICLEID < 998 AND CHECKOK = 0 AND IMPORTABLE = 1"_s),
              4 * Rounds);
}

} // namespace importpairingrace
