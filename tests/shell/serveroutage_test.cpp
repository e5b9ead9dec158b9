// The main window over a database server that stops and starts again: the user is told in
// words, the work on screen stays, the program attaches again without a restart, and it ends
// on a window close or a signal however the server is.

#include "shelltesting.h"

#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/slotguard.h"
#include "data/users/passwordhash.h"
#include "data/users/users.h"
#include "tests/data/users/userstesting.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/unansweringport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

const QString Unreachable = u"Az adatbázis-szerver nem érhető el"_s;
const QString UnreachableCaptionWords = u"nem érhető el"_s;
const QString ActionRefusedWords =
    u"Az adatbázis-szerver most nem érhető el, ezért ez a művelet nem történt meg."_s;

class ServerOutageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        if (const QString reason = FirebirdServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
        {
            Connection owner;
            owner.open(params());
            // A draft this workstation was writing when the server went.
            owner.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VEVONEV, VALUTAID, "
                          "ALAPVALUTAID) VALUES (77, 0, 'Első Kft.', 1, 1)"_s);
        }
        m_remote = serveToWorkstation(m_server);
    }

    TMainForm &started(const std::function<bool(TMainForm &)> &login = &loginAsAdministrator)
    {
        LedgoraApplication &app = application([login](TMainForm &mainForm) {
            // The server's watch asks often, and gives a server that hangs time enough that a
            // busy machine cannot pass for one.
            mainForm.serverPingIntervalMs = 250;
            mainForm.serverAnswerLimitMs = AnswerLimitMs;
            return login(mainForm);
        });
        app.start();
        TMainForm &mainForm = *app.MainForm();
        // The test makes the attempts itself.
        mainForm.reattachIntervalMs = 3600 * 1000;
        return mainForm;
    }

    static constexpr int AnswerLimitMs = 12000;

    // Lets the program run (its timers, its watch's reports) until the condition holds; false
    // when a generous time passed without it.
    static bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 120 * 1000);
    }

    // Started, then the server went and an action told the user so.
    TMainForm &startedThenServerLost()
    {
        TMainForm &mainForm = started();
        m_server.kill();
        act(mainForm, [&] {
            m_application->DataForm()->DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s);
        });
        EXPECT_TRUE(mainForm.DatabaseServerUnreachable());
        m_dialogs.shown.clear();
        return mainForm;
    }

    // What the user does, through the guard every action of the window runs in.
    void act(TMainForm &mainForm, const std::function<void()> &work)
    {
        runGuarded(&mainForm, work);
    }

    int shownWith(const QString &words) const
    {
        int count = 0;
        for (const QString &text : m_dialogs.texts())
            count += text.contains(words) ? 1 : 0;
        return count;
    }

    void TearDown() override
    {
        // A program that ended asked the application to quit, which makes every later modal loop
        // return at once; a short run of the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        ShellTest::TearDown();
    }

    FirebirdServer m_server;
    ConnectionParams m_remote;
};

} // namespace

TEST_F(ServerOutageTest, ARestartedServerIsSaidInWordsAndTheWorkGoesOnWithoutARestart)
{
    TMainForm &mainForm = started();
    TDataForm &data = *m_application->DataForm();
    Connection other; // the second workstation
    other.open(m_remote);
    DataSet &draft = data.SzlakifT_TMP;
    if (!draft.isActive())
        draft.open();
    ASSERT_EQ(draft.fieldByName(u"ID"_s).asInteger(), 77);
    draft.edit();
    draft.fieldByName(u"VEVONEV"_s).setValue(u"Második Kft."_s);
    m_dialogs.shown.clear();

    m_server.kill();

    // Saving fails: the user reads why in words, once, and the draft stays as typed.
    act(mainForm, [&] { draft.post(); });
    act(mainForm, [&] { data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s); });
    EXPECT_EQ(shownWith(Unreachable), 1) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(shownWith(u"tamogatas"_s), 0);
    EXPECT_TRUE(mainForm.DatabaseServerUnreachable());
    EXPECT_TRUE(mainForm.windowTitle().contains(u"nem érhető el"_s));
    EXPECT_EQ(draft.fieldByName(u"VEVONEV"_s).asString(), u"Második Kft."_s);
    EXPECT_EQ(draft.pendingCount(), 1); // saved in the window, not yet in the database
    // The other workstation is told the same by its connection.
    try {
        other.scalar(u"SELECT COUNT(*) FROM USERLIST"_s);
        ADD_FAILURE() << "the other workstation reached a stopped server";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
    }

    // An attempt while the server is still away changes nothing.
    mainForm.ReattachDatabase();
    EXPECT_TRUE(mainForm.DatabaseServerUnreachable());

    ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
    mainForm.ReattachDatabase();
    other.reattach();

    EXPECT_FALSE(mainForm.DatabaseServerUnreachable());
    EXPECT_FALSE(mainForm.windowTitle().contains(u"nem érhető el"_s));
    // What was saved during the outage is written once the server is back.
    EXPECT_EQ(draft.pendingCount(), 0);
    EXPECT_EQ(other.scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP WHERE ID=77"_s).toString(),
              u"Második Kft."_s);
    // The new attachment carries the login mark, so nobody takes the login for a stale one.
    EXPECT_EQ(other
                  .scalar(u"SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                          "MON$VARIABLE_NAME='LEDGORA_LOGIN' AND MON$VARIABLE_VALUE='0'"_s)
                  .toInt(),
              1);
    EXPECT_EQ(shownWith(Unreachable), 1);
    EXPECT_EQ(shownWith(u"tamogatas"_s), 0);

    // A second outage is said again.
    m_server.kill();
    act(mainForm, [&] { data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s); });
    EXPECT_EQ(shownWith(Unreachable), 2);
}

