#pragma once

#include "foundation/shared/balloonmessage.h"
#include "shell/navigation/pagetable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class ShellServices;
class TKorvProvider;
struct TLoginedUserData;

// Shows and brings forward, or hides, a main-window page by the name of its tab sheet. The tree
// menu does it on the main window's page control; tests record the calls.
class PageSwitch
{
public:
    virtual ~PageSwitch();
    virtual void TabSheetHandler(bool showPage, const QString &tabSheetName) = 0;
};

// The unfinished drafts the data modules hold open for the logged-in user.
struct OpenDrafts
{
    bool inventory = false;
    bool webshopInventory = false;
    bool quotation = false;
    bool incomingCert = false;
    bool delivery = false;
    bool depositInvoice = false;
    bool invoice = false;
};

// What the pages show after a login for the drafts left open: the page to bring forward (empty:
// none) and, when more than one draft is open, the balloon listing them.
struct OpenDraftPages
{
    QString frontPage;
    std::optional<BalloonMessage> balloon;
};

// The tree menu's logic: the page table, the on/off state (image) of every node, which pages a
// user may open, the opened-page list kept in the settings, and the switching of pages with their
// parents and children.
class MenuNavigation
{
public:
    MenuNavigation(ShellServices &shell, const TKorvProvider &texts,
                   const TLoginedUserData &loginedUser, PageSwitch &pageSwitch);

    PageTable &table() { return m_table; }
    const PageTable &table() const { return m_table; }

    // 1 (on) or 0 (off), as the node's image shows it.
    int nodeImage(int node) const { return m_images[size_t(node)]; }
    void setNodeImage(int node, int image) { m_images[size_t(node)] = image; }
    bool nodeEnabled(int node) const;
    bool nodePageAllowed(int node) const;
    // Whether the logged-in user may open the page of the tab sheet; a sheet that is no page
    // of the table (the administration tab) is not the tree's to refuse.
    bool tabSheetAllowed(const QString &tabSheet) const;

    void RefreshAllowedPagesByUser();
    // Shows the tabs of the allowed pages named in "OpenedTabList" and hides all others.
    void InitEnabledPages();
    void SaveTabs();
    void SaveAllPagesToIni();
    // Switches on every allowed node, from the last to the first.
    void SelectAllowedItems();
    // Switches one node's page on (with its parents) or off (with its children).
    void SetNodeShown(int node, bool showPage);
    void RefreshTreeImages();

    // The image area of a node at this depth: from depth × 25 to depth × 25 + 14 pixels.
    static bool isInImageArea(int depth, int x);

    // A click on the tree: in the image area an allowed node is switched, a refused one gives
    // the balloon (to be shown at the mouse cursor).
    std::optional<BalloonMessage> TreeClick(int selectedNode, bool inImageArea);
    // A double-click (or Enter) on the tree; nodeUnderMouse is the node at the last press.
    std::optional<BalloonMessage> TreeDblClick(int selectedNode, int nodeUnderMouse,
                                               bool inImageArea);

    // The page steps after a login.
    void OpenLastUsedTab();
    OpenDraftPages ShowOpenDocumentPages(const OpenDrafts &drafts);
    // True when "OpenedTabList" is empty: the caller warns, opens the tree menu and switches
    // every allowed page on.
    bool openedTabListEmpty() const;

private:
    BalloonMessage accessDenied() const;

    ShellServices &m_shell;
    const TKorvProvider &m_texts;
    const TLoginedUserData &m_user;
    PageSwitch &m_switch;
    PageTable m_table;
    std::array<int, PageTable::NodeCount> m_images{};
};
