#pragma once

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

class QDate;

// The texts and computations behind the main window's small services: the names this workstation
// is known by, the uptime and date texts of the error report and the first-run window geometry.
// Plain functions, so tests need no window.
namespace MainFormServices {

// The computer name with "-" and "+" made "_", ready for an SQL string literal.
QString cleanedComputerName(const QString &hostName);
// The system user name reduced to 0-9, A-Z, a-z and "_" (other characters are dropped).
QString cleanedUserName(const QString &systemUserName);
// This workstation's lock owner: the user name, "-" and the computer name.
QString lockName(const QString &userName, const QString &computerName);

// The version of the Firebird client library that the process has loaded, as "major.minor",
// read from the library's file name in the process's memory map (the text of /proc/self/maps);
// "<n/a>" when no versioned client library is loaded.
QString firebirdClientVersion(const QString &memoryMap);

// "1d 01h 01m 01s" for 90061 seconds.
QString uptimeText(qint64 milliseconds);

// A short date format as the program keeps it: "/" stands for the date separator.
struct ShortDateFormat
{
    QString format;
    QChar separator;
};
// The program's own formats: Hungarian year, month, day with points, and the long time.
inline constexpr char16_t SystemShortDateFormat[] = u"yyyy. MM. dd.";
inline constexpr char16_t LongTimeFormat[] = u"H:mm:ss";
// Takes the blanks out of a format with point-blank separators: "yyyy. MM. dd." becomes
// "yyyy/MM/dd/" with the separator "."; a format without ". " is left as it is.
ShortDateFormat adjustShortDateFormat(const QString &format, QChar separator);
QString formatShortDate(const QDate &date, const ShortDateFormat &format);

// Where the main window goes on its first start on a screen of that size: maximized below 1400
// pixels of width, else 90, 85 or 80 % of the screen, centred.
struct FirstRunGeometry
{
    bool maximized = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
FirstRunGeometry firstRunGeometry(const QSize &screen);
// A stored place of the main window made to lie on the screen's free area: shrunk to it where
// larger, then moved in by as little as it takes (a smaller screen than the one it was stored
// on, a screen taken away). A place that lies on it already is kept as it is.
QRect fittedGeometry(const QRect &stored, const QRect &available);

} // namespace MainFormServices
