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
    for (size_t i = 0; i < split.size(); ++i) {
        const QString &c = split[i].column;
        const QString p = u":LISTKEY"_s + QString::number(i);
        const bool null = key[qsizetype(i)].isNull();
        if (!null)
            s.params[p.mid(1)] = key[qsizetype(i)];
        const QString isNull = c + u" IS NULL"_s, notNull = c + u" IS NOT NULL"_s;
        equal.append(null ? isNull : c + u" = "_s + p);
        const QVariant &value = key[qsizetype(i)];
        if (split[i].descending) {
            after.push_back(null ? QStringList{} : QStringList{lessThan(c, p, value), isNull});
            atOrAfter.push_back(null ? QStringList{isNull}
                                     : QStringList{c + u" <= "_s + p, isNull});
            before.push_back(null ? QStringList{notNull} : QStringList{greaterThan(c, p, value)});
        } else {
            after.push_back(null ? QStringList{notNull} : QStringList{greaterThan(c, p, value)});
            atOrAfter.push_back(null ? QStringList{QString()} : QStringList{c + u" >= "_s + p});
            before.push_back(null ? QStringList{} : QStringList{lessThan(c, p, value), isNull});
        }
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
    ListAroundStatements counts = listAroundStatements(countRows, terms, key);
    counts.from.clear();
    for (QString &before : counts.before)
        before.truncate(before.lastIndexOf(u" ORDER BY "_s));
    return counts;
}
