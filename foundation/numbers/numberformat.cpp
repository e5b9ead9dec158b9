/*
 * Writes floating-point values as text, rounding for display on the decimal digits and not on the
 * binary value. Both formatFloat and generalFloatText turn the value into DecimalDigits, through
 * integer arithmetic where the magnitude allows it and through snprintf otherwise. Before that
 * formatFloat parses the pattern, and afterwards it rounds the digits to the decimals the pattern
 * allows and joins whole part, fraction, separators and literal text. Infinities and NaN have to
 * be turned away first, since the digit code handles finite values only. The separators come from
 * the NumberFormat argument alone.
 */
#include "foundation/numbers/numberformat.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A finite value as significant decimal digits d1 d2 ... with value = 0.d1d2... × 10^exponent.
struct DecimalDigits
{
    // Set for a negative zero too, so digits must be looked at before a sign is shown.
    bool negative = false;
    QByteArray digits; // empty for zero
    // 12.34 has the digits 1234 and the exponent 2; 0.005 has the digit 5 and the exponent -2.
    int exponent = 0;
};

// The digits of a magnitude as "%.*Le" prints them (the exact binary value rounded to nearest,
// a tie to the even digit), worked out in integers: the magnitude is m × 2^e with a 64-bit m,
// scaled by 10^p = 5^p × 2^p into an integer of `significantDigits` digits and a remainder.
// False where the scaled value would not fit (from 10^18 up and below about 10^-9): the
// caller then prints it.
bool exactDecimalDigits(long double magnitude, int significantDigits, DecimalDigits &result)
{
    static_assert(std::numeric_limits<long double>::digits == 64,
                  "the mantissa of an x87 long double is taken whole");
    using Wide = unsigned __int128;
    constexpr int MaxScale = 27; // 5^27 < 2^63: m × 5^p stays below 2^127
    // Holds 10^0 to 10^19. The multiplication after the last entry wraps around, which is defined
    // for unsigned numbers, and its result is not used; the same goes for the fives below.
    static constexpr auto powers = [] {
        std::array<quint64, 20> tens{};
        quint64 ten = 1;
        for (quint64 &power : tens) {
            power = ten;
            ten *= 10;
        }
        return tens;
    }();
    static constexpr auto fives = [] {
        std::array<quint64, MaxScale + 1> table{};
        quint64 five = 1;
        for (quint64 &power : table) {
            power = five;
            five *= 5;
        }
        return table;
    }();
    // The comparisons are written negated so that a NaN is refused as well.
    if (significantDigits < 1 || significantDigits > 18 || !(magnitude >= 1e-9L) ||
        !(magnitude < 1e17L))
        return false;
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    // frexp gives a fraction from 0.5 up to below 1, so the mantissa has its top bit set and holds
    // all 64 bits without rounding.
    const quint64 mantissa = quint64(std::ldexp(fraction, 64));
    const int exponent = binaryExponent - 64;
    // The scaled whole number must lie from lowest up to below limit to have exactly the wanted
    // digits: 100 to 999 for three.
    const quint64 lowest = powers[size_t(significantDigits - 1)];
    const quint64 limit = powers[size_t(significantDigits)];

    // For 12.34 and 18 digits the logarithm rounds down to 1, so the scale is 18 - 1 - 1 = 16 and
    // 12.34 × 10^16 has 18 whole digits.
    int scale = significantDigits - 1 - int(std::floor(std::log10(double(magnitude))));
    // The logarithm is taken of a double and can miss by one near a power of ten: a value just
    // below 1000 may become 1000 there. The range checks below then move the scale by one and try
    // again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (scale < 0 || scale > MaxScale)
            return false;
        const Wide scaled = Wide(mantissa) * fives[size_t(scale)];
        const int shift = scale + exponent; // the scaled magnitude is scaled × 2^shift
        Wide whole = 0;
        Wide remainder = 0;
        Wide half = 0;
        if (shift >= 0) {
            if (shift >= 64 || (scaled >> (127 - shift)) != 0)
                return false;
            whole = scaled << shift;
        } else {
            if (-shift > 127)
                return false;
            whole = scaled >> -shift;
            // The bits shifted out are the exact remainder, and half is the value of their top bit
            // alone, so comparing the two decides the rounding without any error.
            remainder = scaled & ((Wide(1) << -shift) - 1);
            half = Wide(1) << (-shift - 1);
        }
        if (whole < lowest) {
            ++scale;
            continue;
        }
        if (whole >= limit) {
            --scale;
            continue;
        }
        quint64 digits = quint64(whole);
        if (remainder > half || (remainder == half && half != 0 && (digits & 1) != 0))
            ++digits;
        // Rounding up 99...9 gives one digit too many. The lowest number with a scale one smaller
        // is the same value: 1000 at scale 2 is 100 at scale 1, both 10.
        if (digits == limit) {
            digits = lowest;
            --scale;
        }
        char text[24];
        for (int i = significantDigits - 1; i >= 0; --i) {
            text[i] = char('0' + digits % 10);
            digits /= 10;
        }
        int length = significantDigits;
        while (length > 0 && text[length - 1] == '0')
            --length;
        result.digits = QByteArray(text, length);
        // Scaling by 10^16 for 18 digits gives 12.34 the exponent 18 - 16 = 2.
        result.exponent = significantDigits - scale;
        return true;
    }
    return false;
}

