/*
 * Turns numbers, dates and times into display text from patterns, and keeps the locale that
 * decides how dates look on screen and in print. A number's pattern is split into sections, one is
 * chosen by the value's sign, and its parsed form drives rounding, padding and grouping. Date
 * patterns are walked letter by letter in a single pass. The screen and print functions read one
 * shared locale, Hungarian until setScreenDateLocale() replaces it, so the setter must run before
 * texts that depend on it are made.
 */
#include "foundation/dataset/displayformat.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace DisplayFormat {

namespace {

// Splits "pos;neg;zero" at the semicolons outside quotes.
QStringList sections(const QString &pattern)
{
    // Quotes stay in the sections, as parseNumberPattern() still needs them: 0;"a;b" gives 0 and
    // "a;b". There is always at least one section, even for an empty pattern, so formatNumber()
    // may take the first unchecked.
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar ch : pattern) {
        if (!quote.isNull()) {
            // Only the same kind of quote closes, so an apostrophe may stand within double quotes.
            // An unclosed quote takes in the rest.
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch == u';') {
            result.append(current);
            current.clear();
            continue;
        }
        current.append(ch);
    }
    result.append(current);
    return result;
}

struct NumberPattern
{
    QString prefix;
    QString suffix;
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalHashes = 0;
    bool grouping = false;
    bool hasDigits = false;
};

NumberPattern parseNumberPattern(const QString &section)
{
    // For #,##0.00 "kg" this gives grouping, one integer zero, two decimal zeros and the suffix "
    // kg".
    NumberPattern pattern;
    bool inDecimals = false;
    QString literal;
    QChar quote;
    for (const QChar ch : section) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                literal.append(ch);
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch == u'0' || ch == u'#') {
            // Text before the first digit place is the prefix. Text found later, even between
            // digit places, gathers in the suffix.
            if (!pattern.hasDigits) {
                pattern.prefix = literal;
                literal.clear();
            }
            pattern.hasDigits = true;
            // In the integer part a # adds no minimum width; it only marks that the section has
            // digits.
            if (inDecimals)
                (ch == u'0' ? pattern.decimalZeros : pattern.decimalHashes)++;
            else if (ch == u'0')
                pattern.integerZeros++;
        } else if (ch == u'.' && !inDecimals) {
            inDecimals = true;
        } else if (ch == u',' && !inDecimals) {
            pattern.grouping = true;
        } else {
            literal.append(ch);
        }
    }
    if (pattern.hasDigits)
        pattern.suffix = literal;
    else
        pattern.prefix = literal;
    return pattern;
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // For 1234567 a gap falls where 6 and 3 digits remain, giving 1 234 567.
        if (i > 0 && (count - i) % 3 == 0)
            grouped.append(u' ');
        grouped.append(digits[i]);
    }
    return grouped;
}

bool hasNonZeroDigit(const QString &digits)
{
    for (const QChar ch : digits) {
        if (ch >= u'1' && ch <= u'9')
            return true;
    }
    return false;
}

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

} // namespace

