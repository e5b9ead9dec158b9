#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The program's event log: each entry goes to the system log (syslog) under the source name,
// with a priority by its kind.

// Event kinds: 1 error (also any value not listed), 2 warning, 3 information, 4 audit success,
// 5 audit failure.
enum SystemEventKind : int {
    sekError = 1,
    sekWarning = 2,
    sekInformation = 3,
    sekAuditSuccess = 4,
    sekAuditFailure = 5,
};

// One entry as the system log receives it: facility and level joined, the source as the
// identity, the text in UTF-8.
struct SystemLogEntry
{
    int priority = 0;
    QByteArray ident;
    QByteArray message;
};

// Where entries go; empty restores the system log. Tests put their own.
using SystemLogSink = std::function<void(const SystemLogEntry &entry)>;
void setSystemLogSink(SystemLogSink sink);

// The syslog facility and level of a kind: errors, warnings and information of the user
// facility; audit success and failure under the security facility as notice and warning.
int syslogPriority(int kind);

// Opens the log under the source name, writes the one text and closes it again. A source with
// no name writes nothing. Never throws.
void LogSystemEvent(int kind, const QString &text, const QString &source);
