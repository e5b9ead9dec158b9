#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/tablecolumns.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The statement running this query, as the engine numbers its prepared statements.
const QString RunningStatement =
    u"SELECT MON$STATEMENT_ID FROM MON$STATEMENTS"
    " WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION AND MON$STATE = 1"_s;
const QString TransactionIsReadOnly = u"SELECT MON$READ_ONLY FROM MON$TRANSACTIONS"
                                      " WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"_s;

class StatementCacheTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"_s);
        for (int id = 1; id <= 3; ++id)
            db().execute(u"INSERT INTO ITEM (ID, NAME) VALUES (?, ?)"_s, {id, u"N%1"_s.arg(id)});
    }

    qint64 attachmentId()
    {
        return db().scalar(u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toLongLong();
    }
};

} // namespace

TEST_F(StatementCacheTest, RunsTheSameTextThroughTheStatementPreparedFirst)
{
    const QVariant first = db().scalar(RunningStatement);
    ASSERT_TRUE(first.isValid());
    db().scalar(u"SELECT COUNT(*) FROM ITEM"_s);
    EXPECT_EQ(db().scalar(RunningStatement), first);
    EXPECT_EQ(db().scalar(RunningStatement), first);
}

TEST_F(StatementCacheTest, ACursorStillOpenGetsASecondStatementForTheSameText)
{
    const QString sql = u"SELECT ID FROM ITEM WHERE ID >= ? ORDER BY ID"_s;
    Cursor outer = db().openCursor(sql, {1});
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.toInt(0), 1);
    QList<qint64> inner;
    {
        Cursor nested = db().openCursor(sql, {2});
        while (nested.next())
            inner.append(nested.toInt(0));
    }
    EXPECT_EQ(inner, (QList<qint64>{2, 3}));
    QList<qint64> rest;
    while (outer.next())
        rest.append(outer.toInt(0));
    EXPECT_EQ(rest, (QList<qint64>{2, 3}));

    // Both statements are free again: two cursors at once and one after them.
    Cursor a = db().openCursor(sql, {3});
    Cursor b = db().openCursor(sql, {3});
    ASSERT_TRUE(a.next() && b.next());
    a.close();
    b.close();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM WHERE ID >= ?"_s, {1}).toInt(), 3);
}

TEST_F(StatementCacheTest, ATextThatFailedToPrepareIsPreparedAgain)
{
    const QString sql = u"SELECT COUNT(*) FROM LATER"_s;
    EXPECT_THROW(db().scalar(sql), DbError);
    // Made by another workstation: no schema change on this connection empties its cache.
    openSecondConnection()->execute(u"CREATE TABLE LATER (ID INTEGER)"_s);
    EXPECT_EQ(db().scalar(sql).toInt(), 0);
}

TEST_F(StatementCacheTest, ASchemaChangeEmptiesTheCache)
{
    const QString all = u"SELECT * FROM ITEM ORDER BY ID"_s;
    EXPECT_EQ(db().openCursor(all).columnCount(), 2);
    db().execute(u"ALTER TABLE ITEM ADD PRICE INTEGER"_s);
    Cursor cursor = db().openCursor(all);
    EXPECT_EQ(cursor.columnCount(), 3);
    EXPECT_EQ(cursor.indexOf(u"PRICE"_s), 2);
    cursor.close();

    // A statement kept for the table would hold it.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 3);
    db().execute(u"DROP TABLE ITEM"_s);
    EXPECT_THROW(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s), DbError);
}

TEST_F(StatementCacheTest, StatementsArePreparedAfreshAfterReconnecting)
{
    const QString sql = u"SELECT NAME FROM ITEM WHERE ID = ?"_s;
    EXPECT_EQ(db().scalar(sql, {2}), u"N2"_s);
    const ConnectionParams params = db().params();
    db().close();
    db().open(params);
    EXPECT_EQ(db().scalar(sql, {3}), u"N3"_s);
}

TEST_F(StatementCacheTest, ALostConnectionFailsTheFetchAndReconnectingReadsAgain)
{
    {
        TransactionScope scope(db());
        for (int id = 4; id <= 2000; ++id)
            db().execute(u"INSERT INTO ITEM (ID, NAME) VALUES (?, ?)"_s, {id, u"N"_s});
        scope.commit();
    }
    const QString sql = u"SELECT ID, NAME FROM ITEM ORDER BY ID"_s;
    const qint64 attachment = attachmentId();
    Cursor cursor = db().openCursor(sql);
    ASSERT_TRUE(cursor.next());
    openSecondConnection()->execute(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"_s,
                                    {attachment});
    EXPECT_THROW(
        {
            while (cursor.next())
                continue;
        },
        DbError);
    EXPECT_THROW(db().scalar(sql), DbError);

    const ConnectionParams params = db().params();
    db().close();
    db().open(params);
    int rows = 0;
    for (Cursor again = db().openCursor(sql); again.next();)
        ++rows;
    EXPECT_EQ(rows, 2000);
}

