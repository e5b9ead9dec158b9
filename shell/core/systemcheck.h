#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The check of this workstation that the system-check window shows and the user can send to the
// maker's support: each row rates one fact of the installation.
namespace SystemCheck {

// What the window found out about the workstation.
struct Facts
{
    QString programFolder;
    bool programFolderWritable = true;
    qint64 freeBytes = -1; // on the program folder's volume; -1: unknown
    QString systemDescription; // empty: the query failed
    int screenWidth = 0;
    int screenHeight = 0;
    int dotsPerInch = 96;
    QString clientVersion; // the Firebird client library's "major.minor"; "n/a" when unknown
    QString serverVersion; // the database engine's answer; empty when unreachable
    QString databaseError;
    QStringList missingFonts; // printout fonts the system substitutes
};

struct Row
{
    QString captionKey; // the caption's language key
    QString value;
    bool warns = false;
    QString explanationKey; // the language key of the warning's explanation
};

// Below this much free space on the program's volume the check warns.
inline constexpr qint64 LowDiskSpace = qint64(1024) * 1024 * 1024;

QList<Row> rate(const Facts &facts);
// True when any row warns.
bool anyWarns(const QList<Row> &rows);

// The lines sent to the developers and put on the clipboard; caption(key) translates a caption
// key, label(key) the report's own lines ("SystemCheckUserLine", "SystemCheckTimeLine").
struct ReportTexts
{
    QString title;     // the title panel's text
    QString ownerName; // the issuer of this installation
    QStringList captions; // the rows' captions, in the rows' order
    QString userLabel;
    QString timeLabel;
};
QStringList reportLines(const QList<Row> &rows, const ReportTexts &texts, const QDateTime &at);
// "mailto:<address>?subject=<subject> - <owner>&body=<lines joined by %0D%0A>"
QString mailtoLink(const QString &address, const QString &subject, const QString &ownerName,
                   const QStringList &lines);

} // namespace SystemCheck
