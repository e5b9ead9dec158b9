/*
 * Checks the navigation in three layers: the page table as plain data, the navigation object with
 * its tab switching recorded, and the tab sheet handler on real tab widgets. Pages are numbered
 * from 1, tree nodes from 0, and a path such as "/9/4/1" gives a node's place in the tree, so a
 * page number must not be used where a node is expected. The navigation tests set the user's
 * rights first, then the stored page list, then initialise the pages and refresh the tree images.
 * They clear the recorded calls just before the step under test, so that only its own calls are
 * compared.
 */
#include "sessiontesting.h"

#include "shell/navigation/pagetable.h"
#include "shell/navigation/ui/tabsheets.h"

#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts with 64 refused rights and grants the listed positions, so {0, 9} sets the characters 0
// and 9 to '1'. Positions must lie between 0 and 63. The default id is 5 because id 0 stands for
// the built-in administrator in the cases below.
TLoginedUserData userWithRights(std::initializer_list<int> rights, bool supervisor = false,
                                int userId = 5)
{
    TLoginedUserData user;
    user.UserId = userId;
    user.UserName = u"user"_s;
    user.Supervisor = supervisor;
    user.Access = QString(64, u'0');
    for (const int right : rights)
        user.Access[right] = u'1';
    return user;
}

// The table must have been refreshed for the same user before. Page numbers run from 1 to
// PageCount inclusive.
QSet<int> allowedPages(const PageTable &table, const TLoginedUserData &user)
{
    QSet<int> pages;
    for (int number = 1; number <= PageTable::PageCount; ++number) {
        if (table.isPageAllowed(number, user))
            pages.insert(number);
    }
    return pages;
}

// Pages 1, 13 and 30 have no tree node, so even a supervisor is not allowed them; 29 of the 32
// pages remain.
QSet<int> allButPhantoms()
{
    QSet<int> pages;
    for (int number = 1; number <= PageTable::PageCount; ++number)
        pages.insert(number);
    pages.remove(1);
    pages.remove(13);
    pages.remove(30);
    return pages;
}

} // namespace

TEST(PageTableTest, TheTreePathsOfTheNodesAreThoseOfThePageTable)
{
    const PageTable table;
    ASSERT_EQ(table.pages().size(), 32);
    QSet<int> nodes;
    for (const PageRow &page : table.pages()) {
        const int node = table.GetTreeIndexByPage(page.number);
        // These three share the path "/0", so looking a page up by its path would not be unique;
        // the round trip below is skipped for them.
        if (page.number == 1 || page.number == 13 || page.number == 30) {
            EXPECT_EQ(node, -1);
            EXPECT_EQ(page.levelId, u"/0"_s);
            continue;
        }
        ASSERT_GE(node, 0) << page.number;
        nodes.insert(node);
        EXPECT_EQ(table.GetLevelId(node), page.levelId) << page.number;
        EXPECT_EQ(table.pageOfNode(node), page.number);
        // The level is the number of slashes: "/1" is level 1 and "/9/4/1" is level 3.
        EXPECT_EQ(table.GetItemLevel(node), int(page.levelId.count(u'/')));
        EXPECT_EQ(table.GetTabSheetByLevelId(page.levelId), page.tabSheet);
        EXPECT_EQ(table.GetLevelIdByTabSheet(page.tabSheet), page.levelId);
    }
    // A set is counted, so two pages that shared a node would make the number too small.
    EXPECT_EQ(nodes.size(), PageTable::NodeCount);
    // The gaps are the subtrees: nodes 1 to 3 lie under node 0, and nodes 18 to 26 under node 17.
    EXPECT_EQ(table.topNodes(), (QList<int>{0, 4, 7, 10, 13, 14, 15, 16, 17, 27, 28}));
    EXPECT_EQ(table.GetLevelId(3), u"/1/3"_s);
    EXPECT_EQ(table.GetLevelId(22), u"/9/4/1"_s);
    // 0 and 33 are the numbers just outside the valid range of 1 to 32.
    EXPECT_EQ(table.GetTreeIndexByPage(0), -1);
    EXPECT_EQ(table.GetTreeIndexByPage(33), -1);
    EXPECT_EQ(table.GetLevelIdByTabSheet(u"MTsAdmin"_s), QString());
}

