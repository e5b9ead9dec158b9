#pragma once

#include "shell/settings/ui/settingspageservices.h"
#include "shell/users/ui/userpageservices.h"

#include "foundation/ui/tbaseframe.h"

#include <QList>
#include <QMap>

#include <functional>
#include <utility>

class TBaseSettingsFrame;
class TSettingControllFrame;
class TUserSettingsFrame;
class TProgramSettingsFrame;
class TInternetSettingsFrame;
class TStyleSettingsFrame;
class TLanguageSettingsFrame;
class TRoundZoneSettingsFrame;
class TCertSettingsFrame;

// Makes a work area's page of the settings tree over the host's services, under parent.
using SettingsPageMaker =
    std::function<TBaseSettingsFrame *(const SettingsPageServices &services, QWidget *parent)>;

// The settings page of the main window (tab "MTsSettings"): a tree of every settings page. The
// tree is rebuilt on a change of language, of user and of the webshop switch, keeping the
// selected position; other windows open a page by its position.
class TSettingsFrame : public TBaseFrame
{
    Q_OBJECT
public:
    TSettingsFrame(const SettingsPageServices &services, const UserPageServices &userServices,
                   QWidget *parent = nullptr);
    ~TSettingsFrame() override;

    // A work area's page of the tree under its name in SettingsTree, made with the shell's own
    // pages (after them, before the users page). Added before LoadSettings makes the pages.
    void AddPage(const QString &name, SettingsPageMaker make);
    // Creates the pages (once) and builds the tree.
    void LoadSettings();
    void ReLoadSettings();
    // Every page shows the stored values again (after a change of user).
    void LoadInnerSettings();
    // Every page applies the logged-in user's right.
    void UserTiltHandler();
    void WebshopGUIHandler(bool EnableWebshop);
    bool FramesLoaded() const { return m_framesLoaded; }

    int Selected() const;
    void SetSelected(int position);

    TSettingControllFrame *SettingControllFrame() const { return m_control; }
    // The page registered under the setting name; null when none.
    QWidget *Page(const QString &settingName) const { return m_pages.value(settingName); }
    TUserSettingsFrame *UserSettingsFrame() const { return m_userSettingsFrame; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createPages();
    void BuildSettingsTree();
    void ProviderNeedSet();
    QString caption(const QString &key, const QString &fallback) const;

    SettingsPageServices m_services;
    QList<std::pair<QString, SettingsPageMaker>> m_areaPages;
    UserPageServices m_userServices;
    TSettingControllFrame *m_control = nullptr;
    QMap<QString, QWidget *> m_pages;
    QList<TBaseSettingsFrame *> m_settingsPages; // in their loading order
    TUserSettingsFrame *m_userSettingsFrame = nullptr;
    bool m_framesLoaded = false;
    bool m_building = false;
};
