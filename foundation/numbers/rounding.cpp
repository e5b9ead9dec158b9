#include "foundation/numbers/rounding.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

long double powerOfTen(int exponent)
{
    long double result = 1.0L;
    for (int i = 0; i < exponent; ++i)
        result *= 10.0L;
    return result;
}

// The system's own numbers are written with '.' where a round trip through text is needed.
const NumberFormat &plainFormat()
{
    static const NumberFormat format{u"."_s, QString()};
    return format;
}

} // namespace

Currency Currency::fromValue(long double value)
{
    return Currency{std::llrint(value * 10000.0L)};
}

qint64 KvRound(long double Value)
{
    // Rounding to nearest with ties to even is the floating-point unit's default mode.
    const long double fraction = Value - std::trunc(Value);
    if (fraction == 0.5L)
        return std::llrint(Value + 0.01L);
    return std::llrint(Value);
}

double KvRoundToCurrency(Currency Value, quint8 Digits)
{
    const bool negative = Value.scaled < 0;
    // A 64-bit integer fits the extended mantissa exactly.
    const long double amount = std::fabs(static_cast<long double>(Value.scaled)) / 10000.0L;
    if (Digits >= 5)
        Digits = 2;
    const long double step = 1.0L / powerOfTen(Digits);
    const double result = static_cast<double>(std::trunc(amount / step + 0.5L) * step);
    return negative ? result * -1.0 : result;
}

QString KvFormatFloat(const QString &Format, quint8 Digits, long double Value,
                      const NumberFormat &FormatSettings)
{
    const int digits = std::min<int>(Digits, 4);
    const long double scale = powerOfTen(digits + 1);
    long double scaled = Value * scale;
    // A run of nines after the last shown digit is a representation error of a value that
    // was meant to end in 5 there; lift it over the half.
    if (std::fabs(scaled - std::trunc(scaled)) > 0.9999L)
        scaled += Value > 0 ? 0.1L : -0.1L;
    return formatFloat(Format, scaled / scale, FormatSettings);
}

QString KvFormatFloat(const TRoundData &RoundData, long double Value,
                      const NumberFormat &FormatSettings)
{
    return KvFormatFloat(RoundData.FormatString, RoundData.Precision, Value, FormatSettings);
}

double KvRoundLongFrac(double Value, double Tolerance)
{
    const double rounded = static_cast<double>(KvRound(Value));
    if (std::fabs(static_cast<long double>(rounded) - Value) < Tolerance)
        return rounded;
    return Value;
}

double CorrectLongFrac(double Value)
{
    QString text = generalFloatText(Value, plainFormat());
    // Only a fraction can carry noise; the whole number 10001 must stay as it is.
    if (!text.contains(u'.') || !text.endsWith(u"0001"))
        return Value;
    text.back() = u'0';
    bool ok = false;
    const double corrected = text.toDouble(&ok);
    return ok ? corrected : Value;
}

int GetFracCount(const QString &Text, const NumberFormat &FormatSettings)
{
    const QString &separator = FormatSettings.decimalSeparator;
    if (separator.isEmpty())
        return 0;
    const qsizetype position = Text.indexOf(separator);
    if (position < 0)
        return 0;
    return int(Text.size() - position - separator.size());
}

namespace {

int roundWholeToFive(int amount)
{
    const int lastDigit = amount % 10;
    switch (lastDigit) {
    case 1:
    case 2:
        return amount - lastDigit;
    case 8:
    case 9:
        return amount - lastDigit + 10;
    case 3:
    case 4:
    case 6:
    case 7:
        return amount - lastDigit + 5;
    default: // 0 and 5
        return amount;
    }
}

} // namespace

int RoundToFive(double &Difference, double Value)
{
    Difference = 0;
    const bool negative = Value < 0;
    int result = static_cast<int>(KvRound(Value));
    if (result != 0)
        result = roundWholeToFive(std::abs(result));
    Difference = static_cast<double>(result - std::fabs(static_cast<long double>(Value)));
    if (negative) {
        result = -result;
        Difference = -Difference;
    }
    return result;
}

int RoundToFive(double Value)
{
    double difference = 0;
    return RoundToFive(difference, Value);
}

QString GetFormatStringByPrecision(int Precision)
{
    const int decimals = std::clamp(Precision, 0, 4);
    if (decimals == 0)
        return u"#,##0"_s;
    return u"#,##0."_s + QString(decimals, u'0');
}
