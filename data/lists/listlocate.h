#pragma once

#include "data/lists/listorder.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class DataSet;

// How a list finds one of its rows by its ID without reading the list up to it.
struct ListRowPlace
{
    // The first row of the list's rows whose ID is :LISTROWID: its ID, then its values of the
    // order's terms.
    QString holdsSql;
    QVariantMap params; // the list's bound values, which holdsSql reads too
    // The statements that open the list at a row's values of the order's terms (empty: the list
    // has no order, and is read on up to the row).
    std::function<ListAroundStatements(const QVariantList &key)> around;
    // The statement counting the list's rows, and the one counting them and the rows before a
    // row's values in one pass (listCountBefore); empty: the list is not counted
    // (ListRowCounter).
    QString countSql = {};
    std::function<ListAroundStatements(const QVariantList &key)> countBefore = {};
};

// The row's values of the order's terms as holdsSql gives them (from its second column on): a
// null of a text, a moment or a whole number keeps its type, so that the statements around the
// row bound the walk beyond it by the least value of that type.
class Cursor;
QVariantList listRowKey(const Cursor &holds);

// The row of an open list (a query dataset that reads its last rows by a reversed statement)
// whose ID is id: among the first rows read, else among the last ones, else the list reads its
// rows again from the row's place in its order (one look-up by its key tells whether the list
// holds it, and where), so that the rows before and after it are read as the cursor moves to
// them. False when the list does not hold the row.
bool locateListRowAt(DataSet &list, const ListRowPlace &place, int id);

// Opens the closed list straight at the row whose ID is id when the list holds it (one look-up,
// then the rows from its place on and before it), without reading its first and last rows
// first; true with the row current. False when the list does not hold it: the list is then open
// on its first rows, or with atEndOtherwise on its last ones (only those read).
bool openListAt(DataSet &list, const ListRowPlace &place, int id, bool atEndOtherwise = false);
