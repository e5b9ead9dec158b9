/*
 * Shows the page table as a tree of tickable nodes and carries out the page switching on the main
 * window's page control. Mouse and key events are caught in eventFilter and passed to
 * MenuNavigation, which decides and calls back into TabSheetHandler here; afterwards repaintTree
 * copies the node states into the items. Steps for a sub-page whose main page isn't made yet wait
 * in m_waitingSteps until PageMade runs them. The window also keeps its size in the configuration
 * and its texts in step with the translation.
 */
#include "shell/navigation/ui/tmenuform.h"

#include "shell/navigation/ui/tabsheets.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"

#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcMenu, "ledgora.shell.navigation.menu")
} // namespace

namespace {

constexpr int ImageSize = 14;

// Image 0 (page off): an empty box; image 1 (page on): the box with a tick.
QIcon nodeImage(int image)
{
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    painter.setBrush(image == 1 ? QColor(0xDF, 0xF0, 0xD8) : QColor(Qt::white));
    // The half-pixel offset centres the one-pixel pen on whole pixels: the outline runs from 0.5
    // to 13.5 inside the 14-pixel picture, so its edges stay sharp.
    painter.drawRoundedRect(QRectF(0.5, 0.5, ImageSize - 1, ImageSize - 1), 2, 2);
    if (image == 1) {
        painter.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3, 7), QPointF(6, 10));
        painter.drawLine(QPointF(6, 10), QPointF(11, 4));
    }
    return QIcon(pixmap);
}

// Each item carries its node number under this role, which links the tree items to the page table.
constexpr int NodeRole = Qt::UserRole + 1;

} // namespace

TMenuForm::TMenuForm(ShellServices &shell, const TLoginedUserData &loginedUser, QWidget *parent)
    : TBaseForm(parent)
    , m_navigation(shell, *Provider(), loginedUser, *this)
    , m_shell(shell)
{
    // The widgets have to exist before the callback is set, because ProviderNeedSet writes texts
    // into them.
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    // FormResize writes the window's size to the configuration; the guard holds this off while the
    // stored size is being applied. Without a configuration the size from buildUi stays.
    m_resizeGuard = true;
    if (TConfig *config = shell.config())
        resize(config->GetMenuFormWidth(), config->GetMenuFormHeight());
    m_resizeGuard = false;
}

TMenuForm::~TMenuForm() = default;

void TMenuForm::buildUi()
{
    setObjectName(u"MenuForm"_s);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setUserResizable();
    setModal(false);

    ui.TvMenu = new QTreeWidget(PaMain());
    ui.TvMenu->setObjectName(u"TvMenu"_s);
    ui.TvMenu->setHeaderHidden(true);
    // MenuNavigation::isInImageArea counts 25 pixels per level and 14 for the picture. Indentation
    // and icon size have to match these numbers, or clicks on the picture would miss it.
    ui.TvMenu->setIndentation(25);
    ui.TvMenu->setIconSize(QSize(ImageSize, ImageSize));
    ui.TvMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click is handled by TvMenuDblClick, so the tree must not also fold or unfold the
    // node.
    ui.TvMenu->setExpandsOnDoubleClick(false);
    // Two pictures for every node: each made once, not once for each node and repaint.
    m_nodeImages = {nodeImage(0), nodeImage(1)};
    const PageTable &table = m_navigation.table();
    QList<QTreeWidgetItem *> items;
    for (int node = 0; node < PageTable::NodeCount; ++node) {
        const int parent = table.parentOfNode(node);
        // items[parent] is already filled, since the table numbers a parent before its children.
        auto *item =
            parent < 0 ? new QTreeWidgetItem(ui.TvMenu) : new QTreeWidgetItem(items[parent]);
        item->setData(0, NodeRole, node);
        item->setIcon(0, m_nodeImages[0]);
        items.append(item);
    }
    // Mouse events arrive at the viewport but key presses at the tree itself, so the filter is
    // needed on both.
    ui.TvMenu->viewport()->installEventFilter(this);
    ui.TvMenu->installEventFilter(this);

    ui.LaInformation = new QLabel(PaMain());
    ui.LaInformation->setObjectName(u"LaInformation"_s);
    ui.LaInformation->setWordWrap(true);
    ui.LaInformation->setAlignment(Qt::AlignCenter);

    ui.BuSelectAll = new QPushButton(PaMain());
    ui.BuSelectAll->setObjectName(u"BuSelectAll"_s);
    ui.BuSelectAll->setAutoDefault(false);
    connect(ui.BuSelectAll, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { SelectAllowedItems(); }); });

    resize(275, 620);
}

