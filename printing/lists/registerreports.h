#pragma once

#include "printing/engine/reportengine.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TReportForm;

// The invoice summary's filter caption: the boxes of the summary panel that are on, each with
// the text of its value, in a fixed order, then the order. The texts are as the boxes show them.
struct SummaryFilterTexts
{
    bool customerOn = false;
    QString customer;
    bool productOn = false;
    QString product;
    bool groupOn = false;
    QString groups;
    bool categoryOn = false;
    QString category;
    bool dateOn = false;
    int dateKind = 0; // 0 issue, 1 fulfilment, 2 due, 3 paid
    QString from, to;
    bool paidOn = false;
    QString paid;
    bool payModeOn = false;
    QString payMode;
    bool typeOn = false;
    QString type;
    bool quantityOn = false;
    QString quantityFrom, quantityLabel, quantityTo;
    bool amountOn = false;
    QString amountFrom, amountLabel, amountTo;
    QString order;
};
QString summaryFilterCaption(const SummaryFilterTexts &filter,
                             const std::function<QString(const QString &key)> &text);

// The printed invoice summary over its rows (one per invoice, grouped by currency, each group
// on its own page): the composed number, the dates, the customer, net, VAT and gross with the
// currency's symbols, the type and the paid date; the group sums. A row's gross is its net and
// VAT each rounded to the total format, and the group's gross sums exactly those row values.
PreparedReport printInvoiceSummary(TReportForm &form, DataSet &rows, const QString &filterCaption,
                                   const QString &books);

// The printed receivables: the unpaid documents with their due dates and days late, and the
// totals per currency after them.
PreparedReport printReceivables(TReportForm &form, DataSet &rows, DataSet &sumsByCurrency);
// The printed payables (unpaid goods receipts), laid out as the receivables; their amounts are
// formatted the same way.
PreparedReport printPayables(TReportForm &form, DataSet &rows, DataSet &sumsByCurrency);

// The type cell of an invoice row: by the deposit cast and the type.
QString invoiceTypeText(int invoiceCast, int szamlaTip,
                        const std::function<QString(const QString &key)> &text);
// "SZ000015/2024": the prefix, the number in six digits and the year in four.
QString composedNumber(const QString &prefix, qint64 number, qint64 year);
