/*
 * Runs SQL against a temporary Firebird database and checks what comes back through the
 * connection, its prepared statements and its cursors. Tables are created and filled with
 * execute(), then read with scalar() or with a cursor, which is moved by next() before the columns
 * of a row are read. Many expected values rest on SQL dialect 1, where large NUMERICs and
 * divisions are doubles and DATE carries a time. Several tests create their own table T, so each
 * has to start in a database that has none.
 */
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class ConnectionTest : public TempDatabaseTest
{
protected:
    // Only ID is NOT NULL, so a row inserted with nothing but its ID has nulls in the other 14
    // columns. The INSERT of full rows names no columns and depends on the order given here.
    void createAllTypes()
    {
        db().execute(u"CREATE TABLE ALLTYPES ("
                     " ID INTEGER NOT NULL PRIMARY KEY,"
                     " S SMALLINT, I INTEGER, N32 NUMERIC(3,2), N94 NUMERIC(9,4),"
                     " N152 NUMERIC(15,2), D DOUBLE PRECISION, F FLOAT,"
                     " C CHAR(5), V VARCHAR(20), DT DATE, TS TIMESTAMP,"
                     " TB BLOB SUB_TYPE 1, BB BLOB SUB_TYPE 0, B BOOLEAN)"_s);
    }
};

} // namespace

// One list of expectations serves two rows: the first holds the listed values, the second holds
// nulls in the same columns. ID is counted among the 15 columns but has no entry in the list.
TEST_F(ConnectionTest, ReadsEveryColumnTypeAsItsValue)
{
    createAllTypes();
    db().execute(u"INSERT INTO ALLTYPES VALUES (1, -12, 2000000000, 3.27, -12.3456, 1234567.89,"
                 " 0.1, 1.5, 'ab', 'árvíztűrő', '2024.02.29 13:14:15', '1999.12.31',"
                 " 'őűŐŰ€ szöveg', 'bin', TRUE)"_s);
    db().execute(u"INSERT INTO ALLTYPES (ID) VALUES (2)"_s);

    // The order matters: the filled row (ID 1) has to come before the null row (ID 2), as the two
    // loops below take them in turn.
    Cursor cursor = db().openCursor(u"SELECT * FROM ALLTYPES ORDER BY ID"_s);
    ASSERT_EQ(cursor.columnCount(), 15);
    struct Row
    {
        const char *name;
        SqlType type;
        QVariant value;
        QString text;
    };
    // The C++ type of each value counts as well as its amount: a SMALLINT is expected as an int
    // and a scaled NUMERIC as a double, so -12 must stay an int literal and 1.5 a double.
    const Row rows[] = {
        {"S", SqlType::SmallInt, -12, u"-12"_s},
        {"I", SqlType::Integer, 2000000000, u"2000000000"_s},
        {"N32", SqlType::Numeric, 3.27, u"3.27"_s},
        {"N94", SqlType::Numeric, -12.3456, u"-12.3456"_s},
        {"N152", SqlType::Double, 1234567.89, u"1234567.89"_s}, // dialect 1: a double
        {"D", SqlType::Double, 0.1, u"0.1"_s},
        {"F", SqlType::Float, 1.5, u"1.5"_s},
        {"C", SqlType::Char, u"ab   "_s, u"ab   "_s}, // padded as the engine gives it
        {"V", SqlType::VarChar, u"árvíztűrő"_s, u"árvíztűrő"_s},
        {"DT", SqlType::Timestamp, QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)),
         u"2024-02-29 13:14:15"_s}, // dialect 1: DATE keeps the time
        {"TS", SqlType::Timestamp, QDateTime(QDate(1999, 12, 31), QTime(0, 0)),
         u"1999-12-31 00:00:00"_s},
        {"TB", SqlType::TextBlob, u"őűŐŰ€ szöveg"_s, u"őűŐŰ€ szöveg"_s},
        {"BB", SqlType::Blob, QByteArray("bin"), u"bin"_s},
        {"B", SqlType::Boolean, true, u"true"_s},
    };
    ASSERT_TRUE(cursor.next());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The lower-case name must find the upper-case column; the loop over the null row looks up
        // the same names in upper case.
        const int index = cursor.indexOf(QString::fromLatin1(row.name).toLower());
        ASSERT_GE(index, 0);
        EXPECT_EQ(cursor.column(index).name, QString::fromLatin1(row.name));
        EXPECT_EQ(cursor.column(index).relation, u"ALLTYPES"_s);
        EXPECT_EQ(cursor.column(index).type, row.type);
        EXPECT_FALSE(cursor.isNull(index));
        EXPECT_EQ(cursor.value(index), row.value);
        // QVariant compares numbers across types, so an int 1 equals a double 1.0. Without this
        // check a column read as the wrong numeric type would pass the line above.
        EXPECT_EQ(cursor.value(index).typeId(), row.value.typeId());
        EXPECT_EQ(cursor.toString(index), row.text);
    }

    ASSERT_TRUE(cursor.next());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int index = cursor.indexOf(QString::fromLatin1(row.name));
        EXPECT_TRUE(cursor.isNull(index));
        // A null comes as an invalid QVariant and a null QString, while toInt() gives 0. Only
        // isNull() or the variant tells a null from a stored zero.
        EXPECT_FALSE(cursor.value(index).isValid());
        EXPECT_TRUE(cursor.toString(index).isNull());
        EXPECT_EQ(cursor.toInt(index), 0);
    }
    EXPECT_FALSE(cursor.next());
}

