#include "masterdata/customers/customerlist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "masterdata/customers/editorballoon.h"

using namespace Qt::StringLiterals;

CustomerList::CustomerList(TWSDataForm &ws, TDataForm &data, DialogService &dialogs,
                           const TKorvProvider *texts)
    : m_ws(ws), m_data(data), m_dialogs(dialogs), m_texts(texts)
{
}

DataSet &CustomerList::customers() const
{
    return m_ws.CustomerT();
}

QString CustomerList::filterText(bool showInactive, bool groupFilterOn, int groupId)
{
    QStringList parts;
    if (!showInactive)
        parts.append(u"(ACTIVEITEM=1)"_s);
    // Without a group the switch filters nothing (no customer has group 0).
    if (groupFilterOn && groupId > 0)
        parts.append(u"(CUSTOMERGROUPID=%1)"_s.arg(groupId));
    return parts.join(u" AND "_s);
}

void CustomerList::applyFilter(bool showInactive, bool groupFilterOn, int groupId)
{
    DataSet &rows = customers();
    const QString text = filterText(showInactive, groupFilterOn, groupId);
    rows.setFilter(text);
    rows.setFiltered(!text.isEmpty());
}

TCustomerGroupData CustomerList::filterGroup(int storedGroupId)
{
    if (storedGroupId > 0) {
        const TCustomerGroupData group = m_ws.GetCustomerGroupData(storedGroupId);
        if (group.ID > 0)
            return group;
    }
    return m_ws.GetDefaultCustomerGroupData();
}

QString CustomerList::orderIndexName(int item)
{
    static const QStringList names{u"NAME_IDX"_s, u"CITY_IDX"_s, u"TAXNR_IDX"_s, u"EMAIL_IDX"_s,
                                   u"COUNTRY_IDX"_s};
    return names.value(item, names.first());
}

QString CustomerList::orderFieldName(int item)
{
    static const QStringList names{u"NAME"_s, u"CITY"_s, u"TAXNR"_s, u"EMAIL"_s, u"COUNTRY"_s};
    return names.value(item, names.first());
}

void CustomerList::setOrder(int item)
{
    customers().setIndexName(orderIndexName(item));
}

bool CustomerList::search(int orderItem, const QString &text)
{
    DataSet &rows = customers();
    if (text.isEmpty()) {
        rows.first();
        return true;
    }
    return rows.locate(orderFieldName(orderItem), text,
                       LocateOption::CaseInsensitive | LocateOption::PartialKey);
}

bool CustomerList::deleteCurrent()
{
    DataSet &rows = customers();
    if (!rows.isActive() || rows.isEmpty())
        return false;
    rows.remove();
    if (m_ws.CustomerListQ.isActive())
        m_ws.CustomerListQ.refresh();
    return true;
}

void CustomerList::forEachRow(const std::function<void(DataSet &)> &work)
{
    DataSet &rows = customers();
    if (!rows.isActive() || rows.isEmpty())
        return;
    const Bookmark place = rows.bookmark();
    rows.first();
    while (!rows.eof()) {
        work(rows);
        rows.next();
    }
    if (rows.bookmarkValid(place))
        rows.gotoBookmark(place);
}

namespace {

// The mark lives in the dataset only: writing it sends nothing to the table.
void setMark(DataSet &rows, bool on)
{
    if (rows.fieldByName(u"SELECTED"_s).asBoolean() == on)
        return;
    rows.edit();
    rows.fieldByName(u"SELECTED"_s).setAsBoolean(on);
    rows.post();
}

} // namespace

void CustomerList::toggleCurrentMark()
{
    DataSet &rows = customers();
    if (!rows.isActive() || rows.isEmpty())
        return;
    setMark(rows, !rows.fieldByName(u"SELECTED"_s).asBoolean());
}

void CustomerList::markAll(bool on)
{
    forEachRow([on](DataSet &rows) { setMark(rows, on); });
}

void CustomerList::invertMarks()
{
    forEachRow([](DataSet &rows) { setMark(rows, !rows.fieldByName(u"SELECTED"_s).asBoolean()); });
}

int CustomerList::markedCount() const
{
    int count = 0;
    const_cast<CustomerList *>(this)->forEachRow([&count](DataSet &rows) {
        if (rows.fieldByName(u"SELECTED"_s).asBoolean())
            ++count;
    });
    return count;
}

QList<int> CustomerList::markedOrCurrentIds() const
{
    QList<int> ids;
    const_cast<CustomerList *>(this)->forEachRow([&ids](DataSet &rows) {
        if (rows.fieldByName(u"SELECTED"_s).asBoolean())
            ids.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    });
    if (ids.isEmpty() && customers().isActive() && !customers().isEmpty())
        ids.append(int(customers().fieldByName(u"ID"_s).asInteger()));
    return ids;
}

void CustomerList::assignGroupToMarked(int groupId)
{
    QList<int> marked;
    forEachRow([&marked](DataSet &rows) {
        if (rows.fieldByName(u"SELECTED"_s).asBoolean())
            marked.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    });
    const int current =
        customers().isEmpty() ? 0 : int(customers().fieldByName(u"ID"_s).asInteger());
    m_dialogs.InitProgress(int(marked.size()),
                           TextOr(m_texts, u"CustGroupsBusyCaption"_s, u"Csoportok kezelése..."_s));
    for (const int id : marked) {
        m_data.DataBase.execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID = ? WHERE ID = ?;"_s,
                                {groupId, id});
        m_dialogs.StepItProgress();
    }
    m_dialogs.StopProgress();
    refresh();
    if (current > 0)
        customers().locate(u"ID"_s, current);
}

void CustomerList::assignGroupToUngrouped(int groupId)
{
    m_data.DataBase.execute(
        u"UPDATE CUSTOMER SET CUSTOMERGROUPID = ? WHERE CUSTOMERGROUPID IS NULL;"_s, {groupId});
    refresh();
}

void CustomerList::emptyGroup(int groupId)
{
    m_data.DataBase.execute(
        u"UPDATE CUSTOMER SET CUSTOMERGROUPID = NULL WHERE CUSTOMERGROUPID = ?;"_s, {groupId});
    refresh();
}

void CustomerList::emptyAllGroups()
{
    ConfirmationRequest question;
    question.text = TextOr(m_texts, u"CustAllGroupLinksDeletedWarning"_s,
                           u"Figyelem! Mindegyik vevő kategória összerendelés törölve lesz!"_s) +
                    u"\r"_s +
                    TextOr(m_texts, u"CustReallyContinueConfirm"_s, u"Biztosan folytatja"_s);
    if (m_dialogs.Confirmation(question) != crYes)
        return;
    m_data.DataBase.execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID = NULL;"_s);
    refresh();
}

void CustomerList::refresh()
{
    DataSet &rows = customers();
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert)
        rows.cancel();
    rows.cancelUpdates();
    if (rows.isActive())
        rows.refresh();
}
