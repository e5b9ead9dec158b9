/*
 * Weighs a list's filters in one round trip: a UNION ALL statement gives a row per sample, holding
 * its row count and how many of those rows pass each condition.
 */
#include "data/lists/listweights.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

QList<bool> broadAlongTheWalk(Connection &db, const QStringList &samples,
                              const QStringList &conditions, int share)
{
    QList<bool> broad(conditions.size(), true);
    if (conditions.isEmpty() || samples.isEmpty())
        return broad;
    QStringList passed;
    for (const QString &condition : conditions)
        passed.append(u"SUM(IIF("_s + condition + u", 1, 0))"_s);
    QStringList counts;
    for (const QString &sample : samples)
        counts.append(u"SELECT COUNT(*), "_s + passed.join(u", "_s) + u" FROM ("_s + sample +
                      u')');
    Cursor read = db.openCursor(counts.join(u" UNION ALL "_s));
    while (read.next()) {
        const qint64 rows = read.toInt(0);
        // With share 10 and 500 rows, 50 passed rows keep a condition broad and 49 do not; one
        // failing sample settles it.
        for (qsizetype i = 0; i < conditions.size(); ++i)
            broad[i] = broad[i] && read.toInt(int(i) + 1) * share >= rows;
    }
    return broad;
}