// The server restarts while the program sits idle: nothing failed yet, so nobody was told. The
// program's check of its attachment finds it dropped and attaches again at once: the next action
// works, and the other workstations see the user's login as live again. On a busy machine the
// watch's first question may come only after the restart: its first attachment tells as well.
TEST_F(ServerOutageTest, AServerRestartedWhileTheProgramIsIdleIsAttachedAgainUnnoticed)
{
    TMainForm &mainForm = started();
    // The program's own attempts go on, as they do for a user: what the test waits for is the
    // attachment made again, however the program comes to it.
    mainForm.reattachIntervalMs = 500;
    TDataForm &data = *m_application->DataForm();
    m_dialogs.shown.clear();

    m_server.kill();
    ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
    Connection other; // another workstation, after the restart
    other.open(m_remote);
    const auto liveLogins = [&] {
        return other
            .scalar(u"SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                    "MON$VARIABLE_NAME='LEDGORA_LOGIN' AND MON$VARIABLE_VALUE='0'"_s)
            .toInt();
    };
    EXPECT_EQ(liveLogins(), 0); // the restart dropped the idle program's attachment

    // Its watch finds its own attachment dropped, and the program attaches again.
    EXPECT_TRUE(eventually([&] { return liveLogins() == 1; }));
    EXPECT_TRUE(mainForm.CheckAttachment()); // as its timer does

    int users = 0;
    act(mainForm,
        [&] { users = data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s).toInt(); });
    EXPECT_GT(users, 0);
    EXPECT_FALSE(mainForm.DatabaseServerUnreachable());
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(liveLogins(), 1);
}

// Closed after a restart that happened while it sat idle, before its check came round: the close
// attaches again and writes what it always writes, without a word about the server.
TEST_F(ServerOutageTest, ClosingAfterARestartWhileIdleWritesTheLogoutThePagesAndThePlace)
{
    TMainForm &mainForm = started();
    m_dialogs.shown.clear();
    m_server.kill();
    ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
    Connection server;
    server.open(m_remote);
    // What the close writes is put out of date first (the administrator's settings are the
    // global ones).
    const QStringList written{u"MainFormMaximized"_s, u"OpenedTabList"_s};
    ASSERT_EQ(server.execute(u"UPDATE CONFIGKEY SET KEYVALUE='before' WHERE KEYNAME IN (?, ?)"_s,
                             {written[0], written[1]}),
              2);

    m_dialogs.confirmationAnswers = {crYes}; // leaving the invoice draft for the next start

    mainForm.close();

    EXPECT_TRUE(m_application->terminated());
    EXPECT_EQ(m_application->exitCode(), 0);
    // Only the usual question about the open draft: nothing about the server.
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{u"Invoice not closed! Biztosan kilép a programból?"_s});
    EXPECT_EQ(server.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=0"_s).toString(), QString());
    EXPECT_EQ(server
                  .scalar(u"SELECT COUNT(*) FROM USERLOG WHERE USERID=0 AND "
                          "LOGTEXT='User logout (exit)'"_s)
                  .toInt(),
              1);
    for (const QString &setting : written) {
        EXPECT_NE(server.scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s, {setting})
                      .toString(),
                  u"before"_s)
            << setting.toStdString();
    }
}

