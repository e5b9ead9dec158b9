#pragma once

#include "foundation/dataset/dataset.h"
#include "stock/stockcounters.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Connection;
class TDataForm;

// What the till receipts list shows: the days (when limited) and the order (0 date, 1 number,
// 2 clerk, 3 customer; any other: date).
struct ReceiptListOptions
{
    bool limitDates = false;
    QDate from;
    QDate to;
    int order = 0;
};

// The statement of the list: one row per receipt with items, its gross total and full number.
QString receiptListStatement(const ReceiptListOptions &options);

// One receipt as a document is made of it.
struct TillReceipt
{
    int id = 0;
    QString fullNumber;
    int stockHandled = 0; // 1 the import took its items off stock; 0 never; 2 a document did
    int receiptOk = 0;    // 2: reversed
    int invoiceId = 0;
    struct Item
    {
        int productId = 0;
        double quantity = 0;
        double netPrice = 0;
        double taxRate = 0;
    };
    QList<Item> items;
};

// The till receipts of the registers: the list, a receipt's items, whether its invoice still
// stands, and the reversal, which gives back what the receipt took off stock.
class TillReceipts
{
public:
    TillReceipts(TDataForm &data, std::function<StockCounters()> counters);

    // The list ReceiptListQ (built on request); the current receipt stays current when listed.
    DataSet ReceiptListQ;
    void rebuild(const ReceiptListOptions &options);

    TillReceipt receipt(int id);
    // True when the invoice exists and is not cancelled (SZAMLATIP 2).
    bool invoiceValid(int invoiceId);
    // Gives back, in one transaction with the mark, what the receipt took off the program stock,
    // and marks it reversed. False for a receipt reversed already (nothing changes).
    bool reverse(int receiptId);
    // The id of the first receipt of the day; 0 when none.
    int firstOfDay(const QDate &day);

    Connection &connection();

private:
    TDataForm &m_data;
    std::function<StockCounters()> m_counters;
};
