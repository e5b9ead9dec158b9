/*
 * Hosts the settings pages in a tree control and rebuilds the tree when the language or the
 * webshop switch changes. LoadSettings makes the pages once and keeps them in m_pages under the
 * names SettingsTree uses; BuildSettingsTree then registers those that SettingsTree lists for the
 * current webshop state. Loading and language changes reach the pages through m_settingsPages,
 * while the users page has its own services and pointer. Until the first LoadSettings a request to
 * rebuild does nothing.
 */
#include "shell/settings/ui/tsettingsframe.h"

#include "shell/settings/settingstree.h"
#include "shell/settings/ui/settingspage.h"
#include "shell/settings/ui/tcertsettingsframe.h"
#include "shell/settings/ui/thotkeysettingsframe.h"
#include "shell/settings/ui/tinternetsettingsframe.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tprogramsettingsframe.h"
#include "shell/settings/ui/troundzonesettingsframe.h"
#include "shell/settings/ui/tstylesettingsframe.h"
#include "shell/settings/ui/tutilssettingsframe.h"
#include "shell/users/ui/tusersettingsframe.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tsettingcontrollframe.h"

#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSettingsFrame::TSettingsFrame(const SettingsPageServices &services,
                               const UserPageServices &userServices, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(services)
    , m_userServices(userServices)
{
    setObjectName(u"SettingsFrame"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_control = new TSettingControllFrame(this);
    m_control->setObjectName(u"SettingControllFrame"_s);
    QFont treeFont(u"Arial"_s);
    treeFont.setPixelSize(13);
    m_control->setTreeFont(treeFont);
    treeFont.setBold(true);
    m_control->setHeaderFont(treeFont);
    m_control->setContentBevel(false);
    m_control->setControllVisible(false);
    layout->addWidget(m_control);
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

TSettingsFrame::~TSettingsFrame() = default;

// Only stores the maker. createPages runs it, and that happens once, so a page added afterwards
// would not be made.
void TSettingsFrame::AddPage(const QString &name, SettingsPageMaker make)
{
    m_areaPages.append({name, std::move(make)});
}

void TSettingsFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    if (m_services.frameEntered)
        m_services.frameEntered();
}

// Makes the pages for the whole tree, the webshop ones included, whatever the switch says now.
// BuildSettingsTree decides which of them can be reached.
void TSettingsFrame::createPages()
{
    QWidget *content = m_control->PaContent();
    // The order of the add calls becomes the order in which SetLanguage and Load reach the pages.
    const auto add = [this](const QString &name, QWidget *page) {
        m_pages.insert(name, page);
        if (auto *settingsPage = qobject_cast<TBaseSettingsFrame *>(page))
            m_settingsPages.append(settingsPage);
    };
    // The language page goes first: the pages made after it start in the chosen language.
    add(u"Style"_s, new TStyleSettingsFrame(m_services, content));
    add(u"Language"_s, new TLanguageSettingsFrame(m_services, content));
    add(u"Program"_s, new TProgramSettingsFrame(m_services, content));
    add(u"Internet"_s, new TInternetSettingsFrame(m_services, content));
    add(u"RoundZone"_s, new TRoundZoneSettingsFrame(m_services, content));
    add(u"Certificate"_s, new TCertSettingsFrame(m_services, content));
    add(u"Hotkey"_s, new THotkeySettingsFrame(m_services, content));
    add(u"Utils"_s, new TUtilsSettingsFrame(m_services, content));
    for (const auto &[name, make] : std::as_const(m_areaPages))
        add(name, make(m_services, content));
    // Put into m_pages without add(), which keeps it out of m_settingsPages; LoadInnerSettings
    // loads it through its own pointer.
    m_userSettingsFrame = new TUserSettingsFrame(m_userServices, content);
    m_pages.insert(u"Users"_s, m_userSettingsFrame);
    // Has to follow all the real pages: a name still without a page gets a placeholder, as
    // BuildSettingsTree would otherwise register a null widget for it.
    for (const SettingsTreePage &page : SettingsTree::allPages()) {
        if (!m_pages.contains(page.name))
            add(page.name, new TPlaceholderSettingsFrame(m_services, page.name, content));
    }
    // Children that are not hidden would appear together with their parent, one on top of the
    // other.
    for (QWidget *page : std::as_const(m_pages))
        page->hide();
    // The cast relies on the name still belonging to the page made above. An area page must not
    // use the name Program, since insert would replace the entry.
    connect(static_cast<TProgramSettingsFrame *>(m_pages.value(u"Program"_s)),
            &TProgramSettingsFrame::usersPageRequested, this,
            [this] { SetSelected(SettingsTree::UsersPosition); });
}

void TSettingsFrame::LoadSettings()
{
    if (m_pages.isEmpty())
        createPages();
    BuildSettingsTree();
    // Set last, so a language change that arrives during the first build does not start another
    // one through ProviderNeedSet.
    m_framesLoaded = true;
}

void TSettingsFrame::ReLoadSettings()
{
    BuildSettingsTree();
}

// An empty value and a value equal to the key both count as a missing translation and give the
// fallback.
QString TSettingsFrame::caption(const QString &key, const QString &fallback) const
{
    const QString value = Provider()->GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

void TSettingsFrame::BuildSettingsTree()
{
    if (m_pages.isEmpty() || m_building)
        return;
    // Stops a nested build if a page's language change or the control leads back here. The
    // rollback clears the flag on every way out, exceptions included.
    const QScopedValueRollback building(m_building, true);
    const bool webshop = m_services.webshopEnabled && m_services.webshopEnabled();
    for (TBaseSettingsFrame *page : std::as_const(m_settingsPages))
        page->SetLanguage();
    // Read before Clear() empties the tree and set again once the pages are registered and
    // expanded.
    const int selected = m_control->Selected();
    m_control->Clear();
    for (const SettingsTreePage &page : SettingsTree::pages(webshop))
        m_control->RegisterSettingFrame(m_pages.value(page.name), page.name,
                                        caption(page.captionKey, page.defaultCaption),
                                        page.parentName);
    m_control->ExpandAll();
    m_control->SetSelected(selected);
}

void TSettingsFrame::LoadInnerSettings()
{
    for (TBaseSettingsFrame *page : std::as_const(m_settingsPages))
        page->Load();
    if (m_userSettingsFrame)
        m_userSettingsFrame->Load();
}

// Goes through SettingsTree and not m_settingsPages because the webshopOnly mark is there; those
// pages are passed over while the webshop is off.
void TSettingsFrame::UserTiltHandler()
{
    const bool webshop = m_services.webshopEnabled && m_services.webshopEnabled();
    for (const SettingsTreePage &page : SettingsTree::allPages()) {
        if (page.webshopOnly && !webshop)
            continue;
        if (auto *settingsPage = qobject_cast<TBaseSettingsFrame *>(m_pages.value(page.name)))
            settingsPage->UserTiltHandler();
    }
    if (m_userSettingsFrame)
        m_userSettingsFrame->UserTiltHandler();
}

// The tree asks the webshopEnabled callback and does not use EnableWebshop, so the callback must
// already give the new state when this is called.
void TSettingsFrame::WebshopGUIHandler(bool EnableWebshop)
{
    if (m_framesLoaded)
        BuildSettingsTree();
    // Before the pages exist the lookup gives null and the cast keeps it null, so the call is
    // skipped.
    if (auto *program = qobject_cast<TProgramSettingsFrame *>(m_pages.value(u"Program"_s)))
        program->WebshopGUIHandler(EnableWebshop);
}

void TSettingsFrame::ProviderNeedSet()
{
    if (m_framesLoaded)
        BuildSettingsTree();
}

int TSettingsFrame::Selected() const
{
    return m_control->Selected();
}

void TSettingsFrame::SetSelected(int position)
{
    m_control->SetSelected(position);
}

#include "moc_tsettingsframe.cpp"