TEST_F(ServerOutageTest, ClosingTheWindowAfterAnOutageEndsTheProgramSayingWhatWasNotWritten)
{
    TMainForm &mainForm = startedThenServerLost();

    mainForm.close();

    EXPECT_TRUE(m_application->terminated());
    EXPECT_EQ(m_application->exitCode(), 0);
    EXPECT_EQ(m_dialogs.texts().size(), 1) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(shownWith(u"nem minden menthető"_s), 1);
}

// Changes of the invoice draft saved while the server is away wait in the window, and the user
// is told so, each time, where the work goes on; an action that would write nothing is refused.
// Closed before the server is back, the program drops them and its exit message says which, the
// one still being typed included.
TEST_F(ServerOutageTest, ChangesKeptDuringAnOutageAreSaidSoAndTheExitNamesThoseItDrops)
{
    TMainForm &mainForm = started();
    TDataForm &data = *m_application->DataForm();
    DataSet &draft = data.SzlakifT_TMP;
    if (!draft.isActive())
        draft.open();
    ASSERT_EQ(draft.fieldByName(u"ID"_s).asInteger(), 77);
    m_dialogs.shown.clear();
    m_server.kill();
    const auto typed = [&](const QString &field, const QString &value) {
        draft.edit();
        draft.fieldByName(field).setAsString(value);
    };
    const auto balloon = [&] {
        return mainForm.InformationBalloon() && mainForm.InformationBalloon()->isVisible()
                   ? mainForm.InformationBalloon()->message()
                   : QString();
    };

    typed(u"VEVONEV"_s, u"Vevo c6 B"_s);
    act(mainForm, [&] { draft.post(); });
    ASSERT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_TRUE(m_dialogs.texts()[0].startsWith(Unreachable));
    EXPECT_TRUE(m_dialogs.texts()[0].endsWith(
        u"Az imént mentett módosítás megmaradt: a program beírja az adatbázisba, amint újra "
        "kapcsolódik, nem kell újra menteni."_s))
        << m_dialogs.texts()[0].toStdString();

    typed(u"VEVOIRSZ"_s, u"6000"_s);
    act(mainForm, [&] { draft.post(); });
    EXPECT_EQ(balloon(), u"A módosítás megmaradt, de még nincs az adatbázisban (az "
                         "adatbázis-szerver nem érhető el). A program beírja, amint újra "
                         "kapcsolódik; nem kell újra menteni."_s);
    mainForm.CloseInformationBalloon();
    act(mainForm, [&] { data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s); });
    EXPECT_TRUE(balloon().startsWith(ActionRefusedWords)) << balloon().toStdString();
    EXPECT_EQ(draft.pendingCount(), 1); // the draft's two changes, as one
    EXPECT_EQ(m_dialogs.texts().size(), 1);

    typed(u"VEVOCIM"_s, u"Fő utca 1."_s); // not saved yet
    m_dialogs.shown.clear();
    act(mainForm, [&] { data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s); });
    ASSERT_FALSE(balloon().isEmpty());
    bool covered = true;
    m_dialogs.whileNextInformationOpen = [&] { covered = !balloon().isEmpty(); };
    mainForm.close();
    EXPECT_FALSE(covered); // the exit's message is not covered by the balloon

    EXPECT_TRUE(m_application->terminated());
    EXPECT_EQ(m_application->exitCode(), 0);
    ASSERT_EQ(m_dialogs.texts().size(), 1) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(m_dialogs.texts()[0].contains(u"nem minden menthető"_s));
    EXPECT_TRUE(m_dialogs.texts()[0].endsWith(
        u"Elvesznek a kapcsolat megszakadása óta mentett, az adatbázisba még be nem írt "
        "módosítások is: a számlapiszkozat fejléce (1 módosítás)."_s))
        << m_dialogs.texts()[0].toStdString();
    ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
    Connection other;
    other.open(m_remote);
    EXPECT_EQ(other.scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP WHERE ID=77"_s).toString(),
              u"Első Kft."_s); // dropped, as said
}

// A signal to end (kill, the session ending) runs the forced exit: it ends without a word.
TEST_F(ServerOutageTest, ASignalAfterAnOutageEndsTheProgramQuietly)
{
    TMainForm &mainForm = startedThenServerLost();

    act(mainForm, [&] { mainForm.ExitProgram(2); });

    EXPECT_TRUE(m_application->terminated());
    EXPECT_EQ(m_application->exitCode(), 1);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u" | "_s).toStdString();
    m_application.reset(); // and the program's end does not wait on the server
}

