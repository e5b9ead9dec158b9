/*
 * Shows one of several registered pages, chosen in a tree. RegisterSettingFrame makes a node, lays
 * the page into a grid cell shared by the pages and stores an entry that links the two. A change
 * of the current node, by the user or by code, runs TvSettingsChange, which finds the entry by its
 * node, swaps the visible page and updates the header. Entries hold plain pointers to nodes owned
 * by the tree, so tree and entries have to be emptied together, as Clear does.
 */
#include "foundation/ui/tsettingcontrollframe.h"

#include "foundation/ui/captionpanel.h"
#include "foundation/ui/slotguard.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSettingFrameEntry::TSettingFrameEntry(const QString &name, const QString &visibleName,
                                       QWidget *frame, QTreeWidgetItem *treeNode)
    : m_name(name)
    , m_frame(frame)
    , m_treeNode(treeNode)
{
    // Goes through ChangeVisibleName so that the stored caption and the node's text start out
    // equal.
    ChangeVisibleName(visibleName);
}

void TSettingFrameEntry::ChangeVisibleName(const QString &visibleName)
{
    m_visibleName = visibleName;
    if (m_treeNode)
        m_treeNode->setText(0, visibleName);
}

void TSettingFrameEntry::Show()
{
    // Null when the entry was registered without a page or when the page has since been deleted,
    // which the QPointer notices.
    if (m_frame)
        m_frame->show();
}

void TSettingFrameEntry::Hide()
{
    if (m_frame)
        m_frame->hide();
}

TSettingControllFrame::TSettingControllFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"SettingControllFrame"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_main = createPanel(this, u"PaMain"_s, 0);
    outer->addWidget(m_main);
    auto *mainLayout = new QVBoxLayout(m_main);
    mainLayout->setContentsMargins(10, 10, 10, 10);

    m_splitter = new QSplitter(Qt::Horizontal, m_main);
    m_splitter->setObjectName(u"SplTreeViewSeparator"_s);
    m_splitter->setHandleWidth(10);
    // Otherwise a drag of the handle could squeeze a side to nothing; as it is, the tree side
    // stops at its minimum width of 50.
    m_splitter->setChildrenCollapsible(false);
    mainLayout->addWidget(m_splitter);

    QFrame *control = createPanel(m_splitter, u"PaControl"_s, 0);
    control->setMinimumWidth(50);
    auto *controlLayout = new QVBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(0);
    m_tree = new QTreeWidget(control);
    m_tree->setObjectName(u"TvSettings"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    controlLayout->addWidget(m_tree);
    m_buttonPanel = createPanel(control, u"PaButton"_s, 0);
    m_buttonPanel->setFixedHeight(28);
    auto *buttonLayout = new QVBoxLayout(m_buttonPanel);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(u"Controll"_s, m_buttonPanel);
    m_button->setObjectName(u"BuControll"_s);
    QFont buttonFont(u"Arial"_s);
    buttonFont.setBold(true);
    m_button->setFont(buttonFont);
    buttonLayout->addWidget(m_button);
    controlLayout->addWidget(m_buttonPanel);

    QFrame *settings = createPanel(m_splitter, u"PaSettings"_s, 0);
    auto *settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->setSpacing(0);
    m_header = createCaptionPanel(settings, u"PaHeader"_s, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFixedHeight(25);
    settingsLayout->addWidget(m_header);
    QFrame *separator = createPanel(settings, u"PaHeaderSeparator"_s, 0);
    separator->setFixedHeight(10);
    settingsLayout->addWidget(separator);
    m_content = createPanel(settings, u"PaContent"_s, 0);
    // The pages lie on top of each other in cell 0, 0. RegisterSettingFrame casts this layout to
    // QGridLayout without a check, so its type must not change alone.
    auto *contentLayout = new QGridLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(m_content, 1);
    setContentBevel(true);

    // Extra width goes to the page side; the tree keeps its width when the window grows.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({190, 600});

    // Calls to setCurrentItem in RegisterSettingFrame and SetSelected arrive here as well, so a
    // page is shown the same way whether the user or the code selects it.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this] { runGuarded(this, [this] { TvSettingsChange(); }); });
}

TSettingControllFrame::~TSettingControllFrame()
{
    // The entries go first: they refer to nodes of the tree.
    m_activeFrame = nullptr;
    m_rootFrame = nullptr;
    m_settingFrames.clear();
}

void TSettingControllFrame::RegisterSettingFrame(QWidget *page, const QString &settingName,
                                                 const QString &visibleName,
                                                 const QString &parentName)
{
    QTreeWidgetItem *parentNode = nullptr;
    if (!parentName.isEmpty()) {
        if (const TSettingFrameEntry *parent = FindEntryByName(parentName))
            parentNode = parent->TreeNode();
    }
    // Either constructor appends the node and hands it to the tree, which deletes it.
    auto *node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_tree);
    node->setText(0, visibleName);

    if (page) {
        if (page->parentWidget() != m_content)
            page->setParent(m_content);
        static_cast<QGridLayout *>(m_content->layout())->addWidget(page, 0, 0);
        // After Clear the page last shown is still remembered. If it is registered again it is not
        // hidden here; other pages wait hidden until their node is selected.
        if (page != m_shownPage)
            page->hide();
    }
    auto entry = std::make_unique<TSettingFrameEntry>(settingName, visibleName, page, node);
    // Read before push_back, after which the list is no longer empty.
    const bool first = m_settingFrames.empty();
    TSettingFrameEntry *added = entry.get();
    m_settingFrames.push_back(std::move(entry));
    if (first) {
        m_rootFrame = added;
        // Emits currentItemChanged, and TvSettingsChange then looks the node up among the entries.
        // The entry must already be stored, or the first page would stay hidden.
        m_tree->setCurrentItem(node);
    }
}

