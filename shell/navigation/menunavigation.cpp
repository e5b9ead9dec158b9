/*
 * Decides which pages the logged-in user may see and keeps the navigation tree, the tab sheets and
 * the stored list of open pages in line with that. The page table holds the rights and the opened
 * marks, the node images show them in the tree, and PageSwitch shows or hides the sheets. At a
 * login RefreshAllowedPagesByUser() has to run before InitEnabledPages(), which relies on the
 * rights it works out. Clicks come in as node numbers, and a returned message is left for the
 * caller to show.
 */
#include "shell/navigation/menunavigation.h"

#include "data/users/users.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

PageSwitch::~PageSwitch() = default;

MenuNavigation::MenuNavigation(ShellServices &shell, const TKorvProvider &texts,
                               const TLoginedUserData &loginedUser, PageSwitch &pageSwitch)
    : m_shell(shell)
    , m_texts(texts)
    , m_user(loginedUser)
    , m_switch(pageSwitch)
{}

namespace {

// Fetched anew on each use, since the facade is replaced when the user changes; a missing one
// throws here instead of being used as a null pointer.
TConfig &configOf(ShellServices &shell)
{
    TConfig *config = shell.config();
    if (!config)
        throw std::logic_error("the page list needs the settings facade");
    return *config;
}

} // namespace

// Only arAllowed counts as a yes; any other answer of the table refuses the node.
bool MenuNavigation::nodePageAllowed(int node) const
{
    return m_table.IsAllowedPage(m_table.GetLevelId(node), m_user) == arAllowed;
}

// A sheet for which the table gives page number 0 is not governed by it and is therefore allowed.
bool MenuNavigation::tabSheetAllowed(const QString &tabSheet) const
{
    const int number = m_table.pageByTabSheet(tabSheet);
    return number == 0 || m_table.isPageAllowed(number, m_user);
}

bool MenuNavigation::nodeEnabled(int node) const
{
    return nodePageAllowed(node);
}

BalloonMessage MenuNavigation::accessDenied() const
{
    return {QString(), m_texts.GetValue(u"WarningCaption"_s) + u'!',
            m_texts.GetValue(u"AccessDeniedInformation"_s), BalloonIcon::Information};
}

void MenuNavigation::RefreshAllowedPagesByUser()
{
    m_table.RefreshAllowedPagesByUser(m_user);
}

void MenuNavigation::InitEnabledPages()
{
    const TPages opened = PageTable::parseOpenedTabList(configOf(m_shell).GetOpenedTabList());
    m_table.RefreshOpenedPages(opened);
    // Every shown page comes to the front in turn, so the lowest-numbered one ends in front.
    for (int number = PageTable::PageCount; number >= 1; --number) {
        // With 2, 5 and 7 in the stored list and 5 not allowed, 7 is shown, 5 hidden and 2 shown
        // last, in front. Pages that are not shown get the call too, which closes sheets left from
        // the previous user.
        const bool show = m_table.isPageAllowed(number, m_user) && opened.contains(number);
        m_switch.TabSheetHandler(show, m_table.page(number).tabSheet);
    }
}

void MenuNavigation::SaveTabs()
{
    configOf(m_shell).SetOpenedTabList(m_table.openedPagesText(m_user));
}

// Writes every page without regard to rights; InitEnabledPages() drops the forbidden ones when it
// reads the list back.
void MenuNavigation::SaveAllPagesToIni()
{
    configOf(m_shell).SetOpenedTabList(PageTable::allPagesText());
}

void MenuNavigation::SelectAllowedItems()
{
    for (int node = PageTable::NodeCount - 1; node >= 0; --node) {
        // Nodes that already have image 1 are skipped, among them parents that SetNodeShown() has
        // switched on for a child handled earlier.
        if (nodePageAllowed(node) && nodeImage(node) != 1) {
            setNodeImage(node, 1);
            SetNodeShown(node, true);
        }
    }
}

// Showing works upwards and hiding downwards: a node is shown after its parents, so that it does
// not hang under a hidden one, and hidden after its children. A node number out of range is
// ignored. The callers here test the rights of the node they pass, as this method does not.
void MenuNavigation::SetNodeShown(int node, bool showPage)
{
    if (node < 0 || node >= PageTable::NodeCount)
        return;
    if (showPage) {
        const int parent = m_table.parentOfNode(node);
        if (parent >= 0)
            SetNodeShown(parent, true);
        setNodeImage(node, 1);
    } else {
        for (const int child : m_table.childrenOfNode(node))
            SetNodeShown(child, false);
        setNodeImage(node, 0);
    }
    // The image, the sheet and the opened mark change together; SaveTabs() later writes the list
    // from the table's marks.
    const QString tabSheet = m_table.page(m_table.pageOfNode(node)).tabSheet;
    m_switch.TabSheetHandler(showPage, tabSheet);
    m_table.SetPageOpened(tabSheet, showPage);
}

