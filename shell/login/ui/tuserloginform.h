#pragma once

#include "shell/login/userlogin.h"

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class LinkLabel;
class TBalloonInfo;
class UserList;
class Users;

// The services the login dialogs work with.
struct LoginServices
{
    Users &users;
    UserList &userList;
    DialogService &dialogs;
    TLoginedUserData &loginedUser;
    QString programFolder;
};

// The login dialog: user name and password, three attempts, the password-change and the
// forgotten-password links. Modal result OK after a login, Cancel for exit or after the third
// failed attempt.
class TUserLoginForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TUserLoginForm(const LoginServices &services, QWidget *parent = nullptr);
    ~TUserLoginForm() override;

    UserLogin &Login() { return m_login; }
    int AttemptCounter() const { return m_login.AttemptCounter(); }

    // Closes the start-up window when it still shows; the main window sets it.
    std::function<void()> OnCloseSplash;
    // Opens a topic of the help file.
    std::function<void(const QString &topic)> OnHelp;

protected:
    void FormActivate() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildUi();
    void ProviderNeedSet();
    void BuLoginClick();
    void BuExitClick();
    void LaModifyPasswordClick();
    void ForgottenPasswordClick();
    void BuHelpClick();
    void showBalloon(const std::optional<BalloonMessage> &balloon);

    LoginServices m_services;
    UserLogin m_login;

    struct
    {
        QFrame *PaBalloonBase = nullptr;
        QLabel *LaUsername = nullptr;
        QLabel *LaPassword = nullptr;
        QLineEdit *EdUsername = nullptr;
        QLineEdit *EdPassword = nullptr;
        LinkLabel *ForgottenPassword = nullptr;
        LinkLabel *LaModifyPassword = nullptr;
        QLabel *LaAppName = nullptr;
        QPushButton *BuLogin = nullptr;
        QPushButton *BuExit = nullptr;
        QPushButton *BuHelp = nullptr;
        TBalloonInfo *BiLogin = nullptr;
    } ui;
};
