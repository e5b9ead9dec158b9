/*
 * Hands each event to the installed sink, or to syslog when the sink is empty. The sink is one
 * object shared by the process and has no lock, so replace it only while no other thread logs.
 */
#include "shell/core/systemeventlog.h"

#include <syslog.h>

namespace {

SystemLogSink &installedSink()
{
    static SystemLogSink sink;
    return sink;
}

void writeToSystemLog(const SystemLogEntry &entry)
{
    // openlog keeps the pointer to the identity, which lives until closelog below.
    openlog(entry.ident.constData(), LOG_PID, LOG_USER);
    // The fixed "%s" keeps percent signs in the message from being read as format directives.
    syslog(entry.priority, "%s", entry.message.constData());
    closelog();
}

} // namespace

void setSystemLogSink(SystemLogSink sink)
{
    installedSink() = std::move(sink);
}

int syslogPriority(int kind)
{
    switch (kind) {
    case sekWarning:
        return LOG_USER | LOG_WARNING;
    case sekInformation:
        return LOG_USER | LOG_INFO;
    case sekAuditSuccess:
        return LOG_AUTH | LOG_NOTICE;
    case sekAuditFailure:
        return LOG_AUTH | LOG_WARNING;
    // Takes sekError and every unlisted number.
    default:
        return LOG_USER | LOG_ERR;
    }
}

void LogSystemEvent(int kind, const QString &text, const QString &source)
{
    if (source.isEmpty())
        return;
    const SystemLogEntry entry{syslogPriority(kind), source.toUtf8(), text.toUtf8()};
    const SystemLogSink &sink = installedSink();
    if (sink)
        sink(entry);
    else
        writeToSystemLog(entry);
}
