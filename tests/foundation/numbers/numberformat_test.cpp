#include "foundation/numbers/numberformat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const NumberFormat hungarianFormat{u","_s, u" "_s};

TEST(FormatFloat, AppliesDisplayPatterns)
{
    struct Row
    {
        QString pattern;
        long double value;
        QString expected;
    };
    const Row rows[] = {
        {u"#,##0"_s, 1234567.0L, u"1 234 567"_s},
        {u"#,##0"_s, 999.5L, u"1 000"_s}, // the carry opens a new group
        {u"#,##0"_s, 0.4L, u"0"_s},
        {u"#,##0"_s, -1234.5L, u"-1 235"_s}, // half away from zero
        {u"#,##0.00"_s, -0.004L, u"0,00"_s}, // rounds to zero: no sign
        {u"0.00"_s, 1234.5L, u"1234,50"_s},  // no thousands without ","
        {u"0.##"_s, 1.5L, u"1,5"_s},
        {u"0.##"_s, 2.0L, u"2"_s},
        {u"0.####"_s, 0.00005L, u"0,0001"_s},
        {u"0.####"_s, 0.00004L, u"0"_s},
        {u"#,##0.##"_s, 1234.004L, u"1 234"_s},
        {u"00.00"_s, 5.0L, u"05,00"_s},
        {u"0000"_s, 42.0L, u"0042"_s},
        {u"#"_s, 0.0L, u""_s},
        {u"0 kg"_s, 12.4L, u"12 kg"_s},
        {u"0%"_s, 27.0L, u"27%"_s},
        {u"'Ft '0"_s, 3.0L, u"Ft 3"_s},
        {u"0.#################"_s, 0.1L, u"0,1"_s}, // 18 significant digits hide the error
        {u"0.00"_s, 0.125L, u"0,13"_s},
        {u"#,##0.00"_s, 1e17L, u"100 000 000 000 000 000,00"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pattern.toStdString() + " " + std::to_string(double(row.value)));
        EXPECT_EQ(formatFloat(row.pattern, row.value, hungarianFormat), row.expected);
    }
}

TEST(FormatFloat, ShowsTheGivenSeparators)
{
    const NumberFormat english{u"."_s, u","_s};
    EXPECT_EQ(formatFloat(u"#,##0.00"_s, 1234567.891L, english), u"1,234,567.89"_s);
    const NumberFormat noGrouping{u","_s, QString()};
    EXPECT_EQ(formatFloat(u"#,##0.00"_s, 1234567.891L, noGrouping), u"1234567,89"_s);
}

TEST(FormatFloat, NonFiniteValuesAndEmptyPattern)
{
    EXPECT_EQ(formatFloat(u"0.00"_s, std::numeric_limits<long double>::quiet_NaN(), hungarianFormat),
              u"NAN"_s);
    EXPECT_EQ(formatFloat(u"0.00"_s, -std::numeric_limits<long double>::infinity(), hungarianFormat),
              u"-INF"_s);
    EXPECT_EQ(formatFloat(QString(), 12.5L, hungarianFormat), u"12,5"_s);
}

TEST(GeneralFloatText, FifteenSignificantDigitsWithoutTrailingZeros)
{
    struct Row
    {
        long double value;
        QString expected;
    };
    const Row rows[] = {
        {12.34L, u"12,34"_s},
        {12.340001, u"12,340001"_s},
        {0.1 + 0.2, u"0,3"_s},
        {-7.0L, u"-7"_s},
        {0.0L, u"0"_s},
        {0.00001L, u"0,00001"_s},
        {0.0000015L, u"1,5E-6"_s},
        {999999999999999.0L, u"999999999999999"_s},
        {1e15L, u"1E15"_s},
        {1.0 / 3.0, u"0,333333333333333"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(double(row.value));
        EXPECT_EQ(generalFloatText(row.value, hungarianFormat), row.expected);
    }
}

TEST(NumberFormat, TakesTheSeparatorsOfALocale)
{
    const NumberFormat german =
        NumberFormat::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimalSeparator, u","_s);
    EXPECT_EQ(german.thousandSeparator, u"."_s);
}

} // namespace