TEST_F(ConnectionTest, DescribesColumns)
{
    createAllTypes();
    // The alias shows that a column's name and its underlying field are kept apart: ID AS KEYID
    // has the name KEYID and the field ID. I * 2 belongs to no table, so its relation is empty.
    Statement statement = db().prepare(u"SELECT ID AS KEYID, C, V, N94, I * 2 FROM ALLTYPES"_s);
    const QList<ColumnInfo> &columns = statement.columns();
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[0].name, u"KEYID"_s);
    EXPECT_EQ(columns[0].field, u"ID"_s);
    EXPECT_FALSE(columns[0].nullable);
    EXPECT_EQ(columns[1].length, 5);
    EXPECT_EQ(columns[2].length, 20);
    EXPECT_TRUE(columns[2].nullable);
    // The scale is a power of ten and so negative for decimals: with -4, a stored integer of
    // -123456 means -12.3456.
    EXPECT_EQ(columns[3].scale, -4);
    EXPECT_TRUE(columns[4].relation.isEmpty()); // an expression
}

TEST_F(ConnectionTest, ConvertsBetweenKindsOnRequest)
{
    // RDB$DATABASE is the system table with a single row, so selecting constants from it gives one
    // row.
    Cursor cursor = db().openCursor(
        u"SELECT 2.5, CAST(-2.5 AS NUMERIC(9,2)), '42 ', CAST('2024.01.02 03:04:05' AS DATE),"
        " CAST(1 AS NUMERIC(18,2)) / 3 FROM RDB$DATABASE"_s);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.toInt(0), 3); // rounded, as an amount is
    // Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Rounding half to even
    // would give 2 and -2.
    EXPECT_EQ(cursor.toInt(1), -3);
    EXPECT_DOUBLE_EQ(cursor.toDouble(1), -2.5);
    // The blank after the digits does not stop the conversion to a number, while toBytes() below
    // still returns it as part of the three stored characters.
    EXPECT_EQ(cursor.toInt(2), 42);
    EXPECT_EQ(cursor.toDateTime(3), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_DOUBLE_EQ(cursor.toDouble(4), 1.0 / 3); // dialect 1 divides in double
    EXPECT_EQ(cursor.toBytes(2), QByteArray("42 "));
}

