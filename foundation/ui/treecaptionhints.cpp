#include "foundation/ui/treecaptionhints.h"

#include "foundation/ui/accentroom.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// The room a caption keeps at either side of its text: the style's margin, at least 4 pixels (a
// pixel beyond the usual style's 3 for its focus frame).
constexpr int LeastTextMargin = 4;

int styleTextMargin(const QWidget *tree)
{
    return tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
}

// The pixels the caption's place is narrowed by at either side to keep that room.
int textInset(const QWidget *tree)
{
    return std::max(0, LeastTextMargin - styleTextMargin(tree));
}

int textMargins(const QWidget *tree)
{
    return 2 * std::max(LeastTextMargin, styleTextMargin(tree));
}

// A row as high as its caption wrapped at the column's width (the tree asks its delegate
// without telling it the width), the caption wrapped and drawn as narrow as it is measured.
class WrappedRowDelegate : public QStyledItemDelegate
{
public:
    explicit WrappedRowDelegate(QTreeWidget *tree)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem placed = option;
        int depth = 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        const int indent = m_tree->indentation() * (depth + (m_tree->rootIsDecorated() ? 1 : 0));
        // The style wraps only in a valid place: one with a height as well.
        placed.rect.setSize(
            QSize(std::max(1, m_tree->columnWidth(index.column()) - indent - 2 * textInset(m_tree)),
                  std::max(1, placed.rect.height())));
        // With room above and below for the accents of capitals ("Ö"), which stand above the
        // font's ascent.
        return QStyledItemDelegate::sizeHint(placed, index) +
               QSize(2 * textInset(m_tree), 2 * accentRoom(placed.font));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem placed = option;
        const int inset = textInset(m_tree);
        placed.rect.adjust(inset, 0, -inset, 0);
        QStyledItemDelegate::paint(painter, placed, index);
    }

private:
    QTreeWidget *m_tree;
};

int depthOf(const QTreeWidgetItem *item)
{
    int depth = 0;
    for (const QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        ++depth;
    return depth;
}

constexpr char ScrollBarRoomProperty[] = "WholeCaptionsScrollBarRoom";

// Set as the tree's least width (1 without captions: a minimum of 0 would leave the tree's own
// liking in force); the splitter or layout that holds it widens it to that. Once the scroll bar
// has shown, its room is kept until the captions change: a tree widened by it wraps into fewer
// lines, may need no scroll bar and would narrow again, over and over.
void keepLeastWidth(QTreeWidget *tree, bool captionsChanged = false)
{
    const bool scrolls = tree->verticalScrollBar()->isVisibleTo(tree);
    if (captionsChanged || scrolls)
        tree->setProperty(ScrollBarRoomProperty, scrolls);
    const int least = wholeWordsWidth(tree);
    if (tree->minimumWidth() != least)
        tree->setMinimumWidth(least);
}

// The least width follows the tree's font and the scroll bar beside it.
class LeastWidthKeeper : public QObject
{
public:
    explicit LeastWidthKeeper(QTreeWidget *tree)
        : QObject(tree)
        , m_tree(tree)
    {
        tree->installEventFilter(this);
        tree->verticalScrollBar()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((watched == m_tree && (type == QEvent::FontChange || type == QEvent::StyleChange)) ||
            (watched == m_tree->verticalScrollBar() && type == QEvent::Show))
            keepLeastWidth(m_tree);
        return false;
    }

private:
    QTreeWidget *m_tree;
};

void copyCaptionsToHints(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> items;
    for (int index = 0; index < tree->topLevelItemCount(); ++index)
        items.append(tree->topLevelItem(index));
    while (!items.isEmpty()) {
        QTreeWidgetItem *item = items.takeFirst();
        for (int index = 0; index < item->childCount(); ++index)
            items.append(item->child(index));
        // Setting a hint changes the item again: only one that differs is set.
        if (item->toolTip(0) != item->text(0))
            item->setToolTip(0, item->text(0));
    }
    keepLeastWidth(tree, true);
}

} // namespace

int wholeWordsWidth(const QTreeWidget *tree)
{
    // Measured to the fraction of a pixel the style lays the line out in (a whole-pixel width
    // rounded down elides the word).
    const QFontMetricsF metrics(tree->font(), tree);
    const int margins = textMargins(tree);
    int widest = 0;
    QList<const QTreeWidgetItem *> items;
    for (int index = 0; index < tree->topLevelItemCount(); ++index)
        items.append(tree->topLevelItem(index));
    while (!items.isEmpty()) {
        const QTreeWidgetItem *item = items.takeFirst();
        for (int index = 0; index < item->childCount(); ++index)
            items.append(item->child(index));
        const int indent =
            tree->indentation() * (depthOf(item) + (tree->rootIsDecorated() ? 1 : 0));
        const int icon = item->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
        for (const QString &word : item->text(0).split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, indent + icon + margins +
                                          int(std::ceil(metrics.horizontalAdvance(word))));
    }
    if (widest == 0)
        return 1;
    const QScrollBar *scrollBar = tree->verticalScrollBar();
    const bool scrollBarRoom =
        scrollBar->isVisibleTo(tree) || tree->property(ScrollBarRoomProperty).toBool();
    return widest + 2 * tree->frameWidth() + (scrollBarRoom ? scrollBar->sizeHint().width() : 0);
}

void keepWholeCaptionsAsHints(QTreeWidget *tree)
{
    // Captions wrap at their spaces; the tree is as wide as the widest word needs.
    tree->setWordWrap(true);
    tree->setTextElideMode(Qt::ElideRight);
    tree->setUniformRowHeights(false);
    tree->setItemDelegate(new WrappedRowDelegate(tree));
    // A new width wraps the captions anew.
    QObject::connect(tree->header(), &QHeaderView::sectionResized, tree,
                     [tree] { tree->doItemsLayout(); });
    copyCaptionsToHints(tree);
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged, tree,
                     [tree] { copyCaptionsToHints(tree); });
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree,
                     [tree] { copyCaptionsToHints(tree); });
    new LeastWidthKeeper(tree);
}
