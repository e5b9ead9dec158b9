#include "foundation/dataset/fieldvalue.h"

#include "foundation/dataset/displayformat.h"
#include "foundation/text/numberinput.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace FieldValue {

namespace {

// QVariant::typeId and metaType without a call into the library: the most read facts of a value.
QMetaType typeOf(const QVariant &value)
{
    return value.data_ptr().type();
}

const QString DateFormat = u"yyyy.MM.dd"_s;
const QString TimeFormat = u"hh:mm:ss"_s;
// 1899-12-30: the day a time without a date belongs to.
const QDate TimeBaseDate(1899, 12, 30);

// Both places are filled by one arg() call, so a "%2" inside the offending text is copied and not
// taken for a place to fill.
[[noreturn]] void invalid(const QString &text, const QString &what)
{
    throw std::invalid_argument(u"'%1' is not a valid %2"_s.arg(text, what).toStdString());
}

// Bool counts as a number here, unlike in isNumeric(): true converts to 1 and equal() finds it the
// same as an integer 1.
bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// The first pattern that gives a valid date wins, and the whole text has to fit it. Failure is an
// invalid date, not an exception, so that toDateTime() can still try the text as a time.
QDate parseDate(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    for (const QString &format :
         {u"yyyy.MM.dd"_s, u"yyyy.MM.dd."_s, u"yyyy. MM. dd."_s, u"yyyy. MM. dd"_s, u"yyyy-MM-dd"_s,
          u"yyyy.M.d"_s, u"yyyy.M.d."_s}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return QDate();
}

QTime parseTime(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    for (const QString &format :
         {u"hh:mm:ss"_s, u"h:mm:ss"_s, u"hh:mm"_s, u"h:mm"_s, u"hh:mm:ss.zzz"_s}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return QTime();
}

QDateTime parseDateTime(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype split = trimmed.indexOf(u'T');
    // Without a colon there is no time, so blanks stay part of the date, as in "2024. 01. 05.". A
    // bare "10:00" has a colon but no blank: it is tried as a date, fails, and toDateTime() then
    // reads it as a time.
    if (split < 0) {
        // "2024. 01. 05. 10:00" has blanks inside the date: the time starts at the last blank.
        split = trimmed.contains(u':') ? trimmed.lastIndexOf(u' ') : -1;
    }
    const QDate date = parseDate(split < 0 ? trimmed : trimmed.left(split));
    if (!date.isValid())
        return QDateTime();
    if (split < 0)
        return QDateTime(date, QTime(0, 0));
    // A time part that cannot be read makes the whole value invalid; it does not fall back to
    // midnight, which would look like a plain date.
    const QTime time = parseTime(trimmed.mid(split + 1));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace

// Must name the type convert() produces for each field type: normalize() compares with it to
// decide which loaded values can stay as they are.
QMetaType metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return QMetaType::fromType<QString>();
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QMetaType::fromType<int>();
    case FieldType::LargeInt:
        return QMetaType::fromType<qint64>();
    case FieldType::Float:
    case FieldType::Bcd:
        return QMetaType::fromType<double>();
    case FieldType::Boolean:
        return QMetaType::fromType<bool>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::Time:
        return QMetaType::fromType<QTime>();
    case FieldType::DateTime:
        return QMetaType::fromType<QDateTime>();
    case FieldType::Blob:
        return QMetaType::fromType<QByteArray>();
    }
    return QMetaType::fromType<QString>();
}

bool isNumeric(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// The caller's number is left unchanged when the text cannot be read.
bool parseNumber(QStringView text, double &number)
{
    const std::optional<double> read = readNumberInput(text);
    if (read)
        number = *read;
    return read.has_value();
}

qint64 toInteger(const QVariant &value)
{
    if (isNull(value))
        return 0;
    const int typeId = typeIdOf(value);
    // The types values mostly have, read as they are (QVariant converts an int to a 64-bit one
    // the long way round).
    if (typeId == QMetaType::Int)
        return *static_cast<const int *>(value.constData());
    if (typeId == QMetaType::LongLong)
        return *static_cast<const qlonglong *>(value.constData());
    // Fractions are rounded, not cut: 2.6 gives 3.
    if (isFloatType(typeId))
        return qRound64(value.toDouble());
    if (isNumberType(typeId))
        return value.toLongLong();
    if (typeId == QMetaType::QString) {
        // Whole numbers are read as 64-bit integers before parseNumber() is tried, because a
        // double cannot hold every long one: 9007199254740993 would come back ending in 2. Text
        // such as "12,6" fails the first reading and is rounded to 13 by the second.
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return integer;
        double number = 0;
        if (parseNumber(text, number))
            return qRound64(number);
        invalid(text, u"integer"_s);
    }
    bool ok = false;
    const qint64 integer = value.toLongLong(&ok);
    if (!ok)
        invalid(value.toString(), u"integer"_s);
    return integer;
}

double toDouble(const QVariant &value)
{
    if (isNull(value))
        return 0;
    const int typeId = typeIdOf(value);
    if (isNumberType(typeId))
        return value.toDouble();
    if (typeId == QMetaType::QString) {
        double number = 0;
        if (!parseNumber(value.toString(), number))
            invalid(value.toString(), u"number"_s);
        return number;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        invalid(value.toString(), u"number"_s);
    return number;
}

// Reads back the "True" and "False" that plainText() writes, in any case, and "1" and "0". Other
// text throws, empty text too, though convert() has already made that null before it calls here.
bool toBoolean(const QVariant &value)
{
    if (isNull(value))
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text == u"1"_s)
            return true;
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0 || text == u"0"_s)
            return false;
        invalid(text, u"boolean"_s);
    }
    // For numbers, zero is false and anything else true.
    return value.toBool();
}

QDateTime toDateTime(const QVariant &value)
{
    if (isNull(value))
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(TimeBaseDate, value.toTime());
    case QMetaType::QString: {
        const QString text = value.toString();
        // The date is tried first and a time alone second, so "10:30" becomes half past ten on
        // TimeBaseDate.
        QDateTime dateTime = parseDateTime(text);
        if (!dateTime.isValid()) {
            const QTime time = parseTime(text);
            if (!time.isValid())
                invalid(text, u"date"_s);
            dateTime = QDateTime(TimeBaseDate, time);
        }
        return dateTime;
    }
    default:
        // Types with no conversion to a date-time give an invalid QDateTime here, whereas
        // unreadable text throws.
        return value.toDateTime();
    }
}