TEST(PageTableTest, ThePagesAUserMayOpenFollowHisRights)
{
    struct Case
    {
        const char *who;
        TLoginedUserData user;
        QSet<int> allowed;
    };
    // Pages 12 and 31 are in each row, even the one without rights, so they need none. Right 20
    // opens page 23 but not the pages 19 and 22 that enclose it, a combination the test of
    // switching parents on relies on.
    const Case cases[] = {
        {"no rights", userWithRights({}), {12, 31}},
        {"only new inventory", userWithRights({20}), {12, 23, 31}},
        {"invoices", userWithRights({0, 9}), {2, 3, 4, 12, 31}},
        {"invoice queries", userWithRights({12}), {5, 12, 31}},
        {"stock by inventory right", userWithRights({4}), {19, 22, 12, 31}},
        {"webshop orders", userWithRights({51, 63}), {17, 32, 12, 31}},
        {"settings and master data", userWithRights({6, 7}), {28, 29, 12, 31}},
        {"a supervisor", userWithRights({}, true, 5), allButPhantoms()},
        {"the built-in administrator", userWithRights({}, true, 0), allButPhantoms()},
    };
    for (const Case &c : cases) {
        // A new table for each case, so that nothing allowed to the previous user is carried over.
        PageTable table;
        table.RefreshAllowedPagesByUser(c.user);
        EXPECT_EQ(allowedPages(table, c.user), c.allowed) << c.who;
    }

    PageTable table;
    const TLoginedUserData user = userWithRights({0});
    table.RefreshAllowedPagesByUser(user);
    EXPECT_EQ(table.IsAllowedPage(u"/1"_s, user), arAllowed);
    EXPECT_EQ(table.IsAllowedPage(u"/1/1"_s, user), arNotAllowedForUser);
    EXPECT_EQ(table.IsAllowedPage(u"/0"_s, user), arNotAllowedForUser);  // page 1, never
    EXPECT_EQ(table.IsAllowedPage(u"/12"_s, user), arNotAllowedForUser); // no such path
}

TEST(PageTableTest, TheOpenedPageListIsReadAsTheSettingsStoreIt)
{
    // Numbers that are too high are dropped one by one: 40 and 99 go, 2 stays.
    EXPECT_EQ(PageTable::parseOpenedTabList(u"2 40 99"_s), (TPages{2}));
    // A word that is not a number empties the whole list, including the valid 3 before it.
    EXPECT_EQ(PageTable::parseOpenedTabList(u"3 x 5"_s), TPages{});
    // 0 and 39 are kept although no page has these numbers, so whoever uses the list must still
    // check them against the table. The double space is harmless and -1 is dropped.
    EXPECT_EQ(PageTable::parseOpenedTabList(u"0  39 -1 7"_s), (TPages{0, 39, 7}));
    EXPECT_EQ(PageTable::parseOpenedTabList(QString()), TPages{});
    EXPECT_EQ(PageTable::allPagesText(),
              u"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
              "30 31 32"_s);
}

TEST(PageTableTest, OnlyTheImageBandOfANodeSwitchesIt)
{
    // At level 1 the band covers the positions 25 to 39. It moves right with the depth: at level 3
    // position 50 is still outside and 75 is inside.
    EXPECT_FALSE(MenuNavigation::isInImageArea(1, 24));
    EXPECT_TRUE(MenuNavigation::isInImageArea(1, 25));
    EXPECT_TRUE(MenuNavigation::isInImageArea(1, 39));
    EXPECT_FALSE(MenuNavigation::isInImageArea(1, 40));
    EXPECT_TRUE(MenuNavigation::isInImageArea(3, 75));
    EXPECT_FALSE(MenuNavigation::isInImageArea(3, 50));
}

class NavigationTest : public SessionTest
{
protected:
    // The refresh takes no argument and works from the session's current user, so m_user has to be
    // set before it.
    void logInWithRights(std::initializer_list<int> rights, bool supervisor = false)
    {
        m_user = userWithRights(rights, supervisor);
        m_navigation->RefreshAllowedPagesByUser();
    }
    // Gives an empty text when there is no balloon, so a comparison fails instead of reading an
    // empty optional.
    QString balloonText(const std::optional<BalloonMessage> &balloon) const
    {
        return balloon ? balloon->text : QString();
    }
};

