/*
 * Exercises the table locks that are kept as rows of LOCKTABLE, from the calls on single tables up
 * to LockHandler, which takes several tables together and waits for a holder. Each test starts on
 * a temporary database with user 1 logged in at DESK_A, so owner() gives anna-DESK_A. Locks of
 * other owners are planted straight into the table by insertLock. Results are read back through
 * locks() and through what the workstation's clock, dialogs and shell recorded. The login in SetUp
 * is needed, because LockHandler throws SilentAbort once the login mark in USERLIST does not name
 * this computer.
 */
#include "userstesting.h"

#include "foundation/shared/silentabort.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString AttemptsMessage = u"A művelet megszakadt, mert a sikertelen próbálkozások száma"
                                " meghaladta a beállított értéket..."_s;

class UserLocksTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A fatal failure in the base SetUp merely returns from that method, so it has to be
        // looked for here before the database is used.
        ASSERT_FALSE(HasFatalFailure());
        createUserTables(db());
        insertTestUsers(db());
        // The workstation opens a connection of its own to the same database. It comes after the
        // inserts because logIn reads the row of user 1 and then writes DESK_A into its LOGINTO.
        m_workstation = std::make_unique<Workstation>(database().params(), u"DESK_A"_s);
        m_workstation->logIn(1);
    }

    Workstation &desk() { return *m_workstation; }
    Users &users() { return m_workstation->users; }
    QString owner() const { return m_workstation->owner(); }

    // Goes past LockTable, so nothing adjusts the name here: pass the table in capitals, the form
    // in which LockTable stores it.
    void insertLock(const QString &table, const QString &owner, const QDateTime &time)
    {
        db().execute(u"INSERT INTO LOCKTABLE (TABLENAME, LOCKEDBY, LOCKTIME) VALUES (?, ?, ?)"_s,
                     {table, owner, time});
    }

    // "TABLE:owner" per row, in a stable order.
    QStringList locks()
    {
        QStringList rows;
        Cursor cursor = db().openCursor(
            u"SELECT TABLENAME, LOCKEDBY FROM LOCKTABLE ORDER BY TABLENAME, LOCKEDBY"_s);
        while (cursor.next())
            rows.append(cursor.toString(0) + u':' + cursor.toString(1));
        return rows;
    }

private:
    std::unique_ptr<Workstation> m_workstation;
};

// Some five hours before 14:07:09, the time the workstation's clock puts on new locks, so planted
// rows are the older ones.
const QDateTime Earlier(QDate(2024, 3, 5), QTime(9, 0, 0));

} // namespace

TEST_F(UserLocksTest, LockTableTakesAFreeTableAndReportsTheStateBefore)
{
    // The result describes the table before the call: Locked is false here because the table was
    // free, although the lock is now held.
    const TLockData before = users().LockTable(u"szlakif"_s, u"anna-DESK_A"_s);
    EXPECT_FALSE(before.Locked);
    EXPECT_EQ(locks(), QStringList{u"SZLAKIF:anna-DESK_A"_s});

    // The name is given in three spellings in this test, and each one meets the same row, SZLAKIF.
    const TLockData held = users().CheckLock(u"Szlakif"_s);
    EXPECT_TRUE(held.Locked);
    EXPECT_EQ(held.LockedBy, u"anna-DESK_A"_s);
    EXPECT_EQ(held.LockTime, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));

    // A refused request hands back the present holder and adds no second row.
    const TLockData taken = users().LockTable(u"SZLAKIF"_s, u"bela-DESK_B"_s);
    EXPECT_TRUE(taken.Locked);
    EXPECT_EQ(taken.LockedBy, u"anna-DESK_A"_s);
    EXPECT_EQ(locks(), QStringList{u"SZLAKIF:anna-DESK_A"_s});

    // Without a table or an owner nothing is taken, yet Locked is false as well. A false result
    // therefore proves a new lock only when both names were given.
    EXPECT_FALSE(users().LockTable(QString(), u"bela-DESK_B"_s).Locked);
    EXPECT_FALSE(users().LockTable(u"TAX"_s, QString()).Locked);
    EXPECT_EQ(locks().size(), 1);
}

