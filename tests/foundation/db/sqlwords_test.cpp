/*
 * Checks two yes-or-no questions that SqlWords answers from the words of an SQL text alone,
 * without a database. The first, whether a query needs a write transaction, is compared both with
 * a hand-written answer and with byExpressions(), which asks the same by regular expressions. The
 * second, whether a text is an INSERT of given values, has only the hand-written answers. Where
 * words alone cannot decide, as with a keyword inside a literal, the rows fix the answer that
 * costs a little work but not correctness.
 */
#include "foundation/db/sqlwords.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A text and what the words should say of it.
struct SqlCase
{
    QString sql;
    bool expected;
};

// The same question put as regular expressions: what the words must answer for any text.
bool byExpressions(const QString &sql)
{
    // The \b marks keep out WITHLOCK, WITH_LOCK and LOCKS, since an underscore counts as a word
    // character, and \s+ lets a line break stand between the words.
    const QRegularExpression locks(u"\\bWITH\\s+LOCK\\b"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    // Tied to the start of the text, so EXECUTE BLOCK quoted later in a query does not count.
    const QRegularExpression block(u"^\\s*EXECUTE\\s+BLOCK\\b"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    // MY_RDB$SET_CONTEXT does not match, as the underscore before RDB leaves no word boundary
    // there. Without the Unicode option an accented letter is no word character, so the INSERT in
    // ÁINSERTÉ does match.
    const QRegularExpression writes(
        u"\\b(INSERT|UPDATE|DELETE|MERGE|EXECUTE\\s+(PROCEDURE|STATEMENT)|GEN_ID|NEXT\\s+VALUE|"
        u"RDB\\$SET_CONTEXT|AUTONOMOUS|POST_EVENT)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    // A writing word counts only inside a block: a plain UPDATE gives false, while WITH LOCK is
    // enough anywhere.
    return locks.match(sql).hasMatch() ||
           (block.match(sql).hasMatch() && writes.match(sql).hasMatch());
}

} // namespace

TEST(SqlWords, LockingQueriesAndBlocksThatMayWriteNeedAWriteTransaction)
{
    // Literals and comments are not skipped. NEXT at the end of a comment line followed by VALUE
    // on the next line therefore counts as NEXT VALUE and gives true, while NEXT alone gives
    // false.
    const SqlCase rows[] = {
        {u"SELECT NAME FROM ITEM WHERE ID = 1"_s, false},
        {u"SELECT NAME FROM ITEM WHERE ID = 1 WITH LOCK"_s, true},
        {u"select name from item with\r\n\tlock"_s, true},
        {u"SELECT * FROM T WITHLOCK"_s, false},
        {u"SELECT * FROM T WITH LOCKS"_s, false},
        {u"SELECT * FROM T WITH_LOCK"_s, false},
        {u"SELECT * FROM T WHERE X = 'WITH LOCK'"_s, true}, // a literal only costs a write
        {u"SELECT ID FROM NOWITH LOCK"_s, false},
        // An update outside a block is not a query: the statement's type decides.
        {u"UPDATE ITEM SET NAME = 'x'"_s, false},
        {u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN FOR SELECT ID FROM T INTO :N DO "
         u"SUSPEND; END"_s,
         false},
        {u"  \n execute  block returns (n integer) as begin insert into t values (1); end"_s, true},
        {u"EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1; END"_s, true},
        {u"EXECUTE BLOCK AS BEGIN DELETE FROM T; END"_s, true},
        {u"EXECUTE BLOCK AS BEGIN MERGE INTO T USING S ON (1=1) WHEN MATCHED THEN DELETE; END"_s,
         true},
        {u"EXECUTE BLOCK AS BEGIN EXECUTE PROCEDURE P; END"_s, true},
        {u"EXECUTE BLOCK AS BEGIN EXECUTE\n\tSTATEMENT 'X'; END"_s, true},
        {u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = GEN_ID(G, 1); SUSPEND; END"_s, true},
        {u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = NEXT VALUE FOR G; SUSPEND; END"_s, true},
        {u"EXECUTE BLOCK AS BEGIN RDB$SET_CONTEXT('USER_SESSION', 'A', 1); END"_s, true},
        {u"EXECUTE BLOCK AS BEGIN IN AUTONOMOUS TRANSACTION DO N = 1; END"_s, true},
        {u"EXECUTE BLOCK AS BEGIN POST_EVENT 'E'; END"_s, true},
        // Names that only contain the words do not write.
        {u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN SELECT INSERTED, UPDATED_AT, GEN_IDS, "
         u"X_DELETE FROM T INTO :N; SUSPEND; END"_s,
         false},
        {u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN SELECT MY_RDB$SET_CONTEXT FROM T "
         u"INTO :N; SUSPEND; END"_s,
         false},
        {u"EXECUTE BLOCKS AS BEGIN INSERT INTO T VALUES (1); END"_s, false},
        {u"SELECT 1 FROM RDB$DATABASE WHERE 'EXECUTE BLOCK' <> 'INSERT'"_s, false},
        {u"EXECUTE PROCEDURE P"_s, false},
        {u"EXECUTE BLOCK AS BEGIN EXECUTE PROCEDUREX; END"_s, false},
        {u"EXECUTE BLOCK AS BEGIN N = 1; END -- NEXT\n VALUE"_s, true},
        {u"EXECUTE BLOCK AS BEGIN N = 1; END NEXT"_s, false},
        {u"Á INSERT"_s, false},
        {u"EXECUTE BLOCK AS BEGIN ÁINSERTÉ; END"_s, true}, // accented letters are not word letters
        {u""_s, false},
        {u"WITH"_s, false},
        {u"WITH LOCK"_s, true},
    };
    for (const SqlCase &row : rows) {
        SCOPED_TRACE(row.sql.toStdString());
        EXPECT_EQ(SqlWords::locksRowsOrMayWriteInBlock(row.sql), row.expected);
        // Holds the word scan to the expressions for the same text, so a row added with a wrong
        // expectation fails one of the two checks.
        EXPECT_EQ(SqlWords::locksRowsOrMayWriteInBlock(row.sql), byExpressions(row.sql));
    }
}

TEST(SqlWords, AnInsertOfValuesIsKnownByItsWords)
{
    // True takes two things: INSERT as the first word, and no separate word SELECT anywhere after
    // it. SELECTION passes as a longer name. MERGE and UPDATE OR INSERT fail on the first word
    // although they contain INSERT, and so does a text that opens with a comment.
    const SqlCase rows[] = {
        {u"INSERT INTO T VALUES (1)"_s, true},
        {u"\r\n\t insert into T (A, B) values (?, ?) returning A"_s, true},
        {u"INSERT INTO T DEFAULT VALUES"_s, true},
        {u"INSERT INTO SELECTION VALUES (1)"_s, true}, // a name holding the word
        {u"INSERT INTO T SELECT * FROM U"_s, false},
        {u"INSERT INTO T (A) VALUES ((select MAX(A) FROM U))"_s, false},
        {u"INSERT INTO T VALUES ('SELECT')"_s, false}, // a literal only costs the engine's count
        {u"INSERT INTO T WITH Q AS (SELECT 1 A FROM RDB$DATABASE) SELECT A FROM Q"_s, false},
        {u"UPDATE OR INSERT INTO T VALUES (1) MATCHING (A)"_s, false},
        {u"MERGE INTO T USING U ON T.A = U.A WHEN NOT MATCHED THEN INSERT VALUES (U.A)"_s, false},
        {u"-- a note\nINSERT INTO T VALUES (1)"_s, false},
        {u"INSERTS INTO T VALUES (1)"_s, false},
        {u""_s, false},
    };
    for (const SqlCase &row : rows) {
        SCOPED_TRACE(row.sql.toStdString());
        EXPECT_EQ(SqlWords::insertsOneRowOfValues(row.sql), row.expected);
    }
}
