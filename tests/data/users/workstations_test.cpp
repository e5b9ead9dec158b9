// Two workstations on one database, once as two attachments of the embedded engine and once both
// through a Firebird server on 127.0.0.1 (the server holds the file, so a third program cannot
// open it embedded meanwhile).

#include "userstesting.h"

#include "foundation/db/serverwatch.h"
#include "foundation/shared/silentabort.h"
#include "tests/support/cuttablelink.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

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

// The administrator logged in by two programs at once (two computers, or two program folders):
// closing one leaves the mark of the other, which goes on working; closing the last clears it.
void closingOneOfTwoLoginsKeepsTheOthersMark(const ConnectionParams &params)
{
    Workstation first(params, u"DESK_A"_s);
    first.logIn(0);
    auto second = std::make_unique<Workstation>(params, u"DESK_A"_s);
    second->logIn(0);

    second->users.LogoutUser(0);
    second.reset();

    EXPECT_EQ(first.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=0"_s).toString(),
              u"DESK_A"_s);
    EXPECT_TRUE(first.users.LockHandler(u"CUSTOMER"_s, first.owner()));
    EXPECT_TRUE(first.shell.exitCalls.isEmpty());

    first.users.LogoutUser(0);
    EXPECT_EQ(first.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=0"_s).toString(), QString());
}

int loginAnswer(Workstation &workstation, QString &where)
{
    TLoginedUserData account;
    return workstation.users.CheckLogin(u"anna"_s, u"alma"_s, account, where);
}

QStringList userLog(Connection &db, int userId)
{
    QStringList texts;
    Cursor cursor = db.openCursor(u"SELECT LOGTEXT FROM USERLOG WHERE USERID=? ORDER BY LOGDATE, LOGTEXT"_s,
                                  {userId});
    while (cursor.next())
        texts.append(cursor.toString(0));
    return texts;
}

// Anna's program is gone (ended by end(), which closes or kills it): her mark on DESK_A is
// stale, so she logs in on DESK_B, and her log says why.
void aGoneProgramsUserLogsInAgain(const ConnectionParams &params,
                                  const std::function<void()> &annaLoggedInOnDeskA,
                                  const std::function<void()> &end)
{
    annaLoggedInOnDeskA();
    Workstation brien(params, u"DESK_B"_s);
    QString where;
    EXPECT_EQ(loginAnswer(brien, where), Users::LoggedInElsewhere);
    EXPECT_EQ(where, u"DESK_A"_s);

    end();

    EXPECT_EQ(loginAnswer(brien, where), Users::Accepted);
    EXPECT_TRUE(where.isEmpty());
    EXPECT_EQ(brien.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=1"_s).toString(), QString());
    const QStringList log = userLog(brien.db, 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"DESK_A"_s)) << log[0].toStdString();

    // Logged in on DESK_B now: that mark is live and refuses a third computer.
    brien.users.LoginUser(1);
    Workstation third(params, u"DESK_C"_s);
    EXPECT_EQ(loginAnswer(third, where), Users::LoggedInElsewhere);
    EXPECT_EQ(where, u"DESK_B"_s);
}

const char KillEnvironment[] = "LEDGORA_LOGIN_KILL_TASK";

// Waits, letting time pass, until the condition holds or the generous limit runs out.
bool eventually(const std::function<bool()> &condition,
                std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

int attachmentsWith(Connection &db, const QString &variable)
{
    return db.scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS A JOIN MON$CONTEXT_VARIABLES V"
                     " ON V.MON$ATTACHMENT_ID=A.MON$ATTACHMENT_ID WHERE V.MON$VARIABLE_NAME=?"_s,
                     {variable})
        .toInt();
}

// The program as it runs on a workstation: logged in, with the server watch that proves it lives.
struct WatchedWorkstation
{
    WatchedWorkstation(const ConnectionParams &params, const QString &computer, int userId)
        : station(params, computer)
    {
        station.logIn(userId);
        const auto prove = station.users.LivenessProof();
        watch = std::make_unique<ServerWatch>(
            params, station.db.cutter(),
            ServerWatch::Timing{std::chrono::milliseconds(100), std::chrono::milliseconds(4000)},
            std::function<void()>(), [this, prove](Connection &attachment) {
                prove(attachment);
                ++proofs;
            });
    }

    Workstation station;
    std::atomic<int> proofs = 0;
    std::unique_ptr<ServerWatch> watch;
};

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

TEST_F(EmbeddedWorkstationsTest, ClosingOneOfTwoLoginsKeepsTheOthersMark)
{
    closingOneOfTwoLoginsKeepsTheOthersMark(database().params());
}

TEST_F(EmbeddedWorkstationsTest, AClosedProgramsUserLogsInAgain)
{
    std::unique_ptr<Workstation> anna;
    aGoneProgramsUserLogsInAgain(
        database().params(),
        [&] {
            anna = std::make_unique<Workstation>(database().params(), u"DESK_A"_s);
            anna->logIn(1);
        },
        [&] { anna.reset(); });
}

// The child: logs Anna in on DESK_A, then kills itself.
TEST(LoginKilledChild, LogsInAndKillsItself)
{
    const QStringList task = killedChildTask(KillEnvironment);
    if (task.size() != 3)
        GTEST_SKIP() << "runs only as the child of ServerWorkstationsTest";
    ConnectionParams params;
    params.database = task[0];
    params.user = task[1];
    params.password = task[2];
    Workstation anna(params, u"DESK_A"_s);
    anna.logIn(1);
    ::kill(::getpid(), SIGKILL);
}

TEST_F(ServerWorkstationsTest, AClosedProgramsUserLogsInAgain)
{
    std::unique_ptr<Workstation> anna;
    aGoneProgramsUserLogsInAgain(
        m_params,
        [&] {
            anna = std::make_unique<Workstation>(m_params, u"DESK_A"_s);
            anna->logIn(1);
        },
        [&] { anna.reset(); });
}

TEST_F(ServerWorkstationsTest, AKilledProgramsUserLogsInAgain)
{
    const KilledChildRun run =
        runKilledChild(KillEnvironment, {m_params.database, m_params.user, m_params.password},
                       u"LoginKilledChild.*"_s);
    ASSERT_TRUE(run.finished) << run.error.toStdString();
    EXPECT_EQ(run.exitStatus, QProcess::CrashExit) << run.output.toStdString();

    Workstation brien(m_params, u"DESK_B"_s);
    ASSERT_EQ(brien.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=1"_s).toString(),
              u"DESK_A"_s);
    // The server drops the killed program's attachment when it sees its connection close,
    // which it does on its own thread: wait until the monitoring tables no longer list it.
    const QString alive = u"SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                          "MON$VARIABLE_NAME='LEDGORA_LOGIN'"_s;
    for (int wait = 0; wait < 600 && brien.db.scalar(alive).toInt() > 0; ++wait)
        ::usleep(100 * 1000);
    ASSERT_EQ(brien.db.scalar(alive).toInt(), 0);

    QString where;
    EXPECT_EQ(loginAnswer(brien, where), Users::Accepted);
    const QStringList log = userLog(brien.db, 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"DESK_A"_s)) << log[0].toStdString();
}

