#include "sessiontesting.h"

#include "shell/login/usersession.h"

#include "foundation/db/connection.h"
#include "foundation/shared/silentabort.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The main window as the login and the change of user see it: what they ask of it, in order.
class RecordingHost : public UserSessionHost
{
public:
    // Plays the login dialog; returns its modal result.
    std::function<int()> loginDialog;
    // The calls of the login steps and page steps; the pages the user finds open are kept apart
    // in openedPages, and every call in order in sequence.
    QStringList calls;
    // Left out of calls, so the exact lists compared there don't change with the pages a user
    // finds open; sequence still shows where these calls fall among the others.
    QStringList openedPages;
    QStringList sequence;
    QString panelCaption;
    QString panelHint;
    QList<int> exits;

    void record(const QString &call)
    {
        calls.append(call);
        sequence.append(call);
    }
    void recordOpened(const QString &call)
    {
        openedPages.append(call);
        sequence.append(call);
    }

    int showLoginDialog() override
    {
        record(u"login dialog"_s);
        // With no dialog scripted the answer is 2, which the session takes as a cancelled login.
        return loginDialog ? loginDialog() : 2;
    }
    void recreateConfig(int userId) override { record(u"config "_s + QString::number(userId)); }
    void reloadUserSettings(bool skip, bool styleTimer) override
    {
        // The flags are written as 1 or 0, so "reload 1 0" means skip set and styleTimer not set.
        record(u"reload %1 %2"_s.arg(skip).arg(styleTimer));
    }
    void refreshUserList() override { record(u"user list"_s); }
    void showUserPanel(const QString &caption, const QString &hint) override
    {
        record(u"user panel"_s);
        panelCaption = caption;
        panelHint = hint;
    }
    void showAdminTab() override { record(u"admin tab"_s); }
    void hideAdminTab() override { record(u"no admin tab"_s); }
    void setWebshopEnabled(bool enabled) override { record(u"webshop %1"_s.arg(enabled)); }
    void userTiltFunctionHandler() override { record(u"rights"_s); }
    void reloadSettingsHosts() override { record(u"settings hosts"_s); }
    void refreshReportingCredentials() override { record(u"reporting"_s); }
    void applyTaxMasks() override { record(u"tax masks"_s); }
    void startAutomaticExport() override { record(u"product export"_s); }
    void makeStartPage() override { record(u"start page"_s); }
    void completeStoredData() override { record(u"stored data"_s); }
    void openLastUsedTab() override { recordOpened(u"last used tab"_s); }
    void showOpenDocumentPages() override { recordOpened(u"open document pages"_s); }
    void minimizeMainWindow() override { record(u"minimize"_s); }
    void restoreMainWindow() override { record(u"restore"_s); }
    void exitProgram(int exitType) override
    {
        // Only notes the request and returns, so the session carries on after it and a test can
        // see whether further steps follow an exit.
        record(u"exit "_s + QString::number(exitType));
        exits.append(exitType);
    }
};

} // namespace

class UserSessionTest : public SessionTest
{
protected:
    // Each call makes a new session over the same fixture members. A login made through one is
    // therefore known to the next, as in session().Login() followed by session().ChangeUser().
    UserSession session()
    {
        return UserSession(*m_users, m_shell, m_dialogs, m_texts, m_user, *m_navigation, m_host);
    }
    // The dialog accepts the user (as a successful check fills the record) and answers OK.
    void dialogLogsIn(const QString &name, const QString &password)
    {
        // The login happens when the session opens the dialog, not when the test calls this
        // helper; name and password are captured by value because they are used that much later.
        m_host.loginDialog = [this, name, password] {
            logInAs(name, password);
            return 1;
        };
    }
    // Names of the pages switched on since the given position in the switch's calls; entries whose
    // first member is false are passed over. Sorting makes the result independent of the switching
    // order, while a page switched on twice would still appear twice.
    QStringList shownSince(qsizetype from) const
    {
        QStringList names;
        for (qsizetype k = from; k < m_switch.calls.size(); ++k) {
            if (m_switch.calls[k].first)
                names.append(m_switch.calls[k].second);
        }
        names.sort();
        return names;
    }

    RecordingHost m_host;
};

