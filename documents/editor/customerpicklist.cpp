/*
 * Turns typed text and list moves into a customer choice and writes that choice into a draft's
 * header. The choice is not kept here: it is the current row of the webshop module's
 * CustomerListQ, which searches and moves set and takeCustomer reads back, so nothing may move
 * that list in between. Searches, moves and currentSelection all report through selectionFor,
 * whose enterText is what the caller later hands to takeCustomer. Taking or cancelling switches
 * the list's filter off, while the chosen group stays for the next search.
 */
#include "customerpicklist.h"

#include "documents/editor/documentpageparts.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/searchfilter.h"
#include "webshop/wsdataform.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Both modules are kept by reference or pointer and not owned, so they must outlive this object;
// webshop may be null.
CustomerPickList::CustomerPickList(TDataForm &data, TWSDataForm *webshop,
                                   std::function<TConfig &()> config)
    : m_data(data)
    , m_webshop(webshop)
    , m_config(std::move(config))
{}

DataSet *CustomerPickList::customerList()
{
    if (!m_webshop)
        return nullptr;
    DataSet &list = m_webshop->CustomerListQ;
    if (!list.isActive())
        list.open();
    return &list;
}

// Callers go through customerList() first, because m_webshop is used here without a null check.
CustomerPickList::Selection CustomerPickList::selectionFor(const QString &typed,
                                                           bool located) const
{
    Selection shown;
    shown.located = located;
    const DataSet &list = m_webshop->CustomerListQ;
    shown.listEmpty = !list.isActive() || list.isEmpty();
    const QString current = shown.listEmpty ? QString() : list.fieldByName(u"NAME"_s).asString();
    // A located row is the choice whatever its name. Otherwise its name must begin with the typed
    // text in any case, which empty text always satisfies: an empty search on a filled list gives
    // located false but entryChosen true.
    if (!shown.listEmpty && (located || current.toUpper().startsWith(typed.toUpper()))) {
        shown.enterText = current;
        shown.entryChosen = true;
        shown.reliability = int(list.fieldByName(u"RELIABILITY"_s).asInteger());
        shown.reliabilityWarning = shown.reliability < 10;
    } else {
        shown.enterText = typed;
    }
    return shown;
}

CustomerPickList::Selection CustomerPickList::searchCustomer(const QString &text)
{
    DataSet *list = customerList();
    if (!list)
        return Selection{false, text, false, true};
    // The last search's filter goes first, or this search would only see the rows that one left.
    list->setFiltered(false);
    if (m_config().GetNewSearchMethod() && (!text.isEmpty() || m_groupId > 0)) {
        try {
            QString filter = text.isEmpty() ? QString() : filterTextToSearch(u"NAME"_s, text);
            // Group 3 with no text gives "(CUSTOMERGROUPID = 3)"; with text, " AND
            // (CUSTOMERGROUPID = 3)" follows the name condition.
            if (m_groupId > 0)
                filter += (filter.isEmpty() ? u"("_s : u" AND ("_s) + u"CUSTOMERGROUPID = "_s +
                          QString::number(m_groupId) + u')';
            list->setFilter(filter);
            list->setFiltered(true);
        } catch (const std::invalid_argument &) {
            // A text the filter cannot hold only locates.
            list->setFiltered(false);
        }
    }
    bool oneRow = false;
    const bool located = !text.isEmpty() && m_data.LocateInputValue(text, *list, u"NAME"_s, oneRow);
    if (text.isEmpty() && !list->isEmpty())
        list->first();
    // The only listed customer counts as found even when it does not begin with the text.
    return selectionFor(text, located || oneRow);
}

CustomerPickList::Selection CustomerPickList::moveCustomerList(int rows, const QString &text)
{
    DataSet *list = customerList();
    if (!list)
        return Selection{false, text, false, true};
    // Moves past either end stop there: from row 4 of 5, rows = 3 gives 7, clamped to 5. The empty
    // check also keeps the clamp's upper bound from falling below 1.
    if (!list->isEmpty())
        list->setRecNo(std::clamp(list->recNo() + rows, 1, list->recordCount()));
    return selectionFor(text, !list->isEmpty());
}

CustomerPickList::Selection CustomerPickList::currentSelection(const QString &text)
{
    DataSet *list = customerList();
    if (!list)
        return Selection{false, text, false, true};
    return selectionFor(text, !list->isEmpty());
}

CustomerPickList::Taken CustomerPickList::takeCustomer(const QString &enterText, DataSet &header,
                                                       int draftKind)
{
    DataSet *list = customerList();
    if (!list || !header.isActive() || header.isEmpty()) {
        closeCustomerList();
        return Taken::Nothing;
    }
    // The comparison is exact, case included, so a name typed in other letter case counts as a new
    // customer unless the caller passes the enterText of a Selection.
    const bool entry = !list->isEmpty() && list->fieldByName(u"NAME"_s).asString() == enterText;
    // The id is read before the filter goes off, since the current row may be another one
    // afterwards.
    const int customerId = entry ? int(list->fieldByName(u"ID"_s).asInteger()) : 0;
    closeCustomerList();
    if (entry) {
        // A customer another workstation added since the customers were read is read anew.
        if (!locateCustomer(m_webshop->CustomerT(), customerId))
            return Taken::Nothing;
        // VevoBeir is given only the header, so the customer table must already stand on the
        // chosen customer.
        m_data.VevoBeir(header);
        return Taken::Customer;
    }
    if (enterText.trimmed().isEmpty())
        return Taken::Nothing;
    m_data.VevoTorol(draftKind, enterText);
    return Taken::NewCustomer;
}

void CustomerPickList::cancelCustomer(const QString &firstKey, DataSet &header, int draftKind)
{
    closeCustomerList();
    if (!header.isActive() || header.isEmpty())
        return;
    m_data.VevoTorol(draftKind, firstKey);
    // Posts only a header still being edited or inserted; takeCustomer, in contrast, posts nothing
    // itself.
    if (header.state() == DataSetState::Edit || header.state() == DataSetState::Insert)
        header.post();
}

int CustomerPickList::currentCustomerId() const
{
    if (!m_webshop)
        return 0;
    const DataSet &list = m_webshop->CustomerListQ;
    // A closed list is not opened here, unlike in customerList(); it just gives 0.
    return list.isActive() && !list.isEmpty() ? int(list.fieldByName(u"ID"_s).asInteger()) : 0;
}

void CustomerPickList::closeCustomerList()
{
    if (m_webshop)
        m_webshop->CustomerListQ.setFiltered(false);
}

void CustomerPickList::setGroupFilter(int groupId)
{
    // Negative ids become 0. The list itself is not narrowed until the next searchCustomer.
    m_groupId = std::max(0, groupId);
}

QList<CustomerGroupChoice> CustomerPickList::groups() const
{
    return customerGroupChoices(m_data.DataBase);
}

CustomerGroupChoice CustomerPickList::group(int id) const
{
    return listCustomerGroup(m_data.DataBase, id);
}