TEST_F(ConnectionTest, ReadsTheDateOrTheTimeOfAColumn)
{
    // The third column is left as text in ISO form, so its date and time are parsed from a string
    // rather than taken from a time stamp.
    Cursor cursor = db().openCursor(
        u"SELECT CAST('2024.03.31 02:30:00' AS DATE), CAST('2024.10.27 02:30:00' AS TIMESTAMP),"
        " '2024-05-06T07:08:09', CAST(NULL AS DATE)"
        " FROM RDB$DATABASE"_s);
    ASSERT_TRUE(cursor.next());
    struct Case
    {
        int column;
        QDate date;
        QTime time;
    };
    // Hours that a daylight-saving change skips or repeats in Central Europe come as stored.
    const Case cases[] = {
        {0, QDate(2024, 3, 31), QTime(2, 30)},
        {1, QDate(2024, 10, 27), QTime(2, 30)},
        {2, QDate(2024, 5, 6), QTime(7, 8, 9)},
        {3, QDate(), QTime()},
    };
    // The null column gives an invalid QDate and QTime, which compare equal to the default-built
    // ones in the list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(cursor.toDate(c.column), c.date);
        EXPECT_EQ(cursor.toTime(c.column), c.time);
    }
}

// Time stamps repeat (dates at midnight) or not (moments); more distinct ones than a cursor
// keeps at once.
TEST_F(ConnectionTest, ReadsManyTimeStampsAsTheirLocalDateTimes)
{
    db().execute(u"CREATE TABLE STAMPS (N INTEGER, T TIMESTAMP)"_s);
    constexpr int Rows = 9000;
    // Even numbers give one of three midnights, odd ones a moment of their own: 4 is 11 January at
    // 00:00:00, 5 is 12 January at 00:00:05. Over 9000 rows that makes 4503 distinct stamps. The
    // largest offset, 8999 seconds, is 02:29:59, so no stamp runs into the next day.
    const auto stampOf = [](int n) {
        const QDate date = QDate(2024, 1, 10).addDays(n % 3);
        return QDateTime(date, n % 2 == 0 ? QTime(0, 0) : QTime(0, 0).addSecs(n));
    };
    {
        // One transaction spans all the inserts. The statement is declared after the scope and is
        // therefore destroyed before it.
        TransactionScope scope(db());
        Statement insert = db().prepare(u"INSERT INTO STAMPS VALUES (?, ?)"_s);
        for (int n = 0; n < Rows; ++n)
            insert.execute({n, stampOf(n)});
        scope.commit();
    }
    Cursor cursor = db().openCursor(u"SELECT N, T FROM STAMPS ORDER BY N"_s);
    int n = 0;
    for (; cursor.next(); ++n) {
        ASSERT_EQ(cursor.toInt(0), n);
        ASSERT_EQ(cursor.toDateTime(1), stampOf(n));
    }
    // The checks in the loop see only the rows that arrive; this one catches a cursor that ends
    // early.
    EXPECT_EQ(n, Rows);
}

TEST_F(ConnectionTest, Dialect1ReadsDoubleQuotesAsText)
{
    // In dialect 1 double quotes enclose text; in dialect 3 the same words would name a column.
    EXPECT_EQ(db().scalar(u"SELECT \"abc\" FROM RDB$DATABASE"_s), QVariant(u"abc"_s));
    EXPECT_EQ(db().scalar(u"SELECT \"\" FROM RDB$DATABASE"_s), QVariant(u""_s));
    // Dialect 1 divides integers as doubles, so 7/2 is 3.5 and not 3.
    EXPECT_EQ(db().scalar(u"SELECT 7/2 FROM RDB$DATABASE"_s), QVariant(3.5));
}

