/*
 * Computes names, texts and window rectangles from plain values, without touching a window or the
 * system itself. Each function depends only on its arguments, so callers supply the host name, the
 * memory map or the screen size. Two steps build on others: lockName joins names that are cleaned
 * beforehand, and formatShortDate expects the "/" placeholders that adjustShortDateFormat
 * produces.
 */
#include "shell/core/mainformservices.h"

#include "foundation/text/texthelpers.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MainFormServices {

QString cleanedComputerName(const QString &hostName)
{
    QString name = hostName;
    // Escaping comes last, on the final characters: "PC-01+A" is "PC_01_A" by then.
    name.replace(u'-', u'_').replace(u'+', u'_');
    return EscapeString(name);
}

QString cleanedUserName(const QString &systemUserName)
{
    // Dropping can shorten the name or leave it empty: "Kovács-1" becomes "Kovcs1".
    QString result;
    for (const QChar c : systemUserName) {
        // Characters without an ASCII form would become "?", which is dropped like any other
        // character that cannot stand in a database object name.
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
            u == u'_')
            result.append(c);
    }
    return result;
}

QString lockName(const QString &userName, const QString &computerName)
{
    return userName + u'-' + computerName;
}

QString firebirdClientVersion(const QString &memoryMap)
{
    // Both numbers must be in the file name: "libfbclient.so.4.0.2" gives "4.0", while
    // "libfbclient.so.2" does not match. The first match in the map decides.
    static const QRegularExpression library(u"/libfbclient\\.so\\.(\\d+)\\.(\\d+)"_s);
    const QRegularExpressionMatch match = library.match(memoryMap);
    if (!match.hasMatch())
        return u"<n/a>"_s;
    return match.captured(1) + u'.' + match.captured(2);
}

QString uptimeText(qint64 milliseconds)
{
    // Whole seconds only, the rest is cut off: 1999 ms count as 1 s. Days are not limited, the
    // smaller units wrap.
    const qint64 seconds = milliseconds / 1000;
    return u"%1d %2h %3m %4s"_s.arg(seconds / 86400)
        .arg((seconds / 3600) % 24, 2, 10, QChar(u'0'))
        .arg((seconds / 60) % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

ShortDateFormat adjustShortDateFormat(const QString &format, QChar separator)
{
    ShortDateFormat result{format, separator};
    bool replaced = false;
    // Each pass removes one ". ", so the loop ends: "yyyy. MM. dd." becomes "yyyy/MM/dd.", whose
    // last point is replaced below.
    for (qsizetype at = result.format.indexOf(u". "_s); at >= 0;
         at = result.format.indexOf(u". "_s)) {
        result.format.replace(at, 2, u'/');
        replaced = true;
    }
    if (replaced) {
        const qsizetype point = result.format.indexOf(u'.');
        if (point >= 0)
            result.format[point] = u'/';
        // The point now lives in the separator, whatever separator was passed in.
        result.separator = u'.';
    }
    return result;
}

QString formatShortDate(const QDate &date, const ShortDateFormat &format)
{
    QString pattern = format.format;
    pattern.replace(u'/', format.separator);
    return date.toString(pattern);
}

FirstRunGeometry firstRunGeometry(const QSize &screen)
{
    FirstRunGeometry geometry;
    if (screen.width() < 1400) {
        geometry.maximized = true;
        return geometry;
    }
    // A 1600 x 900 screen takes 0.85: 1360 x 765, at left 120 and top 67.
    const double factor = screen.width() < 1600 ? 0.9 : screen.width() < 1900 ? 0.85 : 0.8;
    // Halves go to the even neighbour (the default rounding mode), as the system's rounding does.
    geometry.width = int(std::nearbyint(screen.width() * factor));
    geometry.height = int(std::nearbyint(screen.height() * factor));
    geometry.left = (screen.width() - geometry.width) / 2;
    geometry.top = (screen.height() - geometry.height) / 2;
    return geometry;
}

QRect fittedGeometry(const QRect &stored, const QRect &available)
{
    if (available.isEmpty() || stored.isEmpty())
        return stored;
    // The size is cut first, because std::clamp needs a lower bound that is not above the upper
    // one. With 1280 pixels available from 0, a window 800 wide stored at 1900 moves to 480.
    QRect fitted(stored.topLeft(), QSize(std::min(stored.width(), available.width()),
                                         std::min(stored.height(), available.height())));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               available.left() + available.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              available.top() + available.height() - fitted.height()));
    return fitted;
}

} // namespace MainFormServices
