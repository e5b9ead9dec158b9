#include "tablecolumns.h"

#include "connection.h"
#include "sqlliteral.h"

using namespace Qt::StringLiterals;

QStringList sharedColumns(Connection &db, const QString &from, const QString &to,
                          const QStringList &without)
{
    const QString sql =
        u"SELECT TRIM(A.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS A WHERE "
        "A.RDB$RELATION_NAME=%1 AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS B "
        "WHERE B.RDB$RELATION_NAME=%2 AND B.RDB$FIELD_NAME=A.RDB$FIELD_NAME) "
        "ORDER BY A.RDB$FIELD_POSITION"_s.arg(SqlLiteral::text(from), SqlLiteral::text(to));
    QStringList columns;
    Cursor cursor = db.openCursor(sql);
    while (cursor.next()) {
        const QString name = cursor.toString(0).trimmed();
        if (!without.contains(name))
            columns.append(name);
    }
    return columns;
}
