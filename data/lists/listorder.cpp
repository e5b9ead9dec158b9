#include "data/lists/listorder.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Term
{
    QString column;
    bool descending = false;
};

std::vector<Term> splitTerms(const QString &terms)
{
    std::vector<Term> split;
    for (const QString &term : terms.split(u',')) {
        QString column = term.trimmed();
        const bool descending = column.endsWith(u" DESC"_s, Qt::CaseInsensitive);
        if (descending)
            column = column.chopped(5).trimmed();
        else if (column.endsWith(u" ASC"_s, Qt::CaseInsensitive))
            column = column.chopped(4).trimmed();
        split.push_back({column, descending});
    }
    return split;
}

// A range beyond a row's value, as a bound the engine walks the index from. Asked for "> v", the
// engine enters the index at v and steps over every entry equal to it (every document of a year
// and prefix, say) before the first one beyond; asked for ">= the least value above v", it enters
// right there. That value is v + 1 for a whole number and v followed by the lowest character for
// a text (the index keys leave out trailing blanks, so nothing lies between), and v plus the
// engine's least step of time (a ten-thousandth of a second) for a moment. Below v the same
// holds for a whole number (v - 1) and a moment; a text has no greatest value below it and
// keeps "< v".
QString greaterThan(const QString &column, const QString &param, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return column + u" >= CAST("_s + param + u" AS INTEGER) + 1"_s;
    case QMetaType::QDateTime:
        return column + u" >= DATEADD(0.1 MILLISECOND TO CAST("_s + param + u" AS TIMESTAMP))"_s;
    case QMetaType::QString:
        return column + u" >= CAST("_s + param +
               u" AS VARCHAR(%1)) || ASCII_CHAR(1)"_s.arg(
                   std::max<qsizetype>(value.toString().size(), 1));
    default:
        return column + u" > "_s + param;
    }
}

// The bytes a text below another is filled up with: past the longest text an order's index holds.
constexpr int LongestText = 254;

QString lessThan(const QString &column, const QString &param, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return column + u" <= CAST("_s + param + u" AS INTEGER) - 1"_s;
    case QMetaType::QDateTime:
        return column + u" <= DATEADD(-0.1 MILLISECOND TO CAST("_s + param + u" AS TIMESTAMP))"_s;
    case QMetaType::QString: {
        // The greatest text below v in the texts' byte order: v without its trailing blanks, its
        // last character one code lower, then the highest code up to the longest text (none lies
        // between). Asked for "< v", the engine stepped over every entry equal to v (all the
        // invoices of a year's prefix, read backwards) before the first one below it.
        const qsizetype length = std::max<qsizetype>(value.toString().size(), 1);
        if (value.toString().trimmed().isEmpty())
            return column + u" < "_s + param;
        const QString v =
            u"TRIM(TRAILING FROM CAST(%1 AS VARCHAR(%2)))"_s.arg(param).arg(length);
        return column + u" <= LEFT(%1, CHAR_LENGTH(%1) - 1) || "
                        u"ASCII_CHAR(ASCII_VAL(RIGHT(%1, 1)) - 1) || LPAD('', %2, ASCII_CHAR(255))"_s
                            .arg(v)
                            .arg(LongestText);
    }
    default:
        return column + u" < "_s + param;
    }
}

// The values beyond a null one of a known type (a text, a moment, a whole number): from the least
// value of the type on, which bounds the walk of the order's index at the end of its nulls (an
// ascending index holds them first, a descending one last). "IS NOT NULL" gave the walk no
// bound: it stepped over every null of the index first (every invoice without a note, say).
QString notNullFrom(const QString &column, const QVariant &null)
{
    switch (null.typeId()) {
    case QMetaType::QString:
        return column + u" >= ''"_s;
    case QMetaType::QDateTime:
        return column + u" >= CAST('0001-01-01 00:00:00' AS TIMESTAMP)"_s;
    case QMetaType::Int:
        return column + u" >= -2147483648"_s;
    default:
        return column + u" IS NOT NULL"_s;
    }
}