TEST_F(StatementCacheTest, AReadOutsideAScopeRunsReadOnlyAndInsideOneInItsTransaction)
{
    EXPECT_EQ(db().scalar(TransactionIsReadOnly).toInt(), 1);
    // The reads share one transaction: none starts its own.
    const QString current = u"SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"_s;
    const QVariant reading = db().scalar(current);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 3);
    EXPECT_EQ(db().scalar(current), reading);

    // It reads what others committed since it began.
    openSecondConnection()->execute(u"INSERT INTO ITEM (ID, NAME) VALUES (9, 'other')"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 4);

    // Writes outside a scope still run and commit.
    EXPECT_EQ(db().execute(u"UPDATE ITEM SET NAME = 'changed' WHERE ID = 1"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM ITEM WHERE ID = 1"_s), u"changed"_s);

    TransactionScope scope(db());
    EXPECT_EQ(db().scalar(TransactionIsReadOnly).toInt(), 0);
    db().execute(u"DELETE FROM ITEM WHERE ID = 9"_s);
    EXPECT_NE(db().scalar(current), reading);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 3); // its own change
    scope.rollback();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 4);
}

TEST_F(StatementCacheTest, AQueryThatLocksRowsRunsInAWriteTransaction)
{
    Cursor cursor = db().openCursor(u"SELECT NAME FROM ITEM WHERE ID = 1 WITH LOCK"_s);
    ASSERT_TRUE(cursor.next());
    // Another workstation cannot write the row until the cursor ends.
    auto other = openSecondConnection();
    TransactionScope scope(*other, LockResolution::NoWait);
    EXPECT_THROW(other->execute(u"UPDATE ITEM SET NAME = 'x' WHERE ID = 1"_s), DbError);
}

TEST_F(StatementCacheTest, ABlockThatOnlyReadsRunsInTheReadingTransaction)
{
    const auto readOnly = [&](const QString &work) {
        Cursor cursor = db().openCursor(
            u"EXECUTE BLOCK RETURNS (R SMALLINT) AS BEGIN "_s + work +
            u" SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = "
            u"CURRENT_TRANSACTION INTO :R; SUSPEND; END"_s);
        EXPECT_TRUE(cursor.next());
        return cursor.toInt(0);
    };
    EXPECT_EQ(readOnly(u"FOR SELECT ID FROM ITEM INTO :R DO R = R + 1;"_s), 1);
    // A block that may write gets a read-write transaction of its own, which it commits.
    EXPECT_EQ(readOnly(u"INSERT INTO ITEM (ID, NAME) VALUES (7, 'block');"_s), 0);
    EXPECT_EQ(readOnly(u"UPDATE ITEM SET NAME = 'b' WHERE ID = 7;"_s), 0);
    EXPECT_EQ(openSecondConnection()->scalar(u"SELECT NAME FROM ITEM WHERE ID = 7"_s), u"b"_s);
}

TEST_F(StatementCacheTest, AStatementThatFailedIsPreparedAgain)
{
    // A statement keeps the triggers of the moment it was prepared: one that failed because of
    // a trigger another workstation has dropped since must not fail again.
    auto other = openSecondConnection();
    other->execute(u"CREATE EXCEPTION NO_RENAME 'refused'"_s);
    other->execute(u"CREATE TRIGGER NO_RENAME_T FOR ITEM BEFORE UPDATE AS BEGIN "
                   "IF (NEW.NAME = 'b') THEN EXCEPTION NO_RENAME; END"_s);
    const QString rename = u"UPDATE ITEM SET NAME = ? WHERE ID = ?"_s;
    EXPECT_THROW(db().execute(rename, {u"b"_s, 1}), DbError);
    other->execute(u"DROP TRIGGER NO_RENAME_T"_s);
    EXPECT_EQ(db().execute(rename, {u"b"_s, 1}), 1);
}

