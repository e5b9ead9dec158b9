#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class TKvDBGridXE;
class TWSDataForm;
class WebshopRefreshDriver;

// What the webshop's settings pages work with.
struct WebshopSettingsPageServices
{
    TWSDataForm &ws;
    // The driver every webshop transfer goes through; null while there is none.
    std::function<WebshopRefreshDriver *()> driver;
    // The webshop right of the logged-in user.
    std::function<bool()> allowed = [] { return true; };
    // Opens a topic of the program's local help pages ("page.html#anchor").
    std::function<void(const QString &topic)> showHelp = [](const QString &) {};
};

// The store owner's data as the webshop holds them: shown, read again and sent up.
class TOwnerDataSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    explicit TOwnerDataSettingsFrame(WebshopSettingsPageServices services,
                                     QWidget *parent = nullptr);

    void Load() override;
    void LoadData();
    // Sends the six fields when none is empty; the first empty one gets a balloon and nothing
    // is sent. The command's result; -1 when nothing was sent.
    int BuUploadClick();
    void BuRefreshClick();

    QLineEdit *EdName = nullptr;
    QLineEdit *EdTaxNumber = nullptr;
    QLineEdit *EdMail = nullptr;
    QLineEdit *EdZip = nullptr;
    QLineEdit *EdCity = nullptr;
    QLineEdit *EdAddress = nullptr;
    QPushButton *BuUpload = nullptr;
    QPushButton *BuRefresh = nullptr;

private:
    void setTexts();
    WebshopSettingsPageServices m_services;
    QList<QLabel *> m_labels;
};

// The webshop's languages, the default one in bold.
class TWebshopLanguageListFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    explicit TWebshopLanguageListFrame(WebshopSettingsPageServices services,
                                       QWidget *parent = nullptr);
    ~TWebshopLanguageListFrame() override;

    void Load() override;
    void UserTiltHandler() override;
    int BuRefreshClick();

    TKvDBGridXE *DbgWebshopLanguage = nullptr;
    QPushButton *BuRefresh = nullptr;
    QAction *MiDownload = nullptr;

private:
    void setTexts();
    WebshopSettingsPageServices m_services;
    QMenu *m_popup = nullptr;
};

// The webshop node of the master-data tree: the way to the webshop's own maintenance pages.
class TWebshopMaintenanceFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    explicit TWebshopMaintenanceFrame(WebshopSettingsPageServices services,
                                      QWidget *parent = nullptr);

    void Load() override;
    // Opens the store's maintenance address; without a registered store a balloon says so.
    void BuMaintenanceClick();

    QLabel *LaInformation = nullptr;
    QPushButton *BuMaintenance = nullptr;
    QPushButton *BuWizard = nullptr;

private:
    void setTexts();
    WebshopSettingsPageServices m_services;
};

// The https address of a store's web address as the webshop gives it (with or without a
// scheme); empty for an address that is no plain host and path.
QString webshopStoreAddress(const QString &storeUrl);
