#pragma once

#include "foundation/dataset/dataset.h"

#include <QString>

class Connection;
struct ListRowPlace;

// The record counter of a list read in portions ("# " + the list's rows + " / " + the current
// row's number in the list). The database counts the rows once per opening (count), and, for a
// list opened at a row in its middle, the rows before that row, so that the list need not be
// read for either; the rows the list reads later are followed as they come. Until counted, the
// rows read so far are shown with "+" after them, the row's number among them.
class ListRowCounter : private DataLink
{
public:
    explicit ListRowCounter(DataSet &list);
    ~ListRowCounter() override;
    ListRowCounter(const ListRowCounter &) = delete;
    ListRowCounter &operator=(const ListRowCounter &) = delete;

    // The list has just been opened, at the row whose ID is id when it is current (0: none): the
    // counts of an earlier opening no longer hold.
    void opened(int id);
    // Counts the list's rows by place's statements (none: nothing is counted); true when counted.
    bool count(Connection &db, const ListRowPlace &place);
    QString text() const;

private:
    void activeChanged(bool active) override;
    void dataSetChanged() override;
    void rowsAppended() override {}
    void rowsPrepended(int count) override;
    void dataSetDestroyed() override { m_list = nullptr; }

    DataSet *m_list;
    int m_total = -1;
    // The list opened at a row in its middle: that row, its place among the rows read then, and
    // the rows read before the first one since.
    int m_openedAt = 0;
    int m_openedAtRow = -1;
    int m_prepended = 0;
    // The rows not read before the first row read; -1: not known.
    int m_unreadBefore = -1;
};
