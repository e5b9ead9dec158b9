/*
 * Holds the fixed table of main-window pages and tree nodes and answers lookups between page
 * number, tab sheet, tree path and node. Two flags per page change at run time: the user's rights
 * set the allowed flag, the stored list of open pages sets the opened flag, and openedPagesText
 * combines both into the text to store. Lookups scan the rows in page order, so the first match
 * wins. The tree itself lives in a separate array of parents, from which depth, children and paths
 * are computed; it has to agree with the node numbers and paths written in the rows.
 */
#include "shell/navigation/pagetable.h"

#include "data/users/users.h"

#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Pages that have neither a tab sheet nor a node: never allowed.
bool isPhantomPage(int number)
{
    // These rows stay in the table because a page's number is also its position there; without
    // them the numbers after them would shift.
    return number == 1 || number == 13 || number == 30;
}

} // namespace

PageTable::PageTable()
{
    const QString none;
    const QString main = u"TMainForm"_s;
    // Row n has to stand at index n - 1, since page() and row() index by number without searching.
    // A row's path, its node and m_parent describe the same place three times and have to be
    // changed together.
    m_pages = {
        {1, u"/0"_s, u"MTsOutgoing"_s, none, -1, none, {0, 1, 2}},
        {2, u"/1"_s, u"MTsInvoice"_s, main, 0, u"InvoiceFrameCaption"_s, {0}},
        {3, u"/1/1"_s, u"MTsNewInvoice"_s, u"TInvoiceFrame"_s, 1, u"NewInvoiceCaption"_s, {9}},
        {4, u"/1/2"_s, u"MTsNewDepositInvoice"_s, u"TInvoiceFrame"_s, 2,
         u"NewDepositInvoiceCaption"_s, {9}},
        {5, u"/1/3"_s, u"MTsInvoiceQuery"_s, u"TInvoiceFrame"_s, 3, u"QueryCaption"_s,
         {10, 11, 12, 13}},
        {6, u"/2"_s, u"MTsDelivery"_s, main, 4, u"DeliveryCaption"_s, {1}},
        {7, u"/2/1"_s, u"MTsNewDelivery"_s, u"TDeliveryFrame"_s, 5, u"NewDeliveryCaption"_s, {14}},
        {8, u"/2/2"_s, u"MTsDeliveryQuery"_s, u"TDeliveryFrame"_s, 6, u"QueryCaption"_s, {15}},
        {9, u"/3"_s, u"MTsQuotation"_s, main, 7, u"QuotationCaption"_s, {2}},
        {10, u"/3/1"_s, u"MTsNewQuotation"_s, u"TQuotationFrame"_s, 8, u"NewQuotationCaption"_s,
         {16}},
        {11, u"/3/2"_s, u"MTsQuotationQuery"_s, u"TQuotationFrame"_s, 9, u"QueryCaption"_s, {17}},
        {12, u"/5"_s, u"MTsReceipt"_s, main, 13, u"ECRReceiptCaption"_s, {}},
        {13, u"/0"_s, u"MTsIncoming"_s, none, -1, none, {3, 51}},
        {14, u"/4"_s, u"MTsIncomingCert"_s, main, 10, u"BejovoBizCaption"_s, {3}},
        {15, u"/4/1"_s, u"MTsNewIncomingCert"_s, u"TIncomingCertFrame"_s, 11,
         u"NewIncomingCertCaption"_s, {18}},
        {16, u"/4/2"_s, u"MTsIncomingCertQuery"_s, u"TIncomingCertFrame"_s, 12, u"QueryCaption"_s,
         {19}},
        {17, u"/6"_s, u"MTsProductOrder"_s, main, 14, u"WSOrdersCaption"_s, {51}},
        {18, u"/7"_s, u"MTsProducts"_s, main, 15, u"ProductsCaption"_s, {48}},
        {19, u"/9"_s, u"MTsStock"_s, main, 17, u"KeszletCaption"_s, {22, 23, 4}},
        {20, u"/9/1"_s, u"MTsStockList"_s, u"TStockFrame"_s, 18, u"KeszletListCaption"_s, {22}},
        {21, u"/9/2"_s, u"MTsStockMovement"_s, u"TStockFrame"_s, 19, u"KeszletMozgasCaption"_s,
         {23}},
        {22, u"/9/4"_s, u"MTsInventory"_s, u"TStockFrame"_s, 21, u"InventoryCaption"_s, {4}},
        {23, u"/9/4/1"_s, u"MTsNewInventory"_s, u"TInventoryFrame"_s, 22, u"NewInventoryCaption"_s,
         {20}},
        {24, u"/9/4/2"_s, u"MTsInventoryList"_s, u"TInventoryFrame"_s, 23, u"LeltarListCaption"_s,
         {21}},
        {25, u"/9/5"_s, u"MTsWebshopInventory"_s, u"TStockFrame"_s, 24,
         u"WebshopInventoryCaption"_s, {56}},
        {26, u"/9/5/1"_s, u"MTsNewWebshopInventory"_s, u"TWebshopInventoryFrame"_s, 25,
         u"NewInventoryCaption"_s, {57}},
        {27, u"/9/5/2"_s, u"MTsWebshopInventoryList"_s, u"TWebshopInventoryFrame"_s, 26,
         u"LeltarListCaption"_s, {58}},
        {28, u"/11"_s, u"MTsSettings"_s, main, 28, u"SettingsFrameCaption"_s, {6}},
        {29, u"/10"_s, u"MTsMaintenance"_s, main, 27, u"MaintenanceCaption"_s, {7}},
        {30, u"/0"_s, u"MTsBrowser"_s, none, -1, none, {}},
        {31, u"/8"_s, u"MTsCustomer"_s, main, 16, u"CustomersCaption"_s, {}},
        {32, u"/9/3"_s, u"MTsExcessInventory"_s, u"TStockFrame"_s, 20, u"ExcessInventoryCaption"_s,
         {63}},
    };
    // The refusal of the phantom pages doesn't rest on this flag: RefreshAllowedPagesByUser may
    // set it to true for them, and isPageAllowed turns them down before reading it.
    for (PageRow &page : m_pages) {
        page.allowed = !isPhantomPage(page.number);
        page.opened = false;
    }
    // Node parents; the nodes are numbered depth first, so a parent precedes its children.
    m_parent = {-1, 0,  0,  0,  -1, 4,  4,  -1, 7,  7,  -1, 10, 10, -1, -1,
                -1, -1, -1, 17, 17, 17, 17, 21, 21, 17, 24, 24, -1, -1};
}

