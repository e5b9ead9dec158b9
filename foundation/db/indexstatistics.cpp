/*
 * Lists the active user indexes and recomputes the statistics of each one whose name is a plain
 * identifier.
 */
#include "foundation/db/indexstatistics.h"

#include "foundation/db/connection.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

int RecomputeIndexStatistics(Connection &db)
{
    QStringList names;
    {
        // The inner scope ends the cursor before the first SET STATISTICS runs.
        Cursor cursor = db.openCursor(
            u"SELECT RDB$INDEX_NAME FROM RDB$INDICES "
            u"WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"_s);
        // The engine pads these names with blanks, which would fail the pattern below.
        while (cursor.next())
            names.append(cursor.value(0).toString().trimmed());
    }
    // Dialect 1 has no quoted names: an index whose name is no plain identifier is left alone.
    static const QRegularExpression plainName(u"^[A-Z][A-Z0-9_$]*$"_s);
    int done = 0;
    for (const QString &name : names) {
        if (!plainName.match(name).hasMatch())
            continue;
        db.execute(u"SET STATISTICS INDEX "_s + name);
        ++done;
    }
    return done;
}