void TSettingControllFrame::ChangeSettingFrameVisibleName(const QString &settingName,
                                                          const QString &newName)
{
    TSettingFrameEntry *entry = FindEntryByName(settingName);
    if (!entry)
        return;
    for (QTreeWidgetItem *node : nodesInOrder()) {
        if (node->text(0) == entry->VisibleName())
            node->setText(0, newName);
    }
    entry->ChangeVisibleName(newName);
    // The header carries the active entry's caption only; another entry's new caption reaches it
    // when that entry is selected.
    if (entry == m_activeFrame)
        setPanelCaption(m_header, newName);
}

void TSettingControllFrame::Clear()
{
    m_activeFrame = nullptr;
    m_rootFrame = nullptr;
    {
        // Clearing the tree changes its current item. With signals blocked, TvSettingsChange does
        // not run while the entries still point to nodes that are being deleted.
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
    }
    m_settingFrames.clear();
}

void TSettingControllFrame::ExpandAll()
{
    m_tree->expandAll();
}

// Walks depth first, a parent before its children, collapsed branches included. With A holding A1
// and A2, followed by B, the positions are 0, 1, 2 and 3; a child added to A after B still counts
// before B. Selected and SetSelected both use this order, so a position from one fits the other
// while the tree is unchanged.
QList<QTreeWidgetItem *> TSettingControllFrame::nodesInOrder() const
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

int TSettingControllFrame::Selected() const
{
    const QTreeWidgetItem *current = m_tree->currentItem();
    if (!current)
        return 0;
    const int position = nodesInOrder().indexOf(current);
    return position < 0 ? 0 : position;
}

void TSettingControllFrame::SetSelected(int position)
{
    const QList<QTreeWidgetItem *> nodes = nodesInOrder();
    if (position < 0 || position >= nodes.size())
        return;
    // Selecting the node that is already current emits no signal, so TvSettingsChange does not run
    // again.
    m_tree->setCurrentItem(nodes.at(position));
}

TSettingFrameEntry *TSettingControllFrame::FindEntryByName(const QString &name) const
{
    // Searched in registration order: of two entries whose names differ only in case, the first
    // registered is found.
    for (const auto &entry : m_settingFrames) {
        if (entry->Name().compare(name, Qt::CaseInsensitive) == 0)
            return entry.get();
    }
    return nullptr;
}

TSettingFrameEntry *TSettingControllFrame::FindEntryByNode(const QTreeWidgetItem *node) const
{
    // By the node itself, so that two pages with the same caption each open their own.
    for (const auto &entry : m_settingFrames) {
        if (entry->TreeNode() == node)
            return entry.get();
    }
    return nullptr;
}

void TSettingControllFrame::TvSettingsChange()
{
    // With no current node the search finds nothing, because registered entries have a node, and
    // the page and header stay as they are.
    TSettingFrameEntry *entry = FindEntryByNode(m_tree->currentItem());
    if (!entry)
        return;
    // For an entry without a page, Frame() is null: the old page is hidden, the header gets the
    // new caption and the content panel is left empty.
    if (m_shownPage && m_shownPage != entry->Frame())
        m_shownPage->hide();
    setPanelCaption(m_header, entry->VisibleName());
    entry->Show();
    m_shownPage = entry->Frame();
    m_activeFrame = entry;
}

void TSettingControllFrame::setBorderWidth(int width)
{
    m_main->layout()->setContentsMargins(width, width, width, width);
}

void TSettingControllFrame::setTreeWidth(int width)
{
    // Moves the handle without changing the total: with sizes 190 and 600, a width of 250 gives
    // 250 and 540. A width of 900 would leave -110, so the page side is asked for at least 1.
    QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    m_splitter->setSizes({width, qMax(total - width, 1)});
}

void TSettingControllFrame::setHeaderFont(const QFont &font)
{
    m_header->setFont(font);
    // A child with a font of its own does not take over the panel's font, so each one is set too.
    for (QWidget *label : m_header->findChildren<QWidget *>())
        label->setFont(font);
}

void TSettingControllFrame::setTreeFont(const QFont &font)
{
    m_tree->setFont(font);
}

void TSettingControllFrame::setControllVisible(bool visible)
{
    m_buttonPanel->setVisible(visible);
}

void TSettingControllFrame::setContentBevel(bool lowered)
{
    m_content->setFrameStyle(lowered ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

#include "moc_tsettingcontrollframe.cpp"