void TMenuForm::ProviderNeedSet()
{
    SetVisualCaption(Provider()->GetValue(u"MenuFormCaption"_s));
    ui.BuSelectAll->setText(Provider()->GetValue(u"TurnOnAllTheTabsAvailableCaption"_s));
    // As wide as its button's words in the language (German names it at length).
    const int needed = ui.BuSelectAll->sizeHint().width() + 24;
    // The 24 pixels are the two 12-pixel margins that FormResize leaves beside the button. With a
    // size hint of 300 the minimum becomes 324, and a window 275 wide grows to it.
    setMinimumWidth(needed);
    if (width() < needed)
        resize(needed, height());
    ui.LaInformation->setText(Provider()->GetValue(u"MenuDoubleClickInformation"_s));
    const PageTable &table = m_navigation.table();
    for (const PageRow &page : table.pages()) {
        // Pages without a node have -1 here, for which nodeItem returns null, so their empty
        // caption key is never looked up.
        if (QTreeWidgetItem *item = nodeItem(page.treeIndex))
            item->setText(0, Provider()->GetValue(page.captionKey));
    }
}

void TMenuForm::RegisterPublic()
{
    if (m_registered)
        return;
    m_registered = true;
    RegisterForm();
    markStarted();
}

// Searches the items by their stored node number and returns null for a number outside the table.
// Callers that pass a number from 0 to 28 use the result unchecked, which holds as long as buildUi
// makes an item for every node.
QTreeWidgetItem *TMenuForm::nodeItem(int node) const
{
    if (node < 0 || node >= PageTable::NodeCount)
        return nullptr;
    QTreeWidgetItemIterator it(ui.TvMenu);
    for (; *it; ++it) {
        if ((*it)->data(0, NodeRole).toInt() == node)
            return *it;
    }
    return nullptr;
}

void TMenuForm::setPageControl(QTabWidget *pcMain)
{
    m_pcMain = pcMain;
}

void TMenuForm::TabSheetHandler(bool showPage, const QString &tabSheetName)
{
    // Whoever asks (a button, a conversion, a request, a key), a page the logged-in user may not
    // open stays closed.
    if (showPage && !m_navigation.tabSheetAllowed(tabSheetName)) {
        // Only showing is refused; a request to hide goes on, so a page can still be closed after
        // the user has lost the right to it.
        qCWarning(lcMenu) << "A page the user may not open was not shown:" << tabSheetName;
        return;
    }
    QWidget *tabSheet = nullptr;
    TabSheets::RecursiveSearch(m_pcMain, tabSheetName, tabSheet);
    // The sheet of a sub-page may not exist until its main page is made; just then is the step put
    // off.
    if (!tabSheet && deferToUnmadePage(showPage, tabSheetName))
        return;
    TabSheets::TabSheetHandler(m_pcMain, showPage, tabSheetName);
}