DecimalDigits toDecimalDigits(long double value, int significantDigits)
{
    DecimalDigits result;
    result.negative = std::signbit(value);
    if (value == 0.0L)
        return result;
    if (exactDecimalDigits(std::fabs(value), significantDigits, result))
        return result;

    char buffer[64];
    // The magnitude is printed without its sign, so the decimal point is the second character. The
    // printed form is d.ddd and the stored one 0.dddd, hence the 1 added to the exponent: 1.5e+20
    // becomes 15 with exponent 21.
    std::snprintf(buffer, sizeof buffer, "%.*Le", significantDigits - 1, std::fabs(value));
    const QByteArray text(buffer);
    const qsizetype exponentMark = text.indexOf('e');
    QByteArray mantissa = text.left(exponentMark);
    mantissa.remove(1, 1); // the decimal point after the first digit
    result.digits = mantissa;
    result.exponent = text.mid(exponentMark + 1).toInt() + 1;
    while (result.digits.endsWith('0'))
        result.digits.chop(1);
    return result;
}

// Rounds half away from zero so that at most `decimals` digits follow the decimal point.
void roundToDecimals(DecimalDigits &number, int decimals)
{
    // Index of the first digit to drop. 1.005 to two decimals has the digits 1005 and the exponent
    // 1, so index 3 holds the 5 that turns 100 into 101, shown as 1.01.
    const qsizetype keep = qsizetype(number.exponent) + decimals;
    if (keep >= number.digits.size())
        return;
    // The first dropped place lies before the first digit, so the value is below a tenth of the
    // last kept unit and becomes zero: 0.004 to one decimal.
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    const bool roundUp = number.digits.at(keep) >= '5';
    number.digits.truncate(keep);
    if (roundUp) {
        // The carry removes nines, as they would become trailing zeros. If nothing is left, the
        // value is the next power of ten: 9.996 to two decimals ends as the digit 1 with exponent
        // 2, which is 10.
        qsizetype position = number.digits.size() - 1;
        while (position >= 0 && number.digits.at(position) == '9') {
            number.digits.chop(1);
            --position;
        }
        if (position < 0) {
            number.digits = "1";
            ++number.exponent;
        } else {
            number.digits[position] = char(number.digits.at(position) + 1);
        }
    }
    while (number.digits.endsWith('0'))
        number.digits.chop(1);
}

// Empty for a value below one; the callers decide whether a zero stands there. Stripped zeros are
// put back: the digit 1 with exponent 3 gives 100.
QString wholeDigits(const DecimalDigits &number)
{
    if (number.digits.isEmpty() || number.exponent <= 0)
        return {};
    QByteArray whole = number.digits.left(number.exponent);
    whole.append(QByteArray(number.exponent - whole.size(), '0'));
    return QString::fromLatin1(whole);
}

QString fractionDigits(const DecimalDigits &number)
{
    if (number.digits.isEmpty())
        return {};
    // Digits that end before the decimal point leave an empty fraction here.
    if (number.exponent >= 0)
        return QString::fromLatin1(number.digits.mid(number.exponent));
    return QString(-number.exponent, u'0') + QString::fromLatin1(number.digits);
}

