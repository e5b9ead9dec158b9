/*
 * Ranks sales by value or by name and hands back a label and a sum for each row. CreateToplist
 * turns the source into a builder type and a label column, puts the order into its own copy of the
 * parameters, lets TTopList write the statement and adds the deposit condition before running it.
 * The two lookups must stay in step, since a name order sorts on the column that labels the rows.
 */
#include "toplist.h"

#include "data/lists/queries.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

TopListShape topListShape(TopListSource source)
{
    switch (source) {
    case TopListSource::OneProduct:
        return {tProduct, u"VevoNev"_s};
    case TopListSource::OneCustomer:
        return {tCustomer, u"CikkNev"_s};
    case TopListSource::ProductRanking:
        return {tAllCustomer, u"CikkNev"_s};
    case TopListSource::CategoryRanking:
        return {tAllCategory, u"NAME"_s};
    case TopListSource::CustomerRanking:
        return {tAllProduct, u"VevoNev"_s};
    case TopListSource::None:
        break;
    }
    return {tCustomer, {}};
}

QString topListOrder(TTopListType type, bool byName)
{
    if (!byName)
        return u"sum(szlakit.mennyiseg*szlakit.egysegar/szlakif.Euroszorzo%s) desc"_s;
    switch (type) {
    case tProduct:
    case tAllProduct:
        return u"VevoNev"_s;
    case tAllCategory:
        return u"NAME"_s;
    default:
        return u"CikkNev"_s;
    }
}

QList<FigureRow> CreateToplist(Connection &db, TopListSource source, TTopListparams params,
                               DepositState deposit, bool orderByName)
{
    const TopListShape shape = topListShape(source);
    if (source == TopListSource::CustomerRanking)
        params.ByVolumen = false;
    params._OrderFields = true;
    params.OrderFields = topListOrder(shape.type, orderByName);
    QStringList lines = TTopList::SqlLines(shape.type, params);
    insertCondition(lines, depositRemainderLine(deposit));
    // A closing line that holds just a semicolon is dropped before joining; last() needs a
    // non-empty list.
    if (lines.last().trimmed() == u";"_s)
        lines.removeLast();

    QList<FigureRow> rows;
    Cursor cursor = db.openCursor(lines.join(u'\n'));
    // The None source has no label column: -1 then leaves the labels empty while the sums are
    // still read.
    const int label = shape.labelColumn.isEmpty() ? -1 : cursor.indexOf(shape.labelColumn);
    const int value = cursor.indexOf(u"SUMMA"_s);
    while (cursor.next())
        rows.append({label < 0 ? QString() : cursor.toString(label),
                     cursor.isNull(value) ? 0.0 : cursor.toDouble(value)});
    return rows;
}
