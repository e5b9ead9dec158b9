/*
 * Checks how formatFloat and generalFloatText turn numbers into text, first with tables of fixed
 * results, then against digits printed by the C library. printedFixed() is the independent
 * reference: it rewrites the library's exponent form in fixed notation, and the large test
 * compares it with formatFloat at 18 significant digits and with generalFloatText at 15. Most
 * tables share one format with a decimal comma and a space between thousands. Rounding is expected
 * to work on the 18 printed decimal digits, which decides many of the edge rows.
 */
#include "foundation/numbers/numberformat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The decimal separator comes first and the thousand separator second. Both are strings, so
// swapping them would still compile.
const NumberFormat hungarianFormat{u","_s, u" "_s};

TEST(FormatFloat, AppliesDisplayPatterns)
{
    struct Row
    {
        QString pattern;
        long double value;
        QString expected;
    };
    // A "0" forces a digit and a "#" shows one only when needed: "00.00" turns 5 into 05,00, while
    // "0.##" turns 2 into 2 without even the separator, and "#" shows nothing for zero. Other text
    // is copied, quoted or not. The percent sign is such text too: 27 gives 27%, not 2700%.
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
    // The comma and point in a pattern only mark grouping and decimals; the characters shown come
    // from the NumberFormat.
    const NumberFormat english{u"."_s, u","_s};
    EXPECT_EQ(formatFloat(u"#,##0.00"_s, 1234567.891L, english), u"1,234,567.89"_s);
    // An empty thousand separator leaves the digits ungrouped although the pattern asks for
    // groups.
    const NumberFormat noGrouping{u","_s, QString()};
    EXPECT_EQ(formatFloat(u"#,##0.00"_s, 1234567.891L, noGrouping), u"1234567,89"_s);
}

TEST(FormatFloat, NonFiniteValuesAndEmptyPattern)
{
    // A value that is not finite gives a fixed word, whatever decimals the pattern asks for;
    // infinity keeps its sign.
    EXPECT_EQ(formatFloat(u"0.00"_s, std::numeric_limits<long double>::quiet_NaN(), hungarianFormat),
              u"NAN"_s);
    EXPECT_EQ(formatFloat(u"0.00"_s, -std::numeric_limits<long double>::infinity(), hungarianFormat),
              u"-INF"_s);
    // An empty pattern still gives a number, with as many decimals as it needs.
    EXPECT_EQ(formatFloat(QString(), 12.5L, hungarianFormat), u"12,5"_s);
}

