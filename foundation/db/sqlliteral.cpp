/*
 * Turns C++ and Qt values into SQL literal text, checks plain names, and masks literals for
 * logging. The conversion of a QVariant picks a typed writer by the value's type, and each writer
 * returns finished text that goes into a statement as it stands. Missing values, such as an
 * invalid date, come out as the bare word NULL, while values with no literal form throw
 * std::invalid_argument. Nothing here keeps state, so calls may come in any order.
 */
#include "sqlliteral.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Amounts keep 15 significant digits, what a double holds reliably.
constexpr int SignificantDigits = 15;

// Adds the outer quotes only: a value that may hold a quote must have it doubled first, as text()
// does.
QString quoted(const QString &value)
{
    return u'\'' + value + u'\'';
}

QString hexLiteral(const QByteArray &bytes)
{
    return u"X'"_s + QString::fromLatin1(bytes.toHex().toUpper()) + u'\'';
}

} // namespace

namespace SqlLiteral {

QString text(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\'', u"''"_s);
    return quoted(escaped);
}

QString number(double value)
{
    // Infinity and NaN have no literal, and the logarithm below needs a finite value.
    if (!std::isfinite(value))
        throw std::invalid_argument("A number literal must be finite");
    if (value == 0)
        return u"0"_s;
    // The power of ten of the leading digit: 1 for 12.5, -1 for 0.3.
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    // Outside the range of ordinary amounts the engine gets exponent notation, which it reads
    // as a double; plain digits there would exceed its 18-digit literals.
    if (exponent < -6 || exponent >= SignificantDigits)
        return QString::number(value, 'g', SignificantDigits);
    // The decimals fill up to 15 significant digits: 12.5 has exponent 1, so 13 decimals give
    // 12.5000000000000, trimmed below to 12.5. This also rounds off binary noise: 0.1 + 0.2
    // becomes 0.3.
    QString digits = QString::number(value, 'f', SignificantDigits - 1 - exponent);
    // Zeros are cut only behind a decimal point; in 100000000000000, written without decimals,
    // they are part of the amount.
    if (digits.contains(u'.')) {
        qsizetype end = digits.size();
        while (digits[end - 1] == u'0')
            --end;
        if (digits[end - 1] == u'.')
            --end;
        digits.truncate(end);
    }
    if (digits == u"-0")
        return u"0"_s;
    return digits;
}

QString number(long double value)
{
    return number(double(value));
}

QString integer(qint64 value)
{
    return QString::number(value);
}

QString date(const QDate &value)
{
    if (!value.isValid())
        return u"NULL"_s;
    return quoted(value.toString(u"yyyy.MM.dd"_s));
}

// Written to whole seconds; milliseconds are dropped.
QString dateTime(const QDateTime &value)
{
    if (!value.isValid())
        return u"NULL"_s;
    return quoted(value.toString(u"yyyy.MM.dd hh:mm:ss"_s));
}

QString value(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return u"NULL"_s;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return integer(value.toLongLong());
    // Has its own case because values above the qint64 maximum do not fit integer().
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    case QMetaType::QDate:
        return date(value.toDate());
    case QMetaType::QDateTime:
        return dateTime(value.toDateTime());
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            return u"NULL"_s;
        return quoted(value.toTime().toString(u"hh:mm:ss"_s));
    case QMetaType::QByteArray:
        return hexLiteral(value.toByteArray());
    // Other types pass as text if QVariant can convert them to a string; the rest throw rather
    // than yield a made-up literal.
    default:
        if (!value.canConvert<QString>())
            throw std::invalid_argument(std::string("No SQL literal for a value of type ") +
                                        value.typeName());
        return text(value.toString());
    }
}

QString identifier(const QString &name)
{
    const QString upper = name.toUpper();
    // The engine's names are at most 31 bytes; dialect 1 cannot quote, so only plain ones pass.
    bool valid = !upper.isEmpty() && upper.size() <= 31 && upper[0] >= u'A' && upper[0] <= u'Z';
    for (const QChar c : upper) {
        valid = valid &&
                ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$');
    }
    if (!valid)
        throw std::invalid_argument("Not a plain SQL name: " + name.toStdString());
    return upper;
}

QString maskedForLog(const QString &sql)
{
    QString masked;
    masked.reserve(sql.size());
    for (qsizetype at = 0; at < sql.size();) {
        const QChar quote = sql.at(at);
        if (quote != u'\'' && quote != u'"') {
            masked += quote;
            ++at;
            continue;
        }
        // A doubled quote stands for one inside the literal; the next single one ends it.
        qsizetype end = at + 1;
        while (end < sql.size()) {
            if (sql.at(end) != quote)
                ++end;
            else if (end + 1 < sql.size() && sql.at(end + 1) == quote)
                end += 2;
            else
                break;
        }
        masked += quote;
        masked += u'?';
        masked += quote;
        // For an open literal, end is the text's size, so this steps past it and the loop stops. A
        // closed one resumes behind its quote: A = 'O''B' AND becomes A = '?' AND.
        at = end + 1;
    }
    return masked;
}

} // namespace SqlLiteral
