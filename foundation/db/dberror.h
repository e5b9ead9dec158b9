#pragma once

#include <QString>

#include <stdexcept>

// A failure reported by the database engine or the client library, with the engine's own codes.
class DbError : public std::runtime_error
{
public:
    // connectionLost: some code of the engine's status says the attachment is gone (the first
    // code may be another, e.g. the statement's own failure).
    DbError(int gdsCode, int sqlCode, const QString &message, bool connectionLost = false);

    // The engine's status code (isc_*), e.g. 335544336 for an update conflict; 0 when none.
    int gdsCode() const { return m_gdsCode; }
    // The SQLCODE of the error, e.g. -913; 0 when none.
    int sqlCode() const { return m_sqlCode; }
    // The engine's full message text, all status lines joined by new lines.
    QString message() const { return m_message; }
    // Whether the error is a lock or update conflict with another transaction (a row another
    // transaction changed or holds, a deadlock, a lock wait that ran out).
    bool isConflict() const { return isConflict(m_gdsCode); }
    static bool isConflict(int gdsCode);
    // Whether the database server cannot be reached or the attachment was lost with it (the
    // server stopped, the network broke, the attachment was shut down): the statement is not to
    // blame, and the work may go on once the connection is made again.
    bool isConnectionLost() const { return m_connectionLost || isConnectionLost(m_gdsCode); }
    static bool isConnectionLost(int gdsCode);

private:
    int m_gdsCode;
    int m_sqlCode;
    QString m_message;
    bool m_connectionLost = false;
};
