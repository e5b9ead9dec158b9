#pragma once

#include "foundation/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace TestRows {

// Inserts one row of a fixture: each named column with its value.
inline void insert(Connection &db, const QString &table, const QVariantMap &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks.append(QStringLiteral("?"));
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, values.keys().join(QStringLiteral(", ")),
                        marks.join(QStringLiteral(", "))),
               values.values());
}

} // namespace TestRows