TEST_F(ConnectionTest, HungarianTextRoundTripsThroughEveryTextColumn)
{
    // V, C and TB take the database's default character set, U and UB are UTF8, and N has none.
    // The same text must come back from all of them.
    db().execute(u"CREATE TABLE T (ID INTEGER, V VARCHAR(40), C CHAR(10), TB BLOB SUB_TYPE 1,"
                 " U VARCHAR(40) CHARACTER SET UTF8, UB BLOB SUB_TYPE 1 CHARACTER SET UTF8,"
                 " N VARCHAR(40) CHARACTER SET NONE)"_s);
    const QString text = u"őűŐŰ€ Árvíztűrő"_s;
    db().execute(u"INSERT INTO T VALUES (1, ?, ?, ?, ?, ?, ?)"_s,
                 {text, u"őűŐŰ€"_s, text, text, text, text});
    // Literal text in the statement goes the same way as bound values.
    db().execute(u"INSERT INTO T VALUES (2, 'őűŐŰ€ Árvíztűrő', 'őűŐŰ€', 'őűŐŰ€ Árvíztűrő',"
                 " 'őűŐŰ€ Árvíztűrő', 'őűŐŰ€ Árvíztűrő', 'őűŐŰ€ Árvíztűrő')"_s);
    Cursor cursor = db().openCursor(u"SELECT V, C, TB, U, UB, N FROM T ORDER BY ID"_s);
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.toString(0), text);
        // Five letters in a CHAR(10) come back with five blanks: the padding is counted in
        // characters, although these letters take more than one byte each in UTF-8.
        EXPECT_EQ(cursor.toString(1), u"őűŐŰ€     "_s);
        EXPECT_EQ(cursor.toString(2), text);
        EXPECT_EQ(cursor.toString(3), text);
        EXPECT_EQ(cursor.toString(4), text);
        EXPECT_EQ(cursor.toString(5), text);
    }
    // The engine sees real letters, not bytes: its upper-casing knows the accents.
    EXPECT_EQ(db().scalar(u"SELECT UPPER(V) FROM T WHERE ID = 1"_s),
              QVariant(u"ŐŰŐŰ€ ÁRVÍZTŰRŐ"_s));
    // Both sides are 15. QString counts UTF-16 units, which equal characters here because none of
    // these letters needs a surrogate pair.
    EXPECT_EQ(db().scalar(u"SELECT CHAR_LENGTH(U) FROM T WHERE ID = 1"_s).toInt(), text.size());
}

TEST_F(ConnectionTest, ReadsManyRowsInOrder)
{
    db().execute(u"CREATE TABLE NUMS (N INTEGER, T VARCHAR(10))"_s);
    db().execute(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN"
        " WHILE (I < 5000) DO BEGIN INSERT INTO NUMS VALUES (:I, 'n' || :I); I = I + 1; END"
        " END"_s);
    Cursor cursor = db().openCursor(u"SELECT N, T FROM NUMS ORDER BY N"_s);
    int expected = 0;
    while (cursor.next()) {
        ASSERT_EQ(cursor.toInt(0), expected);
        ASSERT_EQ(cursor.toString(1), u"n"_s + QString::number(expected));
        ++expected;
    }
    EXPECT_EQ(expected, 5000);
    EXPECT_FALSE(cursor.next()); // stays at the end
}

TEST_F(ConnectionTest, ScalarGivesFirstValueOrNothing)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, NAME VARCHAR(10))"_s);
    db().execute(u"INSERT INTO T VALUES (1, NULL)"_s);
    EXPECT_EQ(db().scalar(u"SELECT ID FROM T"_s), QVariant(1));
    // A null value and a result without rows both give an invalid QVariant, so scalar() alone
    // cannot tell them apart.
    EXPECT_FALSE(db().scalar(u"SELECT NAME FROM T"_s).isValid());
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM T WHERE ID = 2"_s).isValid());
}

TEST_F(ConnectionTest, ExecuteCountsAffectedRows)
{
    db().execute(u"CREATE TABLE T (ID INTEGER)"_s);
    EXPECT_EQ(db().execute(u"INSERT INTO T VALUES (1)"_s), 1);
    // The counts build on each other: one row copied makes two, the update turns 1 and 2 into 10
    // and 20, none exceeds 100, and the last delete removes both.
    EXPECT_EQ(db().execute(u"INSERT INTO T SELECT ID + 1 FROM T"_s), 1);
    EXPECT_EQ(db().execute(u"UPDATE T SET ID = ID * 10"_s), 2);
    EXPECT_EQ(db().execute(u"DELETE FROM T WHERE ID > 100"_s), 0);
    EXPECT_EQ(db().execute(u"DELETE FROM T"_s), 2);
}