// Puts off a step for a sub-page and returns true, or returns false when waiting can't help: the
// name has no place in the tree, is a main page itself, or its main sheet is missing or already
// holds widgets. MTsNewInvoice, for example, waits under MTsInvoice while that sheet is empty.
bool TMenuForm::deferToUnmadePage(bool showPage, const QString &tabSheetName)
{
    const QString main = m_navigation.table().mainTabSheetOf(tabSheetName);
    if (main.isEmpty() || main == tabSheetName)
        return false;
    QWidget *mainSheet = nullptr;
    TabSheets::RecursiveSearch(m_pcMain, main, mainSheet);
    // A made page sits on its tab sheet.
    if (!mainSheet || !mainSheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
        return false;
    // The step is stored before the main sheet is activated, so that a PageMade call set off by
    // the activation already finds it.
    m_waitingSteps[main].append({tabSheetName, showPage});
    TabSheets::bringForward(mainSheet);
    return true;
}

void TMenuForm::PageMade(const QString &tabSheetName)
{
    // Taking the list removes it, so a second call for the same page repeats nothing.
    const QList<std::pair<QString, bool>> steps = m_waitingSteps.take(tabSheetName);
    QWidget *mainSheet = nullptr;
    TabSheets::RecursiveSearch(m_pcMain, tabSheetName, mainSheet);
    if (!mainSheet)
        return;
    // Steps run in the order they were asked for, so for one sheet the last one decides. Staying
    // within the main sheet keeps a page that is made late from pushing itself in front of the
    // page now shown.
    for (const auto &[name, show] : steps)
        TabSheets::TabSheetHandler(mainSheet, show, name, true);
}

// The form of the call that PageNavigation asks for. ShowNow isn't used; the rights check and the
// waiting steps apply here as well.
void TMenuForm::TabSheetHandler(bool showPage, const QString &tabSheetName, bool)
{
    TabSheetHandler(showPage, tabSheetName);
}

void TMenuForm::repaintTree()
{
    // A disabled node is drawn on the style's window colour (the tree's base) in the style's
    // greyed text colour; the button-face colour itself is all but invisible on the base.
    const QPalette &colours = ui.TvMenu->palette();
    const QBrush disabledBackground = colours.brush(QPalette::Base);
    const QBrush disabledText = colours.brush(QPalette::Disabled, QPalette::Text);
    for (int node = 0; node < PageTable::NodeCount; ++node) {
        QTreeWidgetItem *item = nodeItem(node);
        // Any state other than 1 is drawn as the empty box, which also keeps the index inside the
        // two pictures.
        item->setIcon(0, m_nodeImages[m_navigation.nodeImage(node) == 1 ? 1 : 0]);
        const bool enabled = m_navigation.nodeEnabled(node);
        item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled
                               : item->flags() & ~Qt::ItemIsEnabled);
        // An empty brush removes the item's own colour, so a node that becomes enabled again
        // returns to the colours of the view.
        item->setBackground(0, enabled ? QBrush() : disabledBackground);
        item->setForeground(0, enabled ? QBrush() : disabledText);
    }
    ui.TvMenu->viewport()->update();
}

void TMenuForm::RefreshTreeImages()
{
    m_navigation.RefreshTreeImages();
    repaintTree();
}

void TMenuForm::SelectAllowedItems()
{
    // The logic goes first, since repaintTree only reads the node states and changes none of them.
    m_navigation.SelectAllowedItems();
    repaintTree();
}

void TMenuForm::ShowOrHideMenu()
{
    if (isVisible())
        close();
    else
        show();
}

void TMenuForm::FormActivate()
{
    TBaseForm::FormActivate();
    // These are the nodes that have children in the page table. A new parent node has to be added
    // here to be unfolded on activation.
    for (const int node : {0, 4, 7, 10, 17, 21, 24}) {
        QTreeWidgetItem *item = nodeItem(node);
        item->setExpanded(true);
        for (int k = 0; k < item->childCount(); ++k)
            item->child(k)->setExpanded(true);
    }
    RefreshTreeImages();
    nodeItem(15)->setText(0, Provider()->GetValue(u"ProductsCaption"_s));
}

void TMenuForm::FormResize()
{
    TBaseForm::FormResize();
    const int w = width();
    const int h = height();
    // Three bands from top to bottom: at a height of 620 the tree takes 4 to 544, the label 546 to
    // 582 and the button 588 to 612.
    ui.TvMenu->setGeometry(4, 4, w - 8, h - 80);
    ui.LaInformation->setGeometry(4, h - 74, w - 8, 36);
    ui.BuSelectAll->setGeometry(12, h - 32, w - 24, 24);
    if (m_resizeGuard || !Started())
        return;
    TConfig *config = m_shell.config();
    if (!config)
        return;
    // Each value is written only when it differs, so repeated layout at the same size doesn't
    // touch the configuration.
    if (config->GetMenuFormHeight() != h)
        config->SetMenuFormHeight(h);
    if (config->GetMenuFormWidth() != w)
        config->SetMenuFormWidth(w);
}

void TMenuForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    ShellBalloon::close();
}

int TMenuForm::nodeAt(const QPoint &viewportPoint) const
{
    const QTreeWidgetItem *item = ui.TvMenu->itemAt(viewportPoint);
    return item ? item->data(0, NodeRole).toInt() : -1;
}

bool TMenuForm::pressedInImageArea() const
{
    const int depth = m_navigation.table().GetItemLevel(m_pressedNode);
    // The press is in viewport coordinates, the image area in tree coordinates, so the scroll
    // offset is added. At level 2 the picture starts at 50; scrolled by 20, a press at 35 counts
    // as 55 and hits it.
    const int x = MouseCoord.x() + ui.TvMenu->horizontalScrollBar()->value();
    // A press beside the nodes leaves -1, for which GetItemLevel gives 0 and the area would begin
    // at the left edge; the first test rules this out.
    return m_pressedNode >= 0 && MenuNavigation::isInImageArea(depth, x);
}

void TMenuForm::showRefusal(const std::optional<BalloonMessage> &refusal)
{
    if (refusal)
        ShellBalloon::showAtPoint(QCursor::pos(), *refusal);
}

void TMenuForm::TvMenuClick()
{
    if (m_treeTag == 1)
        return;
    // While one click is being handled, the tag makes TvMenuClick and TvMenuDblClick drop another
    // that arrives through a nested event loop. The scope guard clears it even when the handling
    // throws; otherwise the tree would stay deaf.
    m_treeTag = 1;
    const auto release = qScopeGuard([this] { m_treeTag = 0; });
    showRefusal(m_navigation.TreeClick(m_pressedNode, pressedInImageArea()));
    repaintTree();
}

void TMenuForm::TvMenuDblClick()
{
    if (m_treeTag == 1)
        return;
    m_treeTag = 1;
    const auto release = qScopeGuard([this] { m_treeTag = 0; });
    const QTreeWidgetItem *current = ui.TvMenu->currentItem();
    // The arrow keys move the current item without changing m_pressedNode, so for Enter the two
    // can differ; TreeDblClick receives both.
    const int selected = current ? current->data(0, NodeRole).toInt() : m_pressedNode;
    showRefusal(m_navigation.TreeDblClick(selected, m_pressedNode, pressedInImageArea()));
    repaintTree();
}

bool TMenuForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.TvMenu->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            MouseCoord = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The node is remembered at the press because the click is handled only at the
            // release, and TvMenuClick works with the pressed node even if the mouse has moved
            // since. A press on empty space stores -1 and leaves the current item alone.
            m_pressedNode = nodeAt(MouseCoord);
            if (QTreeWidgetItem *item = nodeItem(m_pressedNode))
                ui.TvMenu->setCurrentItem(item);
            break;
        }
        case QEvent::MouseButtonRelease:
            // Qt sends press, release, double-click, release. The first release has already
            // counted as a click; the second is swallowed here, or the node would be switched once
            // more.
            if (m_releaseEndsDoubleClick)
                m_releaseEndsDoubleClick = false;
            else if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                runGuarded(this, [this] { TvMenuClick(); });
            break;
        case QEvent::MouseButtonDblClick:
            // Set before the handler runs, so the flag already stands if the release arrives
            // during the handling.
            m_releaseEndsDoubleClick = true;
            runGuarded(this, [this] { TvMenuDblClick(); });
            return true;
        default:
            break;
        }
    } else if (watched == ui.TvMenu && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter takes the same path as a double-click; returning true keeps the tree from
            // handling the key itself.
            runGuarded(this, [this] { TvMenuDblClick(); });
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

#include "moc_tmenuform.cpp"