TEST_F(NavigationTest, OpeningThePagesShowsTheAllowedListedOnesAndHidesTheOthers)
{
    logInWithRights({}, true);
    struct Case
    {
        QString list;
        QStringList shown;
    };
    const Case cases[] = {
        {u"2 40 99"_s, {u"MTsInvoice"_s}},
        {u"3 x 5"_s, {}},
        {u""_s, {}},
        {u"1 13 30 31"_s, {u"MTsCustomer"_s}}, // pages without a tab sheet are never opened
    };
    for (const Case &c : cases) {
        m_config->SetOpenedTabList(c.list);
        m_switch.calls.clear();
        m_navigation->InitEnabledPages();
        // Each page gets one call, to show or to hide, so the number stays 32 whatever the list
        // says.
        EXPECT_EQ(m_switch.calls.size(), 32) << c.list.toStdString();
        EXPECT_EQ(m_switch.shown(), c.shown) << c.list.toStdString();
        // This follows the stored text and not the parsed result: "3 x 5" opens nothing, yet the
        // list does not count as empty.
        EXPECT_EQ(m_navigation->openedTabListEmpty(), c.list.isEmpty());
    }

    // All pages: shown from the last to the first, so the invoice page ends in front.
    m_navigation->SaveAllPagesToIni();
    m_switch.calls.clear();
    m_navigation->InitEnabledPages();
    EXPECT_EQ(m_switch.shown().size(), 29);
    EXPECT_EQ(m_switch.shown().last(), u"MTsInvoice"_s);
    // The pages 1, 13 and 30 are hidden although the stored list names them; with the 29 shown
    // this makes the 32 calls.
    EXPECT_EQ(m_switch.hidden(),
              (QStringList{u"MTsBrowser"_s, u"MTsIncoming"_s, u"MTsOutgoing"_s}));
}

TEST_F(NavigationTest, TheExitStoresTheOpenAllowedPages)
{
    logInWithRights({0, 9, 10});
    m_navigation->SaveAllPagesToIni();
    m_navigation->InitEnabledPages();
    m_navigation->RefreshTreeImages();
    // Switching the invoice queries off.
    m_navigation->SetNodeShown(3, false);
    m_navigation->SaveTabs();
    // Page 5 is missing because its node was just switched off. The stored list named all the
    // pages, but those the user has no right to are left out as well.
    EXPECT_EQ(m_config->GetOpenedTabList(), u"2 3 4 12 31"_s);
    m_navigation->SaveAllPagesToIni();
    // Storing all pages looks neither at the rights nor at what is open.
    EXPECT_EQ(m_config->GetOpenedTabList(), PageTable::allPagesText());
}

TEST_F(NavigationTest, SwitchingANodeOnSwitchesItsParentsOnWithoutCheckingTheirRights)
{
    logInWithRights({20});
    // With an empty list every page starts closed, so the calls recorded later come from the click
    // alone.
    m_config->SetOpenedTabList(QString());
    m_navigation->InitEnabledPages();
    m_navigation->RefreshTreeImages();
    m_switch.calls.clear();

    // Only the new-inventory node is enabled among the stock nodes.
    for (const int node : {17, 18, 19, 20, 21, 22, 23, 24})
        EXPECT_EQ(m_navigation->nodeEnabled(node), node == 22) << node;

    // The result is an optional balloon; false here means that the click was not refused.
    EXPECT_FALSE(m_navigation->TreeClick(22, true));
    // The order matters: the enclosing pages are shown first, from the outside in, and the clicked
    // one last.
    EXPECT_EQ(m_switch.shown(),
              (QStringList{u"MTsStock"_s, u"MTsInventory"_s, u"MTsNewInventory"_s}));
    for (const int node : {17, 21, 22})
        EXPECT_EQ(m_navigation->nodeImage(node), 1) << node;
    // Pages 19, 22 and 23 belong to the nodes 17, 21 and 22. The first two are marked open
    // although the user has no right to them.
    for (const int number : {19, 22, 23})
        EXPECT_TRUE(m_navigation->table().page(number).opened) << number;

    // A click beside the image does nothing; a refused node gives the balloon and nothing else.
    m_switch.calls.clear();
    EXPECT_FALSE(m_navigation->TreeClick(22, false));
    const std::optional<BalloonMessage> refusal = m_navigation->TreeClick(18, true);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, u"Warning!"_s);
    EXPECT_EQ(refusal->text, u"Nincs jogosultsága ehhez a funkcióhoz!"_s);
    EXPECT_EQ(refusal->icon, BalloonIcon::Information);
    // A double-click on the text of a refused node gives the same message as a click on its image.
    EXPECT_EQ(balloonText(m_navigation->TreeDblClick(18, 18, false)), refusal->text);
    EXPECT_TRUE(m_switch.calls.isEmpty());
    EXPECT_EQ(m_navigation->nodeImage(18), 0);
}

