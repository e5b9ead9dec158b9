/*
 * Runs the login dialog and the steps around a login, a first start and a change of user, carrying
 * them out through the host, the user store and the page navigation. The logged-in user record is
 * held by reference and never written here: the host's login dialog fills it, so the same reads
 * give the leaving user before Login() and the new one after it. FirstLogin() and ChangeUser()
 * both go on to applyPageSteps() and then openUserPages(), because the pages must have their
 * rights before one is brought forward.
 */
#include "shell/login/usersession.h"

#include "shell/navigation/menunavigation.h"

#include "data/users/accessrights.h"
#include "data/users/users.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Modal results of the login dialog.
constexpr int ModalOk = 1;
// A result that is neither of these two also makes Login() return false, but without ending the
// program.
constexpr int ModalCancel = 2;

} // namespace

UserSessionHost::~UserSessionHost() = default;

UserSession::UserSession(Users &users, ShellServices &shell, DialogService &dialogs,
                         const TKorvProvider &texts, const TLoginedUserData &loginedUser,
                         MenuNavigation &pages, UserSessionHost &host)
    : m_users(users)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_texts(texts)
    , m_user(loginedUser)
    , m_pages(pages)
    , m_host(host)
{}

QString UserSession::text(const QString &key) const
{
    return m_texts.GetValue(key);
}

QString UserSession::userPanelCaption() const
{
    return m_user.UserName + u"     "_s;
}

// The access type is itself looked up as a text key, so it is translated like the captions; the
// user name and the login time are put in as they are.
QString UserSession::userPanelHint() const
{
    return text(u"CurrentUserCaption"_s) + u":  "_s + m_user.UserName + u'\n' +
           text(u"LoginTimeCaption"_s) + u":  "_s +
           m_user.LoginDate.toString(u"yyyy.MM.dd HH:mm:ss"_s) + u'\n' +
           text(u"AccessTypeCaption"_s) + u":  "_s +
           text(m_user.Supervisor ? u"SupervisorCaption"_s : u"UserCaption"_s);
}

bool UserSession::FirstLogin(const std::function<bool()> &loginStep)
{
    if (!loginStep())
        return false;
    {
        m_dialogs.StartStaticProgress(text(u"SetInterfaceCaption"_s));
        // The guard closes the busy window at the end of this block, also when a step throws; the
        // steps from applyTaxMasks() on run without it.
        const auto stopProgress = qScopeGuard([this] { m_dialogs.StopStaticprogress(); });
        m_host.completeStoredData();
        m_host.makeStartPage();
        // Needs the settings facade: the page list throws std::logic_error without one, so the
        // login step must have left it in place.
        applyPageSteps();
    }
    m_host.applyTaxMasks();
    if (m_user.UserId != -1)
        m_host.userTiltFunctionHandler();
    m_host.reloadSettingsHosts();
    m_host.startAutomaticExport();
    openUserPages();
    // The main window's start goes on after this: the new-year check, the due receivables and
    // payables, the online reports and the e-invoices waiting for their upload.
    return true;
}

bool UserSession::Login()
{
    const int result = m_host.showLoginDialog();
    if (result == ModalCancel) {
        // The false that follows keeps the callers from running their page steps should
        // exitProgram() return.
        m_host.exitProgram(LoginCancelledExitCode);
        return false;
    }
    if (result != ModalOk)
        return false;

    m_dialogs.StartStaticProgress(text(u"LoginAndLoadSettingsCaption"_s));
    // A database error on the way reaches the error report; the busy window must not stay.
    const auto stopProgress = qScopeGuard([this] { m_dialogs.StopStaticprogress(); });
    m_users.DeleteAllUsersLock(m_shell.lockName());
    // The new user's facade has to exist before reloadUserSettings(), which reloads what depends
    // on it.
    m_host.recreateConfig(m_user.UserId);
    m_host.reloadUserSettings(true, true);
    m_users.AddUserLogRecord(m_user.UserId, m_user.UserName, text(u"UserLogRecord_Login"_s));
    m_users.LoginUser(m_user.UserId);
    // After LoginUser(), as the list recomputes its logged-in mark from what that call changed.
    m_host.refreshUserList();
    m_host.showUserPanel(userPanelCaption(), userPanelHint());
    if (m_user.Supervisor)
        m_host.showAdminTab();
    else
        m_host.hideAdminTab();
    return true;
}

bool UserSession::webshopEnabled() const
{
    return AllowedFunctionThisUser(AccessRight::Webshop, m_user);
}

// The order matters: the rights are refreshed first, then the full page list is stored, and
// InitEnabledPages() reads that list back and filters it by those rights. So every allowed page
// opens, whatever list was stored before.
void UserSession::applyPageSteps()
{
    m_pages.RefreshAllowedPagesByUser();
    m_pages.SaveAllPagesToIni();
    if (m_user.Supervisor)
        m_host.showAdminTab();
    else
        m_host.hideAdminTab();
    m_pages.InitEnabledPages();
    m_host.setWebshopEnabled(webshopEnabled());
}

// The draft pages come second, so an unfinished draft ends up in front of the last used page.
void UserSession::openUserPages()
{
    m_host.openLastUsedTab();
    m_host.showOpenDocumentPages();
}

void UserSession::ChangeUser()
{
    m_host.minimizeMainWindow();
    {
        m_dialogs.StartStaticProgress(text(u"ChangeUserCaption"_s) + u"..."_s);
        const auto stopProgress = qScopeGuard([this] { m_dialogs.StopStaticprogress(); });
        // The leaving user's locks, log row and login mark.
        m_users.DeleteAllUsersLock(m_shell.lockName());
        // Must stay ahead of Login(), whose dialog overwrites the user record these calls read.
        m_users.AddUserLogRecord(m_user.UserId, m_user.UserName, text(u"UserLogRecord_Logout"_s));
        m_users.LogoutUser(m_user.UserId);
        m_host.closeUserDrafts();
        // Between two users the settings fall back to the global view; Login() makes the next
        // user's facade.
        m_host.recreateConfig(0);
        m_host.reloadUserSettings(true, false);
    }

    // The block above has closed its busy window by now, so none covers the login dialog.
    if (Login()) {
        m_dialogs.StartStaticProgress(text(u"SetInterfaceCaption"_s));
        const auto stopProgress = qScopeGuard([this] { m_dialogs.StopStaticprogress(); });
        applyPageSteps();
        m_host.userTiltFunctionHandler();
        m_host.reloadSettingsHosts();
        m_host.refreshReportingCredentials();
        openUserPages();
    }
    m_host.restoreMainWindow();
}
