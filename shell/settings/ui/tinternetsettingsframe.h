#pragma once

#include "foundation/ui/keyedtexts.h"
#include "shell/settings/ui/settingspage.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TConfig;

// Asks for the proxy's user name and password; while "Remember" is ticked they are stored as
// they are typed (the password sealed by the settings).
class TProxyLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProxyLoginForm(TConfig &config, QWidget *parent = nullptr);

private:
    void changed(bool password);

    TConfig &m_config;
    struct
    {
        QLineEdit *EdUsername = nullptr;
        QLineEdit *EdPassword = nullptr;
        QCheckBox *ChbSaveLogin = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};

// The proxy of every HTTPS request, and the hand-over to the network upgrade program.
class TInternetSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TInternetSettingsFrame(const SettingsPageServices &services,
                                    QWidget *parent = nullptr);

    void Load() override;

private:
    void buildUi();
    void ProviderNeedSet();
    void ChbUseProxyClick();
    void EdProxyServerChange();
    void EdProxyPortChange();
    void BuGetProxySettingsClick();
    void BuProxyLoginClick();
    void BuProgramUpgradeClick();

    struct
    {
        QTabWidget *PcInternet = nullptr;
        QPushButton *BuProgramUpgrade = nullptr;
        QCheckBox *ChbUseProxy = nullptr;
        QLabel *LaProxyServer = nullptr;
        QLabel *LaProxyPort = nullptr;
        QLineEdit *EdProxyServer = nullptr;
        QLineEdit *EdProxyPort = nullptr;
        QPushButton *BuProxyLogin = nullptr;
        QPushButton *BuGetProxySettings = nullptr;
    } ui;
    KeyedTexts m_texts;
};
