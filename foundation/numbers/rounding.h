#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounddata.h"

#include <QString>
#include <QtGlobal>

// A fixed-point amount with four decimals, held as the value times 10000.
struct Currency
{
    qint64 scaled = 0;

    // value × 10000 rounded to the nearest integer, halves to even.
    static Currency fromValue(long double value);
};

// Nearest whole number; a positive exact half goes up (2.5 gives 3), a negative one goes to the
// even neighbour (-2.5 gives -2, -3.5 gives -4).
qint64 KvRound(long double Value);

// The amount rounded half away from zero to Digits decimals (0 to 4; 5 or more count as 2).
double KvRoundToCurrency(Currency Value, quint8 Digits);

// Value in the display pattern Format after lifting a binary representation error such as
// 1.00499999999999989 (the double nearest 1.005) above the half of the last shown digit, so
// that it shows as 1,01 with two decimals. Digits above 4 count as 4.
QString KvFormatFloat(const QString &Format, quint8 Digits, long double Value,
                      const NumberFormat &FormatSettings);
QString KvFormatFloat(const TRoundData &RoundData, long double Value,
                      const NumberFormat &FormatSettings);

// The nearest whole number (KvRound) when it lies closer than Tolerance, else Value.
double KvRoundLongFrac(double Value, double Tolerance);

// Repairs floating-point noise such as 12.340001 to 12.34: a value whose 15-digit text has a
// fraction ending in "0001" gets that last 1 made 0. Whole numbers are never changed.
double CorrectLongFrac(double Value);

// Number of characters after the first decimal separator in Text, 0 when there is none.
int GetFracCount(const QString &Text, const NumberFormat &FormatSettings);

// Cash rounding of a whole amount to a last digit of 0 or 5 (1 and 2 go down, 3 and 4 and 6
// and 7 to 5, 8 and 9 up); Difference receives the result minus Value.
int RoundToFive(double &Difference, double Value);
int RoundToFive(double Value);

// The display pattern of a precision: "#,##0" for 0 up to "#,##0.0000" for 4 (more count as 4).
QString GetFormatStringByPrecision(int Precision);