// An INSERT of values reports the one row it stored, whatever its target's triggers do (a
// trigger writing two rows elsewhere, a view's trigger storing none or two); a query's rows
// and a MATCHING update are counted as they come.
TEST_F(ConnectionTest, AnInsertCountsTheRowsItStored)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, NAME VARCHAR(10))"_s);
    db().execute(u"CREATE TABLE LOG (ID INTEGER)"_s);
    db().execute(u"CREATE TABLE SRC (ID INTEGER)"_s);
    // Two equal rows let both the INSERT from a query and the MATCHING update touch 2 rows, a
    // count that differs from the 1 of a plain INSERT.
    db().execute(
        u"INSERT INTO SRC SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE"_s);
    db().execute(u"CREATE TRIGGER T_LOG FOR T AFTER INSERT AS BEGIN "
                 "INSERT INTO LOG VALUES (NEW.ID); INSERT INTO LOG VALUES (NEW.ID); END"_s);
    db().execute(u"CREATE VIEW V (ID, NAME) AS SELECT ID, NAME FROM T"_s);
    db().execute(u"CREATE VIEW W (ID) AS SELECT ID FROM LOG"_s);
    // For an ID of 5 this trigger stores nothing and for 50 it stores two rows, yet the INSERT
    // into W must report 1 in both cases.
    db().execute(u"CREATE TRIGGER W_STORE FOR W BEFORE INSERT AS BEGIN "
                 "IF (NEW.ID > 10) THEN BEGIN INSERT INTO LOG VALUES (NEW.ID); "
                 "INSERT INTO LOG VALUES (NEW.ID); END END"_s);
    struct Case
    {
        QString sql;
        QVariantList params;
        int rows;
    };
    const Case cases[] = {
        {u"INSERT INTO T VALUES (1, 'a')"_s, {}, 1},
        {u"  insert into T (ID) values (?)"_s, {2}, 1},
        {u"INSERT INTO T DEFAULT VALUES"_s, {}, 1},
        {u"INSERT INTO V (ID, NAME) VALUES (3, 'c')"_s, {}, 1},
        {u"INSERT INTO W (ID) VALUES (?)"_s, {5}, 1},
        {u"INSERT INTO W (ID) VALUES (?)"_s, {50}, 1},
        {u"INSERT INTO T (ID) VALUES ((SELECT MAX(ID) FROM SRC))"_s, {}, 1},
        {u"INSERT INTO T (ID) SELECT ID FROM SRC WHERE ID < 0"_s, {}, 0},
        {u"INSERT INTO T (ID) SELECT ID FROM SRC WHERE ID = 7"_s, {}, 2},
        {u"UPDATE OR INSERT INTO SRC (ID) VALUES (7) MATCHING (ID)"_s, {}, 2},
        {u"UPDATE OR INSERT INTO SRC (ID) VALUES (60) MATCHING (ID)"_s, {}, 1},
    };
    // Each case runs twice, directly and prepared, so its count must also hold on the second run.
    // For the value 60 the first run inserts the row and the second updates it, which is 1 either
    // way.
    for (const Case &c : cases) {
        EXPECT_EQ(db().execute(c.sql, c.params), c.rows) << c.sql.toStdString();
        EXPECT_EQ(db().prepare(c.sql).execute(c.params), c.rows) << c.sql.toStdString();
    }
    // Two runs with two rows each make 4, which shows that the trigger really wrote twice while 1
    // was reported.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM LOG WHERE ID = 50"_s), QVariant(4));
}

TEST_F(ConnectionTest, ReturningAndProceduresGiveTheirRowAndCommitIt)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, NAME VARCHAR(10))"_s);
    db().execute(u"CREATE GENERATOR IDGEN"_s);
    // A new generator stands at 0, so the first step of 1 gives the ID 1.
    const QVariant id = db().scalar(u"INSERT INTO T VALUES (GEN_ID(IDGEN, 1), 'a') RETURNING ID"_s);
    EXPECT_EQ(id, QVariant(1));
    db().execute(
        u"CREATE PROCEDURE TWICE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; END"_s);
    EXPECT_EQ(db().scalar(u"EXECUTE PROCEDURE TWICE ?"_s, {21}), QVariant(42));
    // A second connection sees only committed rows, so finding the name proves that scalar()
    // committed the INSERT although it was also returning a row.
    auto other = openSecondConnection();
    EXPECT_EQ(other->scalar(u"SELECT NAME FROM T WHERE ID = 1"_s), QVariant(u"a"_s));
}