TEST(GeneralFloatText, FifteenSignificantDigitsWithoutTrailingZeros)
{
    struct Row
    {
        long double value;
        QString expected;
    };
    // The double sum 0.1 + 0.2 is 0.30000000000000004, and at 15 digits its tail rounds away.
    // Fixed notation ends where 15 digits no longer reach: 999999999999999 is written out but 1e15
    // becomes 1E15. On the small side 0.00001 is still fixed and 0.0000015 is not. The exponent
    // has neither a plus sign nor leading zeros.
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

// The value's significant digits as the C library prints them ("%.*Le"), written out in fixed
// notation with a decimal comma and no trailing zeros: what the formatting's digits are.
QString printedFixed(long double value, int significantDigits)
{
    // Returning here also drops the sign of -0.0, which the signbit test at the end would show as
    // "-0".
    if (value == 0.0L)
        return u"0"_s;
    char buffer[64];
    // The precision counts only digits after the point, hence one less. The absolute value keeps a
    // minus sign out of the digit string; the sign is added back at the end.
    std::snprintf(buffer, sizeof buffer, "%.*Le", significantDigits - 1, std::fabs(value));
    const QString text = QString::fromLatin1(buffer);
    const qsizetype mark = text.indexOf(u'e');
    QString digits = text.left(mark).remove(u'.');
    // For 1234.5 the printed form is 1.2345…e+03. The digits become 12345 and the exponent 3 + 1 =
    // 4, so four digits go before the comma: 1234,5.
    const int exponent = text.mid(mark + 1).toInt() + 1; // value = 0.digits × 10^exponent
    while (digits.endsWith(u'0'))
        digits.chop(1);
    QString whole;
    QString fraction;
    // A value below 0.1 needs zeros between the comma and its first digit: 0.00012 prints as
    // 1.2…e-04, the exponent becomes -3, and "000" goes before "12".
    if (exponent <= 0) {
        whole = u"0"_s;
        fraction = QString(-exponent, u'0') + digits;
    } else {
        // Chopping may have removed zeros that belong to the integer part. 5e20 leaves the single
        // digit 5 with exponent 21, and the padding restores its twenty zeros.
        whole = digits.left(exponent).leftJustified(exponent, u'0');
        fraction = digits.mid(exponent);
    }
    return (std::signbit(value) ? u"-"_s : QString()) + whole +
           (fraction.isEmpty() ? QString() : u","_s + fraction);
}

// Every digit the formatting keeps is the printed digit: amounts of cents, values next to a
// rounding edge, ties of the last kept digit, thirds, negatives and every size the integer
// working covers and past it, and a run of random values of every magnitude.
TEST(FormatFloat, KeepsThePrintedDigitsOfEveryValue)
{
    // Literals without the L suffix are doubles widened to long double, so their binary error is
    // among the digits compared. The two nextafter values lie one step away from a round number.
    std::vector<long double> values = {2.675,
                                       1.005,
                                       0.125,
                                       -0.125,
                                       0.1,
                                       0.7,
                                       1.0 / 3,
                                       -2.0L / 3,
                                       999.995,
                                       1234567.891,
                                       99999999999999.99,
                                       1e16 - 1,
                                       9999999999999999.0L,
                                       12345678901234567.5L,
                                       123456789012345.5L,
                                       123456789012344.5L,
                                       1e17L,
                                       1e18L,
                                       5e20L,
                                       1e-9L,
                                       9.999999999e-10L,
                                       0.5,
                                       1.5,
                                       -1e-5L,
                                       0.3 + 0.6,
                                       100.0L,
                                       std::nextafter(1.0L, 2.0L),
                                       std::nextafter(0.125L, 0.0L),
                                       0x1p-60L,
                                       0x1.fffffffffffffffep40L};
    // The division gives the double nearest to an amount of whole cents, from -1005.00 upwards.
    // The step of 7 thins the run but still reaches varied endings.
    for (int cents = -100500; cents <= 100500; cents += 7)
        values.push_back(cents / 100.0);
    // A fixed seed repeats the same sequence, so a failing value can be met again.
    std::mt19937_64 random(20261216);
    // Drawing the exponent instead of the value spreads the numbers evenly over the magnitudes;
    // drawing the value itself would put nearly all of them near the top.
    std::uniform_real_distribution<double> exponent(-9.5, 17.5);
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        values.push_back(i % 3 == 0 ? -magnitude : magnitude);
        // Dividing as long double can give digits beyond those a double holds.
        values.push_back(static_cast<long double>(magnitude) / 3);
    }
    // Forty optional decimals are enough for the smallest value here: 2^-60 is about 8.67e-19, so
    // its 18 digits end at the 36th decimal. The pattern itself therefore never cuts a digit.
    const QString allDecimals = u"0."_s + QString(40, u'#');
    for (const long double value : values) {
        SCOPED_TRACE(::testing::Message() << double(value));
        // Past 18 digits before the point the integer part is all digits printed, then zeros.
        EXPECT_EQ(formatFloat(allDecimals, value, hungarianFormat), printedFixed(value, 18));
        // Outside a middle range generalFloatText changes to exponent form, which printedFixed()
        // never writes. These bounds stay well inside the fixed part.
        if (std::fabs(value) >= 1e-4L && std::fabs(value) < 1e14L) {
            EXPECT_EQ(generalFloatText(value, hungarianFormat), printedFixed(value, 15));
        }
    }
}

// The shown digits round half away from zero on the printed digits, not on the binary value.
TEST(FormatFloat, RoundsThePrintedDigitsAtTheirEdges)
{
    struct Row
    {
        QString pattern;
        long double value;
        QString expected;
    };
    // The value is first taken to 18 significant digits and only then to the pattern's decimals.
    // 999.995 becomes 999.995000000000000, a true half, and goes up; 2.675 is still
    // 2.67499999999999982 and goes down. KvFormatFloat is expected to give 2,68 for that same
    // value, so the two functions are not interchangeable.
    const Row rows[] = {
        {u"0.00"_s, 2.675, u"2,67"_s},      // 2.67499999999999982...
        {u"0.00"_s, 1.005, u"1,00"_s},      // 1.00499999999999989...
        {u"0.00"_s, 0.285, u"0,28"_s},      // 0.284999999999999976...
        {u"0.00"_s, 999.995, u"1000,00"_s}, // 999.995000000000000005...
        {u"0.00"_s, 0.125, u"0,13"_s},      // exactly half
        {u"0.00"_s, -0.125, u"-0,13"_s},
        {u"#,##0"_s, 2.5, u"3"_s},
        {u"#,##0.00"_s, -999.995, u"-1 000,00"_s},
        {u"0.00"_s, 0.0L, u"0,00"_s},
        {u"0.00"_s, -0.0L, u"0,00"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pattern.toStdString() + " " + std::to_string(double(row.value)));
        EXPECT_EQ(formatFloat(row.pattern, row.value, hungarianFormat), row.expected);
    }
}

TEST(NumberFormat, TakesTheSeparatorsOfALocale)
{
    // Language and country are both given, so the result does not depend on the locale of the
    // machine running the test.
    const NumberFormat german =
        NumberFormat::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimalSeparator, u","_s);
    EXPECT_EQ(german.thousandSeparator, u"."_s);
}

} // namespace
