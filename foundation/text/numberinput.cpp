/*
 * Converts between numbers and the text a user sees or types. readTypedNumber is the strict
 * reader: it counts the marks, settles which one is decimal, checks the groups of thousands and
 * only then converts, returning at the first check that fails. typedNumberRefusal turns its result
 * into words, and the two functions that prepare text for a field test it with the same reader, so
 * a change to what counts as ambiguous reaches both sides. readNumberInput is a separate, looser
 * path that shares none of these checks.
 */
#include "numberinput.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Only ASCII digits count; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// The text with each "%s" in it replaced by the next argument.
QString withArguments(QString text, const QStringList &arguments)
{
    qsizetype from = 0;
    for (const QString &argument : arguments) {
        const qsizetype at = text.indexOf(u"%s"_s, from);
        if (at < 0)
            break;
        text.replace(at, 2, argument);
        // Searching resumes behind the inserted argument, so a "%s" that the user typed is not
        // taken for the next placeholder.
        from = at + argument.size();
    }
    return text;
}

} // namespace

std::optional<double> readNumberInput(QStringView text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar ch : text) {
        if (!ch.isSpace())
            cleaned.append(ch);
    }
    const qsizetype comma = cleaned.lastIndexOf(u',');
    const qsizetype point = cleaned.lastIndexOf(u'.');
    // With both marks present the earlier kind is dropped wherever it stands: "1.234,5" becomes
    // "1234,5" and then 1234.5. A single kind is kept, so "1,234,567" turns into "1.234.567",
    // which fails to convert.
    if (comma >= 0 && point >= 0)
        cleaned.remove(comma > point ? u'.' : u',');
    cleaned.replace(u',', u'.');
    bool ok = false;
    const double number = cleaned.toDouble(&ok);
    if (!ok || cleaned.isEmpty())
        return std::nullopt;
    return number;
}

TypedNumber readTypedNumber(QStringView text)
{
    TypedNumber result;
    QString body = text.toString().trimmed();
    if (body.isEmpty())
        return result;
    // From here on there is some text, so each early return below reports Unreadable; only the end
    // of the function changes that.
    result.reading = TypedNumber::Reading::Unreadable;
    QString sign;
    // The typographic minus U+2212 is turned into the ASCII one for the conversion, and a plus is
    // dropped. A blank behind the sign is refused later as an empty first group.
    if (body.front() == u'-' || body.front() == QChar(0x2212) || body.front() == u'+') {
        if (body.front() != u'+')
            sign = u"-"_s;
        body.remove(0, 1);
    }
    int commas = 0;
    int points = 0;
    for (const QChar ch : std::as_const(body)) {
        if (ch == u',')
            ++commas;
        else if (ch == u'.')
            ++points;
        else if (!isDigit(ch) && !ch.isSpace())
            return result;
    }
    // Which mark is the decimal one, which one groups thousands.
    QChar decimal;
    QChar grouping;
    if (commas > 0 && points > 0) {
        decimal = body.lastIndexOf(u',') > body.lastIndexOf(u'.') ? u',' : u'.';
        grouping = decimal == u',' ? u'.' : u',';
        // The decimal mark may stand once only: "1.234,5,6" is refused here.
        if ((decimal == u',' ? commas : points) != 1)
            return result;
    } else if (commas + points > 1) {
        // One kind of mark typed repeatedly can only group, so the number has no decimals:
        // "1,015,000" is 1015000.
        grouping = commas > 0 ? u',' : u'.';
    } else if (commas + points == 1) {
        decimal = commas > 0 ? u',' : u'.';
    }
    const qsizetype at = decimal.isNull() ? -1 : body.indexOf(decimal);
    const QStringView whole = at < 0 ? QStringView(body) : QStringView(body).left(at);
    const QString fraction = at < 0 ? QString() : body.mid(at + 1);
    for (const QChar ch : fraction)
        if (!isDigit(ch))
            return result;
    // The whole part: digits, or groups of three after one of one to three digits.
    QStringList groups{QString()};
    for (const QChar ch : whole) {
        if (isDigit(ch)) {
            groups.back().append(ch);
            continue;
        }
        if (!ch.isSpace() && ch != grouping)
            return result;
        // An empty group means a leading separator or two in a row, as in "1  500".
        if (groups.back().isEmpty())
            return result;
        groups.append(QString());
    }
    // Without a separator the digits may run to any length; with one, "1 500" passes, while "1500
    // 000" and "1 50" do not. A separator left at the end leaves an empty last group, which fails
    // too.
    if (groups.size() > 1) {
        if (groups.front().size() > 3)
            return result;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return result;
    }
    const QString digits = groups.join(QString());
    // A lone mark has no digits on either side and is refused, but ",5" is read as 0.5 and "5," as
    // 5.
    if (digits.isEmpty() && fraction.isEmpty())
        return result;
    bool ok = false;
    const double value = QLocale::c().toDouble(
        sign + (digits.isEmpty() ? u"0"_s : digits) +
            (fraction.isEmpty() ? QString() : u'.' + fraction),
        &ok);
    // Too many digits for a double end here as Unreadable instead of passing on an infinity.
    if (!ok || !std::isfinite(value))
        return result;
    result.value = value;
    // A lone mark between one to three digits and three more: a decimal or a thousands one.
    const bool ambiguous = commas + points == 1 && groups.size() == 1 && !digits.isEmpty() &&
                           digits.size() <= 3 && digits.front() != u'0' && fraction.size() == 3;
    // "1,500" is ambiguous, whereas "0,500", "1500,250" and "1 500,250" are plain numbers: a
    // leading zero, four digits or an existing group rules out the thousands reading.
    if (!ambiguous) {
        result.reading = TypedNumber::Reading::Number;
        return result;
    }
    result.reading = TypedNumber::Reading::Ambiguous;
    // For "1,500" value is already 1.5 and grouped becomes 1500; the texts below become "1,5" and
    // "1 500".
    result.grouped = QLocale::c().toDouble(sign + digits + fraction);
    QString decimals = fraction;
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    result.decimalText = sign + digits + (decimals.isEmpty() ? QString() : u',' + decimals);
    result.groupedText = sign + digits + u' ' + fraction;
    return result;
}

