#include "foundation/ui/treecaptionhints.h"

#include "foundation/ui/accentroom.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// A row as high as its caption wrapped at the column's width (the tree asks its delegate
// without telling it the width).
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
        placed.rect.setSize(QSize(std::max(1, m_tree->columnWidth(index.column()) - indent),
                                  std::max(1, placed.rect.height())));
        // With room above and below for the accents of capitals ("Ö"), which stand above the
        // font's ascent.
        return QStyledItemDelegate::sizeHint(placed, index) +
               QSize(0, 2 * accentRoom(placed.font));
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
}

} // namespace

void keepWholeCaptionsAsHints(QTreeWidget *tree)
{
    // Captions wrap at their spaces; only a single word wider than the tree is elided.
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
}