TEST_F(NavigationTest, SwitchingAParentOffSwitchesItsChildrenOffRecursively)
{
    logInWithRights({}, true);
    m_navigation->SaveAllPagesToIni();
    m_navigation->InitEnabledPages();
    m_navigation->RefreshTreeImages();
    m_switch.calls.clear();

    EXPECT_FALSE(m_navigation->TreeClick(17, true));

    // Node 17 and its subtree, down to the node inside node 21, end at node 26; node 16 is the
    // neighbour that must stay on.
    for (int node = 17; node <= 26; ++node)
        EXPECT_EQ(m_navigation->nodeImage(node), 0) << node;
    EXPECT_EQ(m_navigation->nodeImage(16), 1);
    EXPECT_TRUE(m_switch.shown().isEmpty());
    EXPECT_EQ(m_switch.hidden().size(), 10);
    // The children are hidden before their parent, so the stock page itself comes last of the ten.
    EXPECT_EQ(m_switch.hidden().last(), u"MTsStock"_s);
    // Page 32 lies in the stock subtree too, although its number does not follow on from 19 to 27.
    for (const int number : {19, 20, 21, 22, 23, 24, 25, 26, 27, 32})
        EXPECT_FALSE(m_navigation->table().page(number).opened) << number;

    // "Turn on all the tabs available" switches them on again.
    m_navigation->SelectAllowedItems();
    // This holds for all nodes only because the user is a supervisor; anyone else gets just the
    // allowed ones.
    for (int node = 0; node < PageTable::NodeCount; ++node)
        EXPECT_EQ(m_navigation->nodeImage(node), 1) << node;
}

TEST_F(NavigationTest, ADoubleClickOnANodesTextJumpsToItsPage)
{
    logInWithRights({0, 10});
    m_config->SetOpenedTabList(u"2"_s);
    m_navigation->InitEnabledPages();
    m_navigation->RefreshTreeImages();
    m_switch.calls.clear();

    EXPECT_FALSE(m_navigation->TreeDblClick(3, 3, false));
    // One call is enough, because the parent invoice page was already open from the stored list.
    EXPECT_EQ(m_switch.calls, (QList<QPair<bool, QString>>{{true, u"MTsInvoiceQuery"_s}}));
    EXPECT_EQ(m_navigation->nodeImage(3), 1);

    // On the image a double-click toggles the page.
    m_switch.calls.clear();
    m_navigation->TreeDblClick(3, 3, true);
    EXPECT_EQ(m_switch.calls, (QList<QPair<bool, QString>>{{false, u"MTsInvoiceQuery"_s}}));
    EXPECT_EQ(m_navigation->nodeImage(3), 0);
}

TEST_F(NavigationTest, TheLastUsedPageComesToTheFrontAfterALogin)
{
    logInWithRights({0, 9});
    struct Case
    {
        QString stored;
        QStringList shown;
        QString storedAfter;
    };
    // Settings and maintenance give way to the invoice page, and the stored name is replaced too.
    // A name unknown to the page table, or another page the user may not open, shows nothing and
    // leaves the stored name as it was.
    const Case cases[] = {
        {u"MTsNewInvoice"_s, {u"MTsNewInvoice"_s}, u"MTsNewInvoice"_s},
        {u"MTsSettings"_s, {u"MTsInvoice"_s}, u"MTsInvoice"_s},
        {u"MTsMaintenance"_s, {u"MTsInvoice"_s}, u"MTsInvoice"_s},
        {u"MTsAdmin"_s, {}, u"MTsAdmin"_s},
        {u"MTsStockList"_s, {}, u"MTsStockList"_s}, // not allowed to her
    };
    for (const Case &c : cases) {
        m_config->SetLastUsedTab(c.stored);
        m_switch.calls.clear();
        m_navigation->OpenLastUsedTab();
        EXPECT_EQ(m_switch.shown(), c.shown) << c.stored.toStdString();
        EXPECT_EQ(m_config->GetLastUsedTab(), c.storedAfter);
    }
}