const PageRow &PageTable::page(int number) const
{
    // This check guards outside callers; row() has none and relies on being given a number that
    // pageByTabSheet found.
    if (number < 1 || number > PageCount)
        throw std::out_of_range("page number outside 1 to 32");
    return m_pages[number - 1];
}

PageRow &PageTable::row(int number)
{
    return m_pages[number - 1];
}

bool PageTable::isPageAllowed(int number, const TLoginedUserData &user) const
{
    if (number < 1 || number > PageCount || isPhantomPage(number))
        return false;
    // A supervisor with a positive UserId passes whatever the flag says. With a UserId of 0 the
    // flag decides, as for other users.
    return (user.Supervisor && user.UserId > 0) || page(number).allowed;
}

TAllowedResult PageTable::IsAllowedPage(const QString &levelId,
                                        const TLoginedUserData &user) const
{
    // "/0" is shared by pages 1, 13 and 30; the search stops at page 1, which is refused. A path
    // that no row has is refused as well.
    for (const PageRow &page : m_pages) {
        if (page.levelId == levelId)
            return isPageAllowed(page.number, user) ? arAllowed : arNotAllowedForUser;
    }
    return arNotAllowedForUser;
}

QString PageTable::GetLevelIdByTabSheet(const QString &tabSheet) const
{
    const int number = pageByTabSheet(tabSheet);
    return number > 0 ? page(number).levelId : QString();
}

QString PageTable::mainTabSheetOf(const QString &tabSheet) const
{
    const QString levelId = GetLevelIdByTabSheet(tabSheet);
    if (levelId.isEmpty() || levelId == u"/0"_s)
        return {};
    // The path starts with a slash, so section 0 is empty and sections 0 to 1 give the top level:
    // "/9/4/1" (MTsNewInventory) becomes "/9", which is MTsStock.
    return GetTabSheetByLevelId(levelId.section(u'/', 0, 1));
}

QString PageTable::GetTabSheetByLevelId(const QString &levelId) const
{
    for (const PageRow &page : m_pages) {
        if (page.levelId == levelId)
            return page.tabSheet;
    }
    return {};
}

int PageTable::pageByTabSheet(const QString &tabSheet) const
{
    for (const PageRow &page : m_pages) {
        if (page.tabSheet == tabSheet)
            return page.number;
    }
    return 0;
}

