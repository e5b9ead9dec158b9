#pragma once

#include "data/lists/customergroupchoice.h"

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class TConfig;
class TDataForm;
class TWSDataForm;

// The customer side of a draft's pick panel over the webshop module's customer list, shared by
// the invoice page and the other document pages: the search by the typed name, the moves of the
// list, taking the chosen customer (or a new one of the typed name) into a draft header, and Esc.
class CustomerPickList
{
public:
    CustomerPickList(TDataForm &data, TWSDataForm *webshop, std::function<TConfig &()> config);

    // What the panel shows after a search or a move of the list.
    struct Selection
    {
        bool located = false;     // the typed name found a customer (or the list holds one)
        QString enterText;        // what Enter would take: the customer's name or the typed text
        bool entryChosen = false; // enterText is the current customer (its edit button is on)
        bool listEmpty = true;
        int reliability = 10;     // the current customer's; 10 when none is chosen
        bool reliabilityWarning = false; // below 10: the reminder-letters mark shows
    };
    // The customer list (null without the webshop module); opened when closed.
    DataSet *customerList();
    // The typed name: with the "new search method" the list is narrowed to names containing the
    // text in any case; the first name beginning with the text becomes current.
    Selection searchCustomer(const QString &text);
    // Moves the list by rows; the moved-to customer is the choice.
    Selection moveCustomerList(int rows, const QString &text);
    // The list's current customer as the panel shows it, for the typed text.
    Selection currentSelection(const QString &text);
    // Enter: the current customer into the header when enterText is its name (the data module's
    // customer entry, which writes the partner's fields of the active page), else the header's
    // partner cleared with the typed name (draftKind: the data module's number of the draft).
    // The list's filter is switched off.
    enum class Taken { Nothing, Customer, NewCustomer };
    Taken takeCustomer(const QString &enterText, DataSet &header, int draftKind);
    // Esc: the header's partner cleared, its name keeping only firstKey (may be empty).
    void cancelCustomer(const QString &firstKey, DataSet &header, int draftKind);
    // The id of the customer the list shows (0 without one).
    int currentCustomerId() const;
    void closeCustomerList();
    // The customer group the typed name's list is narrowed to as well (0: every group), with
    // the "new search method" only.
    void setGroupFilter(int groupId);
    // The customer groups by name; the group of an id as the lists show it (the default group
    // when the id is 0 or gone).
    QList<CustomerGroupChoice> groups() const;
    CustomerGroupChoice group(int id) const;

private:
    Selection selectionFor(const QString &typed, bool located) const;

    TDataForm &m_data;
    TWSDataForm *m_webshop;
    std::function<TConfig &()> m_config;
    int m_groupId = 0;
};
