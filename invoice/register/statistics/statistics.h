#pragma once

#include "invoice/register/statistics/salesfilters.h"

#include "data/datamodule/queryparams.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <utility>

class Connection;

// One row of a figure: its label and its value (a period and its sum, a product and its sum).
struct FigureRow
{
    QString label;
    double value = 0;

    bool operator==(const FigureRow &other) const = default;
};

// The time division of the statistics, in the order of its box.
enum class StatDivision { Day = 0, Week = 1, Month = 2, Year = 3 };

// How the periods are named: the month names of the locale, the week's caption (lower-cased in
// the label) and the program's short date.
struct PeriodNames
{
    QLocale locale;
    QString weekCaption;
    std::function<QString(const QDate &)> shortDate;
};

// The period a day falls in, as one comparable number. Weeks are ISO weeks of their ISO year,
// so 30 December 2024 lies in the first week of 2025 and 1 January 2021 in week 53 of 2020.
qint64 periodKey(const QDate &day, StatDivision division);
// "2024.01.15" (the short date), "2025. 1. week", "2024. January", "2024.".
QString periodLabel(const QDate &day, StatDivision division, const PeriodNames &names);
// The values of dated rows (in date order) summed per period: a new row starts where the
// period changes.
QList<FigureRow> sumByPeriod(const QList<std::pair<QDate, double>> &values, StatDivision division,
                             const PeriodNames &names);

// The statistics type of the product and customer boxes; a customer-only or invoice statistics
// counts values, never quantities, so ByVolumen is switched off for them.
TStatType statisticsType(bool product, bool customer, TStatParams &params);

// One statement that gives every matching invoice's issue date and value, in issue-date order:
// the sum over its lines of the quantity, or of quantity times unit price (with VAT when gross
// and not by quantity), over the chosen product's lines for the product types and over the
// chosen category's products when one is set.
QString statisticsValueSql(TStatType type, const TStatParams &params, DepositState deposit);

// One statement that gives the matching invoices' lines as statisticsValueSql counts them by
// value, summed per invoice, VAT key and rate: the invoice's id, issue date, book and currency,
// the key, the rate and the net sum; in issue-date order, an invoice without such lines with
// one row of no key.
QString statisticsGroupsSql(TStatType type, const TStatParams &params, DepositState deposit);

// The statistics: the matching invoices' values summed per period. A value is an invoice's
// net (gross with params.Brutto) as the invoice itself comes to it: each VAT group rounded to
// the invoice's decimals, so that a day's value is the sum of its invoices' totals. decimals,
// when given, receives the decimals the values are written with (2 for quantities).
QList<FigureRow> CreateStatistics(Connection &db, TStatType type, const TStatParams &params,
                                  DepositState deposit, StatDivision division,
                                  const PeriodNames &names, int *decimals = nullptr);