TEST_F(UserSessionTest, ALoginMarksTheUserClearsHisLocksAndLogsIt)
{
    // A lock's owner is written as user, hyphen, computer. The login runs on DESK_01, so it clears
    // this one and leaves the one from DESK_02.
    addLock(u"CUSTOMER"_s, u"anna-DESK_01"_s);
    addLock(u"PRODUCT"_s, u"anna-DESK_02"_s); // the same user on another computer
    dialogLogsIn(u"anna"_s, u"alma12"_s);

    EXPECT_TRUE(session().Login());

    EXPECT_EQ(m_host.calls, (QStringList{u"login dialog"_s, u"config 1"_s, u"reload 1 1"_s,
                                         u"user list"_s, u"user panel"_s, u"no admin tab"_s}));
    EXPECT_EQ(loginTo(Anna), u"DESK_01"_s);
    EXPECT_EQ(userLogTexts(Anna), QStringList{u"User login"_s});
    EXPECT_EQ(lockCount(u"anna-DESK_01"_s), 0);
    EXPECT_EQ(lockCount(u"anna-DESK_02"_s), 1);
    // The caption is compared with its trailing spaces, which are part of the text the session
    // sends.
    EXPECT_EQ(m_host.panelCaption, u"anna     "_s);
    const QStringList hint = m_host.panelHint.split(u'\n');
    ASSERT_EQ(hint.size(), 3);
    EXPECT_EQ(hint[0], u"Current user:  anna"_s);
    // Only the beginning is compared, since the time itself differs at each run.
    EXPECT_TRUE(hint[1].startsWith(u"Login time:  "_s));
    EXPECT_EQ(hint[2], u"Access type:  User"_s);
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(UserSessionTest, ASupervisorGetsTheAdministrationTab)
{
    dialogLogsIn(u"boss"_s, u"fonok99"_s);
    EXPECT_TRUE(session().Login());
    EXPECT_EQ(m_host.calls.last(), u"admin tab"_s);
    EXPECT_TRUE(m_host.panelHint.endsWith(u"Access type:  Supervisor"_s));
}

TEST_F(UserSessionTest, ACancelledLoginEndsTheProgramWithCode3)
{
    m_host.loginDialog = [] { return 2; };
    EXPECT_FALSE(session().Login());
    EXPECT_EQ(m_host.exits, QList<int>{3});
    EXPECT_EQ(m_host.calls, (QStringList{u"login dialog"_s, u"exit 3"_s}));

    // Any other result is no login, but no exit either.
    m_host.calls.clear();
    // Result 0 stands for a dialog that ended with neither OK (1) nor cancel (2).
    m_host.loginDialog = [] { return 0; };
    EXPECT_FALSE(session().Login());
    EXPECT_EQ(m_host.calls, QStringList{u"login dialog"_s});
    EXPECT_EQ(loginTo(Anna), QString());
}

TEST_F(UserSessionTest, AChangeOfUserLogsTheLeaverOutBeforeTheDialogAndGivesTheNewUserHisPages)
{
    dialogLogsIn(u"boss"_s, u"fonok99"_s);
    ASSERT_TRUE(session().Login());
    // Gives the supervisor his pages first, so the change of user starts from a window already in
    // use.
    session().applyPageSteps();
    addLock(u"CUSTOMER"_s, u"boss-DESK_01"_s);
    m_host.calls.clear();
    // Remembered so that pages switched on for the supervisor are not counted as Anna's.
    const qsizetype switchedBefore = m_switch.calls.size();

    // Both values are read inside the dialog, the one moment when the old user should be out and
    // the new one not yet in. The lock count starts at -1, which no real count can equal, so the
    // check for 0 also proves that the dialog ran.
    QString bossMarkWhileAsked;
    int bossLocksWhileAsked = -1;
    m_host.loginDialog = [&] {
        bossMarkWhileAsked = loginTo(Boss);
        bossLocksWhileAsked = lockCount(u"boss-DESK_01"_s);
        logInAs(u"anna"_s, u"alma12"_s);
        return 1;
    };
    session().ChangeUser();

    EXPECT_EQ(bossMarkWhileAsked, QString());
    EXPECT_EQ(bossLocksWhileAsked, 0);
    EXPECT_EQ(userLogTexts(Boss), (QStringList{u"User login"_s, u"User logout"_s}));
    EXPECT_EQ(userLogTexts(Anna), QStringList{u"User login"_s});
    EXPECT_EQ(loginTo(Anna), u"DESK_01"_s);
    EXPECT_EQ(m_user.UserId, Anna);
    // "config 0" and "reload 1 0" come before the dialog, while no user is logged in. "no admin
    // tab" appears twice because the login steps and the page steps each set that tab. The pages
    // opened before "restore" are missing here, as they are recorded apart from calls.
    EXPECT_EQ(m_host.calls,
              (QStringList{u"minimize"_s, u"config 0"_s, u"reload 1 0"_s, u"login dialog"_s,
                           u"config 1"_s, u"reload 1 1"_s, u"user list"_s, u"user panel"_s,
                           u"no admin tab"_s, u"no admin tab"_s, u"webshop 1"_s, u"rights"_s,
                           u"settings hosts"_s, u"reporting"_s, u"restore"_s}));
    // Anna's pages only: invoices (right 0), new invoice and deposit invoice (right 9), and the
    // two pages every user has; the list of open pages was reset to all pages first.
    EXPECT_EQ(shownSince(switchedBefore),
              (QStringList{u"MTsCustomer"_s, u"MTsInvoice"_s, u"MTsNewDepositInvoice"_s,
                           u"MTsNewInvoice"_s, u"MTsReceipt"_s}));
    EXPECT_EQ(m_config->GetOpenedTabList(), PageTable::allPagesText());
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

// The leaver is logged out before the dialog opens, so cancelling can't bring her back: her mark
// is gone, the program is told to exit with 3, and the page steps don't run.
TEST_F(UserSessionTest, ACancelledLoginAtAChangeOfUserEndsTheProgram)
{
    dialogLogsIn(u"anna"_s, u"alma12"_s);
    ASSERT_TRUE(session().Login());
    m_host.loginDialog = [] { return 2; };

    session().ChangeUser();

    EXPECT_EQ(m_host.exits, QList<int>{3});
    EXPECT_EQ(loginTo(Anna), QString());
    EXPECT_FALSE(m_host.calls.contains(u"rights"_s));
}

TEST_F(UserSessionTest, AUserDeletedWhileLoggedInCanBeChangedFrom)
{
    dialogLogsIn(u"anna"_s, u"alma12"_s);
    ASSERT_TRUE(session().Login());
    // An administrator on another computer deletes the account meanwhile.
    std::unique_ptr<Connection> other = openSecondConnection();
    // Goes through a second connection, so the session's own objects are not told of the deletion
    // and meet it only at their next query.
    other->execute(u"DELETE FROM USERLIST WHERE ID=?"_s, {Anna});
    // Her next locked operation finds no login mark and forces the program out (exit 2).
    m_shell.exitCalls.clear();
    EXPECT_THROW(m_users->LockHandler(u"CUSTOMER"_s, m_shell.lockName()), SilentAbort);
    EXPECT_EQ(m_shell.exitCalls, QList<int>{2});

    dialogLogsIn(u"boss"_s, u"fonok99"_s);
    session().ChangeUser();
    EXPECT_EQ(m_user.UserId, Boss);
    EXPECT_EQ(loginTo(Boss), u"DESK_01"_s);
    // The logout is logged even though her USERLIST row no longer exists, so leaving must not
    // depend on finding that row.
    EXPECT_EQ(userLogTexts(Anna), (QStringList{u"User login"_s, u"User logout"_s}));
}

TEST_F(UserSessionTest, AVanishedLoginMarkForcesTheProgramOut)
{
    dialogLogsIn(u"anna"_s, u"alma12"_s);
    ASSERT_TRUE(session().Login());
    m_shell.exitCalls.clear();
    // The same call succeeds while the mark stands, which shows that the refusal below comes from
    // the missing mark alone.
    EXPECT_TRUE(m_users->LockHandler(u"CUSTOMER"_s, m_shell.lockName()));
    EXPECT_TRUE(m_shell.exitCalls.isEmpty());

    // The administration page logs her out from another computer.
    setLoginTo(Anna, QString());
    // The exit is requested first and SilentAbort then unwinds the operation, so the caller never
    // goes on as if it held the lock.
    EXPECT_THROW(m_users->LockHandler(u"PRODUCT"_s, m_shell.lockName()), SilentAbort);
    EXPECT_EQ(m_shell.exitCalls, QList<int>{2});
    EXPECT_EQ(lockCount(u"anna-DESK_01"_s), 1); // only the lock taken before
}

TEST_F(UserSessionTest, TheFirstLoginRunsEachStepOnceInItsOrder)
{
    dialogLogsIn(u"anna"_s, u"alma12"_s);
    // FirstLogin takes the login step as a function, and that function needs the same session,
    // hence a named object instead of a temporary.
    UserSession first = session();

    EXPECT_TRUE(first.FirstLogin([&first] { return first.Login(); }));

    // Compared through sequence, not calls, because the last two steps open pages. Stored data and
    // the start page come before the rights are applied, and the user's own pages open only after
    // that.
    EXPECT_EQ(m_host.sequence,
              (QStringList{u"login dialog"_s, u"config 1"_s, u"reload 1 1"_s, u"user list"_s,
                           u"user panel"_s, u"no admin tab"_s, u"stored data"_s, u"start page"_s,
                           u"no admin tab"_s, u"webshop 1"_s, u"tax masks"_s, u"rights"_s,
                           u"settings hosts"_s, u"product export"_s, u"last used tab"_s,
                           u"open document pages"_s}));
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(UserSessionTest, AFailedFirstLoginStepRunsNothingElse)
{
    m_host.loginDialog = [] { return 2; };
    UserSession first = session();

    EXPECT_FALSE(first.FirstLogin([&first] { return first.Login(); }));
    EXPECT_EQ(m_host.sequence, (QStringList{u"login dialog"_s, u"exit 3"_s}));

    m_host.sequence.clear();
    // With a login step that merely answers false nothing is recorded at all, so the "exit 3"
    // above comes from Login and not from FirstLogin.
    EXPECT_FALSE(first.FirstLogin([] { return false; }));
    EXPECT_TRUE(m_host.sequence.isEmpty());
}

TEST_F(UserSessionTest, TheUsersPagesOpenOnceAtTheFirstLoginAndOnceAtEachChangeOfUser)
{
    const auto count = [this](const QString &call) { return int(m_host.openedPages.count(call)); };
    dialogLogsIn(u"boss"_s, u"fonok99"_s);
    // One session object lives through the whole test, so a page opening left over from the first
    // login would show up as a second one at a later change.
    UserSession running = session();
    ASSERT_TRUE(running.FirstLogin([&running] { return running.Login(); }));
    EXPECT_EQ(count(u"last used tab"_s), 1);
    EXPECT_EQ(count(u"open document pages"_s), 1);

    // Goes from the supervisor to Anna and back again, so both directions of the change are
    // covered.
    for (const auto &[name, password] :
         {std::pair{u"anna"_s, u"alma12"_s}, std::pair{u"boss"_s, u"fonok99"_s}}) {
        // Cleared in each round, so the counts and positions below belong to this change of user
        // only.
        m_host.openedPages.clear();
        m_host.sequence.clear();
        dialogLogsIn(name, password);
        running.ChangeUser();
        EXPECT_EQ(count(u"last used tab"_s), 1);
        EXPECT_EQ(count(u"open document pages"_s), 1);
        // After the new user's allowed pages are known, and before the window comes back.
        EXPECT_GT(m_host.sequence.indexOf(u"last used tab"_s),
                  m_host.sequence.indexOf(u"rights"_s));
        // The document pages must follow the last used tab directly, with no other recorded call
        // between them.
        EXPECT_EQ(m_host.sequence.indexOf(u"open document pages"_s),
                  m_host.sequence.indexOf(u"last used tab"_s) + 1);
        EXPECT_EQ(m_host.sequence.last(), u"restore"_s);
    }
    // A cancelled login at a change of user opens nothing.
    m_host.openedPages.clear();
    m_host.loginDialog = [] { return 2; };
    running.ChangeUser();
    EXPECT_TRUE(m_host.openedPages.isEmpty());
}
