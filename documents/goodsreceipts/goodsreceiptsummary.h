#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class Connection;
struct NumberFormat;

// The goods-receipt summary's filters; an unset optional is a filter that is off.
struct GoodsReceiptSummaryFilter
{
    QList<int> bookIds; // empty: every book
    std::optional<QDate> dateFrom, dateTo;
    int dateKind = 0; // 0 ROGZDAT, 1 TELJDAT, 2 FIZHATIDO
    std::optional<QString> payMode;
    std::optional<bool> paid;
    QDate paidFrom, paidTo; // with paid only
    int productId = -1;     // -1: no product
    int supplierId = -1;    // -1: no supplier
    bool gross = false;     // the amount limits on gross values
    std::optional<double> minAmount, maxAmount;
    std::optional<double> minQuantity, maxQuantity; // with a product only
    std::optional<int> currencyId;
    int order = 0; // 0 date, 1 number, 2 supplier, 3 due date
};

// A limit typed into the summary: a decimal number in the program's format ("12,5" is 12.5);
// empty or not a number: no limit.
std::optional<double> summaryLimit(const QString &text, const NumberFormat &format);

struct SummaryQuery
{
    QString sql;
    QVariantMap params; // ':name' parameters
};
// The receipts of the summary, one row each with SUMNETTO, SUMAFA, SUMBRUTTO in the receipt's
// own currency (ordered within each currency), deleted receipts left out.
SummaryQuery goodsReceiptSummaryRows(const GoodsReceiptSummaryFilter &filter);
// The totals over receipts of any currency: each line's value divided by the receipt's
// multiplier, so in the default currency.
SummaryQuery goodsReceiptSummaryTotals(const GoodsReceiptSummaryFilter &filter);
// The summary's closing lines: its net, VAT and gross totals ("TotalNettoCaption" ...) in the
// default currency with its symbols.
QStringList goodsReceiptSummaryTotalLines(Connection &db, const GoodsReceiptSummaryFilter &filter,
                                          const std::function<QString(const QString &)> &text,
                                          const NumberFormat &format);
