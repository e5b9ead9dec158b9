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

QString sql(const CashVoucherKind &kind, const Filter &filter)
{
    QString where;
    if (filter.dateRange)
        where += u" AND (V.%1 BETWEEN %2 AND %3)"_s.arg(
            kind.dateColumn, SqlLiteral::dateTime(QDateTime(filter.from, QTime(0, 0))),
            SqlLiteral::dateTime(QDateTime(filter.to, QTime(23, 59, 59))));
    if (filter.group && kind.incoming)
        where += u" AND (V.SZAMLAAZO IN (SELECT SZLAKIF.ID FROM SZLAKIF WHERE SZLAKIF.VEVOAZO IN "
                 "(SELECT CUSTOMER.ID FROM CUSTOMER WHERE CUSTOMER.CUSTOMERGROUPID = %1)))"_s.arg(
                     SqlLiteral::integer(filter.groupId));
    QString order;
    switch (filter.order) {
    case ByParty:
        order = u"V."_s + partyColumn(kind);
        break;
    case ByNumber:
        order = u"V.UTOTAG, V.ELOTAG, V.SORSZAM"_s;
        break;
    default:
        order = u"V."_s + kind.dateColumn + u", V.ID"_s;
        break;
    }
    return u"SELECT V.*, V.LEFTSYMBOL||V.RIGHTSYMBOL AS SymbolDisplay, "
           "COALESCE(B.STRICTRECONING, 0) AS STRICTRECONING FROM %1 V "
           "LEFT JOIN %2 B ON B.ID=V.%3 WHERE (1=1)%4 ORDER BY %5"_s.arg(
               kind.table, kind.bookTable, kind.bookColumn, where, order);
}

RowActions rowActions(int certType, bool strict)
{
    RowActions actions;
    if (certType != 0)
        return actions;
    actions.edit = !strict;
    actions.remove = !strict;
    actions.storno = strict;
    return actions;
}

} // namespace CashVoucherList
