#pragma once

#include "foundation/dataset/dataset.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

// Conversions between the values callers give and the one type each field kind holds: QString
// for text, int for Integer and SmallInt, qint64, double for Float and Bcd, bool, QDate, QTime,
// QDateTime, QByteArray. Null is an invalid QVariant, never "" or 0.
namespace FieldValue {

QMetaType metaTypeOf(FieldType type);
bool isNumeric(FieldType type);
bool isText(FieldType type);

// The value's type id without a call into Qt (QVariant::typeId and QMetaType::isValid are out of
// line): a built-in type's description holds its id.
inline int typeIdOf(const QVariant &value)
{
    const QtPrivate::QMetaTypeInterface *type = value.data_ptr().typeInterface();
    if (!type)
        return QMetaType::UnknownType;
    const int id = type->typeId.loadRelaxed();
    return id != 0 ? id : value.typeId();
}

inline bool isNull(const QVariant &value)
{
    if (value.data_ptr().is_null || !value.data_ptr().typeInterface()) // a typed null, or none
        return true;
    switch (typeIdOf(value)) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QString:
        return false; // a value of these types is null only as a typed null
    default:
        return value.isNull(); // a null pointer too
    }
}

// The value as the field type holds it. Text that is no value of the type throws
// std::invalid_argument; empty text becomes null for every type but text.
QVariant convert(const QVariant &value, FieldType type, int size = 0);
// For loaded rows: values already of the right type are left as they are.
void normalize(QVariant &value, FieldType type);

// Plain text: numbers with a decimal comma and no grouping, dates as "yyyy.MM.dd", null as "".
QString plainText(const QVariant &value, FieldType type);
QString displayText(const QVariant &value, FieldType type, const QString &displayFormat);

// Accepts a decimal comma or point and blanks between thousands.
bool parseNumber(QStringView text, double &number);
qint64 toInteger(const QVariant &value); // throws std::invalid_argument for text that is none
double toDouble(const QVariant &value);  // likewise
bool toBoolean(const QVariant &value);   // likewise
QDateTime toDateTime(const QVariant &value);

// Numbers compare by value whatever their C++ type.
bool equal(const QVariant &a, const QVariant &b);

} // namespace FieldValue
