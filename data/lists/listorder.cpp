#include "data/lists/listorder.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString reversedOrderTerms(const QString &terms)
{
    // Descending puts nulls last where ascending put them first: the exact reverse.
    QStringList reversed;
    for (const QString &term : terms.split(u',')) {
        const QString column = term.trimmed();
        reversed.append(column.endsWith(u" DESC"_s, Qt::CaseInsensitive)
                            ? column.chopped(5).trimmed()
                            : column + u" DESC"_s);
    }
    return reversed.join(u',');
}