// The server comes back while the user has not yet closed the outage's message: the message
// says so in its place (the window shows one message at a time, the last), and nothing more is
// asked of the user.
TEST_F(ServerOutageTest, AMessageStillOpenWhenTheServerComesBackSaysSo)
{
    TMainForm &mainForm = started();
    m_dialogs.shown.clear();
    m_server.kill();
    m_dialogs.whileNextInformationOpen = [&] {
        ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
        act(mainForm, [&] { mainForm.ReattachDatabase(); }); // as the timer does meanwhile
    };

    // The program finds the server gone by itself (its watch, its checks).
    ASSERT_TRUE(eventually([&] { return m_dialogs.texts().size() >= 2; }));

    EXPECT_FALSE(mainForm.DatabaseServerUnreachable());
    ASSERT_EQ(m_dialogs.texts().size(), 2) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(m_dialogs.texts()[0].contains(Unreachable));
    EXPECT_EQ(m_dialogs.texts()[1], u"Az adatbázis-szerver újra elérhető, a munka folytatható."_s);
}

// A line left incomplete in the invoice draft (as one started while the server was away): its
// checks refuse it at the close, which drops it and ends the program with the logout written;
// no second close is needed, and none leaves the program running without its window.
TEST_F(ServerOutageTest, AnIncompleteDraftLineDoesNotKeepTheProgramOpen)
{
    TMainForm &mainForm = started();
    mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true); // the lines are the invoice's
    TDataForm &data = *m_application->DataForm();
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive())
        lines.open();
    lines.append();
    lines.fieldByName(u"CIKKNEV"_s).setAsString(u"Félkész"_s);
    lines.fieldByName(u"ME"_s).clear();      // no unit: the line is not complete
    data.KitoltSemafor = true;               // the line's checks are on, as after typing into it
    m_dialogs.confirmationAnswers = {crYes}; // leaving the invoice draft for the next start

    mainForm.close();

    EXPECT_TRUE(m_application->terminated());
    EXPECT_EQ(m_application->exitCode(), 0);
    EXPECT_FALSE(mainForm.ExitOnProgressSemafor);
    Connection other;
    other.open(m_remote);
    EXPECT_EQ(other.scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKNEV='Félkész'"_s).toInt(),
              0);
    EXPECT_EQ(other
                  .scalar(u"SELECT COUNT(*) FROM USERLOG WHERE USERID=0 AND "
                          "LOGTEXT='User logout (exit)'"_s)
                  .toInt(),
              1);
}

