/*
 * Pins the text form that settings take for booleans, integers, floats and dates. Each test runs a
 * table of rows through the SettingText converters; text outside the form gives no value, or false
 * for a boolean. The tests share no state, and SCOPED_TRACE names the row that failed.
 */
#include "foundation/settings/settingtext.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TEST(SettingText, OnlyOneIsTrue)
{
    struct Row
    {
        QString text;
        bool expected;
    };
    const Row rows[] = {
        {u"1"_s, true},     {u"0"_s, false},
        {u"True"_s, false}, // the word, as another program may have written it
        {u"-1"_s, false},   {u""_s, false},
        {u" 1"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(SettingText::toBool(row.text), row.expected);
    }
    EXPECT_EQ(SettingText::fromBool(true), u"1"_s);
    EXPECT_EQ(SettingText::fromBool(false), u"0"_s);
}

TEST(SettingText, IntegersAreDecimal)
{
    struct Row
    {
        QString text;
        std::optional<int> expected;
    };
    // The largest 32-bit value stands beside the first that does not fit, so a range check that is
    // off by one fails. An empty result keeps bad text apart from a stored 0.
    const Row rows[] = {
        {u"42"_s, 42},
        {u"-7"_s, -7},
        {u"2147483647"_s, 2147483647},
        {u"2147483648"_s, std::nullopt}, // beyond 32 bits
        {u"12a"_s, std::nullopt},
        {u"1,5"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(SettingText::toInteger(row.text), row.expected);
    }
    EXPECT_EQ(SettingText::fromInteger(-40704), u"-40704"_s);
}

TEST(SettingText, FloatsUseADecimalCommaAndFifteenDigits)
{
    struct Row
    {
        double value;
        QString text;
    };
    // 1e15 has 16 digits, one more than the precision, so it takes the exponent form, with a
    // capital E and no plus sign; 0.00001 is still written out.
    const Row rows[] = {
        {0.009, u"0,009"_s},     {27.0, u"27"_s},       {-1.5, u"-1,5"_s},
        {0.1 + 0.2, u"0,3"_s}, // 15 significant digits hide the binary remainder
        {0.00001, u"0,00001"_s}, {1.5e-7, u"1,5E-7"_s}, {1e15, u"1E15"_s},
        {0.0, u"0"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(SettingText::fromFloat(row.value), row.text);
        const std::optional<double> back = SettingText::toFloat(row.text);
        ASSERT_TRUE(back.has_value());
        // Allows a few units in the last place: 0.1 + 0.2 is 0.30000000000000004, but its text
        // reads back as 0.3.
        EXPECT_DOUBLE_EQ(*back, row.value);
    }
}

TEST(SettingText, FloatTextWithoutTheCommaFormDoesNotConvert)
{
    // A point is refused as a thousands separator too, so 1.000,5 does not become 1000.5.
    const QString rows[] = {u"0.009"_s, u"1.000,5"_s, u"1,2,3"_s, u"abc"_s, u""_s, u"inf"_s};
    for (const QString &text : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(SettingText::toFloat(text).has_value());
    }
}

TEST(SettingText, DatesAreYearMonthDayWithPoints)
{
    EXPECT_EQ(SettingText::fromDate(QDate(2024, 3, 15)), u"2024.03.15"_s);

    struct Row
    {
        QString text;
        std::optional<QDate> expected;
    };
    // Reading accepts a month or day without its leading zero, though fromDate writes two digits.
    const Row rows[] = {
        {u"2024.03.15"_s, QDate(2024, 3, 15)}, {u"2024.3.5"_s, QDate(2024, 3, 5)},
        {u"2024-03-15"_s, std::nullopt},       {u"15.03.2024"_s, std::nullopt},
        {u"2024.02.30"_s, std::nullopt}, // no such day
        {u"2024.03.15 10:30"_s, std::nullopt}, {u""_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(SettingText::toDate(row.text), row.expected);
    }
}

} // namespace
