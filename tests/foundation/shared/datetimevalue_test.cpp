/*
 * Checks the conversion between Qt dates and a day count in a double, whose whole part is the days
 * since 30 December 1899 and whose fraction is the time of day. One table is run in both
 * directions, followed by rounding and by values outside the calendar.
 */
#include "foundation/shared/datetimevalue.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

TEST(DateTimeValue, CountsDaysFrom1899December30)
{
    struct Row
    {
        QDateTime dateTime;
        double value;
    };
    // For 29 December 1899 at 6:00 the day is -1 and the quarter day is added to its size, giving
    // -1.25 and not -0.75.
    const Row rows[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1.0},
        {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, // the time still counts forward
        {QDateTime(QDate(2021, 12, 16), QTime(0, 0)), 44546.0},
        {QDateTime(QDate(2024, 1, 31), QTime(12, 0)), 45322.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dateTime.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(DateTimeValue::fromDateTime(row.dateTime), row.value);
        EXPECT_EQ(DateTimeValue::toDateTime(row.value), row.dateTime);
        EXPECT_EQ(DateTimeValue::toDate(row.value), row.dateTime.date());
        EXPECT_EQ(DateTimeValue::toTime(row.value), row.dateTime.time());
        EXPECT_DOUBLE_EQ(DateTimeValue::fromDateTime(row.dateTime.date(), row.dateTime.time()),
                         row.value);
    }
}

TEST(DateTimeValue, KeepsMillisecondsAcrossARoundTrip)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    EXPECT_EQ(DateTimeValue::toDateTime(DateTimeValue::fromDateTime(when)), when);
    // Just before midnight rounds into the next day rather than giving 24:00.
    const double almostNextDay = 45356.0 - 0.1 / 86400000.0;
    // Day 45356 is 5 March 2024 itself, so a tenth of a millisecond less must still give that
    // date.
    EXPECT_EQ(DateTimeValue::toDateTime(almostNextDay), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

TEST(DateTimeValue, ValuesThatNameNoDate)
{
    EXPECT_FALSE(DateTimeValue::toDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(DateTimeValue::toDateTime(std::numeric_limits<double>::infinity()).isValid());
    // Finite, yet far beyond what an integer day number can hold, so being finite is not enough to
    // be a date.
    EXPECT_FALSE(DateTimeValue::toDateTime(1e300).isValid());
    EXPECT_FALSE(DateTimeValue::toDate(-1e300).isValid());
    // An invalid date shares its 0.0 with 30 December 1899, so the two cannot be told apart
    // afterwards.
    EXPECT_EQ(DateTimeValue::fromDateTime(QDateTime()), 0.0);
    EXPECT_EQ(DateTimeValue::fromDate(QDate()), 0.0);
}

} // namespace
