#include "data/lists/listlocate.h"

#include "data/lists/listdatasets.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

enum class Place { NotHeld, Current, Elsewhere };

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
        return Place::Elsewhere;
    QVariantList key;
    for (int column = 1; column < holds.columnCount(); ++column)
        key.append(holds.value(column));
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
    // Rows of equal order values come first on the place's side.
    return opened && ListDataSets::LocateAmongReadRows(list, u"ID"_s, id) ? Place::Current
                                                                          : Place::Elsewhere;
}

// The row after the list was opened at its place: not held, current, or to be found among the
// rows read.
bool settleAtPlace(DataSet &list, Place found, int id)
{
    switch (found) {
    case Place::NotHeld:
        return false;
    case Place::Current:
        return true;
    case Place::Elsewhere:
        break;
    }
    return list.locate(u"ID"_s, id, {});
}

} // namespace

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
