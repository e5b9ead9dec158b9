#include "masterdata/customers/customerlist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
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

DataSet &CustomerList::shown() const
{
    return m_everyCustomer ? m_ws.CustomerT() : m_ws.CustomerPageQ;
}

namespace {

// The columns the page's grid shows and its full address is made of.
const QString FirstRowsColumns =
    u"ID, WEBID, ACTIVEITEM, RELIABILITY, NAME, TAXPAYERTYPE, TAXNR, COUNTRY, COUNTRYCODE, ZIP, "
    "CITY, ADDRESS, ADDRESSTYPE, HOUSENR, LOTNUMBER, DISTRICT, BUILDING, STAIRWAYNR, FLOOR, "
    "DOORNR, SEPADDR, PHONE, EMAIL, CUSTOMERGROUPID"_s;

// Every customer is in the dataset already (its open does not wait for its first use).
bool everyCustomerRead(DataSet &customers)
{
    return !customers.opensWhenUsed() && customers.isActive();
}

} // namespace

QString CustomerList::firstRowsSql(const QString &filterText, int orderItem)
{
    const auto &keys = TWSDataForm::customerSortKeyColumns();
    const QString key = keys.value(orderItem, keys.first()).first;
    // Equal keys by name and id: the customer dataset reads its rows in that order, and its
    // indexes keep equal values in the order read.
    return u"SELECT "_s + FirstRowsColumns + u" FROM CUSTOMER"_s +
           (filterText.isEmpty() ? QString() : u" WHERE "_s + filterText) + u" ORDER BY "_s + key +
           u", NAME, ID"_s;
}

QVariant CustomerList::shownId() const
{
    DataSet &rows = shown();
    if (rows.opensWhenUsed() || !rows.isActive() || rows.isEmpty())
        return {};
    return rows.fieldByName(u"ID"_s).value();
}

bool CustomerList::showFirstRows(const QVariant &customerId)
{
    DataSet &page = m_ws.CustomerPageQ;
    auto *provider = dynamic_cast<QueryProvider *>(page.provider());
    if (!provider)
        return false;
    // Closed first: its reading transaction would keep the old versions of the keys written.
    page.close();
    if (!m_ws.fillCustomerSortKeys())
        return false;
    provider->setCommandText(firstRowsSql(m_filterText, m_orderItem));
    page.open();
    // Looked for only when the filter leaves it: one it leaves out would read every row.
    if (customerId.isValid() &&
        m_data.DataBase
            .scalar(u"SELECT 1 FROM CUSTOMER WHERE ID=?"_s +
                        (m_filterText.isEmpty() ? QString() : u" AND "_s + m_filterText),
                    {customerId})
            .isValid())
        page.locate(u"ID"_s, customerId);
    return true;
}

void CustomerList::showEveryCustomer(const QVariant &customerId)
{
    DataSet &rows = customers();
    // In the page's order (name until another is chosen), as its first rows were: the table's
    // own read order is the engine's, not the Hungarian alphabet's.
    orderEveryCustomer();
    if (!rows.isActive())
        rows.open();
    m_everyCustomer = true;
    if (customerId.isValid())
        rows.locate(u"ID"_s, customerId);
    m_ws.CustomerPageQ.close();
    if (onShownChanged)
        onShownChanged();
}

void CustomerList::orderEveryCustomer()
{
    DataSet &rows = customers();
    const QString index = orderIndexName(m_orderItem);
    if (rows.indexName().compare(index, Qt::CaseInsensitive) != 0)
        rows.setIndexName(index);
}

void CustomerList::showForFilterAndOrder(bool keepRow)
{
    if (m_everyCustomer) {
        // Another window may have put the shared table in another order meanwhile.
        orderEveryCustomer();
        return;
    }
    const QVariant id = keepRow ? shownId() : QVariant();
    if (everyCustomerRead(customers()) || !showFirstRows(id))
        showEveryCustomer(id);
}

void CustomerList::readEveryCustomer()
{
    if (!m_everyCustomer)
        showEveryCustomer(shownId());
}

void CustomerList::showAgain()
{
    // The customer table closed meanwhile (a login again): first rows again, not every customer.
    if (m_everyCustomer && customers().opensWhenUsed()) {
        m_everyCustomer = false;
        if (!showFirstRows({})) {
            showEveryCustomer({});
            return;
        }
        if (onShownChanged)
            onShownChanged();
        return;
    }
    showForFilterAndOrder();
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
    m_filterText = filterText(showInactive, groupFilterOn, groupId);
    rows.setFilter(m_filterText);
    rows.setFiltered(!m_filterText.isEmpty());
    showForFilterAndOrder();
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
    m_orderItem = item;
    // The page goes to the first row (or the searched one) after an order change: the row shown
    // is not looked for among the rows in the new order.
    showForFilterAndOrder(false);
}

bool CustomerList::search(int orderItem, const QString &text)
{
    if (text.isEmpty()) {
        shown().first();
        return true;
    }
    readEveryCustomer();
    DataSet &rows = customers();
    return rows.locate(orderFieldName(orderItem), text,
                       LocateOption::CaseInsensitive | LocateOption::PartialKey);
}

bool CustomerList::deleteCurrent()
{
    readEveryCustomer();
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
    // Marks live in the customer dataset only: none while the first rows are shown.
    if (!m_everyCustomer)
        return;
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
    readEveryCustomer();
    DataSet &rows = customers();
    if (!rows.isActive() || rows.isEmpty())
        return;
    setMark(rows, !rows.fieldByName(u"SELECTED"_s).asBoolean());
}

void CustomerList::markAll(bool on)
{
    readEveryCustomer();
    forEachRow([on](DataSet &rows) { setMark(rows, on); });
}

void CustomerList::invertMarks()
{
    readEveryCustomer();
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
    if (ids.isEmpty()) {
        if (const QVariant current = shownId(); current.isValid())
            ids.append(current.toInt());
    }
    return ids;
}

void CustomerList::assignGroupToMarked(int groupId)
{
    QList<int> marked;
    forEachRow([&marked](DataSet &rows) {
        if (rows.fieldByName(u"SELECTED"_s).asBoolean())
            marked.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    });
    const int current = shownId().toInt();
    m_dialogs.InitProgress(int(marked.size()),
                           TextOr(m_texts, u"CustGroupsBusyCaption"_s, u"Csoportok kezelése..."_s));
    for (const int id : marked) {
        m_data.DataBase.execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID = ? WHERE ID = ?;"_s,
                                {groupId, id});
        m_dialogs.StepItProgress();
    }
    m_dialogs.StopProgress();
    refresh();
    if (current > 0 && m_everyCustomer)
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
    if (!m_everyCustomer) {
        showForFilterAndOrder();
        return;
    }
    DataSet &rows = customers();
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert)
        rows.cancel();
    rows.cancelUpdates();
    if (rows.isActive())
        rows.refresh();
}
