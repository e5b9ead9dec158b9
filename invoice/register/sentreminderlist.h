#pragma once

#include "data/lists/listlocate.h"
#include "invoice/register/receivableslist.h"

#include <QDate>
#include <QString>

class DataSet;
class TDataForm;

// What the list of sent reminders shows: a date range of sending (whole days), one customer,
// and the order (0 customer, 1 invoice number, 2 date of sending).
struct SentReminderFilter
{
    bool dateFilter = false;
    QDate start;
    QDate end;
    bool customerFilter = false;
    int customerId = -1;
    int order = 0;
};

// The list of the reminders sent (the data module's ImperativeListQ): building it from the
// filter, searching, deleting a reminder, and its invoice.
class SentReminderList
{
public:
    explicit SentReminderList(TDataForm &data);

    // The list's statement as the engine sorts its rows: reads every reminder the filter
    // leaves, the way for few of them.
    static QString listSql(const SentReminderFilter &filter);
    // The same rows read in the walk of the order's index (the customers' names, the invoices'
    // numbers, the reminders' days), testing the filter on each: the way for many.
    static QString walkSql(const SentReminderFilter &filter);
    // The invoice-number order walked in the invoices' own index: the way when some reminder
    // lacks its invoice's number (numbersLeftBehindSql gives a row then).
    static QString invoiceWalkSql(const SentReminderFilter &filter);
    static QString numbersLeftBehindSql();
    // The walk in customer order opened at a reminder's place (its customer's name and id, and
    // its own id among the customer's reminders).
    static ListRowPlace customerWalkPlace(const SentReminderFilter &filter);
    // Counts the reminders the filter leaves, up to FewReminders.
    static QString countSql(const SentReminderFilter &filter);
    static constexpr int FewReminders = 3000;
    // The reminder ? when the filter's list holds it (no row: it does not), without reading
    // the list.
    static QString holdsSql(const SentReminderFilter &filter);
    // The column the search box looks in for the order; empty: no search.
    static QString searchFieldName(int order);

    DataSet &rows() const;
    // Builds the list again and returns to the reminder shown before when it is still there.
    void build(const SentReminderFilter &filter);
    ReceivablesSearch search(int order, const QString &typed);
    // Deletes the current reminder (the invoice's count and the customer's reliability stay)
    // and builds the list again.
    void deleteCurrent(const SentReminderFilter &filter);
    // The current reminder's invoice; 0 without rows.
    int currentInvoiceId() const;

private:
    TDataForm &m_data;
};
