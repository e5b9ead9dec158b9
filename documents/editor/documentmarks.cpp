/*
 * Runs a mark's writing in a transaction that is repeated on conflict, and locks the document's
 * row inside it.
 */
#include "documentmarks.h"

#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

using namespace Qt::StringLiterals;

DocumentMarkWriter::DocumentMarkWriter(Connection &db)
    : m_db(db)
{}

void DocumentMarkWriter::store(const std::function<void()> &work)
{
    runWaiting(m_db, m_wait, Attempts, [&] {
        // Opened inside the repeated function, so each try starts afresh; work must therefore bear
        // being run more than once.
        TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : LockTimeout);
        work();
        scope.commit();
    });
}

int DocumentMarkWriter::lockDocument(const QString &headTable, int documentId)
{
    const auto lock = [&] {
        Cursor head = m_db.openCursor(u"SELECT COALESCE(SZAMLATIP,0) FROM %1 WHERE ID=? WITH "
                                      "LOCK"_s.arg(SqlLiteral::identifier(headTable)),
                                      {documentId});
        // The fetch is what takes the lock, so the row must be read.
        return head.next() ? int(head.toInt(0)) : -1;
    };
    // Waited for, the document held is named; without a wait its conflict runs the whole again.
    return m_wait ? holdingRow(WorkstationBusy::Held::Document, headTable, documentId, lock)
                  : lock();
}