// A size of 0 or less means no limit, and only String obeys it. Values of the wrong type go
// through the second switch, which may throw std::invalid_argument.
QVariant convert(const QVariant &value, FieldType type, int size)
{
    if (isNull(value))
        return QVariant();
    // A value of the field's own type stays as it is (a text no longer than the field).
    const int typeId = typeIdOf(value);
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        if (typeId == QMetaType::Int)
            return value;
        break;
    case FieldType::LargeInt:
        if (typeId == QMetaType::LongLong)
            return value;
        break;
    case FieldType::Float:
    case FieldType::Bcd:
        if (typeId == QMetaType::Double)
            return value;
        break;
    case FieldType::String:
    case FieldType::Memo:
        if (typeId == QMetaType::QString &&
            (type == FieldType::Memo || size <= 0 ||
             static_cast<const QString *>(value.constData())->size() <= size))
            return value;
        break;
    default:
        break;
    }
    // For text fields "" is a value of its own and must not turn into null; for the others an
    // emptied input means no value.
    const bool emptyText = typeId == QMetaType::QString && value.toString().isEmpty();
    if (emptyText && !isText(type))
        return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString text =
            value.typeId() == QMetaType::QString
                ? value.toString()
                : plainText(value, value.typeId() == QMetaType::Double ? FieldType::Float
                                                                       : FieldType::Memo);
        // Text that is too long is cut, not refused: "abcdef" in a field of size 4 is kept as
        // "abcd".
        if (type == FieldType::String && size > 0 && text.size() > size)
            text.truncate(size);
        return text;
    }
    case FieldType::Integer:
    case FieldType::SmallInt: {
        const qint64 integer = toInteger(value);
        // The check has to come before the narrowing to int, which would otherwise turn 3000000000
        // into another number. SmallInt shares the range of int.
        if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
            invalid(QString::number(integer), u"integer"_s);
        return int(integer);
    }
    case FieldType::LargeInt:
        return toInteger(value);
    case FieldType::Float:
    case FieldType::Bcd:
        return toDouble(value);
    case FieldType::Boolean:
        return toBoolean(value);
    case FieldType::Date:
        return toDateTime(value).date();
    case FieldType::Time:
        // A text holding only a time is taken directly; one with a date as well goes through
        // toDateTime(), and its date is dropped.
        return value.typeId() == QMetaType::QString && parseTime(value.toString()).isValid()
                   ? parseTime(value.toString())
                   : toDateTime(value).time();
    case FieldType::DateTime:
        return toDateTime(value);
    case FieldType::Blob:
        // Text is stored as UTF-8, the encoding plainText() reads a Blob with.
        return value.typeId() == QMetaType::QString ? value.toString().toUtf8()
                                                    : value.toByteArray();
    }
    return value;
}

