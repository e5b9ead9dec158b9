#pragma once

#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tbaseframe.h"

#include <functional>

class DialogService;
class QLabel;
class QLineEdit;
class QPushButton;
class TBalloonInfo;
class TConfig;
class WebshopRefreshDriver;

// What the account windows work with.
struct WebshopAccountServices
{
    DialogService &dialogs;
    std::function<WebshopRefreshDriver *()> driver;
    std::function<TConfig &()> config;
    // A user name and password the service took become the account (the webshop settings page).
    std::function<void(const QString &userName, const QString &password)> loginReset;
    // The user's answer whether everything is to be downloaded after the first login.
    std::function<void(bool refreshAll)> refreshAllAnswered;
    // Opens a topic of the program's local help pages.
    std::function<void(const QString &topic)> showHelp = [](const QString &) {};
};

// The domain under which the service hosts the registered webshops.
inline constexpr char16_t WebshopMainDomain[] = u"ledgora-webshop.hu";

// The account's user name and password; a change of either reaches onChange once.
class TLoginFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TLoginFrame(QWidget *parent = nullptr);

    QString GetUserName() const;
    QString GetPassword() const;
    // Shows both values, reported as one change.
    void Reset(const QString &UserName, const QString &Password);

    std::function<void()> onChange;
    QLineEdit *EdUserName = nullptr;
    QLineEdit *EdPassword = nullptr;

private:
    void setTexts();
    void changed();
    bool m_runOnChange = true;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
};

// The first login of an account: the service must take the user name and password.
class TActivationForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TActivationForm(WebshopAccountServices services, QWidget *parent = nullptr);

    void Reset(const QString &UserName, const QString &Password);
    void SetButtons();
    void BuOKClick();

    bool IsLogin = false; // shown for the first login after a registration
    TLoginFrame *LoginFrame = nullptr;
    QPushButton *BuOK = nullptr;
    QPushButton *BuCancel = nullptr;
    QPushButton *BuRegister = nullptr;
    QPushButton *BuLostPassword = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTexts();
    WebshopAccountServices m_services;
};

// A new webshop: user name, e-mail address and the webshop's name, which is also its address.
class TRegisterForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TRegisterForm(WebshopAccountServices services, QWidget *parent = nullptr);

    void SetButtons();
    void BuRegisterClick();

    QLineEdit *EdUserName = nullptr;
    QLineEdit *EdEmail = nullptr;
    QLineEdit *EdWebshopName = nullptr;
    QLabel *PaURL = nullptr;
    QPushButton *BuRegister = nullptr;
    QPushButton *BuCancel = nullptr;
    QPushButton *BuHelp = nullptr;
    TBalloonInfo *BiWebshopName = nullptr;
    TBalloonInfo *BiURL = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTexts();
    WebshopAccountServices m_services;
    QList<QLabel *> m_labels;
};

class TPasswordChangeForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TPasswordChangeForm(WebshopAccountServices services, QWidget *parent = nullptr);

    void SetButtons();
    void BuChangeClick();

    QLineEdit *EdOldPassword = nullptr;
    QLineEdit *EdNewPassword = nullptr;
    QLineEdit *EdConfirmPassword = nullptr;
    QPushButton *BuChange = nullptr;
    QPushButton *BuCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTexts();
    WebshopAccountServices m_services;
    QList<QLabel *> m_labels;
};

class TLostPasswordForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TLostPasswordForm(WebshopAccountServices services, QWidget *parent = nullptr);

    void SetButtons();
    void BuGetPasswordClick();

    QLineEdit *EdEmail = nullptr;
    QLineEdit *EdUserName = nullptr;
    QPushButton *BuGetPassword = nullptr;
    QPushButton *BuCancel = nullptr;

private:
    void setTexts();
    WebshopAccountServices m_services;
    QList<QLabel *> m_labels;
};
