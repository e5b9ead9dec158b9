#pragma once

#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"

#include <QString>

#include <functional>
#include <memory>

class Connection;
struct ConnectionParams;
class QObject;

// The record counter of a list read in portions ("# " + the list's rows + " / " + the current
// row's number in the list). The database counts the rows once per opening (count), and, for a
// list opened at a row in its middle, the rows before that row in the same pass, so that the list
// need not be read for either; the rows the list reads later are followed as they come. Until
// counted, the rows read so far are shown with "+" after them, the row's number among them. The
// count may run in the background on an attachment of its own, so that the window goes on taking
// input; a count no longer wanted (the list opened again, the counter gone) is abandoned: its
// statement is cancelled and its thread ends on its own, never waited for.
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
    // Counts the list's rows by place's statements (none: nothing is counted) on another thread
    // over an attachment of its own (params); the counts are taken when the event loop of
    // receiver's thread comes to them, then shown is called. A count still under way is
    // abandoned, not waited for; a count of an earlier opening is not taken.
    void countInBackground(const ConnectionParams &params, const ListRowPlace &place,
                           QObject *receiver, std::function<void()> shown);
    // Waits for the background count under way and takes its counts now (as the event loop
    // would); true when it counted.
    bool finishCount();
    // Waits until every count under way on its own thread has ended (an abandoned one ends at
    // once, its statement cancelled): the process does so as it ends, so that its database
    // library never goes while a count still runs in it.
    static void waitForAbandonedCounts();
    QString text() const;

private:
    struct Counts
    {
        int total = -1;
        int before = -1; // rows before the row opened at; -1: not counted
    };
    // The counts by the database (any thread); wanted tells between its statements whether they
    // are still wanted (else nothing more is counted).
    static Counts countRows(Connection &db, const ListRowPlace &place, int openedAt,
                            const std::function<bool()> &wanted);
    void take(const Counts &counts);
    // The background count, on a thread of its own, and what it hands over (under the mutex).
    struct Handover;
    // The count under way no longer wanted: its statement cancelled, its counts never taken.
    void abandonCount();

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
    std::shared_ptr<Handover> m_handover;
    std::function<void()> m_shown;
    // Alive while the counter is: a count delivered later finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
