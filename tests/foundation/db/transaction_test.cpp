/*
 * Checks when work done through a Connection becomes lasting, when it vanishes and who can see it
 * meanwhile. Statements outside a TransactionScope commit by themselves; inside one they wait for
 * the outermost commit(), and leaving the scope without it rolls them back. The fixture keeps a
 * second connection whose counts show what is really committed, while db() also sees its own
 * unfinished work. Many tests therefore ask both sides, or ask the second one before and after the
 * commit.
 */
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Gives each test an empty DOC table and a second connection to the same database. The primary key
// on ID lets a test provoke an error with a duplicate.
class TransactionTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        db().execute(u"CREATE TABLE DOC (ID INTEGER NOT NULL PRIMARY KEY, NUMBER INTEGER)"_s);
        m_other = openSecondConnection();
    }

    // Counted by the second connection: what another workstation would see.
    int rowsSeenByOthers() { return m_other->scalar(u"SELECT COUNT(*) FROM DOC"_s).toInt(); }
    Connection &other() { return *m_other; }

private:
    // Lives as long as the fixture object, which GoogleTest destroys after TearDown().
    std::unique_ptr<Connection> m_other;
};

} // namespace

TEST_F(TransactionTest, EveryStatementIsCommittedAtOnce)
{
    db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
    EXPECT_EQ(rowsSeenByOthers(), 1);
    db().execute(u"UPDATE DOC SET NUMBER = 11"_s);
    EXPECT_EQ(other().scalar(u"SELECT NUMBER FROM DOC"_s), QVariant(11));
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(TransactionTest, ReadCommittedSeesWhatOthersCommitWhileACursorIsOpen)
{
    db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
    // Left open on purpose: the read below must see the second row although this cursor began
    // before it was committed.
    Cursor cursor = db().openCursor(u"SELECT ID FROM DOC"_s);
    ASSERT_TRUE(cursor.next());
    other().execute(u"INSERT INTO DOC VALUES (2, 20)"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM DOC"_s), QVariant(2));
}

TEST_F(TransactionTest, CommittedScopeKeepsEveryStep)
{
    {
        TransactionScope tx(db());
        db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
        db().execute(u"INSERT INTO DOC VALUES (2, 20)"_s);
        EXPECT_TRUE(db().inTransaction());
        // The scope sees its own work; nobody else does yet.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM DOC"_s), QVariant(2));
        // Has to be asked before commit(); afterwards the two rows would be visible to everyone.
        EXPECT_EQ(rowsSeenByOthers(), 0);
        tx.commit();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rowsSeenByOthers(), 2);
}

TEST_F(TransactionTest, ScopeLeftByAnErrorLeavesNothingBehind)
{
    // In a lambda so that the exception leaves the scope the way it would leave a real function.
    // Locals are destroyed in reverse order: the cursor, then the prepared statement, and tx last,
    // so the rollback comes when both are gone.
    const auto closeDocument = [&] {
        TransactionScope tx(db());
        db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
        Statement insert = db().prepare(u"INSERT INTO DOC VALUES (?, ?)"_s);
        insert.execute({2, 20});
        Cursor cursor = db().openCursor(u"SELECT ID FROM DOC"_s);
        cursor.next();
        db().execute(u"INSERT INTO DOC VALUES (1, 30)"_s); // duplicate key: throws
        tx.commit();
    };
    EXPECT_THROW(closeDocument(), DbError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rowsSeenByOthers(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM DOC"_s), QVariant(0));
}

TEST_F(TransactionTest, ScopeRolledBackByAnyExceptionLeavesNothingBehind)
{
    const auto printDocument = [&] {
        TransactionScope tx(db());
        db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
        // Not a database error: the rollback must come from leaving the scope, whatever was
        // thrown.
        throw std::runtime_error("printer out of paper");
    };
    EXPECT_THROW(printDocument(), std::runtime_error);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM DOC"_s), QVariant(0));
}

TEST_F(TransactionTest, NestedScopesCommitOnlyWithTheOutermost)
{
    {
        TransactionScope outer(db());
        db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
        {
            TransactionScope inner(db());
            db().execute(u"INSERT INTO DOC VALUES (2, 20)"_s);
            inner.commit();
        }
        EXPECT_TRUE(db().inTransaction());
        EXPECT_EQ(rowsSeenByOthers(), 0); // the inner commit saved nothing yet
        outer.commit();
    }
    EXPECT_EQ(rowsSeenByOthers(), 2);

    {
        // Here the inner scope commits and the outer one does not, so rows 3 and 4 both go and the
        // count stays at 2.
        TransactionScope outer(db());
        db().execute(u"INSERT INTO DOC VALUES (3, 30)"_s);
        TransactionScope inner(db());
        db().execute(u"INSERT INTO DOC VALUES (4, 40)"_s);
        inner.commit();
    } // the outer one is dropped: the inner one's work goes too
    EXPECT_EQ(rowsSeenByOthers(), 2);
}

TEST_F(TransactionTest, InnerRollbackStopsTheOuterCommit)
{
    TransactionScope outer(db());
    db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
    {
        // Left without commit(), which counts as a rollback and dooms the outer scope as well.
        TransactionScope inner(db());
        db().execute(u"INSERT INTO DOC VALUES (2, 20)"_s);
    }
    // The commit must throw, or the caller would believe that row 1 was saved.
    EXPECT_THROW(outer.commit(), DbError);
    // The outer object still exists, but its transaction is already over, so the next INSERT
    // commits on its own.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rowsSeenByOthers(), 0);
    // The connection goes on normally afterwards.
    db().execute(u"INSERT INTO DOC VALUES (3, 30)"_s);
    EXPECT_EQ(rowsSeenByOthers(), 1);
}

TEST_F(TransactionTest, CursorOfAScopeEndsWithIt)
{
    db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
    db().execute(u"INSERT INTO DOC VALUES (2, 20)"_s);
    // Declared outside the scope and filled inside it, so that the cursor outlives its
    // transaction.
    std::optional<Cursor> cursor;
    {
        TransactionScope tx(db());
        cursor.emplace(db().openCursor(u"SELECT ID FROM DOC ORDER BY ID"_s));
        ASSERT_TRUE(cursor->next());
        tx.commit();
    }
    // Row 2 was never fetched, yet next() reports the end and does not throw.
    EXPECT_FALSE(cursor->next());
}

TEST_F(TransactionTest, FailingStatementOutsideAScopeLeavesNothing)
{
    db().execute(u"CREATE EXCEPTION STOPPED 'stopped'"_s);
    // The block inserts a row before it raises the exception; the row must go with the failed
    // statement.
    EXPECT_THROW(db().execute(u"EXECUTE BLOCK AS BEGIN"
                              " INSERT INTO DOC VALUES (1, 10);"
                              " EXCEPTION STOPPED; END"_s),
                 DbError);
    EXPECT_EQ(rowsSeenByOthers(), 0);
}

TEST_F(TransactionTest, ChangeRefusedAtCommitIsAnError)
{
    db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
    db().execute(u"INSERT INTO DOC VALUES (2, 10)"_s);
    // Checked only when the transaction commits.
    try {
        db().execute(u"CREATE UNIQUE INDEX DOC_NUMBER ON DOC (NUMBER)"_s);
        FAIL() << "a unique index over duplicates was accepted";
    } catch (const DbError &e) {
        // -803 is the engine's code for a duplicate value in a unique index; both rows have NUMBER
        // 10.
        EXPECT_EQ(e.sqlCode(), -803);
    }
    // A failed commit must not leave a transaction behind. The next INSERT commits as usual, which
    // makes three rows.
    EXPECT_FALSE(db().inTransaction());
    db().execute(u"INSERT INTO DOC VALUES (3, 30)"_s);
    EXPECT_EQ(rowsSeenByOthers(), 3);
}

TEST_F(TransactionTest, UpdateOfARowAnotherTransactionChangedWaitsThenFails)
{
    db().execute(u"INSERT INTO DOC VALUES (1, 10)"_s);
    TransactionScope tx(db());
    db().execute(u"UPDATE DOC SET NUMBER = 11 WHERE ID = 1"_s);

    // The second workstation waits on the row until the first one commits.
    auto conflicting = std::async(std::launch::async, [&]() -> std::pair<int, int> {
        // The error is turned into a pair of codes for the main thread to check; {0, 0} would mean
        // that the update went through.
        try {
            other().execute(u"UPDATE DOC SET NUMBER = 12 WHERE ID = 1"_s);
            return {0, 0};
        } catch (const DbError &e) {
            return {e.gdsCode(), e.sqlCode()};
        }
    });
    // Still waiting after 300 ms, so the update is blocked and has not failed at once.
    EXPECT_EQ(conflicting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Must come before get(): the other update waits for this commit, and get() waits for that
    // update.
    tx.commit();
    const auto [gdsCode, sqlCode] = conflicting.get();
    EXPECT_EQ(gdsCode, 335544336); // deadlock / update conflict
    EXPECT_EQ(sqlCode, -913);
    // The first update stands; the one that waited changed nothing.
    EXPECT_EQ(other().scalar(u"SELECT NUMBER FROM DOC"_s), QVariant(11));
}
