#pragma once

#include "data/datamodule/queryparams.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the filter panels of the statistics, the top list and the invoice summary have in
// common: the books, the customer group, the date range, the paid state and the invoice type,
// turned into the fields of the query builders' parameter records.

// Which figure a panel builds; the type box reads a little differently for each.
enum class SalesFigure { Statistics, TopList, Summary };

// Deposit invoices by what is left of them: any, with a usable remainder, used up.
enum class DepositState { Any, Open, Used };

// The type fields of one entry of the type box (the entries of the invoice list's type box:
// 0 normal, 1 not cancelled, 2 storno, 3 cancelled, 4 correcting, 5 deposit, 6 deposit with
// a remainder, 7 deposit used up).
struct TypeChoice
{
    bool szamlaTipOn = false;
    int szamlaTip = -1;
    bool invoiceCastOn = false;
    int invoiceCast = 1;
    DepositState deposit = DepositState::Any;
};
TypeChoice typeChoice(SalesFigure figure, bool boxOn, int entry);

// The condition line that keeps the open or the used deposit invoices; empty for Any.
QString depositRemainderLine(DepositState deposit);
// Puts a condition line into a builder's statement before its grouping, order and end lines.
void insertCondition(QStringList &lines, const QString &line);

// The shared part of the three panels, as the page holds it.
struct SalesPanelFilter
{
    QStringList bookIds{QStringLiteral("0")}; // "0": every book
    bool groupOn = false;
    int customerGroupId = 0;
    bool dateOn = false;
    QDate from, to;
    bool paidOn = false;
    int paidEntry = 0; // 0 paid, 1 unpaid
    bool typeOn = false;
    int typeEntry = 0;
};

// Fills the common fields of a parameter record (TStatParams, TTopListparams or TInvParams)
// and answers the deposit remainder the type asks for.
template <class Params>
DepositState applySalesFilter(Params &p, const SalesPanelFilter &f, SalesFigure figure)
{
    p._InvoiceBookIDs = !f.bookIds.contains(QStringLiteral("0"));
    p.InvoiceBookIDs = f.bookIds.join(u',');
    p._CustomerGroupID = f.groupOn;
    if (f.groupOn)
        p.CustomerGroupID = f.customerGroupId;
    p._DateLimit = f.dateOn;
    p.DateFrom = DateTimeValue::fromDate(f.from);
    p.DateTo = DateTimeValue::fromDate(f.to);
    p._Fizetve = f.paidOn;
    p.Fizetve = f.paidEntry == 0 ? 1 : 0;
    const TypeChoice type = typeChoice(figure, f.typeOn, f.typeEntry);
    p._SzamlaTip = type.szamlaTipOn;
    if (type.szamlaTipOn)
        p.SzamlaTip = type.szamlaTip;
    p._InvoiceCast = type.invoiceCastOn;
    if (type.invoiceCastOn)
        p.InvoiceCast = type.invoiceCast;
    return type.deposit;
}
