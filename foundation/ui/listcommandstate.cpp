/*
 * Ties a button's enabled state to a model's row count by listening to the model's change signals.
 */
#include "foundation/ui/listcommandstate.h"

#include <QAbstractButton>
#include <QAbstractItemModel>

void enableWhileListed(QAbstractButton *button, const QAbstractItemModel *list, bool wired)
{
    if (!button)
        return;
    if (!list) {
        button->setEnabled(false);
        return;
    }
    // The connections go with the button or the list, whichever goes first.
    const auto follow = [button, list, wired] {
        button->setEnabled(wired && list->rowCount() > 0);
    };
    QObject::connect(list, &QAbstractItemModel::modelReset, button, follow);
    QObject::connect(list, &QAbstractItemModel::rowsInserted, button, follow);
    QObject::connect(list, &QAbstractItemModel::rowsRemoved, button, follow);
    // The signals report later changes only, so the state for the rows already present is set
    // here.
    follow();
}
