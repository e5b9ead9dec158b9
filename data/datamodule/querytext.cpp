/*
 * Turns dates into SQL text with fixed patterns, and converts between pixels and millimetres
 * through one shared factor, so both directions agree.
 */
#include "querytext.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double PixelsPerMillimetre = 3.7796;

} // namespace

QString DateToFBSQL(const QDate &value)
{
    return value.toString(u"yyyy.MM.dd"_s);
}

QString DateTimeToFBSQL(const QDateTime &value, int mode)
{
    switch (mode) {
    case 0:
        // Case matters: MM is the month, mm the minutes.
        return value.toString(u"yyyy.MM.dd hh:mm:ss"_s);
    case 1:
        return DateToFBSQL(value.date()) + u" 00:00:00"_s;
    case 2:
        return DateToFBSQL(value.date()) + u" 23:59:59"_s;
    default:
        return QString();
    }
}

double GetPixelInMM(int pixels)
{
    // Not rounded: 100 pixels give about 26.46 mm, while 210 mm become 794 pixels the other way.
    return pixels / PixelsPerMillimetre;
}

int GetMMInPixel(double millimetres)
{
    // Under the default rounding mode, nearbyint takes halves to the even neighbour.
    return int(std::nearbyint(millimetres * PixelsPerMillimetre));
}

int BoolToInt(bool value)
{
    return value ? 1 : 0;
}
