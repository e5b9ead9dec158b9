#pragma once

// What another workstation's attachment is doing, as the server's monitoring tables show it: a
// test that holds a row waits until the other side really waits on it, however slowly the
// machine runs that side, instead of sleeping and hoping it got there.

#include "foundation/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <thread>

namespace LockWait {

// The attachment's own id on the server (MON$ATTACHMENT_ID).
inline qint64 attachmentId(Connection &db)
{
    return db.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
}

// Until an attachment other than the watcher's and those in besides runs a statement whose text
// contains each of words (a statement that waits for a row another transaction holds stays
// running until that one ends): the monitoring tables looked at afresh each time, from an
// attachment of the watcher's own. False when none did within the limit.
inline bool othersRun(const ConnectionParams &params, const QStringList &words,
                      const QList<qint64> &besides = {},
                      std::chrono::milliseconds limit = std::chrono::minutes(1))
{
    Connection watcher;
    watcher.open(params);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                 "MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    QVariantList values;
    for (const qint64 id : besides) {
        sql += QStringLiteral(" AND MON$ATTACHMENT_ID <> ?");
        values.append(id);
    }
    for (const QString &word : words) {
        sql += QStringLiteral(" AND MON$SQL_TEXT CONTAINING ?");
        values.append(word);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        TransactionScope fresh(watcher);
        const int running = watcher.scalar(sql, values).toInt();
        fresh.rollback();
        if (running > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace LockWait
