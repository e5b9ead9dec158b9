#pragma once

#include "foundation/ui/tbaseframe.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TBaseSettingsFrame;
class TSettingControllFrame;

// One row of the master-data tree: the page's key and parent, the text key of its caption, how
// it is made, whether it is registered now (empty: always), and its webshop handler (empty:
// none). Pages of the webshop are asked for the user's rights only while the webshop is on.
struct MaintenancePage
{
    QString settingName;
    QString parentName;
    QString captionKey;
    std::function<TBaseSettingsFrame *(QWidget *parent)> create;
    std::function<bool()> registeredWhen = {};
    std::function<void(TBaseSettingsFrame *page, bool enableWebshop)> webshopHandler = {};
    bool webshopPage = false;
};

// The master-data page of the main window: a settings tree whose pages come from a table, in the
// table's order. A page absent from the table, or not registered now, moves the later positions
// up. The tree is rebuilt on a language change, a change of user and a switch of the webshop
// functions, keeping the selected position while it exists.
class TMaintenanceFrame : public TBaseFrame
{
    Q_OBJECT
public:
    TMaintenanceFrame(QList<MaintenancePage> pages, std::function<bool()> webshopEnabled,
                      QWidget *parent = nullptr);
    ~TMaintenanceFrame() override;

    // Keeps what the pages work with alive as long as the host.
    void keepAlive(std::shared_ptr<void> owned) { m_owned.push_back(std::move(owned)); }

    // Makes the pages not made yet, in table order, and builds the tree.
    void LoadSettings();
    // Builds the tree again (after a change of user or of the options that add pages).
    void ReloadSettings();
    void UserTiltHandler();
    void WebshopGUIHandler(bool enableWebshop);
    // The gross unit price option changed: nothing to do here.
    void NeedRefreshByBruttoSettingsChange() {}

    bool FramesLoaded() const { return m_framesLoaded; }
    TSettingControllFrame *SettingControllFrame() const { return m_control; }
    // The page made for the setting name; null before LoadSettings or for an unknown name.
    TBaseSettingsFrame *Page(const QString &settingName) const;

private:
    void BuildMaintenanceTree();
    bool registered(const MaintenancePage &page) const;

    QList<MaintenancePage> m_table;
    QList<TBaseSettingsFrame *> m_pages; // by table row; null until made
    std::function<bool()> m_webshopEnabled;
    TSettingControllFrame *m_control = nullptr;
    bool m_framesLoaded = false;
    std::vector<std::shared_ptr<void>> m_owned;
};