// A user leaves the outage's message open. The checks go on under it: the server back is said
// in its place, and a second outage too. Meanwhile the same user logs in on another computer
// (this program's login mark went with its attachment, so it counts as stale there); once the
// server answers this program again, it finds the login taken by a live program: it says so and
// ends without taking it over, and the user stays logged in once, on the other computer.
TEST_F(ServerOutageTest, AMessageLeftOpenHoldsNoCheckBackAndALoginTakenMeanwhileIsNotTakenOver)
{
    constexpr int ClerkId = 7;
    {
        Connection server;
        server.open(m_remote);
        server.execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, SUPERVISOR, "
                       "ACCESS, LOGINTO) VALUES (?, 'clerk', 'Kovács Anna', ?, 0, ?, '')"_s,
                       {ClerkId, PasswordHash::make(u"pw"_s), QString(64, u'1')});
    }
    TMainForm &mainForm = started([](TMainForm &form) {
        LedgoraApplication &app = form.Application();
        app.LoginedUser = app.UserServices()->FillUserDataByLogin(u"clerk"_s, u"pw"_s);
        app.UserServices()->LoginUser(app.LoginedUser.UserId);
        return app.LoginedUser.UserId == ClerkId;
    });
    // The program's own timers make the checks and the attempts, the message open or not.
    mainForm.setAttachmentCheckInterval(200);
    mainForm.reattachIntervalMs = 300;
    m_dialogs.shown.clear();
    const QString title = mainForm.windowTitle();
    Workstation desk(m_remote, u"DESK_B"_s); // the other computer, the same user's second start

    m_dialogs.whileNextInformationOpen = [&] {
        ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
        ASSERT_TRUE(eventually([&] { return !mainForm.DatabaseServerUnreachable(); }));
        EXPECT_EQ(mainForm.windowTitle(), title);

        m_server.kill();
        ASSERT_TRUE(eventually([&] { return mainForm.DatabaseServerUnreachable(); }));
        EXPECT_TRUE(mainForm.windowTitle().contains(UnreachableCaptionWords));

        // Back for the other computer before this program's next attempt: the user logs in there.
        ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
        desk.db.reattach();
        TLoginedUserData account;
        QString loginTo;
        ASSERT_EQ(desk.users.CheckLogin(u"clerk"_s, u"pw"_s, account, loginTo), Users::Accepted);
        desk.logIn(ClerkId);

        ASSERT_TRUE(eventually([&] { return m_application->terminated(); }));
    };
    m_server.kill();

    ASSERT_TRUE(eventually([&] { return m_application->terminated(); }))
        << m_dialogs.texts().join(u" | "_s).toStdString();

    EXPECT_EQ(m_application->exitCode(), 1); // the forced exit
    // The title no longer says that the server cannot be reached: it answered.
    EXPECT_FALSE(mainForm.windowTitle().contains(UnreachableCaptionWords))
        << mainForm.windowTitle().toStdString();
    const QStringList texts = m_dialogs.texts();
    ASSERT_GE(texts.size(), 4) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts[0].contains(Unreachable));
    EXPECT_EQ(texts[1], u"Az adatbázis-szerver újra elérhető, a munka folytatható."_s);
    EXPECT_TRUE(texts[2].contains(Unreachable));
    EXPECT_EQ(texts.last(),
              u"A(z) clerk felhasználó bejelentkezett a(z) DESK_B gépen, amíg ez a program nem "
              "érte el az adatbázis-szervert. Egy felhasználó egyszerre csak egy gépen lehet "
              "bejelentkezve, ezért ez a program nem jelentkezik be újra: kijelentkezve marad, és "
              "bezáródik."_s);
    // Logged in once: on the other computer, whose mark this program's end left alone.
    EXPECT_EQ(desk.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {ClerkId}).toString(),
              u"DESK_B"_s);
    EXPECT_EQ(desk.db
                  .scalar(u"SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                          "MON$VARIABLE_NAME='LEDGORA_LOGIN' AND MON$VARIABLE_VALUE=?"_s,
                          {QString::number(ClerkId)})
                  .toInt(),
              1);
    EXPECT_TRUE(desk.users.CheckUserLoginTo(ClerkId));
}

// A workstation started while the server is away is told so in the running program's words, and
// offered no new connection file: nothing is wrong with it.
TEST_F(ServerOutageTest, AStartWhileTheServerIsAwaySaysSoWithoutOfferingAnotherConnectionFile)
{
    const QString path = m_remote.database.section(u':', 1);
    const UnansweringPort silentPort;
    const struct
    {
        const char *name;
        std::function<void()> begin;
        QString words;
    } outages[] = {
        {"server stopped", [&] { m_server.kill(); }, u"Az adatbázis-szerver nem érhető el"_s},
        {"database shut down",
         [&] {
             ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
             ASSERT_TRUE(m_server.shutDown(path)) << m_server.error().toStdString();
         },
         u"Az adatbázist a rendszergazda lezárta"_s},
        // Nothing answers at all (a cut network): given up after the start's limit, not the
        // system's two minutes.
        {"network cut",
         [&] {
             ConnectionFile::write(folder(),
                                   u"127.0.0.1/%1:%2"_s.arg(silentPort.number()).arg(path),
                                   m_remote.user, m_remote.password);
         },
         u"Az adatbázis-szerver nem érhető el"_s},
    };
    for (const auto &outage : outages) {
        SCOPED_TRACE(outage.name);
        const bool cut = std::string_view(outage.name) == "network cut";
        if (cut && !silentPort.unanswered())
            continue; // this system answers every connection to a full queue
        outage.begin();
        m_dialogs.shown.clear();
        m_dialogs.requests.clear();

        QElapsedTimer starting;
        starting.start();
        EXPECT_EQ(application().run(), 1);
        if (cut) {
            EXPECT_LT(starting.elapsed(), 100 * 1000); // the system's own time-outs take 130 s
        }

        ASSERT_EQ(m_dialogs.texts().size(), 1) << m_dialogs.texts().join(u" | "_s).toStdString();
        EXPECT_TRUE(m_dialogs.texts()[0].startsWith(outage.words))
            << m_dialogs.texts()[0].toStdString();
        EXPECT_TRUE(m_dialogs.texts()[0].endsWith(
            u"A program most nem indítható: indítsa el újra, amint az adatbázis ismét elérhető."_s));
        EXPECT_TRUE(m_dialogs.requests.isEmpty()); // no offer to edit Halvrid.ini
        m_application.reset();
    }
}