// The greatest value of a type as the far end of a range beyond a row's value. Walking an
// ascending index ahead from a range's bound, the engine ends the walk where the leading terms'
// equal values end; when every one of them is a null or an empty text (whose index keys are
// empty) it finds no such end without the range's own far end, and walked on to the index's
// last entry (every invoice with a note after the invoices without one).
QString atMost(const QString &column, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return column + u" <= LPAD('', %1, ASCII_CHAR(255))"_s.arg(LongestText);
    case QMetaType::QDateTime:
        return column + u" <= CAST('9999-12-31 23:59:59.9999' AS TIMESTAMP)"_s;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return column + u" <= 2147483647"_s;
    case QMetaType::LongLong:
        return column + u" <= 9223372036854775807"_s;
    default:
        return {};
    }
}

} // namespace

QString reversedOrderTerms(const QString &terms)
{
    // Descending puts nulls last where ascending put them first: the exact reverse.
    QStringList reversed;
    for (const QString &term : terms.split(u',')) {
        const QString column = term.trimmed();
        reversed.append(column.endsWith(u" DESC"_s, Qt::CaseInsensitive)
                            ? column.chopped(5).trimmed()
                            : column + u" DESC"_s);
    }
    return reversed.join(u',');
}

QString countedUpToSql(const QString &rows, int bound)
{
    return u"SELECT COUNT(*) FROM (SELECT FIRST "_s + QString::number(bound) +
           u" 1 AS COUNTEDONE "_s + rows + u")"_s;
}

QString orderColumns(const QString &terms)
{
    QStringList columns;
    for (const Term &term : splitTerms(terms))
        columns.append(term.column);
    return columns.join(u", "_s);
}

// Nulls come first in an ascending order and last in a descending one. Each side is read as a
// sequence of statements, each a range of the order's index: the rows whose leading terms equal
// the row's and whose next term lies beyond the row's value, the longest equal lead first. A
// term's range that takes the nulls too is two statements, the nulls where the order puts them.
ListAroundStatements listAroundStatements(const QString &rows, const QString &terms,
                                          const QVariantList &key)
{
    const std::vector<Term> split = splitTerms(terms);
    if (split.size() != size_t(key.size()))
        throw std::invalid_argument("a list's row: one value per order term");
    ListAroundStatements s;
    QStringList equal;
    // The conditions of a term's range beyond the row's value, in the side's reading order.
    std::vector<QStringList> after, atOrAfter, before;
    // A leading term equal to a null or an empty text (whose index keys are empty) so far.
    bool emptyLead = false;
    for (size_t i = 0; i < split.size(); ++i) {
        const QString &c = split[i].column;
        const QString p = u":LISTKEY"_s + QString::number(i);
        const bool null = key[qsizetype(i)].isNull();
        if (!null)
            s.params[p.mid(1)] = key[qsizetype(i)];
        const QString isNull = c + u" IS NULL"_s, notNull = notNullFrom(c, key[qsizetype(i)]);
        equal.append(null ? isNull : c + u" = "_s + p);
        const QVariant &value = key[qsizetype(i)];
        const bool blank = !null && value.typeId() == QMetaType::QString &&
                           value.toString().trimmed().isEmpty();
        if (split[i].descending) {
            after.push_back(null    ? QStringList{}
                            : blank ? QStringList{isNull}
                                    : QStringList{lessThan(c, p, value), isNull});
            atOrAfter.push_back(null ? QStringList{isNull}
                                     : QStringList{c + u" <= "_s + p, isNull});
            before.push_back(null ? QStringList{notNull} : QStringList{greaterThan(c, p, value)});
        } else {
            // Behind leading terms equal to nulls or empty texts the range names its far end too.
            const QString far = emptyLead ? atMost(c, value) : QString();
            const auto bounded = [&far](const QString &range) {
                return far.isEmpty() ? range : range + u" AND "_s + far;
            };
            after.push_back(null ? QStringList{bounded(notNull)}
                                 : QStringList{bounded(greaterThan(c, p, value))});
            atOrAfter.push_back(null ? QStringList{QString()}
                                     : QStringList{bounded(c + u" >= "_s + p)});
            // Below an empty text (the least one) lie only the nulls: asked for "< ''", the
            // engine walked every null of the index (every invoice without a note) to find none.
            before.push_back(null ? QStringList{}
                             : blank ? QStringList{isNull}
                                     : QStringList{lessThan(c, p, value), isNull});
        }
        emptyLead = emptyLead || null || blank;
    }
    // A row limit (none in practice) makes the engine choose the plan that gives the first rows
    // soonest, walking the order's index from the range's bound: without it, a range whose first
    // term is open (equal year, a greater prefix) was read through another index and sorted
    // whole before its first row.
    const QString order = u" ORDER BY "_s + terms + u" ROWS 2147483647"_s;
    const QString reversed = u" ORDER BY "_s + reversedOrderTerms(terms) + u" ROWS 2147483647"_s;
    const auto statement = [&](qsizetype lead, const QString &range, const QString &orderBy) {
        QStringList conditions = equal.mid(0, lead);
        if (!range.isEmpty())
            conditions.append(range);
        return rows + (conditions.isEmpty() ? QString() : u" AND "_s + conditions.join(u" AND "_s)) +
               orderBy;
    };
    const qsizetype last = qsizetype(split.size()) - 1;
    for (qsizetype i = last; i >= 0; --i) {
        for (const QString &range : i == last ? atOrAfter[size_t(i)] : after[size_t(i)])
            s.from.append(statement(i, range, order));
        for (const QString &range : before[size_t(i)])
            s.before.append(statement(i, range, reversed));
    }
    return s;
}