TEST_F(UserLocksTest, EveryWorkstationAgreesWhichOfTwoRowsHoldsTheLock)
{
    // Two workstations that inserted at once: the earliest row wins, then the owner name.
    const QDateTime later = Earlier.addSecs(1);
    struct Row
    {
        QString first;
        QDateTime firstTime;
        QString second;
        QDateTime secondTime;
        QString holder;
    };
    // In the first case the times are equal, so anna wins by name although her row was inserted
    // second. In the second case her row is one second younger, so zoli wins in spite of the name
    // order.
    const Row rows[] = {
        {u"zoli-DESK_Z"_s, Earlier, u"anna-DESK_A"_s, Earlier, u"anna-DESK_A"_s},
        {u"anna-DESK_A"_s, later, u"zoli-DESK_Z"_s, Earlier, u"zoli-DESK_Z"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.holder.toStdString());
        // Rows left from the case before would compete for the same table.
        db().execute(u"DELETE FROM LOCKTABLE"_s);
        insertLock(u"TAX"_s, row.first, row.firstTime);
        insertLock(u"TAX"_s, row.second, row.secondTime);
        EXPECT_EQ(users().CheckLock(u"TAX"_s).LockedBy, row.holder);
    }
}

TEST_F(UserLocksTest, UnlockRemovesOnlyTheOwnersRowsUnlessForAll)
{
    insertLock(u"SZLAKIF"_s, u"anna-DESK_A"_s, Earlier);
    insertLock(u"SZLAKIF"_s, u"bela-DESK_B"_s, Earlier);
    insertLock(u"SZLAKIT"_s, u"anna-DESK_A"_s, Earlier);
    insertLock(u"PRODUCT"_s, u"anna-DESK_A"_s, Earlier);

    // The list is split and matched without regard to case. The row of bela on SZLAKIF stays, as
    // does anna's lock on PRODUCT, which was not named.
    users().UnlockTable(u"szlakif,SZLAKIT"_s, u"anna-DESK_A"_s, false);
    EXPECT_EQ(locks(), (QStringList{u"PRODUCT:anna-DESK_A"_s, u"SZLAKIF:bela-DESK_B"_s}));

    // With the last argument true the owner no longer counts: anna is passed, and the row of bela
    // goes.
    users().UnlockTable(u"SZLAKIF"_s, u"anna-DESK_A"_s, true);
    EXPECT_EQ(locks(), QStringList{u"PRODUCT:anna-DESK_A"_s});

    insertLock(u"TAX"_s, u"bela-DESK_B"_s, Earlier);
    // No table is named here, so the owner alone decides: PRODUCT of anna goes and TAX of bela
    // stays.
    users().DeleteAllUsersLock(u"anna-DESK_A"_s);
    EXPECT_EQ(locks(), QStringList{u"TAX:bela-DESK_B"_s});
}

TEST_F(UserLocksTest, LockHandlerTakesEveryNamedTable)
{
    // The blank and the small letters in the list must not matter; three rows in capitals come out
    // of it.
    EXPECT_TRUE(users().LockHandler(u"SZLAKIF,SZLAKIT, product"_s, owner()));
    EXPECT_EQ(locks(), (QStringList{u"PRODUCT:anna-DESK_A"_s, u"SZLAKIF:anna-DESK_A"_s,
                                    u"SZLAKIT:anna-DESK_A"_s}));
    EXPECT_EQ(desk().clock.sleeps, 0);
    EXPECT_TRUE(desk().dialogs.shown.isEmpty());
}

