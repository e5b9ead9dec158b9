#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class DialogService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TBalloonInfo;
class TConfig;
class TLoginFrame;
class TWSDataForm;
class WebshopRefreshDriver;
struct WebshopAccountServices;

// The webshop's settings page: the account (user name and password, kept in the settings as
// they are typed), its password change and lost password, the registration of a new webshop,
// the store the account holds read again, the full refresh of everything the webshop holds,
// and the communication options.
class TWebshopSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    struct Services
    {
        TWSDataForm &ws;
        std::function<WebshopRefreshDriver *()> driver;
        std::function<bool()> allowed; // the webshop right of the logged-in user
        std::function<TConfig &()> config = {};
        DialogService *dialogs = nullptr;
        // The main window's answer to "download everything" after the first login.
        std::function<bool()> refreshAllData = [] { return false; };
        std::function<void(bool)> setRefreshAllData = [](bool) {};
        std::function<void(const QString &topic)> showHelp = [](const QString &) {};
    };
    explicit TWebshopSettingsFrame(Services services, QWidget *parent = nullptr);

    void Load() override;
    void UserTiltHandler() override;
    // A user name and password the service took: shown, and so stored as the account.
    void LoginReset(const QString &UserName, const QString &Password);
    // The account windows over this page's services.
    WebshopAccountServices accountServices();

    void BuRegisterClick();
    void BuChangePasswordClick();
    void BuLostPasswordClick();

    QLabel *LaStoreName = nullptr;
    QLabel *LaURL = nullptr;
    TLoginFrame *LoginFrame = nullptr;
    QLineEdit *EdEmail = nullptr;
    QPushButton *BuChangePassword = nullptr;
    QPushButton *BuLostPassword = nullptr;
    QPushButton *BuRefresh = nullptr;
    QPushButton *BuRegister = nullptr;
    QPushButton *BuRefreshAll = nullptr;
    QPushButton *BuWizard = nullptr;
    QPushButton *BuHelp = nullptr;
    QSpinBox *SpeFormDelay = nullptr;
    QCheckBox *ChbShowCommunicationInformation = nullptr;
    QCheckBox *ChbProductRefreshWithImages = nullptr;
    QCheckBox *ChbPostalDataToInvoice = nullptr;
    TBalloonInfo *BiLogindata = nullptr;

private:
    void ProviderNeedSet();
    void SaveLoginData();
    void showAccount();
    Services m_services;
    QLabel *m_delayLabel = nullptr;
    QLabel *m_emailLabel = nullptr;
    QLabel *m_information = nullptr;
    class QGroupBox *m_loginGroup = nullptr;
};
