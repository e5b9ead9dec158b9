/*
 * Pins the rounding rules of a set of money and display helpers with tables of inputs and results.
 * The rules differ on purpose from function to function: halves may go up, to even or away from
 * zero, and some functions also treat a value just under a half as a half. Amounts pass through
 * Currency, a count of ten-thousandths, before KvRoundToCurrency rounds them, and RoundToFive
 * builds on KvRound. Most results are compared exactly, so even the last bit of a double matters.
 */
#include "foundation/numbers/rounding.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const NumberFormat hungarian{u","_s, u" "_s};

TEST(KvRound, PositiveHalvesGoUpNegativeHalvesToEven)
{
    struct Row
    {
        long double value;
        qint64 expected;
    };
    // The rule is not symmetric: 2.5 gives 3 but -2.5 gives -2, so negating the argument is not
    // the same as negating the result. The last row needs the half to survive next to 1e15 and a
    // result wider than 32 bits.
    const Row rows[] = {
        {2.5L, 3},
        {3.5L, 4},
        {2.49L, 2},
        {-2.5L, -2},
        {-3.5L, -4},
        {-2.6L, -3},
        {0.5L, 1},
        {-0.5L, 0},
        {0.0L, 0},
        {7.0L, 7},
        {1.5L, 2},
        {-1.5L, -2},
        {1e15L + 0.5L, 1000000000000001},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(double(row.value));
        EXPECT_EQ(KvRound(row.value), row.expected);
    }
}

TEST(KvRoundToCurrency, RoundsHalvesAwayFromZero)
{
    struct Row
    {
        long double amount;
        quint8 digits;
        double expected;
    };
    // Two roundings follow each other: 2.345 becomes 23450 ten-thousandths, then 235 hundredths,
    // and returns as 2.35. The result must equal the literal exactly, not merely come close.
    const Row rows[] =
        {
            {1.005L, 2, 1.01},   {-1.005L, 2, -1.01},   {2.345L, 2, 2.35},
            {-2.345L, 2, -2.35}, {2.5L, 0, 3.0},        {-2.5L, 0, -3.0},
            {1.005L, 7, 1.01},                          // 5 or more decimals count as 2
            {1.005L, 5, 1.01},   {1.23456L, 4, 1.2346}, // currency keeps four decimals: 12346
            {1.25L, 1, 1.3},     {0.0L, 2, 0.0},        {1234.5678L, 3, 1234.568},
        };
    for (const Row &row : rows) {
        SCOPED_TRACE(double(row.amount));
        // A quint8 would be printed as a character, so it is widened to show as a number.
        SCOPED_TRACE(int(row.digits));
        EXPECT_EQ(KvRoundToCurrency(Currency::fromValue(row.amount), row.digits), row.expected);
    }
}

TEST(KvRoundToCurrency, CurrencyFromValueRoundsToTenThousandths)
{
    // Scaled by 10000 the double is a hair under 10050, and rounding to a whole number removes
    // that error. This is why 1.005 can count as a true half in KvRoundToCurrency.
    EXPECT_EQ(Currency::fromValue(1.005).scaled, 10050); // the double just below 1.005
    EXPECT_EQ(Currency::fromValue(-1.005).scaled, -10050);
    EXPECT_EQ(Currency::fromValue(0.00005L).scaled, 0); // the half goes to even
    // 0.00015 is 1.5 ten-thousandths and goes to the even 2, just as 0.5 above goes to 0. Halves
    // are treated this way only on entering Currency; the later rounding to digits takes them away
    // from zero.
    EXPECT_EQ(Currency::fromValue(0.00015L).scaled, 2);
}

TEST(KvFormatFloat, LiftsRepresentationErrorsOverTheHalf)
{
    struct Row
    {
        QString format;
        quint8 digits;
        long double value;
        QString expected;
    };
    // What counts is the distance below the half. 2.4999999999 is 1e-10 short of it and
    // 2.0000499995 is 5e-10 short, and both are lifted; 1.0049 is 1e-4 short of 1.005 and stays
    // down. The digit count names the place where this is judged, so it belongs with the decimals
    // of the pattern.
    const Row rows[] = {
        {u"#,##0.00"_s, 2, 1.005, u"1,01"_s}, // the double nearest 1.005 lies below it
        {u"#,##0.00"_s, 2, 1.004, u"1,00"_s},
        {u"#,##0.00"_s, 2, -1.005, u"-1,01"_s},
        {u"#,##0.00"_s, 2, 2.675, u"2,68"_s},
        {u"#,##0.00"_s, 2, 1.0049, u"1,00"_s}, // a real value below the half stays below
        {u"#,##0.00"_s, 2, 1234567.891, u"1 234 567,89"_s},
        {u"#,##0"_s, 0, 2.5, u"3"_s},
        {u"#,##0"_s, 0, 2.4999999999, u"3"_s},           // nines after the shown digit are noise
        {u"#,##0.0000"_s, 9, 2.0000499995, u"2,0001"_s}, // 9 decimals count as 4
        {u"#,##0.0000"_s, 4, 2.0000499995, u"2,0001"_s},
        {u"0.00"_s, 2, 0.0, u"0,00"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format.toStdString() + " " + std::to_string(double(row.value)));
        EXPECT_EQ(KvFormatFloat(row.format, row.digits, row.value, hungarian), row.expected);
    }
}