TEST_F(StatementCacheTest, SharedColumnsAreKeptUntilTheSchemaChangesOrAStatementFails)
{
    db().execute(u"CREATE TABLE ITEM_DRAFT (ID INTEGER, NAME VARCHAR(20), NOTE VARCHAR(20))"_s);
    const auto shared = [this] {
        return sharedColumns(db(), u"ITEM_DRAFT"_s, u"ITEM"_s, {u"ID"_s});
    };
    EXPECT_EQ(shared(), QStringList{u"NAME"_s});
    EXPECT_EQ(sharedColumns(db(), u"ITEM_DRAFT"_s, u"ITEM"_s, {}),
              (QStringList{u"ID"_s, u"NAME"_s}));

    // Here, through this connection: the next list has the new column.
    db().execute(u"ALTER TABLE ITEM ADD NOTE VARCHAR(20)"_s);
    EXPECT_EQ(shared(), (QStringList{u"NAME"_s, u"NOTE"_s}));

    // At another workstation: the copy by the old list fails (here when it is prepared), and
    // the list is read again.
    openSecondConnection()->execute(u"ALTER TABLE ITEM_DRAFT DROP NOTE"_s);
    EXPECT_EQ(shared(), (QStringList{u"NAME"_s, u"NOTE"_s}));
    EXPECT_THROW(db().execute(u"INSERT INTO ITEM (ID, NAME, NOTE) SELECT 9, NAME, NOTE FROM "
                              "ITEM_DRAFT"_s),
                 DbError);
    EXPECT_EQ(shared(), QStringList{u"NAME"_s});
}

TEST_F(StatementCacheTest, ATextIsAnsweredByWhatItSaysWhereverItLies)
{
    const QString kept = u"SELECT NAME FROM ITEM WHERE ID = 1"_s;
    EXPECT_EQ(db().scalar(kept), u"N1"_s);
    const quint64 prepared = db().preparedStatements();

    // The same words in another string: the statement prepared for them.
    const QString copy(kept.constData(), kept.size());
    ASSERT_NE(copy.constData(), kept.constData());
    EXPECT_EQ(db().scalar(copy), u"N1"_s);
    EXPECT_EQ(db().scalar(kept), u"N1"_s);
    EXPECT_EQ(db().preparedStatements(), prepared);

    // A string changed after it ran says something else now.
    QString changing = copy;
    changing[changing.size() - 1] = u'2';
    EXPECT_EQ(db().scalar(changing), u"N2"_s);
    changing.chop(1);
    changing.append(u'3');
    EXPECT_EQ(db().scalar(changing), u"N3"_s);
    EXPECT_EQ(db().scalar(kept), u"N1"_s);

    // Texts made for one call and dropped: the next one may be made where the last one lay.
    for (int round = 0; round < 100; ++round) {
        const int id = round % 3 + 1;
        EXPECT_EQ(db().scalar(u"SELECT NAME FROM ITEM WHERE ID = %1"_s.arg(id)),
                  u"N%1"_s.arg(id))
            << round;
        const QString name = QChar(u'A' + round % 26) + QString::number(id);
        const QString named = u"SELECT NAME FROM ITEM WHERE ID = :%1"_s.arg(name);
        Cursor cursor = db().openCursor(named, QVariantMap{{name, id}});
        ASSERT_TRUE(cursor.next()) << round;
        EXPECT_EQ(cursor.toString(0), u"N%1"_s.arg(id)) << round;
    }
    EXPECT_EQ(db().preparedStatements(), prepared + 3);
}

TEST_F(StatementCacheTest, ATextWhoseStatementWentIsPreparedAgain)
{
    const QString kept = u"SELECT NAME FROM ITEM WHERE ID = ?"_s;
    const QString named = u"SELECT COUNT(*) FROM ITEM WHERE ID <= :Last"_s;
    const auto run = [&](int id) {
        EXPECT_EQ(db().scalar(kept, {id}), u"N%1"_s.arg(id));
        Cursor cursor = db().openCursor(named, QVariantMap{{u"Last"_s, id}});
        EXPECT_TRUE(cursor.next() && cursor.toInt(0) == id) << id;
    };
    run(1);
    quint64 prepared = db().preparedStatements();
    run(2);
    EXPECT_EQ(db().preparedStatements(), prepared);

    // Pushed out of the cache by more recent texts.
    for (int other = 0; other < 130; ++other)
        db().scalar(u"SELECT %1 FROM ITEM WHERE ID = ?"_s.arg(other), {1});
    prepared = db().preparedStatements();
    run(3);
    EXPECT_EQ(db().preparedStatements(), prepared + 2);
    run(1);
    EXPECT_EQ(db().preparedStatements(), prepared + 2);

    // Gone with the attachment, and prepared on the new one.
    const ConnectionParams params = db().params();
    db().close();
    db().open(params);
    prepared = db().preparedStatements();
    run(2);
    run(3);
    EXPECT_EQ(db().preparedStatements(), prepared + 2);

    // Gone with a schema change made here.
    db().execute(u"ALTER TABLE ITEM ADD NOTE VARCHAR(20)"_s);
    prepared = db().preparedStatements();
    run(1);
    EXPECT_EQ(db().preparedStatements(), prepared + 2);
}
