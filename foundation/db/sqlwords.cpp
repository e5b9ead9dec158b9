/*
 * Searches SQL text for keywords to tell what a statement may do, without parsing it. Both public
 * questions rest on one matcher, which tests a sequence of words at a given position; the helpers
 * around it try either every position or just the first one after leading white space. Literals
 * and comments are searched like any other text.
 */
#include "foundation/db/sqlwords.h"

#include <initializer_list>

namespace {

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Whether the words stand at `at`, each after white space, the last ending a word; `at` itself
// must begin a word. Keywords are ASCII, so comparing without case is plain.
bool wordsAt(QStringView sql, qsizetype at, std::initializer_list<QStringView> words)
{
    // Without this, INSERT would be found inside MYINSERT.
    if (at > 0 && isWordChar(sql[at - 1]))
        return false;
    bool first = true;
    for (const QStringView word : words) {
        if (!first) {
            const qsizetype spaceFrom = at;
            while (at < sql.size() && isSpace(sql[at]))
                ++at;
            // Words after the first need a gap: WITH LOCK matches over several spaces or a line
            // break, WITHLOCK does not.
            if (at == spaceFrom)
                return false;
        }
        first = false;
        // The length is checked first, so that mid() stays within the text.
        if (sql.size() - at < word.size() ||
            sql.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        at += word.size();
    }
    // The last word must end here too, so UPDATED does not count as UPDATE.
    return at == sql.size() || !isWordChar(sql[at]);
}

bool containsWords(QStringView sql, std::initializer_list<QStringView> words)
{
    for (qsizetype at = 0; at < sql.size(); ++at) {
        if (wordsAt(sql, at, words))
            return true;
    }
    return false;
}

bool beginsWith(QStringView sql, std::initializer_list<QStringView> words)
{
    qsizetype at = 0;
    while (at < sql.size() && isSpace(sql[at]))
        ++at;
    return wordsAt(sql, at, words);
}

bool beginsBlock(QStringView sql)
{
    return beginsWith(sql, {u"EXECUTE", u"BLOCK"});
}

bool mayWrite(QStringView sql)
{
    for (const QStringView word : {u"INSERT", u"UPDATE", u"DELETE", u"MERGE", u"GEN_ID",
                                   u"RDB$SET_CONTEXT", u"AUTONOMOUS", u"POST_EVENT"}) {
        if (containsWords(sql, {word}))
            return true;
    }
    // These words count only in pairs: EXECUTE also opens the block itself, so alone it would mark
    // every block as writing.
    return containsWords(sql, {u"EXECUTE", u"PROCEDURE"}) ||
           containsWords(sql, {u"EXECUTE", u"STATEMENT"}) ||
           containsWords(sql, {u"NEXT", u"VALUE"});
}

} // namespace

namespace SqlWords {

bool locksRowsOrMayWriteInBlock(QStringView sql)
{
    return containsWords(sql, {u"WITH", u"LOCK"}) || (beginsBlock(sql) && mayWrite(sql));
}

bool insertsOneRowOfValues(QStringView sql)
{
    // INSERT INTO T VALUES (1) passes; INSERT INTO T SELECT A FROM B may store any number of rows
    // and does not.
    return beginsWith(sql, {u"INSERT"}) && !containsWords(sql, {u"SELECT"});
}

} // namespace SqlWords