TEST_F(NavigationTest, OpenDraftsBringTheirPageForwardAndSeveralAreListed)
{
    OpenDrafts invoiceAndQuotation;
    invoiceAndQuotation.invoice = true;
    invoiceAndQuotation.quotation = true;
    const OpenDraftPages both = m_navigation->ShowOpenDocumentPages(invoiceAndQuotation);
    // The new invoice page comes to the front, although the balloon lists the quotation before the
    // invoice.
    EXPECT_EQ(both.frontPage, u"MTsNewInvoice"_s);
    ASSERT_TRUE(both.balloon);
    EXPECT_EQ(both.balloon->title, u"Warning!"_s);
    EXPECT_EQ(both.balloon->text.split(u'\n'),
              (QStringList{m_texts.GetValue(u"MoreOpenedCertInformation"_s), QString(),
                           m_texts.GetValue(u"QuotationCaption"_s), u"Invoice"_s}));

    OpenDrafts inventoryOnly;
    inventoryOnly.inventory = true;
    m_switch.calls.clear();
    const OpenDraftPages inventory = m_navigation->ShowOpenDocumentPages(inventoryOnly);
    // An inventory draft alone brings no page forward, gives no balloon and switches no tab.
    EXPECT_TRUE(inventory.frontPage.isEmpty());
    EXPECT_FALSE(inventory.balloon);
    EXPECT_TRUE(m_switch.calls.isEmpty());

    OpenDrafts deliveryAndDeposit;
    deliveryAndDeposit.delivery = true;
    deliveryAndDeposit.depositInvoice = true;
    // A deposit invoice goes before a delivery when both are open.
    EXPECT_EQ(m_navigation->ShowOpenDocumentPages(deliveryAndDeposit).frontPage,
              u"MTsNewDepositInvoice"_s);
}

TEST(TabSheetsTest, ShowingANestedPageBringsEveryEnclosingPageForward)
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *pcMain = new QTabWidget(&root);
    layout->addWidget(pcMain);
    QWidget *invoice = nullptr;
    for (const QString &name : {u"MTsInvoice"_s, u"MTsDelivery"_s, u"MTsStock"_s}) {
        auto *sheet = new QWidget;
        // The handler is given page names, so each sheet must carry its name as object name and
        // not only as tab text.
        sheet->setObjectName(name);
        pcMain->addTab(sheet, name);
        if (!invoice)
            invoice = sheet;
    }
    // Placed inside the invoice sheet, so the query page is two tab widgets deep and both have to
    // be switched.
    auto *pcInvoice = new QTabWidget(invoice);
    for (const QString &name : {u"MTsNewInvoice"_s, u"MTsInvoiceQuery"_s}) {
        auto *sheet = new QWidget;
        sheet->setObjectName(name);
        pcInvoice->addTab(sheet, name);
    }
    // Starts on the stock tab, so that the change to tab 0 can be seen.
    pcMain->setCurrentIndex(2);

    TabSheets::TabSheetHandler(pcMain, true, u"MTsInvoiceQuery"_s);
    EXPECT_EQ(pcMain->currentIndex(), 0);
    EXPECT_EQ(pcInvoice->currentIndex(), 1);

    // Hiding keeps the tab's place; an unknown name does nothing.
    TabSheets::TabSheetHandler(pcMain, false, u"MTsDelivery"_s);
    EXPECT_FALSE(pcMain->isTabVisible(1));
    // A hidden tab is still counted, so the delivery page keeps index 1 and the tabs after it do
    // not move.
    EXPECT_EQ(pcMain->indexOf(pcMain->findChild<QWidget *>(u"MTsDelivery"_s)), 1);
    TabSheets::TabSheetHandler(pcMain, true, u"MTsNoSuchPage"_s);
    TabSheets::TabSheetHandler(pcMain, true, u"MTsDelivery"_s);
    EXPECT_TRUE(pcMain->isTabVisible(1));
    EXPECT_EQ(pcMain->currentIndex(), 1);
}
