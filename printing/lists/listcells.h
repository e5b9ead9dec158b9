#pragma once

#include "foundation/dataset/dataset.h"

#include <QDate>
#include <QString>

// The cells the printed lists read from a row, by column name; a missing column reads empty.
namespace listcells {
using namespace Qt::StringLiterals;

inline QString field(const DataSet &row, const QString &name)
{
    const Field *f = row.findField(name);
    return f ? f->asString() : QString();
}

inline double amount(const DataSet &row, const QString &name)
{
    const Field *f = row.findField(name);
    return f ? f->asFloat() : 0.0;
}

inline int whole(const DataSet &row, const QString &name)
{
    const Field *f = row.findField(name);
    return f ? int(f->asInteger()) : 0;
}

inline QDate day(const DataSet &row, const QString &name)
{
    const Field *f = row.findField(name);
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

inline QString withSymbols(const DataSet &row, const QString &number)
{
    return (field(row, u"LEFTSYMBOL"_s) + u' ' + number + u' ' + field(row, u"RIGHTSYMBOL"_s))
        .trimmed();
}

} // namespace listcells