// Changes the value in place. No size is passed on, so a loaded text is not cut. A typed null of
// the field's own type stays as it is, and isNull() still recognises it.
void normalize(QVariant &value, FieldType type)
{
    if (!value.data_ptr().typeInterface() || typeOf(value) == metaTypeOf(type))
        return;
    value = convert(value, type); // a typed null becomes the plain null too
}

QString plainText(const QVariant &value, FieldType type)
{
    if (isNull(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DisplayFormat::plainNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::QDate:
        return value.toDate().toString(DateFormat);
    case QMetaType::QTime:
        return value.toTime().toString(TimeFormat);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Midnight is a plain date, as date-times without a time are shown everywhere.
        if (dateTime.time() == QTime(0, 0))
            return dateTime.date().toString(DateFormat);
        return dateTime.toString(DateFormat + u' ' + TimeFormat);
    }
    case QMetaType::QByteArray:
        // This is the one place where the field type matters; elsewhere the type of the value
        // decides.
        return type == FieldType::Blob ? QString::fromUtf8(value.toByteArray()) : value.toString();
    default:
        return value.toString();
    }
}

QString displayText(const QVariant &value, FieldType type, const QString &displayFormat)
{
    if (isNull(value))
        return QString();
    // Dates as the screen shows them in the program's language.
    if (displayFormat.isEmpty() && (type == FieldType::Date || type == FieldType::DateTime) &&
        (typeOf(value).id() == QMetaType::QDate || typeOf(value).id() == QMetaType::QDateTime)) {
        const QDateTime dateTime = toDateTime(value);
        const QString date = DisplayFormat::screenDate(dateTime.date());
        return dateTime.time() == QTime(0, 0) ? date
                                              : date + u' ' + dateTime.time().toString(TimeFormat);
    }
    if (displayFormat.isEmpty())
        return plainText(value, type);
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Bcd:
        return DisplayFormat::formatNumber(value.toDouble(), displayFormat);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return DisplayFormat::formatScreenDateTime(toDateTime(value), displayFormat);
    case FieldType::Boolean: {
        // "Igen;Nem": the text for true, then for false.
        const QStringList texts = displayFormat.split(u';');
        // value() gives empty text for a missing part, so a format without a semicolon shows
        // nothing for false.
        return value.toBool() ? texts.value(0) : texts.value(1);
    }
    default:
        return plainText(value, type);
    }
}

// Null equals only null, so it differs from 0 and from empty text.
bool equal(const QVariant &a, const QVariant &b)
{
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull)
        return aNull == bNull;
    const int aType = typeIdOf(a);
    const int bType = typeIdOf(b);
    if (aType == bType) {
        switch (aType) {
        case QMetaType::Int:
            return *static_cast<const int *>(a.constData()) ==
                   *static_cast<const int *>(b.constData());
        case QMetaType::LongLong:
            return *static_cast<const qlonglong *>(a.constData()) ==
                   *static_cast<const qlonglong *>(b.constData());
        case QMetaType::QString:
            return *static_cast<const QString *>(a.constData()) ==
                   *static_cast<const QString *>(b.constData());
        default:
            return a == b;
        }
    }
    if (isNumberType(aType) && isNumberType(bType)) {
        // An integer 5 equals a double 5.0. Doubles are used only when one side is a floating
        // type, so that two long integers are compared in all their digits.
        if (isFloatType(aType) || isFloatType(bType))
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    return a == b;
}

} // namespace FieldValue