ListAroundStatements listCountBefore(const QString &countRows, const QString &terms,
                                     const QVariantList &key)
{
    const std::vector<Term> split = splitTerms(terms);
    if (split.size() != size_t(key.size()))
        throw std::invalid_argument("a list's row: one value per order term");
    static const QString Count = u"SELECT COUNT(*)"_s;
    if (!countRows.startsWith(Count, Qt::CaseInsensitive))
        throw std::invalid_argument("a list's count: SELECT COUNT(*) FROM ...");
    // A row lies before the row's place when its leading terms equal the row's and its next one
    // comes before the row's value (nulls first in an ascending order, last in a descending one).
    ListAroundStatements counts;
    QStringList equal, before;
    for (size_t i = 0; i < split.size(); ++i) {
        const QString &c = split[i].column;
        const QString p = u":LISTKEY"_s + QString::number(i);
        const bool null = key[qsizetype(i)].isNull();
        if (!null)
            counts.params[p.mid(1)] = key[qsizetype(i)];
        QString earlier;
        if (split[i].descending)
            earlier = null ? c + u" IS NOT NULL"_s : c + u" > "_s + p;
        else if (!null)
            earlier = u"("_s + c + u" < "_s + p + u" OR "_s + c + u" IS NULL)"_s;
        if (!earlier.isEmpty())
            before.append(u"("_s + QStringList(equal + QStringList{earlier}).join(u" AND "_s) +
                          u")"_s);
        equal.append(null ? c + u" IS NULL"_s : c + u" = "_s + p);
    }
    const QString counted = before.isEmpty()
                                ? u"0"_s
                                : u"CASE WHEN "_s + before.join(u" OR "_s) + u" THEN 1 ELSE 0 END"_s;
    counts.before = {u"SELECT COALESCE(SUM("_s + counted + u"), 0), COUNT(*)"_s +
                     countRows.mid(Count.size())};
    return counts;
}
