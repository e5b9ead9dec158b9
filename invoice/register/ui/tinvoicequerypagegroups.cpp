// The customer-group filter the lists of the Queries tab share: one box switches it on or off for
// every list, one menu chooses the group, and every list shows the group it filters on.
#include "invoice/register/ui/tinvoicequerypage.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The menu starts empty and is filled by PmCustomerGroupFilterPopup each time it is about to show.
// The closing call only displays the stored on/off state; it neither changes settings nor marks
// lists for refresh.
void TInvoiceQueryPage::buildGroupFilter()
{
    m_groupMenu = new QMenu(this);
    m_groupMenu->setObjectName(u"PmCustomerGroupFilter"_s);
    connect(m_groupMenu, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { PmCustomerGroupFilterPopup(); }); });
    connect(m_listGroup.popup, &QToolButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Opening the menu with the filter off switches it on first, with the group already
            // configured, so it stays on even if the menu is dismissed without a choice.
            if (!ui.ChbGroupFilter_InvoiceList->isChecked())
                ApplyListCustomerGroupFilter(true);
            popupCustomerGroupFilterMenu(QCursor::pos());
        });
    });
    ShowListCustomerGroupFilter(m_settings.filter.groupOn);
}

CustomerGroupChoice TInvoiceQueryPage::ListCustomerGroup() const
{
    return listCustomerGroup(m_services.data.DataBase,
                             m_services.config().GetCustomerGroupFilterID());
}

// A list added late is shown the current state at once. `mark` may be empty, but `show` is called
// unchecked and must be callable.
void TInvoiceQueryPage::addGroupFilterList(
    std::function<void(bool on, const CustomerGroupChoice &group)> show, std::function<void()> mark)
{
    m_groupLists.append({std::move(show), std::move(mark)});
    const QScopedValueRollback quiet(m_groupSemaphore, true);
    const bool on = m_settings.filter.groupOn;
    m_groupLists.last().show(on, on ? ListCustomerGroup() : CustomerGroupChoice{});
}

void TInvoiceQueryPage::ApplyListCustomerGroupFilter(bool on)
{
    if (m_groupSemaphore)
        return;
    // ShowListCustomerGroupFilter sets the same flag again, but its rollback restores true, so the
    // guard holds until the lists are marked. Without it, a box changed by code could re-enter
    // here.
    const QScopedValueRollback quiet(m_groupSemaphore, true);
    changeSettings([on](InvoiceListSettings &s) { s.filter.groupOn = on; }, false);
    ShowListCustomerGroupFilter(on);
    markGroupFilteredLists();
}

void TInvoiceQueryPage::markGroupFilteredLists()
{
    // The balloon only where the list is in sight.
    SetInvoiceListNeedRefresh(true, ui.BuRefreshInvoiceList->isVisible());
    for (const GroupFilterList &list : m_groupLists)
        if (list.mark)
            list.mark();
}

void TInvoiceQueryPage::ShowListCustomerGroupFilter(bool on)
{
    const QScopedValueRollback quiet(m_groupSemaphore, true);
    // One lookup serves all lists; when the filter is off the database is not asked and they get a
    // default-constructed group.
    const CustomerGroupChoice group = on ? ListCustomerGroup() : CustomerGroupChoice{};
    showGroupFilter();
    for (const GroupFilterList &list : m_groupLists)
        list.show(on, group);
}

void TInvoiceQueryPage::PmCustomerGroupFilterPopup()
{
    m_groupMenu->clear();
    // clear() deletes the menu's own actions but not the action groups parented to it, which would
    // otherwise pile up with every opening.
    qDeleteAll(m_groupMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    auto *choices = new QActionGroup(m_groupMenu);
    choices->setExclusive(true);
    const int chosen = m_services.config().GetCustomerGroupFilterID();
    for (const CustomerGroupChoice &group : customerGroupChoices(m_services.data.DataBase)) {
        QAction *item = m_groupMenu->addAction(group.name);
        item->setObjectName(u"MiCustomerGroup_"_s + QString::number(group.id));
        item->setCheckable(true);
        item->setChecked(group.id == chosen);
        item->setData(group.id);
        choices->addAction(item);
        const int id = group.id;
        connect(item, &QAction::triggered, this,
                [this, id] { runGuarded(this, [this, id] { CustomerGroupFilterItemClick(id); }); });
    }
}

void TInvoiceQueryPage::CustomerGroupFilterItemClick(int groupId)
{
    // The lookup can return a group other than the one asked for, so a differing id means the
    // choice no longer exists, and nothing is changed.
    if (listCustomerGroup(m_services.data.DataBase, groupId).id != groupId)
        return; // the group is gone
    // This must precede the display call, because ListCustomerGroup reads the id from the config,
    // not from m_settings. Going from group 3 to 7, the lists would otherwise still show 3.
    m_services.config().SetCustomerGroupFilterID(groupId);
    const QScopedValueRollback quiet(m_groupSemaphore, true);
    changeSettings(
        [groupId](InvoiceListSettings &s) {
            s.filter.groupOn = true;
            s.filter.groupId = groupId;
        },
        false);
    ShowListCustomerGroupFilter(true);
    markGroupFilteredLists();
}

void TInvoiceQueryPage::popupCustomerGroupFilterMenu(const QPoint &globalPoint)
{
    // popup() returns at once; a choice arrives later through the action's triggered signal.
    m_groupMenu->popup(globalPoint);
}
