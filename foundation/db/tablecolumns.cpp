#include "tablecolumns.h"

#include "connection.h"
#include "connection_p.h"
#include "sqlliteral.h"

using namespace Qt::StringLiterals;

QStringList sharedColumns(Connection &db, const QString &from, const QString &to,
                          const QStringList &without)
{
    // Read once per connection: the closes copy the same tables each time.
    const QString key = from + u'\n' + to;
    auto kept = db.d->sharedColumns.constFind(key);
    if (kept == db.d->sharedColumns.cend()) {
        const QString sql =
            u"SELECT TRIM(A.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS A WHERE "
            "A.RDB$RELATION_NAME=%1 AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS B "
            "WHERE B.RDB$RELATION_NAME=%2 AND B.RDB$FIELD_NAME=A.RDB$FIELD_NAME) "
            "ORDER BY A.RDB$FIELD_POSITION"_s.arg(SqlLiteral::text(from), SqlLiteral::text(to));
        QStringList all;
        Cursor cursor = db.openCursor(sql);
        while (cursor.next())
            all.append(cursor.toString(0).trimmed());
        kept = db.d->sharedColumns.insert(key, all);
    }
    QStringList columns;
    for (const QString &name : *kept) {
        if (!without.contains(name))
            columns.append(name);
    }
    return columns;
}
