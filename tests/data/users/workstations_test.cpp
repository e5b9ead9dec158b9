// Two workstations on one database, once as two attachments of the embedded engine and once both
// through a Firebird server on 127.0.0.1 (the server holds the file, so a third program cannot
// open it embedded meanwhile).

#include "userstesting.h"

#include "foundation/shared/silentabort.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void prepareDatabase(const ConnectionParams &params)
{
    Connection db;
    db.open(params);
    createUserTables(db);
    insertTestUsers(db);
}

QStringList lockRows(Connection &db)
{
    QStringList rows;
    Cursor cursor =
        db.openCursor(u"SELECT TABLENAME, LOCKEDBY FROM LOCKTABLE ORDER BY TABLENAME, LOCKEDBY"_s);
    while (cursor.next())
        rows.append(cursor.toString(0) + u':' + cursor.toString(1));
    return rows;
}

void secondWorkstationWaitsForTheLockAndGetsItAfterRelease(const ConnectionParams &params)
{
    Workstation anna(params, u"DESK_A"_s);
    anna.logIn(1);
    Workstation brien(params, u"DESK_B"_s);
    brien.logIn(2);
    ASSERT_TRUE(anna.users.LockHandler(u"SZLAKIF,SZLAKIT"_s, anna.owner()));

    // Anna closes her invoice while O'Brien waits on his third second.
    brien.clock.onSleep = [&](int sleepNumber) {
        if (sleepNumber == 3)
            anna.users.UnlockTable(u"SZLAKIF,SZLAKIT"_s, anna.owner(), false);
    };
    EXPECT_TRUE(brien.users.LockHandler(u"SZLAKIF,SZLAKIT"_s, brien.owner()));

    EXPECT_EQ(brien.clock.sleeps, 3);
    EXPECT_EQ(brien.dialogs.progressCaptions,
              (QStringList{u" (30) Várakozás > anna-DESK_A"_s, u" (29) Várakozás > anna-DESK_A"_s,
                           u" (28) Várakozás > anna-DESK_A"_s}));
    EXPECT_TRUE(brien.dialogs.shown.isEmpty());
    EXPECT_EQ(lockRows(anna.db),
              (QStringList{u"SZLAKIF:O'Brien-DESK_B"_s, u"SZLAKIT:O'Brien-DESK_B"_s}));

    // Now Anna waits in turn, and gives up when O'Brien holds on.
    EXPECT_THROW(anna.users.LockHandler(u"SZLAKIT"_s, anna.owner()), SilentAbort);
    EXPECT_EQ(anna.clock.sleeps, Users::LockWaitSeconds);
    EXPECT_EQ(anna.dialogs.texts(), QStringList{u"Time out!"_s});
    EXPECT_EQ(lockRows(brien.db).size(), 2);
}

void workstationWhoseLoginMarkVanishedIsForcedOut(const ConnectionParams &params)
{
    Workstation admin(params, u"SERVER"_s);
    admin.logIn(0);
    Workstation anna(params, u"DESK_A"_s);
    anna.logIn(1);
    ASSERT_TRUE(anna.users.LockHandler(u"CUSTOMER"_s, anna.owner()));

    admin.users.LogoutUser(1); // the administration page logs Anna out
    EXPECT_THROW(anna.users.LockHandler(u"PRODUCT"_s, anna.owner()), SilentAbort);
    EXPECT_EQ(anna.shell.exitCalls, QList<int>{2});
    EXPECT_EQ(anna.dialogs.texts().size(), 1);
    EXPECT_EQ(lockRows(admin.db), QStringList{u"CUSTOMER:anna-DESK_A"_s});
}

class EmbeddedWorkstationsTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        prepareDatabase(database().params());
    }
};

class ServerWorkstationsTest : public FirebirdServerTest
{
protected:
    void SetUp() override
    {
        FirebirdServerTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_params = server().createDatabase(u"users"_s);
        prepareDatabase(m_params);
    }

    ConnectionParams m_params;
};

} // namespace

TEST_F(EmbeddedWorkstationsTest, SecondWorkstationWaitsForTheLockAndGetsItAfterRelease)
{
    secondWorkstationWaitsForTheLockAndGetsItAfterRelease(database().params());
}

TEST_F(EmbeddedWorkstationsTest, WorkstationWhoseLoginMarkVanishedIsForcedOut)
{
    workstationWhoseLoginMarkVanishedIsForcedOut(database().params());
}

TEST_F(ServerWorkstationsTest, SecondWorkstationWaitsForTheLockAndGetsItAfterRelease)
{
    secondWorkstationWaitsForTheLockAndGetsItAfterRelease(m_params);
}

TEST_F(ServerWorkstationsTest, WorkstationWhoseLoginMarkVanishedIsForcedOut)
{
    workstationWhoseLoginMarkVanishedIsForcedOut(m_params);
}
