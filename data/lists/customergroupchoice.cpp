/*
 * Reads customer groups, either the one to filter by or all of them for the menu. Each query
 * starts with the same column list and hands its rows to groupOf, which reads them by position, so
 * the two must change together.
 */
#include "customergroupchoice.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

const QString GroupColumns = u"SELECT ID, NAME, COLOR, NOTE FROM CUSTOMERGROUP "_s;

CustomerGroupChoice groupOf(Cursor &row)
{
    CustomerGroupChoice group;
    group.id = int(row.toInt(0));
    group.name = row.toString(1);
    group.color = TColor(row.toInt(2));
    group.note = row.toString(3);
    return group;
}

} // namespace

CustomerGroupChoice listCustomerGroup(Connection &db, int chosenId)
{
    if (chosenId > 0) {
        Cursor chosen = db.openCursor(GroupColumns + u"WHERE ID=?"_s, {chosenId});
        if (chosen.next())
            return groupOf(chosen);
    }
    // Reached for a chosenId of 0 or below and when the chosen row is gone; of several default
    // groups the lowest ID wins.
    Cursor fallback = db.openCursor(GroupColumns + u"WHERE ISDEFAULT=1 ORDER BY ID"_s);
    return fallback.next() ? groupOf(fallback) : CustomerGroupChoice{};
}

QList<CustomerGroupChoice> customerGroupChoices(Connection &db)
{
    QList<CustomerGroupChoice> groups;
    Cursor rows = db.openCursor(GroupColumns + u"ORDER BY NAME, ID"_s);
    while (rows.next())
        groups.append(groupOf(rows));
    return groups;
}
