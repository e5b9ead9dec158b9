/*
 * Checks the SQL condition built from a filter text: two letters ending in an accent are compared
 * as typed, while the other rows compare upper case with upper case and double an apostrophe
 * inside the literal.
 */
#include "foundation/text/searchfilter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FilterTextToSearch, MatchesTwoLettersEndingInAnAccentAsTyped)
{
    struct Row
    {
        QString text;
        QString expected;
    };
    const Row rows[] = {
        {u"ké"_s, u"NAME LIKE '%ké%'"_s},
        {u"Bö"_s, u"NAME LIKE '%Bö%'"_s},
        {u"ka"_s, u"UPPER(NAME) LIKE '%KA%'"_s},
        {u"kés"_s, u"UPPER(NAME) LIKE '%KÉS%'"_s},    // three letters: without case
        {u"O'Br"_s, u"UPPER(NAME) LIKE '%O''BR%'"_s}, // the apostrophe cannot end the literal
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(filterTextToSearch(u"NAME"_s, row.text), row.expected);
    }
}