// Works from the table to the tree only: images are set from the rights and opened marks, and no
// sheet is switched. Pages without a node in the tree are skipped.
void MenuNavigation::RefreshTreeImages()
{
    for (const PageRow &page : m_table.pages()) {
        const int node = m_table.GetTreeIndexByPage(page.number);
        if (node < 0)
            continue;
        setNodeImage(node, m_table.isPageAllowed(page.number, m_user) && page.opened ? 1 : 0);
    }
}

// Each level is indented by 25 and the image is 15 wide, both ends included: at depth 2 it covers
// x from 50 to 64.
bool MenuNavigation::isInImageArea(int depth, int x)
{
    return x >= depth * 25 && x <= depth * 25 + 14;
}

// A click on the image switches the node over together with its parents or children; a click
// beside it does nothing. An empty result means there is nothing to tell the user.
std::optional<BalloonMessage> MenuNavigation::TreeClick(int selectedNode, bool inImageArea)
{
    if (!inImageArea || selectedNode < 0)
        return std::nullopt;
    if (!nodePageAllowed(selectedNode))
        return accessDenied();
    SetNodeShown(selectedNode, nodeImage(selectedNode) == 0);
    return std::nullopt;
}

std::optional<BalloonMessage> MenuNavigation::TreeDblClick(int selectedNode, int nodeUnderMouse,
                                                           bool inImageArea)
{
    if (selectedNode < 0)
        return std::nullopt;
    if (!nodePageAllowed(selectedNode))
        return accessDenied();
    const QString tabSheet = m_table.page(m_table.pageOfNode(selectedNode)).tabSheet;
    // A negative number means that no node is under the mouse, and the selected one takes its
    // place.
    const int underMouse = nodeUnderMouse >= 0 ? nodeUnderMouse : selectedNode;
    if (inImageArea) {
        if (nodeImage(underMouse) == 1) {
            setNodeImage(underMouse, 0);
            m_switch.TabSheetHandler(false, tabSheet);
        } else {
            setNodeImage(underMouse, 1);
            m_switch.TabSheetHandler(true, tabSheet);
        }
        return std::nullopt;
    }
    // Outside the image a double click only opens: the sheet is shown even if the image was
    // already 1, which brings an open page up again.
    if (nodeImage(underMouse) == 0)
        setNodeImage(underMouse, 1);
    m_switch.TabSheetHandler(true, tabSheet);
    return std::nullopt;
}

void MenuNavigation::OpenLastUsedTab()
{
    TConfig &config = configOf(m_shell);
    QString name = config.GetLastUsedTab();
    // The settings hosts take long to show; the invoice page stands in for them.
    if (name == u"MTsMaintenance"_s || name == u"MTsSettings"_s) {
        name = u"MTsInvoice"_s;
        // The replacement is stored as well, so the setting names the page that is really opened.
        config.SetLastUsedTab(name);
    }
    const int number = m_table.pageByTabSheet(name);
    // Page number 0 ends here without showing anything, whereas tabSheetAllowed() takes it as
    // allowed.
    if (number > 0 && m_table.isPageAllowed(number, m_user))
        m_switch.TabSheetHandler(true, name);
}

OpenDraftPages MenuNavigation::ShowOpenDocumentPages(const OpenDrafts &drafts)
{
    struct Draft
    {
        bool open;
        const char16_t *captionKey;
        const char16_t *page; // null for the inventories, which move no page
    };
    // The order decides which page ends in front, since each later open draft overwrites the
    // earlier choice. With inventory, quotation and invoice open, the count is 3, the front page
    // is MTsNewInvoice and the message has five entries: the heading, a blank and three captions.
    const Draft order[] = {
        {drafts.inventory, u"InventoryCaption", nullptr},
        {drafts.webshopInventory, u"WebshopInventoryCaption", nullptr},
        {drafts.quotation, u"QuotationCaption", u"MTsNewQuotation"},
        {drafts.incomingCert, u"IncomingCertificateCaption", u"MTsNewIncomingCert"},
        {drafts.delivery, u"DeliveryCaption", u"MTsNewDelivery"},
        {drafts.depositInvoice, u"DepositInvoiceCaption", u"MTsNewDepositInvoice"},
        {drafts.invoice, u"SzamlaCaption", u"MTsNewInvoice"},
    };
    OpenDraftPages result;
    QStringList lines{m_texts.GetValue(u"MoreOpenedCertInformation"_s), QString()};
    int count = 0;
    for (const Draft &draft : order) {
        if (!draft.open)
            continue;
        ++count;
        lines.append(m_texts.GetValue(QString::fromUtf16(draft.captionKey)));
        if (draft.page)
            result.frontPage = QString::fromUtf16(draft.page);
    }
    if (!result.frontPage.isEmpty())
        m_switch.TabSheetHandler(true, result.frontPage);
    // A single draft needs no message, as its page is simply shown. The inventories count too:
    // with just those two open there is a balloon but no change of page.
    if (count > 1) {
        result.balloon = BalloonMessage{QString(), m_texts.GetValue(u"WarningCaption"_s) + u'!',
                                        lines.join(u'\n'), BalloonIcon::Information};
    }
    return result;
}

// A list of nothing but white space counts as empty.
bool MenuNavigation::openedTabListEmpty() const
{
    return configOf(m_shell).GetOpenedTabList().trimmed().isEmpty();
}
