/*
 * Rewrites the monitor's ini text line by line and returns the new text; reading and saving the
 * file are left to the caller. The first matching section decides: its frequency line is replaced,
 * or inserted when absent, and without such a section a full one is appended.
 */
#include "shell/core/traymonitorini.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace TrayMonitorIni {

namespace {

bool isSection(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

} // namespace

QString updated(const QString &content, const Entry &entry)
{
    // A single "\r\n" makes the whole text count as such; empty content gets "\n".
    const QString newline = content.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
    QStringList lines = content.split(newline);
    // Text ending in a line break splits into a last empty piece. Dropping it keeps the join below
    // from adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString frequency = u"Frequency="_s + QString::number(entry.frequency);

    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().compare(u"[KVWebShop]"_s, Qt::CaseInsensitive) == 0) {
            section = i;
            break;
        }
    }
    if (section >= 0) {
        qsizetype end = section + 1;
        // Stops at the next section's heading or the end of the text, so a "Frequency" of another
        // section is not touched.
        while (end < lines.size() && !isSection(lines[end]))
            ++end;
        for (qsizetype i = section + 1; i < end; ++i) {
            // The name before "=" is compared without blanks and case, so "frequency = 5" is found
            // too.
            if (lines[i]
                    .section(u'=', 0, 0)
                    .trimmed()
                    .compare(u"Frequency"_s, Qt::CaseInsensitive) == 0) {
                lines[i] = frequency;
                return lines.join(newline) + newline;
            }
        }
        // After the section's last value, before the blank lines that end it.
        qsizetype at = end;
        while (at > section + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, frequency);
        return lines.join(newline) + newline;
    }
    lines << u"[KVWebShop]"_s << u"Location="_s + entry.programFile << u"ID=90"_s
          << u"WindowType=TMainForm"_s << u"ProcessName=KVWebShop"_s
          << u"ConfigFile="_s + entry.configFile << u"KVAuth=1"_s << u"UserKey=UserName"_s
          << u"PasswdKey=Pwd"_s << u"URL="_s + entry.watchUrl << frequency
          << u"Event1=1 1425 0 0"_s;
    return lines.join(newline) + newline;
}

} // namespace TrayMonitorIni
