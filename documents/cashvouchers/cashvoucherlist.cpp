/*
 * Builds the SQL of the voucher list from a kind and a filter, and decides which actions a row
 * allows. The statements share whereOf for the filter and orderTerms for the sequence, so the
 * forward, reversed and look-up queries agree on which rows belong and in what order. A new filter
 * or order therefore belongs in those helpers, not in a single statement. Nothing here touches the
 * database or keeps state.
 */
#include "cashvoucherlist.h"

#include "foundation/db/sqlliteral.h"

#include <QDateTime>
#include <QTime>

using namespace Qt::StringLiterals;

namespace CashVoucherList {

QString partyColumn(const CashVoucherKind &kind)
{
    return kind.incoming ? u"BEFIZETONEV"_s : u"ATVEVO"_s;
}

namespace {

QString whereOf(const CashVoucherKind &kind, const Filter &filter)
{
    QString where;
    // Each condition starts with AND because the callers always put one before it: (1=1) in
    // selectOf, the ID test in holdsSql.
    if (filter.dateRange)
        where += u" AND (V.%1 BETWEEN %2 AND %3)"_s.arg(
            kind.dateColumn, SqlLiteral::dateTime(QDateTime(filter.from, QTime(0, 0))),
            SqlLiteral::dateTime(QDateTime(filter.to, QTime(23, 59, 59))));
    // The group is reached through the paid invoice and its customer, so the filter is ignored for
    // cash-out even when it is set.
    if (filter.group && kind.incoming)
        where += u" AND (V.SZAMLAAZO IN (SELECT SZLAKIF.ID FROM SZLAKIF WHERE SZLAKIF.VEVOAZO IN "
                 "(SELECT CUSTOMER.ID FROM CUSTOMER WHERE CUSTOMER.CUSTOMERGROUPID = %1)))"_s.arg(
                     SqlLiteral::integer(filter.groupId));
    return where;
}

// Each order ends in the voucher's id, so that it is one sequence read from either end, walked
// on the table's index of the same columns.
QStringList orderTerms(const CashVoucherKind &kind, const Filter &filter)
{
    switch (filter.order) {
    case ByParty:
        return {u"V."_s + partyColumn(kind), u"V.ID"_s};
    case ByNumber:
        return {u"V.UTOTAG"_s, u"V.ELOTAG"_s, u"V.SORSZAM"_s, u"V.ID"_s};
    default:
        return {u"V."_s + kind.dateColumn, u"V.ID"_s};
    }
}

// The LEFT JOIN keeps a voucher whose book row is missing; COALESCE then reports it as not strict.
QString selectOf(const CashVoucherKind &kind, const Filter &filter)
{
    return u"SELECT V.*, V.LEFTSYMBOL||V.RIGHTSYMBOL AS SymbolDisplay, "
           "COALESCE(B.STRICTRECONING, 0) AS STRICTRECONING FROM %1 V "
           "LEFT JOIN %2 B ON B.ID=V.%3 WHERE (1=1)%4"_s.arg(kind.table, kind.bookTable,
                                                            kind.bookColumn, whereOf(kind, filter));
}

} // namespace

QString sql(const CashVoucherKind &kind, const Filter &filter)
{
    return selectOf(kind, filter) + u" ORDER BY "_s + orderBy(kind, filter);
}

QString reversedSql(const CashVoucherKind &kind, const Filter &filter)
{
    QStringList terms = orderTerms(kind, filter);
    // DESC applies to a single term in SQL, so every term needs its own, or ties would not come
    // out reversed.
    for (QString &term : terms)
        term += u" DESC"_s;
    return selectOf(kind, filter) + u" ORDER BY "_s + terms.join(u", "_s);
}

QString holdsSql(const CashVoucherKind &kind, const Filter &filter)
{
    // The filter is applied too, so a stored voucher outside the filter gives no row.
    return u"SELECT FIRST 1 V.ID, %1 FROM %2 V WHERE V.ID=:LISTROWID%3"_s.arg(
        orderTerms(kind, filter).join(u", "_s), kind.table, whereOf(kind, filter));
}

QString rowsSql(const CashVoucherKind &kind, const Filter &filter)
{
    return selectOf(kind, filter);
}

QString orderBy(const CashVoucherKind &kind, const Filter &filter)
{
    return orderTerms(kind, filter).join(u", "_s);
}

RowActions rowActions(int certType, bool strict)
{
    // All actions start as false, which is the answer for any certType but 0; type 0 with strict
    // gives storno alone, without strict edit and remove.
    RowActions actions;
    if (certType != 0)
        return actions;
    actions.edit = !strict;
    actions.remove = !strict;
    actions.storno = strict;
    return actions;
}

} // namespace CashVoucherList
