#pragma once

#include <QString>

#include <stdexcept>

// A failure reported by the database engine or the client library, with the engine's own codes.
class DbError : public std::runtime_error
{
public:
    DbError(int gdsCode, int sqlCode, const QString &message);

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

private:
    int m_gdsCode;
    int m_sqlCode;
    QString m_message;
};
