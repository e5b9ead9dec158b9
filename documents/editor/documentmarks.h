#pragma once

#include "workstationwait.h"

#include <QString>

#include <chrono>
#include <functional>

class Connection;

// The writer of a mark that another part of the program sets on a stored document (a
// quotation's paid mark, the count of pro forma requests sent for it), with whatever is recorded
// with it, in a transaction of its own. A workstation closing a modification of the document
// holds its row until it commits: the writer waits for it and then writes on the document as the
// modification left it (the modification keeps such marks), and a conflict met on the way runs
// the whole transaction again, so the mark is neither lost nor answered with the engine's words.
//
// With a wait (setWait) each try waits WorkstationWait::Slice for a held row and the writer tries
// again as long as the wait says so (else WaitGivenUp), naming the document held. Without one,
// each try waits at most LockTimeout and the writer tries up to Attempts times; the last
// conflict reaches the caller (DbError).
class DocumentMarkWriter
{
public:
    explicit DocumentMarkWriter(Connection &db);

    static constexpr std::chrono::seconds LockTimeout{10};
    static constexpr int Attempts = 5;
    void setWait(WorkstationWait *wait) { m_wait = wait; }

    // Runs work in the writer's transaction and commits it, again after a conflict. Inside a
    // transaction the caller holds, work joins it and a conflict reaches the caller.
    void store(const std::function<void()> &work);
    // Inside store's work: the document's row locked (waiting for whoever holds it) and read;
    // its state (SZAMLATIP: 0 live, 2 cancelled, 3 deleted), or -1 when it is not stored.
    int lockDocument(const QString &headTable, int documentId);

private:
    Connection &m_db;
    WorkstationWait *m_wait = nullptr;
};