namespace {

// What makes the database unusable for a while.
enum class OutageCause {
    ServerStopped,     // the server killed, then started again
    DatabaseShutDown,  // gfix -shut full -force 0, then gfix -online
    AttachmentRefused, // the server restarted refusing the program's encrypted attachment, then
                       // restarted accepting it
    ServerHangs,       // the server stopped without closing a connection (SIGSTOP: as a server
                       // that hangs, or a network cut, looks), then went on (SIGCONT)
};

// When the program finds out: sitting idle (its check of the attachment), or in the middle of
// work (the user saves).
enum class OutageMoment { Idle, Working };

struct OutageCase
{
    const char *name;
    OutageCause cause;
    OutageMoment moment;
    QString words;   // what the user reads about it
    QString caption; // what the window's title says meanwhile
    QString refusal; // what an action refused meanwhile says, where the user works
};

// The longest time the window's thread took no event, from its making on.
class WindowStalls
{
public:
    WindowStalls()
    {
        m_since.start();
        m_ticks.setInterval(50);
        QObject::connect(&m_ticks, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_ticks.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_ticks;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

void PrintTo(const OutageCase &row, std::ostream *out)
{
    *out << row.name;
}

const QString ShutDownWords = u"Az adatbázist a rendszergazda lezárta"_s;
const QString RefusedWords = u"(WireCrypt)"_s;
const QString UnreachableCaption = u"az adatbázis-szerver nem érhető el"_s;
const QString ShutDownCaption = u"az adatbázist a rendszergazda lezárta"_s;
const QString RefusedCaption = u"az adatbázis-szerver nem fogad kapcsolatot"_s;
const QString KeepsTryingWords = u"néhány másodpercenként"_s;
const QString ShutDownRefusalWords =
    u"Az adatbázist a rendszergazda lezárta, ezért ez a művelet nem történt meg."_s;
const QString RefusedRefusalWords =
    u"Az adatbázis-szerver most nem fogad kapcsolatot, ezért ez a művelet nem történt meg."_s;

class ServerOutageCaseTest : public ServerOutageTest,
                             public ::testing::WithParamInterface<OutageCase>
{
protected:
    void beginOutage()
    {
        switch (GetParam().cause) {
        case OutageCause::ServerStopped:
            m_server.kill();
            break;
        case OutageCause::DatabaseShutDown:
            ASSERT_TRUE(m_server.shutDown(databasePath())) << m_server.error().toStdString();
            break;
        case OutageCause::AttachmentRefused:
            m_server.setWireCrypt(u"Disabled"_s);
            ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
            break;
        case OutageCause::ServerHangs:
            m_server.freeze();
            break;
        }
    }

    void endOutage()
    {
        switch (GetParam().cause) {
        case OutageCause::ServerStopped:
            ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
            break;
        case OutageCause::DatabaseShutDown:
            ASSERT_TRUE(m_server.bringOnline(databasePath())) << m_server.error().toStdString();
            break;
        case OutageCause::AttachmentRefused:
            m_server.setWireCrypt(u"Required"_s);
            ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
            break;
        case OutageCause::ServerHangs:
            m_server.thaw();
            // Its watch hears the server again, and the program attaches at once.
            ASSERT_TRUE(eventually(
                [this] { return !m_application->MainForm()->DatabaseServerUnreachable(); }));
            break;
        }
    }

    QString databasePath() const { return m_remote.database.section(u':', 1); }

    int liveLogins(Connection &other)
    {
        return other
            .scalar(u"SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                    "MON$VARIABLE_NAME='LEDGORA_LOGIN' AND MON$VARIABLE_VALUE='0'"_s)
            .toInt();
    }
};

} // namespace

// The server or the database goes away, or the server turns the attachment away, while the
// user sits idle or works: the user reads once, in words, what happened and that the program
// keeps trying; it keeps trying; once the server takes it again, it is attached with its login
// mark, the work on screen goes on, and the close writes the logout.
TEST_P(ServerOutageCaseTest, IsSaidInWordsTriedAgainAndOverWithTheWorkKept)
{
    const OutageCase &row = GetParam();
    TMainForm &mainForm = started();
    TDataForm &data = *m_application->DataForm();
    DataSet &draft = data.SzlakifT_TMP;
    if (!draft.isActive())
        draft.open();
    ASSERT_EQ(draft.fieldByName(u"ID"_s).asInteger(), 77);
    draft.edit();
    draft.fieldByName(u"VEVONEV"_s).setValue(u"Második Kft."_s);
    m_dialogs.shown.clear();
    const QString title = mainForm.windowTitle();

    beginOutage();
    if (HasFatalFailure())
        return;

    if (row.moment == OutageMoment::Idle) {
        // The program finds out by itself (its watch of the server, its checks), and the window
        // takes events all along.
        const WindowStalls stalls;
        ASSERT_TRUE(eventually([&] { return mainForm.DatabaseServerUnreachable(); }));
        EXPECT_LT(stalls.longestMs(), AnswerLimitMs / 2);
        act(mainForm, [&] { EXPECT_FALSE(mainForm.CheckAttachment()); });
    } else {
        // Saving fails; the draft stays as typed.
        act(mainForm, [&] { draft.post(); });
        EXPECT_EQ(draft.pendingCount(), 1);
    }
    EXPECT_TRUE(mainForm.DatabaseServerUnreachable());
    EXPECT_NE(mainForm.windowTitle(), title); // the title marks the outage at once

    // Attempts while it lasts: each finds it still away, and nothing is said twice; nothing the
    // window does waits on the server (for a silent one: as long as its limit; each attempt
    // refused by a server that answers may take a busy machine's time).
    QElapsedTimer meanwhile;
    meanwhile.start();
    for (int attempt = 0; attempt < 3; ++attempt)
        act(mainForm, [&] { mainForm.ReattachDatabase(); });
    act(mainForm, [&] { data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s); });
    EXPECT_LT(meanwhile.elapsed(), AnswerLimitMs);
    EXPECT_TRUE(mainForm.DatabaseServerUnreachable());
    // The refused action is answered where the user works, without another window.
    ASSERT_NE(mainForm.InformationBalloon(), nullptr);
    EXPECT_TRUE(mainForm.InformationBalloon()->isVisible());
    EXPECT_TRUE(mainForm.InformationBalloon()->message().startsWith(row.refusal))
        << mainForm.InformationBalloon()->message().toStdString();
    EXPECT_EQ(shownWith(row.words), 1) << m_dialogs.texts().join(u" | "_s).toStdString();
    // The title says what the last message said.
    EXPECT_TRUE(mainForm.windowTitle().contains(row.caption))
        << mainForm.windowTitle().toStdString();
    EXPECT_GE(shownWith(KeepsTryingWords), 1);
    EXPECT_EQ(shownWith(u"tamogatas"_s), 0) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(draft.fieldByName(u"VEVONEV"_s).asString(), u"Második Kft."_s);

    endOutage();
    if (HasFatalFailure())
        return;
    act(mainForm, [&] { mainForm.ReattachDatabase(); });

    EXPECT_FALSE(mainForm.DatabaseServerUnreachable());
    EXPECT_EQ(mainForm.windowTitle(), title);
    if (row.moment == OutageMoment::Idle)
        act(mainForm, [&] { draft.post(); });
    EXPECT_EQ(draft.pendingCount(), 0);
    Connection other; // another workstation
    other.open(m_remote);
    EXPECT_EQ(other.scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP WHERE ID=77"_s).toString(),
              u"Második Kft."_s);
    // The attachment cut off from a server that hung goes once the server hears of it.
    EXPECT_TRUE(eventually([&] { return liveLogins(other) == 1; }));
    EXPECT_EQ(shownWith(u"tamogatas"_s), 0) << m_dialogs.texts().join(u" | "_s).toStdString();

    m_dialogs.confirmationAnswers = {crYes}; // leaving the invoice draft for the next start
    mainForm.close();

    EXPECT_TRUE(m_application->terminated());
    EXPECT_EQ(m_application->exitCode(), 0);
    EXPECT_EQ(shownWith(u"nem minden menthető"_s), 0);
    EXPECT_EQ(other.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=0"_s).toString(), QString());
    EXPECT_EQ(other
                  .scalar(u"SELECT COUNT(*) FROM USERLOG WHERE USERID=0 AND "
                          "LOGTEXT='User logout (exit)'"_s)
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Outages, ServerOutageCaseTest,
    ::testing::Values(
        OutageCase{"ServerStoppedWhileIdle", OutageCause::ServerStopped, OutageMoment::Idle,
                   Unreachable, UnreachableCaption, ActionRefusedWords},
        OutageCase{"ServerStoppedWhileWorking", OutageCause::ServerStopped, OutageMoment::Working,
                   Unreachable, UnreachableCaption, ActionRefusedWords},
        OutageCase{"DatabaseShutDownWhileIdle", OutageCause::DatabaseShutDown, OutageMoment::Idle,
                   ShutDownWords, ShutDownCaption, ShutDownRefusalWords},
        OutageCase{"DatabaseShutDownWhileWorking", OutageCause::DatabaseShutDown,
                   OutageMoment::Working, ShutDownWords, ShutDownCaption, ShutDownRefusalWords},
        OutageCase{"AttachmentRefusedWhileIdle", OutageCause::AttachmentRefused, OutageMoment::Idle,
                   RefusedWords, RefusedCaption, RefusedRefusalWords},
        OutageCase{"AttachmentRefusedWhileWorking", OutageCause::AttachmentRefused,
                   OutageMoment::Working, RefusedWords, RefusedCaption, RefusedRefusalWords},
        OutageCase{"ServerHangsWhileIdle", OutageCause::ServerHangs, OutageMoment::Idle,
                   Unreachable, UnreachableCaption, ActionRefusedWords},
        OutageCase{"ServerHangsWhileWorking", OutageCause::ServerHangs, OutageMoment::Working,
                   Unreachable, UnreachableCaption, ActionRefusedWords}),
    [](const ::testing::TestParamInfo<OutageCase> &info) { return std::string(info.param.name); });

// The user clicks the invoice page's "Új" (a new draft) and a line's "Új" while the server is
// away (stopped, or silent as over a cut network): each is refused where the user works, and
// nothing of it waits to be written: once the server is back no draft or line appears by itself,
// and the user who tries again, as told, gets one draft and one line.
TEST_F(ServerOutageTest, ARefusedNewDraftOrLineLeavesNothingToBeWrittenAtTheReturn)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "server silent" : "server stopped");
        {
            Connection owner;
            owner.open(m_remote);
            owner.execute(u"DELETE FROM SZLAKIT_TMP"_s);
            owner.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        }
        TMainForm &mainForm = started();
        TDataForm &data = *m_application->DataForm();
        mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        QWidget *page = mainForm.findChild<QWidget *>(u"InvoiceFrame"_s);
        ASSERT_NE(page, nullptr);
        auto *newDraft = page->findChild<QPushButton *>(u"BuNewSzamla"_s);
        auto *newLine = page->findChild<QPushButton *>(u"BuNewTetel"_s);
        ASSERT_TRUE(newDraft && newLine);
        const auto rows = [&](const QString &table) {
            Connection other; // another workstation
            other.open(m_remote);
            return other.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toInt();
        };
        const auto pending = [&] {
            int count = 0;
            for (DataSet *dataSet : data.dataSets())
                count += dataSet->pendingCount();
            return count;
        };
        const auto refusedWhileAway = [&](QPushButton *button) {
            if (silent) {
                m_server.freeze();
                ASSERT_TRUE(eventually([&] { return mainForm.DatabaseServerUnreachable(); }));
            } else {
                m_server.kill();
                act(mainForm, [&] { data.DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s); });
                ASSERT_TRUE(mainForm.DatabaseServerUnreachable());
            }
            m_dialogs.shown.clear();
            mainForm.CloseInformationBalloon();

            button->click();

            ASSERT_NE(mainForm.InformationBalloon(), nullptr);
            EXPECT_TRUE(mainForm.InformationBalloon()->isVisible());
            EXPECT_TRUE(mainForm.InformationBalloon()->message().startsWith(ActionRefusedWords))
                << mainForm.InformationBalloon()->message().toStdString();
            EXPECT_TRUE(m_dialogs.texts().isEmpty())
                << m_dialogs.texts().join(u" | "_s).toStdString();
            EXPECT_EQ(pending(), 0);
            if (silent) {
                m_server.thaw();
                ASSERT_TRUE(eventually([&] { return !mainForm.DatabaseServerUnreachable(); }));
            } else {
                ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
                act(mainForm, [&] { mainForm.ReattachDatabase(); });
                ASSERT_FALSE(mainForm.DatabaseServerUnreachable());
            }
        };

        refusedWhileAway(newDraft);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(rows(u"SZLAKIF_TMP"_s), 0);
        newDraft->click();
        EXPECT_EQ(rows(u"SZLAKIF_TMP"_s), 1);

        refusedWhileAway(newLine);
        if (HasFatalFailure())
            return;
        EXPECT_NE(data.SzlakitT_TMP.state(), DataSetState::Insert);
        EXPECT_EQ(rows(u"SZLAKIT_TMP"_s), 0);
        newLine->click();
        EXPECT_EQ(data.SzlakitT_TMP.state(), DataSetState::Insert);
        data.SzlakitT_TMP.cancel();
        m_application.reset();
    }
}