void PageTable::SetPageAllowedByUser(const QString &tabSheet, bool allowed)
{
    // pageByTabSheet returns 0 for an unknown name, so nothing is changed and row() is never
    // indexed with -1.
    if (const int number = pageByTabSheet(tabSheet))
        row(number).allowed = allowed;
}

void PageTable::SetPageOpened(const QString &tabSheet, bool opened)
{
    if (const int number = pageByTabSheet(tabSheet))
        row(number).opened = opened;
}

void PageTable::RefreshAllowedPagesByUser(const TLoginedUserData &user)
{
    for (PageRow &page : m_pages) {
        if (user.Supervisor) {
            page.allowed = true;
            continue;
        }
        // Pages without rights keep the flag they had, for instance the one a supervisor's refresh
        // or SetPageAllowedByUser left on pages 12 and 31.
        if (page.rights.isEmpty())
            continue;
        bool any = false;
        // One right that TiltFunctionThisUser doesn't report as barred is enough. Page 19 with
        // rights 22, 23 and 4 stays allowed when just 23 is free.
        for (const int right : page.rights)
            any = any || !TiltFunctionThisUser(right, user);
        page.allowed = any;
    }
}

void PageTable::RefreshOpenedPages(const TPages &pages)
{
    // The set replaces the earlier state: a page missing from it becomes closed. Numbers that no
    // row has, such as 0 or 35, have no effect.
    for (PageRow &page : m_pages)
        page.opened = pages.contains(page.number);
}

int PageTable::GetTreeIndexByPage(int number) const
{
    if (number < 2 || number > PageCount)
        return -1;
    return page(number).treeIndex;
}

int PageTable::pageOfNode(int node) const
{
    for (const PageRow &page : m_pages) {
        // The test for node >= 0 matters because the phantom rows carry -1 as their node; without
        // it, asking for node -1 would return page 1.
        if (page.treeIndex == node && node >= 0)
            return page.number;
    }
    return 0;
}

int PageTable::parentOfNode(int node) const
{
    return node >= 0 && node < NodeCount ? m_parent[size_t(node)] : -1;
}

QList<int> PageTable::childrenOfNode(int node) const
{
    QList<int> children;
    // Children come out in ascending node order, which GetLevelId relies on for positions. Top
    // nodes have -1 as parent, so passing -1 yields them.
    for (int k = 0; k < NodeCount; ++k) {
        if (m_parent[size_t(k)] == node)
            children.append(k);
    }
    return children;
}

QList<int> PageTable::topNodes() const
{
    return childrenOfNode(-1);
}

int PageTable::GetItemLevel(int node) const
{
    if (node < 0 || node >= NodeCount)
        return 0;
    // Counts the steps up to a top node: node 22 has parent 21, which has parent 17, so its level
    // is 3. A node outside the table gives 0.
    int level = 1;
    for (int parent = parentOfNode(node); parent >= 0; parent = parentOfNode(parent))
        ++level;
    return level;
}

QString PageTable::GetLevelId(int node) const
{
    if (node < 0 || node >= NodeCount)
        return {};
    QString path;
    for (int current = node; current >= 0; current = parentOfNode(current)) {
        // Built from the bottom up, hence the prepend. Node 22 is first below 21, 21 is fourth
        // below 17, and 17 is ninth among the top nodes, giving "/9/4/1", the path in the row of
        // page 23.
        const int position = int(childrenOfNode(parentOfNode(current)).indexOf(current)) + 1;
        path.prepend(u'/' + QString::number(position));
    }
    return path;
}

TPages PageTable::parseOpenedTabList(const QString &text)
{
    TPages pages;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = word.toInt(&ok);
        // Numbers already read are dropped too: "3 x 5" gives an empty set, while "3 40 5" gives 3
        // and 5.
        if (!ok)
            return {};
        if (number >= 0 && number <= 39)
            pages.insert(number);
    }
    return pages;
}

QString PageTable::openedPagesText(const TLoginedUserData &user) const
{
    QStringList numbers;
    // The numbers follow the table's order, not the order of opening, and parseOpenedTabList can
    // read the text back. An opened page that the user may not open is left out.
    for (const PageRow &page : m_pages) {
        if (isPageAllowed(page.number, user) && page.opened)
            numbers.append(QString::number(page.number));
    }
    return numbers.join(u' ');
}

QString PageTable::allPagesText()
{
    QStringList numbers;
    for (int number = 1; number <= PageCount; ++number)
        numbers.append(QString::number(number));
    return numbers.join(u' ');
}