// Anna's program ends while the network between it and the server is cut: its goodbye never
// reaches the server, which goes on listing its attachments (until the system's keep-alive gives
// up, hours later). Her mark stays live while her program's last proof is recent; once it is
// older than the limit the program is gone: she logs in on DESK_B, and the gone program's
// attachments are ended.
TEST_F(ServerWorkstationsTest, AProgramEndedDuringANetworkCutDoesNotLockItsUserOut)
{
    CuttableLink link(server().port());
    ConnectionParams throughLink = m_params;
    throughLink.database.replace(u"/%1:"_s.arg(server().port()), u"/%1:"_s.arg(link.port()));
    auto anna = std::make_unique<WatchedWorkstation>(throughLink, u"DESK_A"_s, 1);
    ASSERT_TRUE(eventually([&] { return anna->proofs > 0; }));
    Workstation brien(m_params, u"DESK_B"_s);
    ASSERT_EQ(attachmentsWith(brien.db, u"LEDGORA_LOGIN"_s), 1);

    link.cut();
    // The watch finds the server silent and cuts the program's attachment off, which lets the
    // program close at once; the server hears of neither.
    ASSERT_TRUE(eventually([&] { return anna->watch->silent(); }));
    anna.reset();
    EXPECT_EQ(attachmentsWith(brien.db, u"LEDGORA_LOGIN"_s), 1);
    EXPECT_EQ(attachmentsWith(brien.db, u"LEDGORA_ALIVE"_s), 2); // the login's and the watch's

    // Her program proved itself moments ago: it may only be behind a short cut.
    QString where;
    EXPECT_EQ(loginAnswer(brien, where), Users::LoggedInElsewhere);
    EXPECT_EQ(where, u"DESK_A"_s);

    // Past the limit it is gone (a short one here, so that the test need not wait half a minute).
    brien.users.setLivenessLimit(std::chrono::seconds(1));
    ASSERT_TRUE(eventually([&] { return loginAnswer(brien, where) == Users::Accepted; }));
    EXPECT_TRUE(where.isEmpty());
    EXPECT_EQ(brien.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=1"_s).toString(), QString());
    const QStringList log = userLog(brien.db, 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"DESK_A"_s)) << log[0].toStdString();
    EXPECT_TRUE(eventually([&] {
        return attachmentsWith(brien.db, u"LEDGORA_LOGIN"_s) +
                   attachmentsWith(brien.db, u"LEDGORA_ALIVE"_s) ==
               0;
    })) << "the gone program's attachments are still listed";
}

