/*
 * Builds the SQL LIKE condition that finds a text anywhere in a field.
 */
#include "foundation/text/searchfilter.h"

#include "foundation/shared/mainparams.h"
#include "foundation/text/texthelpers.h"

using namespace Qt::StringLiterals;

QString filterTextToSearch(const QString &fieldName, const QString &searchText)
{
    const QString escaped = FBEscapeString(searchText);
    if (searchText.size() == 2 && isListed(QStringView(searchText).sliced(1), AccentedLetters))
        return fieldName + u" LIKE '%"_s + escaped + u"%'"_s;
    // Both sides are upper-cased, so "abc" on NAME gives UPPER(NAME) LIKE '%ABC%'.
    return u"UPPER("_s + fieldName + u") LIKE '%"_s + escaped.toUpper() + u"%'"_s;
}
