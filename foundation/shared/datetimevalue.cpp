/*
 * Converts between Qt dates and a day-count double by way of Julian day numbers. The three reading
 * functions share split, which works in whole milliseconds, so a date and a time taken from one
 * value agree. Invalid dates become 0, which reads back as 1899-12-30, not as invalid.
 */
#include "foundation/shared/datetimevalue.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>

namespace {

constexpr qint64 msecsPerDay = 86400000;
constexpr qint64 zeroDay = 2415019; // Julian day number of 1899-12-30
// Far beyond any date the system handles, well inside what the conversions can hold.
constexpr double maximumDays = 3000000.0;

struct DayAndTime
{
    QDate date;
    QTime time;
};

DayAndTime split(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > maximumDays)
        return {};
    // Rounding before the split carries 1.9999999999 to 172800000 ms, day 2 at 00:00, and keeps
    // the time below 24 hours.
    const qint64 msecs = std::llround(value * double(msecsPerDay));
    const qint64 days = msecs / msecsPerDay; // toward zero: the fraction is the time either way
    const qint64 time = std::llabs(msecs) % msecsPerDay;
    return {QDate::fromJulianDay(zeroDay + days), QTime::fromMSecsSinceStartOfDay(int(time))};
}

} // namespace

namespace DateTimeValue {

TDateTime fromDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    return fromDateTime(value.date(), value.time());
}

TDateTime fromDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return 0;
    const double days = double(date.toJulianDay() - zeroDay);
    const double dayFraction =
        time.isValid() ? double(time.msecsSinceStartOfDay()) / double(msecsPerDay) : 0.0;
    // Before day zero the time is subtracted: day -1 at 06:00 gives -1.25, which split turns back
    // into the same pair.
    return days < 0 ? days - dayFraction : days + dayFraction;
}

TDate fromDate(const QDate &value)
{
    if (!value.isValid())
        return 0;
    return double(value.toJulianDay() - zeroDay);
}

QDateTime toDateTime(TDateTime value)
{
    const DayAndTime parts = split(value);
    if (!parts.date.isValid())
        return {};
    return QDateTime(parts.date, parts.time);
}

QDate toDate(TDateTime value)
{
    return split(value).date;
}

QTime toTime(TDateTime value)
{
    return split(value).time;
}

} // namespace DateTimeValue