TEST(KvFormatFloat, RoundDataGivesPatternAndPrecision)
{
    // TRoundData holds the pattern and its digit count together, so a caller cannot pass one
    // without the other.
    const TRoundData total{u"#,##0.00"_s, 2};
    EXPECT_EQ(KvFormatFloat(total, 1.005, hungarian), u"1,01"_s);
    const TRoundData whole{u"#,##0"_s, 0};
    EXPECT_EQ(KvFormatFloat(whole, 12345.5, hungarian), u"12 346"_s);
    EXPECT_EQ(KvFormatFloat(total, 1.005, NumberFormat{u"."_s, u","_s}), u"1.01"_s);
}

TEST(KvRoundLongFrac, SnapsOnlyWithinTheTolerance)
{
    struct Row
    {
        double value;
        double tolerance;
        double expected;
    };
    // The value snaps to the nearest whole number only when the difference is strictly smaller
    // than the tolerance: 99.9999 is 0.0001 away from 100 and snaps at 0.001, while 99.99 is 0.01
    // away and stays.
    const Row rows[] = {
        {99.9999, 0.001, 100.0}, {99.99, 0.001, 99.99},
        {2.5, 0.5, 2.5}, // a difference equal to the tolerance keeps the value
        {2.25, 0.5, 2.0},        {-3.0001, 0.001, -3.0},
        {5.0, 0.0, 5.0},         {4.9995, 0.0, 4.9995}, // zero tolerance never snaps
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(KvRoundLongFrac(row.value, row.tolerance), row.expected);
    }
}

TEST(CorrectLongFrac, RemovesANoiseTailOfTheFraction)
{
    struct Row
    {
        double value;
        double expected;
    };
    // A fraction whose digits end in 0001 loses that tail: 340001 leaves 34. In 12.3401 the
    // fraction is 3401, which has no such ending. A value without the tail must come back bit for
    // bit, so 0.1 + 0.2 is not tidied into 0.3.
    const Row rows[] = {
        {12.340001, 12.34},     {12.3401, 12.3401}, {-12.340001, -12.34}, {1.0001, 1.0},
        {0.1 + 0.2, 0.1 + 0.2}, // 0.300000000000000 has no 0001 tail in 15 digits
        {10001.0, 10001.0},     // a whole number is never changed
        {20001.0, 20001.0},     {1.5, 1.5},         {0.0, 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(CorrectLongFrac(row.value), row.expected);
    }
}

TEST(GetFracCount, CountsCharactersAfterTheDecimalSeparator)
{
    struct Row
    {
        QString text;
        int expected;
    };
    // The text is not parsed as a number. In "1,2,3" the part after the first comma is "2,3",
    // three characters with the second comma among them, and a point means nothing while the
    // separator is a comma.
    const Row rows[] = {
        {u"12,345"_s, 3}, {u"12"_s, 0},    {u"12,"_s, 0}, // separator last
        {u",5"_s, 1},     {u"1,2,3"_s, 3},                // counted from the first separator
        {u"12.345"_s, 0}, {u""_s, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(GetFracCount(row.text, hungarian), row.expected);
    }
    EXPECT_EQ(GetFracCount(u"12.345"_s, NumberFormat{u"."_s, u","_s}), 3);
}

TEST(RoundToFive, RoundsToALastDigitOfZeroOrFive)
{
    struct Row
    {
        double value;
        int expected;
        double difference;
    };
    // The difference is the result minus the original value, not minus the whole number in
    // between: 1232.6 becomes 1233, then 1235, and the difference is 2.4. Negative values mirror
    // the positive ones here, as -1238 goes to -1240.
    const Row rows[] = {
        {1231, 1230, -1},
        {1232, 1230, -2},
        {1233, 1235, 2},
        {1234, 1235, 1},
        {1235, 1235, 0},
        {1236, 1235, -1},
        {1237, 1235, -2},
        {1238, 1240, 2},
        {1239, 1240, 1},
        {1230, 1230, 0},
        {-1238, -1240, -2},
        {-1231, -1230, 1},
        {0.4, 0, -0.4},
        {-0.4, 0, 0.4},
        {2.5, 5, 2.5}, // KvRound gives 3 first
        {1232.6, 1235, 2.4000000000000909},
        {0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        // No row expects 99, so a call that failed to set the difference would show.
        double difference = 99;
        EXPECT_EQ(RoundToFive(difference, row.value), row.expected);
        EXPECT_DOUBLE_EQ(difference, row.difference);
        EXPECT_EQ(RoundToFive(row.value), row.expected);
    }
}

TEST(GetFormatStringByPrecision, GivesThePatternOfEachPrecision)
{
    // The index is the precision, so the order of the patterns matters.
    const QString expected[] = {u"#,##0"_s, u"#,##0.0"_s, u"#,##0.00"_s, u"#,##0.000"_s,
                                u"#,##0.0000"_s};
    for (int precision = 0; precision <= 4; ++precision)
        EXPECT_EQ(GetFormatStringByPrecision(precision), expected[precision]);
    // Above four decimals the four-decimal pattern is kept, in line with KvFormatFloat, where 9
    // digits count as 4. KvRoundToCurrency is different: there 5 or more count as 2.
    EXPECT_EQ(GetFormatStringByPrecision(7), u"#,##0.0000"_s);
}

} // namespace
