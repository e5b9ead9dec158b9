#include "foundation/ui/treecaptionhints.h"

#include <QTreeWidget>

namespace {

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
    tree->setTextElideMode(Qt::ElideRight);
    copyCaptionsToHints(tree);
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged, tree,
                     [tree] { copyCaptionsToHints(tree); });
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree,
                     [tree] { copyCaptionsToHints(tree); });
}