QString groupThousands(const QString &digits, const QString &separator)
{
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return grouped;
}

QString nonFiniteText(long double value)
{
    if (std::isnan(value))
        return u"NAN"_s;
    return value < 0 ? u"-INF"_s : u"INF"_s;
}

// The parts of a display pattern: literal text around one number.
struct Pattern
{
    QString prefix;
    QString suffix;
    bool hasNumber = false;
    bool thousands = false;
    // Counts the zeros before the point; a # there adds nothing to it.
    int minWholeDigits = 0;
    // Reaches as far as the last 0 after the point, so 0.0#0 demands three decimals.
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
};

bool isNumberCharacter(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

Pattern parsePattern(const QString &text)
{
    Pattern pattern;
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Quoted pattern characters are plain text. A quote without its closing pair takes in the
        // rest of the pattern.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            const QString literal = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (pattern.hasNumber ? pattern.suffix : pattern.prefix) += literal;
            i = end < 0 ? text.size() : end;
        } else if (isNumberCharacter(c)) {
            pattern.hasNumber = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                pattern.thousands = true;
            } else if (afterPoint) {
                ++pattern.maxFractionDigits;
                if (c == u'0')
                    pattern.minFractionDigits = pattern.maxFractionDigits;
            } else if (c == u'0') {
                ++pattern.minWholeDigits;
            }
        } else {
            (pattern.hasNumber ? pattern.suffix : pattern.prefix) += c;
        }
    }
    return pattern;
}

} // namespace

NumberFormat NumberFormat::fromLocale(const QLocale &locale)
{
    return NumberFormat{locale.decimalPoint(), locale.groupSeparator()};
}

QString formatFloat(const QString &pattern, long double value, const NumberFormat &format)
{
    if (pattern.isEmpty())
        return generalFloatText(value, format);
    if (!std::isfinite(value))
        return nonFiniteText(value);

    const Pattern parsed = parsePattern(pattern);
    // Without a number position all the literal text was collected in the prefix, and the value is
    // not shown.
    if (!parsed.hasNumber)
        return parsed.prefix;

    // Eighteen digits keep the binary error visible: the double nearest 1.005 reads
    // 1.00499999999999989 and rounds to 1,00 unless the caller has lifted it, as KvFormatFloat
    // does.
    DecimalDigits number = toDecimalDigits(value, 18);
    roundToDecimals(number, parsed.maxFractionDigits);

    QString whole = wholeDigits(number);
    if (whole.size() < parsed.minWholeDigits)
        whole.prepend(QString(parsed.minWholeDigits - whole.size(), u'0'));
    // Comes after the padding, so that added zeros are grouped too.
    if (parsed.thousands)
        whole = groupThousands(whole, format.thousandSeparator);

    QString fraction = fractionDigits(number);
    if (fraction.size() < parsed.minFractionDigits)
        fraction.append(QString(parsed.minFractionDigits - fraction.size(), u'0'));

    QString result;
    // Tested after rounding, when a value such as -0.001 with two decimals has no digits left. The
    // sign goes before the prefix.
    if (number.negative && !number.digits.isEmpty())
        result += u'-';
    result += parsed.prefix + whole;
    if (!fraction.isEmpty())
        result += format.decimalSeparator + fraction;
    return result + parsed.suffix;
}

QString generalFloatText(long double value, const NumberFormat &format)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const DecimalDigits number = toDecimalDigits(value, 15);
    if (number.digits.isEmpty())
        return u"0"_s;

    QString result = number.negative ? u"-"_s : QString();
    const QString digits = QString::fromLatin1(number.digits);
    // 10^15 has the exponent 16 and is scientific, 0.00001 has -4 and is still fixed. The printed
    // exponent is one less because one digit stands before the separator.
    if (number.exponent > 15 || number.exponent < -4) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += format.decimalSeparator + digits.mid(1);
        return result + u'E' + QString::number(number.exponent - 1);
    }
    const QString whole = wholeDigits(number);
    const QString fraction = fractionDigits(number);
    result += whole.isEmpty() ? u"0"_s : whole;
    if (!fraction.isEmpty())
        result += format.decimalSeparator + fraction;
    return result;
}
