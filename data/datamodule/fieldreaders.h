#pragma once

#include "foundation/dataset/dataset.h"

#include <QString>
#include <QVariant>

// The one set of field readers of the data module: a value of the current row of a dataset.
//
// field…: the field must exist (a missing one throws, as fieldByName does); null reads as 0 or
//         an empty text.
// row…:   a closed or empty dataset, a missing field and null all read as null, 0 or empty.
// …OrZero: a missing field and null read as 0; the dataset's state is not asked (a row being
//         appended to an empty dataset is read as it stands).

inline double fieldFloat(const DataSet &dataSet, const QString &name)
{
    return dataSet.fieldByName(name).asFloat();
}

inline int fieldInt(const DataSet &dataSet, const QString &name)
{
    return int(dataSet.fieldByName(name).asInteger());
}

inline qint64 fieldInt64(const DataSet &dataSet, const QString &name)
{
    return dataSet.fieldByName(name).asInteger();
}

inline QString fieldText(const DataSet &dataSet, const QString &name)
{
    return dataSet.fieldByName(name).asString();
}

inline const Field *rowField(const DataSet &dataSet, const QString &name)
{
    if (!dataSet.isActive() || dataSet.isEmpty())
        return nullptr;
    return dataSet.findField(name);
}

inline QVariant rowValue(const DataSet &dataSet, const QString &name)
{
    const Field *field = rowField(dataSet, name);
    return field ? field->value() : QVariant();
}

inline int rowInt(const DataSet &dataSet, const QString &name)
{
    const Field *field = rowField(dataSet, name);
    return field && !field->isNull() ? int(field->asInteger()) : 0;
}

inline QString rowText(const DataSet &dataSet, const QString &name)
{
    const Field *field = rowField(dataSet, name);
    return field ? field->asString() : QString();
}

inline double floatOrZero(const DataSet &dataSet, const QString &name)
{
    const Field *field = dataSet.findField(name);
    return field && !field->isNull() ? field->asFloat() : 0.0;
}
