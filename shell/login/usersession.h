#pragma once

#include <QString>

#include <functional>

class DialogService;
class MenuNavigation;
class ShellServices;
class TKorvProvider;
class Users;
struct TLoginedUserData;

// What the login and the change of user ask of the main window and its pages.
class UserSessionHost
{
public:
    virtual ~UserSessionHost();

    // Shows the login dialog modally and returns its modal result (mrOk after a login, which
    // has filled the logged-in user record).
    virtual int showLoginDialog() = 0;
    // Frees the settings facade and makes a new one for the user (0: the global view).
    virtual void recreateConfig(int userId) = 0;
    // Reloads what depends on the user's settings; the pages to open are left to the session's
    // last step (openLastUsedTab, showOpenDocumentPages).
    virtual void reloadUserSettings(bool skipPageReload, bool styleTimer) = 0;
    // The data module's user list recomputes its logged-in mark.
    virtual void refreshUserList() = 0;
    virtual void showUserPanel(const QString &caption, const QString &hint) = 0;
    virtual void showAdminTab() = 0;
    virtual void hideAdminTab() = 0;
    // Sets the program-wide webshop-enabled flag and shows or hides the pages' webshop parts.
    virtual void setWebshopEnabled(bool enabled) = 0;
    // Every page applies the logged-in user's rights.
    virtual void userTiltFunctionHandler() = 0;
    // The settings and maintenance hosts rebuild their trees for the user.
    virtual void reloadSettingsHosts() = 0;
    // The online-reporting client takes the logged-in user's credentials.
    virtual void refreshReportingCredentials() = 0;
    // The last used page is shown and brought forward when the user may open it.
    virtual void openLastUsedTab() = 0;
    // The pages of the drafts the user left open are shown, with a balloon when there are more.
    virtual void showOpenDocumentPages() = 0;
    virtual void minimizeMainWindow() = 0;
    // Applies the stored window geometry and restores a minimised main window.
    virtual void restoreMainWindow() = 0;
    virtual void exitProgram(int exitType) = 0;
    // The leaving user's unfinished drafts are put away (they stay stored for his next login),
    // so that the next user's pages show only his own.
    virtual void closeUserDrafts() {}
    // The tax-number fields of the customers and the drafts take the formatting settings' masks.
    virtual void applyTaxMasks() {}
    // The automatic product export's timer runs when the export is switched on.
    virtual void startAutomaticExport() {}
    // The page in front when the pages were wired is made (at the first login, after the login
    // window): what the steps after the login work with.
    virtual void makeStartPage() {}
    // What the start leaves for after the login window is done (at the first login): stored
    // values a database of this version may still lack are filled in.
    virtual void completeStoredData() {}
};

// The one owner of the login sequence: the first login of the program and the change of user,
// each step once and in its order. A login is what follows a successful login dialog (locks,
// settings facade, user log, login mark, user panel, administration tab); after it come the
// page steps that give the new user his pages and rights, and last the pages he finds open (the
// last used page, the pages of his unfinished drafts). The main window only carries the steps
// out (UserSessionHost).
class UserSession
{
public:
    static constexpr int LoginCancelledExitCode = 3;

    UserSession(Users &users, ShellServices &shell, DialogService &dialogs,
                const TKorvProvider &texts, const TLoginedUserData &loginedUser,
                MenuNavigation &pages, UserSessionHost &host);

    // The first login of the program: the login step (Login, or what stands in for it), then
    // under the busy window the page in front made and the page steps, then the rights of every
    // page, the settings hosts and the pages the user finds open. False when the login step
    // failed; nothing else ran.
    bool FirstLogin(const std::function<bool()> &loginStep);
    // Shows the login dialog; true when a user logged in and the login steps are done. A
    // cancelled dialog ends the program with exit code 3 before returning false.
    bool Login();
    // Logs the current user out and runs the login again; a cancelled login ends the program.
    void ChangeUser();
    // The pages and rights of the logged-in user: allowed pages, all of them opened, the
    // administration tab, the webshop parts.
    void applyPageSteps();
    // The last step of a login: the last used page, then the pages of the drafts left open.
    void openUserPages();
    // True when the logged-in user has the webshop right.
    bool webshopEnabled() const;

    // The user panel's caption and three-line hint.
    QString userPanelCaption() const;
    QString userPanelHint() const;

private:
    QString text(const QString &key) const;

    Users &m_users;
    ShellServices &m_shell;
    DialogService &m_dialogs;
    const TKorvProvider &m_texts;
    const TLoginedUserData &m_user;
    MenuNavigation &m_pages;
    UserSessionHost &m_host;
};
