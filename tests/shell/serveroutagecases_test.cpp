// The main window over a database server that is away for each of the reasons an outage has
// (stopped, shut down by its administrator, refusing, silent): said in words, tried again and
// over with the work kept; an action refused meanwhile leaves nothing to be written.

#include "tests/shell/serveroutagetesting.h"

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