TEST_F(ConnectionTest, PreparedStatementRunsManyTimes)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, NAME VARCHAR(30), AMOUNT NUMERIC(15,2))"_s);
    Statement insert = db().prepare(u"INSERT INTO T VALUES (?, ?, ?)"_s);
    // The values change kind between runs; the statement follows.
    EXPECT_EQ(insert.execute({1, u"first"_s, 10.5}), 1);
    EXPECT_EQ(insert.execute({2, QVariant(), u"20.25"_s}), 1);
    // The name has 30 characters and fills its column exactly. Room sized for the five letters of
    // the first run would not hold it.
    EXPECT_EQ(insert.execute({u"3"_s, u"a much longer name than before"_s, 7}), 1);
    EXPECT_EQ(insert.execute({4, u"x"_s, QVariant()}), 1);

    Statement select = db().prepare(u"SELECT NAME, AMOUNT FROM T WHERE ID = ?"_s);
    const struct
    {
        int id;
        QVariant name;
        QVariant amount;
    } expected[] = {
        {1, u"first"_s, 10.5},
        {2, QVariant(), 20.25},
        {3, u"a much longer name than before"_s, 7.0},
        {4, u"x"_s, QVariant()},
    };
    for (const auto &row : expected) {
        SCOPED_TRACE(row.id);
        // The cursor lives for one pass of the loop, so it is gone before the same statement is
        // opened again with the next ID.
        Cursor cursor = select.openCursor({row.id});
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.value(0), row.name);
        EXPECT_EQ(cursor.value(1), row.amount);
        EXPECT_FALSE(cursor.next());
    }
}

TEST_F(ConnectionTest, CursorOutlivesItsStatement)
{
    db().execute(u"CREATE TABLE T (ID INTEGER)"_s);
    db().execute(u"INSERT INTO T VALUES (1)"_s);
    db().execute(u"INSERT INTO T VALUES (2)"_s);
    // The optional lets the cursor be declared outside the block but opened inside it, so that it
    // is read only after its statement has been destroyed.
    std::optional<Cursor> cursor;
    {
        Statement statement = db().prepare(u"SELECT ID FROM T ORDER BY ID"_s);
        cursor.emplace(statement.openCursor());
    }
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->toInt(0), 1);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->toInt(0), 2);
    EXPECT_FALSE(cursor->next());
}

TEST_F(ConnectionTest, ClosingTheConnectionEndsItsCursorsAndStatements)
{
    db().execute(u"CREATE TABLE T (ID INTEGER)"_s);
    db().execute(u"INSERT INTO T VALUES (1)"_s);
    Cursor cursor = db().openCursor(u"SELECT ID FROM T"_s);
    Statement statement = db().prepare(u"INSERT INTO T VALUES (?)"_s);
    db().close();
    EXPECT_FALSE(db().isOpen());
    // A cursor of a closed connection reports the end of its rows, while a statement throws. A
    // loop over next() therefore cannot tell a closed connection from a finished result.
    EXPECT_FALSE(cursor.next());
    try {
        statement.execute({2});
        // Reached only if execute() returns normally; without it a statement that ran quietly
        // would pass the test.
        FAIL() << "a statement of a closed connection ran";
    } catch (const DbError &e) {
        // The code is 0, not one of the engine's error codes.
        EXPECT_EQ(e.gdsCode(), 0);
    }
}

TEST_F(ConnectionTest, ReopensAfterClose)
{
    db().execute(u"CREATE TABLE T (ID INTEGER)"_s);
    db().execute(u"INSERT INTO T VALUES (7)"_s);
    // Copied before close(), so reopening does not depend on what the connection keeps once it is
    // closed.
    const ConnectionParams params = db().params();
    db().close();
    db().open(params);
    // The row was inserted without a transaction scope, so it is found here only if its execute()
    // committed it before the close.
    EXPECT_EQ(db().scalar(u"SELECT ID FROM T"_s), QVariant(7));
}
