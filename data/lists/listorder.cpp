#include "data/lists/listorder.h"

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

QString orderColumns(const QString &terms)
{
    QStringList columns;
    for (const Term &term : splitTerms(terms))
        columns.append(term.column);
    return columns.join(u", "_s);
}

// Nulls come first in an ascending order and last in a descending one. A term's value cut
// three ways: the rows after it in the order, those equal to it, those before it.
ListAroundStatements listAroundStatements(const QString &rows, const QString &terms,
                                          const QVariantList &key)
{
    const std::vector<Term> split = splitTerms(terms);
    if (split.size() != size_t(key.size()))
        throw std::invalid_argument("a list's row: one value per order term");
    ListAroundStatements s;
    QStringList after, equal, before;
    for (size_t i = 0; i < split.size(); ++i) {
        const QString &c = split[i].column;
        const QString p = u":LISTKEY"_s + QString::number(i);
        const bool null = key[qsizetype(i)].isNull();
        if (!null)
            s.params[p.mid(1)] = key[qsizetype(i)];
        const QString smaller = u"(%1 < %2 OR %1 IS NULL)"_s.arg(c, p);
        const QString greater = c + u" > "_s + p;
        if (split[i].descending) {
            after.append(null ? u"1=0"_s : smaller);
            before.append(null ? c + u" IS NOT NULL"_s : greater);
        } else {
            after.append(null ? c + u" IS NOT NULL"_s : greater);
            before.append(null ? u"1=0"_s : smaller);
        }
        equal.append(null ? c + u" IS NULL"_s : c + u" = "_s + p);
    }
    // From the last term backwards: after OR (equal AND the rest), the last one taking its equal
    // rows on the "from" side.
    QString from = u"(%1 OR %2)"_s.arg(after.last(), equal.last());
    QString earlier = before.last();
    for (qsizetype i = qsizetype(split.size()) - 2; i >= 0; --i) {
        from = u"(%1 OR (%2 AND %3))"_s.arg(after[i], equal[i], from);
        earlier = u"(%1 OR (%2 AND %3))"_s.arg(before[i], equal[i], earlier);
    }
    const QString order = u" ORDER BY "_s + terms;
    const QString reversed = u" ORDER BY "_s + reversedOrderTerms(terms);
    const Term &first = split.front();
    if (key.front().isNull()) {
        s.from = {rows + u" AND "_s + from + order};
        s.before = {rows + u" AND "_s + earlier + reversed};
        return s;
    }
    // The first term bounds each statement, so that the order's index is entered at the value;
    // its null rows, which no bound takes, are read last on their side.
    const QString nulls = rows + u" AND "_s + first.column + u" IS NULL"_s;
    if (first.descending) {
        s.from = {rows + u" AND "_s + first.column + u" <= :LISTKEY0 AND "_s + from + order,
                  nulls + order};
        s.before = {rows + u" AND "_s + first.column + u" >= :LISTKEY0 AND "_s + earlier + reversed};
    } else {
        s.from = {rows + u" AND "_s + first.column + u" >= :LISTKEY0 AND "_s + from + order};
        s.before = {rows + u" AND "_s + first.column + u" <= :LISTKEY0 AND "_s + earlier + reversed,
                    nulls + reversed};
    }
    return s;
}