QString formatNumber(double value, const QString &pattern)
{
    const QStringList parts = sections(pattern);
    QString section = parts[0];
    bool showSign = value < 0;
    // A negative section shows the sign in its own way, so -5 with 0;(0) gives (5). An empty one
    // falls back to the first section and its minus sign.
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        section = parts[1];
        showSign = false;
    } else if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty()) {
        // Only an exact zero comes here; 0.001 uses the first section even when it rounds to 0,00.
        section = parts[2];
    }
    const NumberPattern p = parseNumberPattern(section);
    // A section without digit places is fixed text: the number and its sign are left out.
    if (!p.hasDigits)
        return p.prefix;

    const int maxDecimals = p.decimalZeros + p.decimalHashes;
    // Rounds to the most decimals the pattern allows; the loop below drops trailing zeros down to
    // the required ones. With 0.0## the value 1.5 becomes 1.500, then 1,5.
    const QString fixed = QString::number(std::fabs(value), 'f', maxDecimals);
    QString integerPart = fixed.section(u'.', 0, 0);
    QString decimals = maxDecimals > 0 ? fixed.section(u'.', 1, 1) : QString();
    while (decimals.size() > p.decimalZeros && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Without a required integer digit the lone zero goes, so 0.5 with #.00 gives ,50.
    if (integerPart == u"0"_s && p.integerZeros == 0)
        integerPart.clear();
    while (integerPart.size() < p.integerZeros)
        integerPart.prepend(u'0');
    // Grouping follows the padding so that added zeros are grouped too: 5 with 0,000 gives 0 005.
    if (p.grouping)
        integerPart = groupThousands(integerPart);

    // A value that rounds to zero shows no sign.
    const bool allZero = !hasNonZeroDigit(integerPart) && !hasNonZeroDigit(decimals);
    QString text = (showSign && !allZero) ? u"-"_s : QString();
    // The sign goes before the prefix, and the decimal mark is a comma although the pattern writes
    // a point.
    text += p.prefix + integerPart;
    if (!decimals.isEmpty())
        text += u',' + decimals;
    return text + p.suffix;
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString text;
    // Set while the last field written was an hour, which makes a following m mean minutes: in
    // yyyy.mm.dd hh:mm the first mm is the month, the second the minutes.
    bool afterHour = false;
    qsizetype i = 0;
    // Counts how often the letter repeats from i on, in either case. It is at least 1 for the
    // character at i, so the main loop always advances.
    const auto run = [&](QChar letter) {
        qsizetype length = 0;
        while (i + length < pattern.size() && pattern[i + length].toLower() == letter)
            ++length;
        return length;
    };
    while (i < pattern.size()) {
        const QChar ch = pattern[i];
        const QChar lower = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = pattern.indexOf(ch, i + 1);
            // Quoted text is copied without its quotes; if the quote is never closed, the rest of
            // the pattern is text.
            text += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        const qsizetype length = run(lower);
        bool isHour = false;
        if (lower == u'y') {
            // One or two letters give 24 for 2024, three or more give 2024.
            text += length <= 2 ? twoDigits(date.year() % 100)
                                : u"%1"_s.arg(date.year(), 4, 10, QChar(u'0'));
        } else if (lower == u'm' && afterHour) {
            text += length >= 2 ? twoDigits(time.minute()) : QString::number(time.minute());
        } else if (lower == u'm') {
            text += length >= 2 ? twoDigits(date.month()) : QString::number(date.month());
        } else if (lower == u'd') {
            text += length >= 2 ? twoDigits(date.day()) : QString::number(date.day());
        } else if (lower == u'h') {
            text += length >= 2 ? twoDigits(time.hour()) : QString::number(time.hour());
            isHour = true;
        } else if (lower == u'n') {
            text += length >= 2 ? twoDigits(time.minute()) : QString::number(time.minute());
        } else if (lower == u's') {
            text += length >= 2 ? twoDigits(time.second()) : QString::number(time.second());
        } else if (lower == u'z') {
            // Milliseconds take three digits however many letters the pattern has.
            text += u"%1"_s.arg(time.msec(), 3, 10, QChar(u'0'));
        } else {
            text += pattern.mid(i, length);
            i += length;
            continue; // separators keep an hour's claim on a following "mm"
        }
        // Any field other than an hour ends the claim, so in hh:ss:mm the mm is the month.
        afterHour = isHour;
        i += length;
    }
    return text;
}

namespace {

// Returns a reference to the one shared locale, made on first use; setScreenDateLocale() assigns
// through it. No lock guards it, so it must not be set while another thread formats.
QLocale &screenLocale()
{
    static QLocale locale(QLocale::Hungarian, QLocale::Hungary);
    return locale;
}

} // namespace

void setScreenDateLocale(const QLocale &locale)
{
    screenLocale() = locale;
}

QString screenDateFormat()
{
    return dateFormat(screenLocale());
}

QString dateFormat(const QLocale &locale)
{
    // Hungarian has a fixed form here, whatever the locale's own short format says;
    // printDateFormat() adds the closing point.
    if (locale.language() == QLocale::Hungarian)
        return u"yyyy.MM.dd"_s;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened; days and months get their two digits.
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    // Matches a d or M only when it stands alone, so M/d/yy ends as MM/dd/yyyy while dd and MMM
    // stay as they are.
    static const QRegularExpression single(u"(?<![dM])([dM])(?![dM])"_s);
    format.replace(single, u"\\1\\1"_s);
    return format;
}

QString screenDate(const QDate &date)
{
    // These formats follow Qt's letters, where MM is the month and mm the minutes;
    // formatDateTime() patterns take either case.
    return date.isValid() ? date.toString(screenDateFormat()) : QString();
}

QString printDateFormat()
{
    if (screenLocale().language() == QLocale::Hungarian)
        return u"yyyy.MM.dd."_s;
    return screenDateFormat();
}

QString printDate(const QDate &date)
{
    return date.isValid() ? date.toString(printDateFormat()) : QString();
}

QString formatScreenDateTime(const QDateTime &value, const QString &pattern)
{
    static const QString hungarianDate = u"yyyy.mm.dd"_s;
    // Only a leading yyyy.mm.dd is swapped for the locale's date; other patterns, and all patterns
    // under Hungarian, are followed literally.
    if (!pattern.startsWith(hungarianDate, Qt::CaseInsensitive) ||
        screenLocale().language() == QLocale::Hungarian)
        return formatDateTime(value, pattern);
    const QString rest = pattern.mid(hungarianDate.size());
    // With a locale format of MM/dd/yyyy, the pattern yyyy.mm.dd hh:mm gives 03/05/2024 14:30. An
    // invalid date leaves out only the date part.
    return screenDate(value.date()) + (rest.isEmpty() ? QString() : formatDateTime(value, rest));
}

QString plainNumber(double value)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives 0,3. From 1e15
    // upwards the text turns to exponent form.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

} // namespace DisplayFormat
