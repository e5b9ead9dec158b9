// The main window over a database server that stops and starts again: the user is told in
// words, the work on screen stays, the program attaches again without a restart, and it ends
// on a window close or a signal however the server is.

#include "tests/shell/serveroutagetesting.h"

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