// A live program proves itself all the time: its mark is never taken over, however long ago it
// logged in.
TEST_F(ServerWorkstationsTest, ALiveProgramsMarkOutlivesTheLimit)
{
    WatchedWorkstation anna(m_params, u"DESK_A"_s, 1);
    Workstation brien(m_params, u"DESK_B"_s);
    brien.users.setLivenessLimit(std::chrono::seconds(3));
    // Longer than the limit since the login's own proof, by the server's clock.
    const QString serverSeconds =
        u"SELECT DATEDIFF(SECOND FROM CAST('2000-01-01' AS TIMESTAMP) TO CURRENT_TIMESTAMP)"
        " FROM RDB$DATABASE"_s;
    const qint64 loggedIn = brien.db.scalar(serverSeconds).toLongLong();
    ASSERT_TRUE(eventually(
        [&] { return brien.db.scalar(serverSeconds).toLongLong() >= loggedIn + 5; }));

    // Asked right after a proof, which a loaded machine may hold back, but not for seconds.
    const int proofs = anna.proofs;
    ASSERT_TRUE(eventually([&] { return anna.proofs > proofs; }));
    QString where;
    EXPECT_EQ(loginAnswer(brien, where), Users::LoggedInElsewhere);
    EXPECT_EQ(where, u"DESK_A"_s);
    EXPECT_EQ(attachmentsWith(brien.db, u"LEDGORA_LOGIN"_s), 1);
    // After the network was back, her program finds its login still its own.
    EXPECT_FALSE(anna.station.users.LoginTakenElsewhere(1).has_value());
}

TEST_F(ServerWorkstationsTest, SecondWorkstationWaitsForTheLockAndGetsItAfterRelease)
{
    secondWorkstationWaitsForTheLockAndGetsItAfterRelease(m_params);
}

TEST_F(ServerWorkstationsTest, WorkstationWhoseLoginMarkVanishedIsForcedOut)
{
    workstationWhoseLoginMarkVanishedIsForcedOut(m_params);
}

TEST_F(ServerWorkstationsTest, ClosingOneOfTwoLoginsKeepsTheOthersMark)
{
    closingOneOfTwoLoginsKeepsTheOthersMark(m_params);
}
