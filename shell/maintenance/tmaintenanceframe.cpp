/*
 * Makes the master-data pages from a table and shows those registered at the moment in a settings
 * tree. The table and the list of pages run in parallel: one row number serves both, and a page
 * stays null until LoadSettings() makes it. A change of language, user or webshop state ends in
 * BuildMaintenanceTree(), which registers the existing pages anew instead of making them again.
 */
#include "shell/maintenance/tmaintenanceframe.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tbasesettingsframe.h"
#include "foundation/ui/tsettingcontrollframe.h"

#include <QBoxLayout>
#include <QFont>

using namespace Qt::StringLiterals;

TMaintenanceFrame::TMaintenanceFrame(QList<MaintenancePage> pages,
                                     std::function<bool()> webshopEnabled, QWidget *parent)
    : TBaseFrame(parent)
    , m_table(std::move(pages))
    , m_webshopEnabled(std::move(webshopEnabled))
{
    setObjectName(u"MaintenanceFrame"_s);
    m_pages.resize(m_table.size(), nullptr);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_control = new TSettingControllFrame(this);
    m_control->setObjectName(u"SettingControllFrame"_s);
    layout->addWidget(m_control);
    QFont font(u"Arial"_s);
    font.setPixelSize(13);
    m_control->setTreeFont(font);
    font.setBold(true);
    m_control->setHeaderFont(font);
    m_control->setContentBevel(false);
    m_control->setControllVisible(false);
    // Before LoadSettings() has finished there is no tree to translate; its own build takes the
    // captions in the language valid then.
    Provider()->setOnNeedSet([this](QObject *) {
        if (m_framesLoaded)
            BuildMaintenanceTree();
    });
}

// Left to Qt, the child pages would be deleted in the base class destructor, after the members and
// with them the objects given to keepAlive() were gone.
TMaintenanceFrame::~TMaintenanceFrame()
{
    // The pages go before what they work with.
    for (TBaseSettingsFrame *page : m_pages)
        delete page;
    m_pages.clear();
}

// The webshop test comes first, so a webshop page's own condition is not even asked while the
// webshop is off.
bool TMaintenanceFrame::registered(const MaintenancePage &page) const
{
    if (page.webshopPage && !m_webshopEnabled())
        return false;
    return !page.registeredWhen || page.registeredWhen();
}

void TMaintenanceFrame::LoadSettings()
{
    for (qsizetype row = 0; row < m_table.size(); ++row) {
        // Pages already made are kept, so a repeated call adds nothing and only rebuilds the tree.
        if (!m_pages[row]) {
            m_pages[row] = m_table.at(row).create(this);
            // Shown only through the tree.
            m_pages[row]->hide();
        }
    }
    BuildMaintenanceTree();
    m_framesLoaded = true;
}

void TMaintenanceFrame::ReloadSettings()
{
    BuildMaintenanceTree();
}

void TMaintenanceFrame::BuildMaintenanceTree()
{
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < m_table.size(); ++row) {
        if (m_pages.at(row) && registered(m_table.at(row)))
            rows.append(row);
    }
    for (qsizetype row : rows)
        m_pages.at(row)->SetLanguage();
    // A page that has dropped out of the tree can no longer be switched away from there, so it is
    // hidden here.
    for (qsizetype row = 0; row < m_table.size(); ++row) {
        if (m_pages.at(row) && !rows.contains(row))
            m_pages.at(row)->hide();
    }
    // Clear() empties the tree, so the selection is saved first. It is a position and not a page:
    // with A, B, C, D and position 2 (C) selected, losing B leaves D selected.
    const int selected = m_control->Selected();
    m_control->Clear();
    for (qsizetype row : rows) {
        const MaintenancePage &page = m_table.at(row);
        m_control->RegisterSettingFrame(m_pages.at(row), page.settingName,
                                        Provider()->GetValue(page.captionKey), page.parentName);
    }
    m_control->ExpandAll();
    m_control->SetSelected(selected);
}

// Only the webshop flag is looked at here: a page left out by its own registeredWhen still gets
// the call, so its rights are current when it comes back.
void TMaintenanceFrame::UserTiltHandler()
{
    const bool webshop = m_webshopEnabled();
    for (qsizetype row = 0; row < m_table.size(); ++row) {
        if (m_pages.at(row) && (webshop || !m_table.at(row).webshopPage))
            m_pages.at(row)->UserTiltHandler();
    }
}

// The tree asks m_webshopEnabled and not the argument, so the flag behind that function must be
// switched before this call. The handlers then run for the made pages that have one, in the tree
// or not.
void TMaintenanceFrame::WebshopGUIHandler(bool enableWebshop)
{
    if (m_framesLoaded)
        BuildMaintenanceTree();
    for (qsizetype row = 0; row < m_table.size(); ++row) {
        if (m_pages.at(row) && m_table.at(row).webshopHandler)
            m_table.at(row).webshopHandler(m_pages.at(row), enableWebshop);
    }
}

// The first row whose name matches without regard to case decides; its page is returned even when
// it is not in the tree at the moment.
TBaseSettingsFrame *TMaintenanceFrame::Page(const QString &settingName) const
{
    for (qsizetype row = 0; row < m_table.size(); ++row) {
        if (m_table.at(row).settingName.compare(settingName, Qt::CaseInsensitive) == 0)
            return m_pages.at(row);
    }
    return nullptr;
}

#include "moc_tmaintenanceframe.cpp"
