#include "foundation/numbers/numberformat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A finite value as significant decimal digits d1 d2 ... with value = 0.d1d2... × 10^exponent.
struct DecimalDigits
{
    bool negative = false;
    QByteArray digits; // empty for zero
    int exponent = 0;
};

DecimalDigits toDecimalDigits(long double value, int significantDigits)
{
    DecimalDigits result;
    result.negative = std::signbit(value);
    if (value == 0.0L)
        return result;

    char buffer[64];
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
    const qsizetype keep = qsizetype(number.exponent) + decimals;
    if (keep >= number.digits.size())
        return;
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    const bool roundUp = number.digits.at(keep) >= '5';
    number.digits.truncate(keep);
    if (roundUp) {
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
    int minWholeDigits = 0;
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
    if (!parsed.hasNumber)
        return parsed.prefix;

    DecimalDigits number = toDecimalDigits(value, 18);
    roundToDecimals(number, parsed.maxFractionDigits);

    QString whole = wholeDigits(number);
    if (whole.size() < parsed.minWholeDigits)
        whole.prepend(QString(parsed.minWholeDigits - whole.size(), u'0'));
    if (parsed.thousands)
        whole = groupThousands(whole, format.thousandSeparator);

    QString fraction = fractionDigits(number);
    if (fraction.size() < parsed.minFractionDigits)
        fraction.append(QString(parsed.minFractionDigits - fraction.size(), u'0'));

    QString result;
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
