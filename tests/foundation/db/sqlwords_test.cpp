#include "foundation/db/sqlwords.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The same question put as regular expressions: what the words must answer for any text.
bool byExpressions(const QString &sql)
{
    const QRegularExpression locks(u"\\bWITH\\s+LOCK\\b"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression block(u"^\\s*EXECUTE\\s+BLOCK\\b"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression writes(
        u"\\b(INSERT|UPDATE|DELETE|MERGE|EXECUTE\\s+(PROCEDURE|STATEMENT)|GEN_ID|NEXT\\s+VALUE|"
        u"RDB\\$SET_CONTEXT|AUTONOMOUS|POST_EVENT)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    return locks.match(sql).hasMatch() ||
           (block.match(sql).hasMatch() && writes.match(sql).hasMatch());
}

} // namespace

TEST(SqlWords, LockingQueriesAndBlocksThatMayWriteNeedAWriteTransaction)
{
    struct Row
    {
        QString sql;
        bool needsWrite;
    };
    const Row rows[] = {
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
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sql.toStdString());
        EXPECT_EQ(SqlWords::locksRowsOrMayWriteInBlock(row.sql), row.needsWrite);
        EXPECT_EQ(SqlWords::locksRowsOrMayWriteInBlock(row.sql), byExpressions(row.sql));
    }
}
