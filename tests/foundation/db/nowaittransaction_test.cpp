#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/lockwait.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The engine's "lock conflict on no wait transaction" (a metadata lock) and "update conflicts
// with concurrent update" (a row).
constexpr int LockConflict = 335544345;
constexpr int UpdateConflict = 335544336;

// A failure seen by the worker: its codes, or nothing when the work succeeded.
struct Outcome
{
    bool failed = false;
    int gdsCode = 0;
    QString message;
};

class NoWaitTransactionTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        db().execute(u"CREATE TABLE DOC (ID INTEGER NOT NULL PRIMARY KEY, NUMBER INTEGER)"_s);
        db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
        m_other = openSecondConnection();
    }

    Connection &other() { return *m_other; }

    // Runs the work of the second workstation on a thread of its own and expects it to end at
    // once. Should it wait on a lock instead, the holder is released so the test can finish.
    Outcome runPromptly(const std::function<void()> &work, const std::function<void()> &release)
    {
        auto done = std::async(std::launch::async, [&]() -> Outcome {
            try {
                work();
                return {};
            } catch (const DbError &e) {
                return {true, e.gdsCode(), e.message()};
            }
        });
        if (done.wait_for(10s) == std::future_status::timeout) {
            ADD_FAILURE() << "the second workstation waited on the lock";
            release();
        }
        return done.get();
    }

private:
    std::unique_ptr<Connection> m_other;
};

TEST_F(NoWaitTransactionTest, RowHeldByAnotherTransactionFailsAtOnce)
{
    std::optional<TransactionScope> holder(std::in_place, db());
    db().execute(u"UPDATE DOC SET NUMBER = 11 WHERE ID = 1"_s);

    const Outcome outcome = runPromptly(
        [&] {
            TransactionScope tx(other(), LockResolution::NoWait);
            other().execute(u"UPDATE DOC SET NUMBER = 12 WHERE ID = 1"_s);
            tx.commit();
        },
        [&] { holder->rollback(); });

    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.gdsCode, UpdateConflict) << outcome.message.toStdString();
    EXPECT_FALSE(other().inTransaction());
    holder->commit();
    EXPECT_EQ(other().scalar(u"SELECT NUMBER FROM DOC"_s), QVariant(11));
    // Once the lock is gone the same work goes through.
    {
        TransactionScope tx(other(), LockResolution::NoWait);
        other().execute(u"UPDATE DOC SET NUMBER = 12 WHERE ID = 1"_s);
        tx.commit();
    }
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM DOC"_s), QVariant(12));
}

TEST_F(NoWaitTransactionTest, NestedScopeTakesTheOutermostScopesLockResolution)
{
    std::optional<TransactionScope> holder(std::in_place, db());
    db().execute(u"UPDATE DOC SET NUMBER = 11 WHERE ID = 1"_s);

    const Outcome outcome = runPromptly(
        [&] {
            TransactionScope outer(other(), LockResolution::NoWait);
            TransactionScope inner(other()); // would wait on its own
            other().execute(u"UPDATE DOC SET NUMBER = 12 WHERE ID = 1"_s);
            inner.commit();
            outer.commit();
        },
        [&] { holder->rollback(); });

    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.gdsCode, UpdateConflict) << outcome.message.toStdString();
}

// A scope with a lock time-out waits for a held row: it gets the row when the holder ends within
// the time-out (reading what the holder committed), and fails once the time-out has run out.
// The engine counts the time-out in whole seconds from its last tick: 2 s waits 1-2 s.
TEST_F(NoWaitTransactionTest, LockTimeoutWaitsForTheRowAndGivesUpWhenItRunsOut)
{
    std::optional<TransactionScope> holder(std::in_place, db());
    db().execute(u"UPDATE DOC SET NUMBER = 11 WHERE ID = 1"_s);
    const auto lockRow = [&](std::chrono::seconds lockTimeout) {
        TransactionScope tx(other(), lockTimeout);
        Cursor row = other().openCursor(u"SELECT NUMBER FROM DOC WHERE ID = 1 WITH LOCK"_s);
        row.next();
        const qint64 number = row.toInt(0);
        row.close();
        tx.commit();
        return number;
    };

    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = runPromptly([&] { lockRow(2s); }, [&] { holder->rollback(); });
    EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.gdsCode, UpdateConflict) << outcome.message.toStdString();
    EXPECT_FALSE(other().inTransaction());

    // Released while the other waits, it gets the row.
    auto waited = std::async(std::launch::async, lockRow, 60s);
    EXPECT_TRUE(LockWait::othersRun(db().params(), {u"FROM DOC"_s, u"WITH LOCK"_s},
                                    {LockWait::attachmentId(db())}));
    holder->commit();
    EXPECT_EQ(waited.get(), 11);
}

TEST_F(NoWaitTransactionTest, ViewInUseElsewhereCannotBeDroppedAndStaysUsable)
{
    db().execute(u"CREATE VIEW DOCVIEW AS SELECT ID, NUMBER FROM DOC"_s);
    std::optional<Cursor> reading(other().openCursor(u"SELECT NUMBER FROM DOCVIEW"_s));

    const Outcome outcome = runPromptly(
        [&] {
            TransactionScope tx(db(), LockResolution::NoWait);
            db().execute(u"DROP VIEW DOCVIEW"_s);
            tx.commit();
        },
        [&] { reading.reset(); });

    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.gdsCode, LockConflict) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(u"DOCVIEW"_s)) << outcome.message.toStdString();
    ASSERT_TRUE(reading);
    ASSERT_TRUE(reading->next());
    EXPECT_EQ(reading->toInt(0), 10);
    // The refused drop left nothing behind on the connection that tried it.
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM DOCVIEW"_s), QVariant(10));
}

// An attachment that has read the view keeps it until it ends, even with no statement open, and
// a drop that does not wait is refused meanwhile.
TEST_F(NoWaitTransactionTest, ViewReadEarlierElsewhereIsHeldUntilThatConnectionEnds)
{
    db().execute(u"CREATE VIEW DOCVIEW AS SELECT ID, NUMBER FROM DOC"_s);
    EXPECT_EQ(other().scalar(u"SELECT NUMBER FROM DOCVIEW"_s), QVariant(10));
    const auto dropView = [&] {
        TransactionScope tx(db(), LockResolution::NoWait);
        db().execute(u"DROP VIEW DOCVIEW"_s);
        tx.commit();
    };

    EXPECT_THROW(dropView(), DbError);
    other().close();
    dropView();
    EXPECT_THROW(db().scalar(u"SELECT NUMBER FROM DOCVIEW"_s), DbError);
}

} // namespace
