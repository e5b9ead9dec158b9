#include "data/lists/listlocate.h"

#include "data/lists/listdatasets.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Where the row was found: not held by the list, current, at its place among the rows of equal
// values of the order's terms (the list opened there) but not among the rows read yet, or
// somewhere in a list without an order.
enum class Place { NotHeld, Current, AmongEqualRows, Unordered };

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// The rows of equal values come first on the place's side, the row among them: the list reads
// on from its place while the last row read still has the place's values, never the rows
// before the place. key: the place's values of the order's terms, under their columns' names;
// terms whose column the list does not show bound nothing, so that without any the list reads
// on to the end of its place's side.
bool readOnAmongEqualRows(DataSet &list, const QList<std::pair<QString, QVariant>> &key, int id)
{
    QList<std::pair<int, QVariant>> bounds;
    for (const auto &keyTerm : key) {
        const QString &name = keyTerm.first;
        // A name two terms share (the ids of two tables) tells neither apart.
        const auto named = [&name](const auto &term) {
            return term.first.compare(name, Qt::CaseInsensitive) == 0;
        };
        if (std::count_if(key.begin(), key.end(), named) != 1)
            continue;
        if (const Field *field = list.findField(name))
            bounds.append({field->index(), keyTerm.second});
    }
    while (!ListDataSets::LocateAmongReadRows(list, u"ID"_s, id)) {
        const int last = list.fetchedRecordCount() - 1;
        if (!list.rowsWaitAfter() || last < 0)
            return false;
        for (const auto &[field, value] : bounds) {
            if (!sameValue(list.valueAt(last, field), value))
                return false;
        }
        list.fetchMore();
    }
    return true;
}

// Looks the row up and, when the list holds it, opens the list (again) at its place; Current
// when the row is then current.
Place openAtPlace(DataSet &list, const ListRowPlace &place, int id)
{
    auto &provider = dynamic_cast<QueryProvider &>(*list.provider());
    QVariantMap params = place.params;
    params[u"LISTROWID"_s] = id;
    Cursor holds = provider.connection().openCursor(place.holdsSql, params);
    if (!holds.next())
        return Place::NotHeld;
    if (!place.around)
        return Place::Unordered;
    const QVariantList key = listRowKey(holds);
    QList<std::pair<QString, QVariant>> named;
    for (int column = 1; column < holds.columnCount(); ++column)
        named.append({holds.column(column).name, key[column - 1]});
    const ListAroundStatements around = place.around(key);
    for (auto it = around.params.cbegin(); it != around.params.cend(); ++it)
        provider.setParam(it.key(), it.value());
    provider.setAroundCommandTexts(around.from, around.before);
    bool opened = false;
    try {
        opened = list.openAround();
    } catch (...) {
        provider.setAroundCommandTexts({}, {});
        throw;
    }
    provider.setAroundCommandTexts({}, {});
    if (!opened)
        return Place::Unordered;
    return readOnAmongEqualRows(list, named, id) ? Place::Current : Place::AmongEqualRows;
}

// The row after the list was opened at its place: not held, current, or in a list without an
// order to be found among its rows. A row not among the rows of its values (changed since it
// was looked up) is not searched for through the whole list.
bool settleAtPlace(DataSet &list, Place found, int id)
{
    switch (found) {
    case Place::NotHeld:
    case Place::AmongEqualRows:
        return false;
    case Place::Current:
        return true;
    case Place::Unordered:
        break;
    }
    return list.locate(u"ID"_s, id, {});
}

} // namespace

QVariantList listRowKey(const Cursor &holds)
{
    QVariantList key;
    for (int column = 1; column < holds.columnCount(); ++column) {
        if (!holds.isNull(column)) {
            key.append(holds.value(column));
            continue;
        }
        switch (holds.column(column).type) {
        case SqlType::Char:
        case SqlType::VarChar:
            key.append(QVariant(QMetaType::fromType<QString>()));
            break;
        case SqlType::Timestamp:
        case SqlType::Date:
            key.append(QVariant(QMetaType::fromType<QDateTime>()));
            break;
        case SqlType::SmallInt:
        case SqlType::Integer:
            key.append(QVariant(QMetaType::fromType<int>()));
            break;
        default:
            key.append(QVariant());
        }
    }
    return key;
}

bool locateListRowAt(DataSet &list, const ListRowPlace &place, int id)
{
    if (ListDataSets::LocateAmongReadRows(list, u"ID"_s, id))
        return true;
    // The newest rows, those most often returned to: among the last rows.
    list.last();
    if (ListDataSets::LocateAmongReadRows(list, u"ID"_s, id))
        return true;
    return settleAtPlace(list, openAtPlace(list, place, id), id);
}

bool openListAt(DataSet &list, const ListRowPlace &place, int id, bool atEndOtherwise)
{
    const Place found = openAtPlace(list, place, id);
    if (!list.isActive()) {
        if (found == Place::NotHeld && atEndOtherwise)
            list.openAtEnd();
        else
            list.open();
    }
    return settleAtPlace(list, found, id);
}
