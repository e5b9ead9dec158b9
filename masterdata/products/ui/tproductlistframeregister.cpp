// The products page's cash-register menu: add to and remove from the register's article list,
// and copy the list into the register.

#include "masterdata/products/ui/tproductlistframe.h"

#include "foundation/ui/slotguard.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace Qt::StringLiterals;

// Builds the menu anew from the given callbacks, after clearing the items it had. The handlers
// keep copies of the callbacks, so the caller's object need not live on.
void TProductListFrame::setRegisterActions(ProductRegisterActions actions)
{
    QMenu *menu = ui.MiCashRegister;
    menu->clear();
    menu->menuAction()->setToolTip(QString());
    // Marked products win over the current one, and the flag tells the caller which case it got.
    // With 3 and 5 marked it returns {3, 5} and true; with none marked and 7 current, {7} and
    // false; with neither, an empty list and false.
    const auto selectedOrCurrent = [this](bool &selection) {
        QList<int> ids = selectedProductIds();
        selection = !ids.isEmpty();
        if (!selection && currentProductId() > 0)
            ids.append(currentProductId());
        return ids;
    };
    // The work returns whether the list needs a refresh, so a refused, failed or unconnected
    // action leaves the list alone.
    const auto item = [this, menu](const QString &name, const QString &key,
                                   const QKeySequence &keys, std::function<bool()> work) {
        QAction *action = menu->addAction(text(key));
        action->setObjectName(name);
        m_texts.action(action, key, key);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] {
            runGuarded(this, [this, &work] {
                if (work())
                    RefreshList();
            });
        });
        // The action is added to the frame as well as to the menu, so that its shortcut also works
        // while the popup is closed.
        addAction(action);
    };
    // The && chain stops at an unset callback or an empty id list and gives false. Adding is told
    // whether the ids are a selection; removing gets the ids alone.
    item(u"MiAddToPLU"_s, u"ECR_AddToPLUCaption"_s, QKeySequence(u"Ctrl+P"_s),
         [actions, selectedOrCurrent] {
             bool selection = false;
             const QList<int> ids = selectedOrCurrent(selection);
             return actions.add && !ids.isEmpty() && actions.add(ids, selection);
         });
    item(u"MiRemoveFromPLU"_s, u"ECR_RemoveFromPLUCaption"_s, QKeySequence(u"Alt+P"_s),
         [actions, selectedOrCurrent] {
             bool selection = false;
             const QList<int> ids = selectedOrCurrent(selection);
             return actions.remove && !ids.isEmpty() && actions.remove(ids);
         });
    item(u"MiPLUUpdate"_s, u"ECR_PLUUpdateCaption"_s, QKeySequence(u"Ctrl+Alt+P"_s),
         [actions] { return actions.copyToRegister && actions.copyToRegister(); });
    // Availability is asked each time the product menu opens, so it can change while the page is
    // shown. Without an available callback the submenu is enabled.
    connect(ui.PmProduct, &QMenu::aboutToShow, this, [this, available = actions.available] {
        ui.MiCashRegister->setEnabled(!available || available());
    });
}
