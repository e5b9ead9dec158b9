// The receivables' first rows: the statements that walk the open invoices' indexes.
#include "receivablesbuild.h"

#include "foundation/db/connection.h"

#include <limits>

using namespace Qt::StringLiterals;

Cursor ReceivablesBuild::openFirstRows(const FirstRowsPart &part)
{
    if (!part.walk.isEmpty()) {
        try {
            return m_db.openCursor(
                headsStatement(HeadsRead::FirstRows, part.condition, part.order, 0, part.walk),
                part.params);
        } catch (const DbError &) {
            // A database without the order's index: the engine chooses.
        }
    }
    return m_db.openCursor(headsStatement(HeadsRead::FirstRows, part.condition, part.order),
                           part.params);
}

QVariantList ReceivablesBuild::openValues(const QString &column, const QString &orderColumns,
                                          const std::optional<QVariant> &year)
{
    // One look into the index for each value: there are far fewer years, prefixes and names
    // than invoices.
    const QString open = u"SELECT FIRST 1 F.%1 FROM SZLAKIF F WHERE F.FIZETVE=0 AND "
                         u"F.SZAMLATIP+0 IN (0,4)"_s.arg(column) +
                         (!year            ? QString()
                          : year->isNull() ? u" AND F.UTOTAG IS NULL"_s
                                           : u" AND F.UTOTAG = ?"_s);
    QVariantList fixed;
    if (year && !year->isNull())
        fixed.append(*year);
    // The first in the index's order (NULL first), then each next one from the least value above
    // the last found: the engine walks an index from a bound it is given, but would step over
    // every entry equal to the last value to find one greater than it.
    const bool text = column != u"UTOTAG"_s;
    const QString order = u" ORDER BY "_s + orderColumns;
    const QString from = text ? u" AND F.%1 >= CAST(? AS VARCHAR(%2))"_s.arg(column).arg(
                                    column == u"ELOTAG"_s ? 5 : 101)
                              : u" AND F.%1 >= ?"_s.arg(column);
    QVariantList values;
    QVariantList params = fixed;
    QString after;
    for (;;) {
        Cursor next = m_db.openCursor(open + after + order, params);
        if (!next.next())
            break;
        const QVariant value = next.value(0);
        values.append(value);
        if (params.size() == fixed.size())
            params.append(QVariant());
        after = from;
        // The least text above a value is the value and the lowest character (the engine's
        // keys leave out trailing blanks: the value with blanks added is the value itself).
        if (value.isNull())
            params.back() = text ? QVariant(QString()) : QVariant(std::numeric_limits<int>::min());
        else
            params.back() =
                text ? QVariant(value.toString() + QChar(1)) : QVariant(value.toLongLong() + 1);
    }
    return values;
}