TEST_F(UserLocksTest, LockHandlerReturnsAtOnceForTheOwnersOwnLock)
{
    insertLock(u"TAX"_s, owner(), Earlier);
    // The owner's existing row counts as success and is not doubled.
    EXPECT_TRUE(users().LockHandler(u"TAX"_s, owner()));
    EXPECT_EQ(locks(), QStringList{u"TAX:anna-DESK_A"_s});
    EXPECT_EQ(desk().clock.sleeps, 0);
    EXPECT_TRUE(desk().dialogs.progressCaptions.isEmpty());
}

TEST_F(UserLocksTest, LockHandlerWithoutTablesTakesNothing)
{
    // A list without a usable name is answered with false, not with SilentAbort.
    EXPECT_FALSE(users().LockHandler(QString(), owner()));
    EXPECT_FALSE(users().LockHandler(u" , "_s, owner()));
    EXPECT_TRUE(locks().isEmpty());
}

TEST_F(UserLocksTest, LockHandlerGivesUpAfterThirtySecondsAndLeavesNoneOfItsLocks)
{
    // The table in the middle of the list is the one held, so a lock taken on either side of it
    // would show up as a leftover row.
    insertLock(u"SZLAKIT"_s, u"bela-DESK_B"_s, Earlier);
    EXPECT_THROW(users().LockHandler(u"SZLAKIF,SZLAKIT,PRODUCT"_s, owner()), SilentAbort);

    EXPECT_EQ(locks(), QStringList{u"SZLAKIT:bela-DESK_B"_s});
    // Each second waited is one sleep and one caption. The number in the caption counts down from
    // 30 and ends at 1.
    EXPECT_EQ(desk().clock.sleeps, Users::LockWaitSeconds);
    ASSERT_EQ(desk().dialogs.progressCaptions.size(), Users::LockWaitSeconds);
    EXPECT_EQ(desk().dialogs.progressCaptions.first(), u" (30) Várakozás > bela-DESK_B"_s);
    EXPECT_EQ(desk().dialogs.progressCaptions.last(), u" (1) Várakozás > bela-DESK_B"_s);
    EXPECT_EQ(desk().dialogs.texts(), QStringList{u"Time out!"_s});
}

TEST_F(UserLocksTest, LockHandlerGivesUpAfterFourAttemptsThatTakeNothing)
{
    // LOCKEDBY holds 128 characters: the row of this owner is refused every time.
    const QString longOwner = QString(129, u'x');
    EXPECT_THROW(users().LockHandler(u"TAX"_s, longOwner), SilentAbort);
    EXPECT_EQ(desk().dialogs.texts(), QStringList{AttemptsMessage});
    // A refused insert is tried again without sleeping; the seconds of waiting are for a table
    // that someone else holds.
    EXPECT_EQ(desk().clock.sleeps, 0);
    EXPECT_TRUE(locks().isEmpty());
}

TEST_F(UserLocksTest, VanishedLoginMarkForcesTheProgramOut)
{
    struct Row
    {
        QString loginTo;
        QString why;
    };
    const Row rows[] = {
        {QString(), u"logged out by the administrator"_s},
        {u"DESK_B"_s, u"logged in on another computer since"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why.toStdString());
        db().execute(u"UPDATE USERLIST SET LOGINTO = ? WHERE ID = 1"_s, {row.loginTo});
        // Dialogs and exit calls pile up in the workstation, so the second case would otherwise
        // also see those of the first.
        desk().dialogs.shown.clear();
        desk().shell.exitCalls.clear();

        EXPECT_THROW(users().LockHandler(u"TAX"_s, owner()), SilentAbort);
        // The shell here just records the exit call and the test runs on, so it is the exception
        // that ends LockHandler.
        EXPECT_EQ(desk().shell.exitCalls, QList<int>{2});
        EXPECT_EQ(desk().dialogs.texts(),
                  QStringList{u"Nem található érvényes belépés az adott felhasználóhoz ezen a"
                              " gépen ezért a program be fog záródni! Lehet, hogy a rendszergazda"
                              " kiléptette!"_s});
        EXPECT_TRUE(locks().isEmpty());
    }
}
