#pragma once

#include "webshop/wsdataform.h"

#include <QString>
#include <QVariant>

#include <functional>

class DataSet;
class DialogService;
class TConfig;
class TDataForm;
class TKorvProvider;

// The customer page's work on the webshop data module's customer dataset: the inactive and
// group filters, search, order, delete, row marks and the bulk group changes.
// Until an operation needs every customer, the page shows its first rows only: a read-only
// statement over the order's sort-key index (CustomerPageQ), read on as the grid scrolls. The
// search, the marks, a change, a new customer and a delete read every customer into the customer
// dataset (CustomerT, which always carries the page's filter and order) and show it from then on.
class CustomerList
{
public:
    // texts (not owned): the language of the shown texts; none: the Hungarian texts.
    CustomerList(TWSDataForm &ws, TDataForm &data, DialogService &dialogs,
                 const TKorvProvider *texts = nullptr);

    // The customer dataset (CustomerT).
    DataSet &customers() const;
    // The rows the page shows: its first-rows list, or the customer dataset once every customer
    // was read.
    DataSet &shown() const;
    bool showsEveryCustomer() const { return m_everyCustomer; }
    // Called when shown() became another dataset.
    std::function<void()> onShownChanged;
    // Reads every customer into the customer dataset, at the customer shown, and shows it.
    void readEveryCustomer();
    // The page was shown again: the customers read meanwhile are shown, else the first rows
    // are read again (changes made elsewhere show); after the customer table was closed
    // (another login), its first rows again.
    void showAgain();
    // The first rows' statement for the filter and the order item; false when the database has
    // no sort keys.
    static QString firstRowsSql(const QString &filterText, int orderItem);

    // "(ACTIVEITEM=1)" while inactive customers are hidden, "(CUSTOMERGROUPID=n)" while the
    // group filter is on with a group; empty when neither applies.
    static QString filterText(bool showInactive, bool groupFilterOn, int groupId);
    // Applies the filter; the current row stays when it still passes.
    void applyFilter(bool showInactive, bool groupFilterOn, int groupId);

    // The group the filter takes when switched on: the stored one, else the default group.
    TCustomerGroupData filterGroup(int storedGroupId);

    // Order box item 0 name, 1 city, 2 tax number, 3 e-mail, 4 country.
    static QString orderIndexName(int item);
    static QString orderFieldName(int item);
    void setOrder(int item);
    // Moves to the first row whose column of the order starts with the text, ignoring case;
    // false when none does. An empty text finds the first row.
    bool search(int orderItem, const QString &text);

    // Deletes the current customer through the dataset's rules (a customer on an invoice is
    // only made inactive, after the question). False without a current row.
    bool deleteCurrent();

    // Row marks kept in the dataset's SELECTED field.
    void toggleCurrentMark();
    void markAll(bool on);
    void invertMarks();
    int markedCount() const;
    // The ids of the marked customers, or the current one's when none is marked.
    QList<int> markedOrCurrentIds() const;

    // Bulk group changes.
    void assignGroupToMarked(int groupId);
    void assignGroupToUngrouped(int groupId);
    void emptyGroup(int groupId);
    void emptyAllGroups(); // asks first
    // Drops pending changes and reads the rows again.
    void refresh();

private:
    void forEachRow(const std::function<void(DataSet &)> &work);
    // Shows the first rows for the page's filter and order, at the customer when it is among
    // them; false when the customers have no sort keys (then nothing changed).
    bool showFirstRows(const QVariant &customerId);
    // The page's filter or order changed: the first rows again (at the customer shown, when
    // keepRow), or every customer.
    void showForFilterAndOrder(bool keepRow = true);
    void showEveryCustomer(const QVariant &customerId);
    void orderEveryCustomer();
    QVariant shownId() const;

    QString m_filterText;
    int m_orderItem = 0;
    bool m_everyCustomer = false;

    TWSDataForm &m_ws;
    TDataForm &m_data;
    DialogService &m_dialogs;
    const TKorvProvider *m_texts = nullptr;
};