QString typedNumberRefusal(const TypedNumber &read, QStringView lettersTyped,
                           const std::function<QString(const QString &)> &lookUp)
{
    // Words of a language that lacks the key: the built-in ones, so a refusal is never silent.
    const auto text = [&lookUp](const QString &key) {
        // An empty std::function would throw when called, so it is tested first.
        const QString words = lookUp ? lookUp(key) : QString();
        if (!words.isEmpty())
            return words;
        if (key == u"TypedNumberAmbiguousWarning"_s)
            return u"\"%s\" can be read two ways: %s or %s."_s;
        if (key == u"TypedNumberUnreadableWarning"_s)
            return u"\"%s\" is not a number."_s;
        return u"Type a number!"_s;
    };
    const QString shown = lettersTyped.toString().trimmed();
    switch (read.reading) {
    case TypedNumber::Reading::Number:
        return QString();
    case TypedNumber::Reading::Empty:
        return text(u"TypedNumberMissingWarning"_s);
    case TypedNumber::Reading::Ambiguous:
        return withArguments(text(u"TypedNumberAmbiguousWarning"_s),
                             {shown, read.decimalText, read.groupedText});
    case TypedNumber::Reading::Unreadable:
        break;
    }
    return withArguments(text(u"TypedNumberUnreadableWarning"_s), {shown});
}

QString unambiguousNumberText(const QString &text)
{
    // The extra 0 makes four decimals, which no longer fit a group of thousands, and leaves the
    // value unchanged.
    return readTypedNumber(text).reading == TypedNumber::Reading::Ambiguous ? text + u'0' : text;
}

QString numberInputText(double value)
{
    // The 'g' format switches to an exponent below 0.0001 and from 1e15 upwards, hence the second
    // form below.
    QString text = QString::number(value, 'g', 15);
    // Never an exponent, which no typed number takes: the digits written out.
    if (text.contains(u'e')) {
        text = QString::number(value, 'f', 15);
        // The fixed form has a point, which stops this loop before the zeros of the whole part:
        // 1e20 keeps its twenty zeros and then loses the bare point.
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return unambiguousNumberText(text.replace(u'.', u','));
}
