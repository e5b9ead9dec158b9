/*
 * Checks the text that SqlLiteral makes out of values, first as plain strings and then inside a
 * real database. The plain tests mostly run a table of inputs and compare the exact output, with
 * SCOPED_TRACE naming the row that failed. The tests on SqlLiteralDatabaseTest paste the literals
 * into statements, run them and look at what was stored or matched, which shows whether the engine
 * reads a literal as it was meant. Both halves are needed, as a text can look right and still mean
 * something else to the engine.
 */
#include "foundation/db/sqlliteral.h"

#include "foundation/db/connection.h"
#include "tests/support/tempdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(SqlLiteral, TextQuotesSoNoValueCanEndTheLiteral)
{
    struct Row
    {
        QString value;
        QString expected;
    };
    // Only the apostrophe is special. Two apostrophes become four, and the enclosing pair makes
    // six. Empty text gives '' and not NULL.
    const Row rows[] = {
        {u"abc"_s, u"'abc'"_s},
        {u"O'Brien"_s, u"'O''Brien'"_s}, // apostrophe doubled
        {u"''"_s, u"''''''"_s},
        {u"say \"hi\""_s, u"'say \"hi\"'"_s}, // a double quote is plain text inside '...'
        {u""_s, u"''"_s},
        {u"őűŐŰ€"_s, u"'őűŐŰ€'"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value.toStdString());
        EXPECT_EQ(SqlLiteral::text(row.value), row.expected);
    }
}

TEST(SqlLiteral, NumbersUseAPointAndNoExponentForAmounts)
{
    struct Row
    {
        double value;
        QString expected;
    };
    // The sign of -0.0 is dropped. 0.1 + 0.2 is 0.30000000000000004 as a double, which at 15
    // significant digits prints as 0.3. Small amounts such as 0.000001 stay in plain notation,
    // while 1.5e-10 takes an exponent.
    const Row rows[] = {
        {0, u"0"_s},
        {-0.0, u"0"_s},
        {12.5, u"12.5"_s},
        {-1234567.891, u"-1234567.891"_s}, // no thousands separator
        {0.1 + 0.2, u"0.3"_s},             // 15 significant digits
        {1.005, u"1.005"_s},
        {100, u"100"_s},
        {123456789012345.0, u"123456789012345"_s},
        {0.000001, u"0.000001"_s},
        {1e20, u"1e+20"_s}, // beyond amounts: exponent
        {1.5e-10, u"1.5e-10"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(SqlLiteral::number(row.value), row.expected);
    }
    // A quotient with no finite decimal form stops after 15 threes.
    EXPECT_EQ(SqlLiteral::number(1.0L / 3), u"0.333333333333333"_s);
    // Outside the 32-bit range, so the value must travel as 64 bits all the way.
    EXPECT_EQ(SqlLiteral::integer(-9000000000LL), u"-9000000000"_s);
    // NaN and infinity have no numeric literal in SQL, so they are refused with an exception
    // before any text is made.
    EXPECT_THROW(SqlLiteral::number(std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
    EXPECT_THROW(SqlLiteral::number(HUGE_VAL), std::invalid_argument);
}

TEST(SqlLiteral, DatesYearFirst)
{
    EXPECT_EQ(SqlLiteral::date(QDate(2024, 3, 5)), u"'2024.03.05'"_s);
    // An invalid date becomes the bare word NULL, without quotes, so it can stand in a VALUES list
    // as a real null.
    EXPECT_EQ(SqlLiteral::date(QDate()), u"NULL"_s);
    // The 500 milliseconds are cut off, not rounded: 9.5 seconds gives 09.
    EXPECT_EQ(SqlLiteral::dateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 500))),
              u"'2024.03.05 07:08:09'"_s);
    EXPECT_EQ(SqlLiteral::dateTime(QDateTime()), u"NULL"_s);
}

TEST(SqlLiteral, ValueByType)
{
    struct Row
    {
        QVariant value;
        QString expected;
    };
    // The type held by the variant picks the form. A null variant gives NULL even when its type is
    // QString, unlike an empty string passed to text(). 1 shifted by 40 needs 64 bits, and a bool
    // is written as a number. The byte array gets its length explicitly because it starts with a
    // zero byte.
    const Row rows[] = {
        {QVariant(), u"NULL"_s},
        {QVariant(QMetaType::fromType<QString>()), u"NULL"_s},
        {42, u"42"_s},
        {qint64(1) << 40, u"1099511627776"_s},
        {2.25, u"2.25"_s},
        {true, u"1"_s},
        {u"it's"_s, u"'it''s'"_s},
        {QDate(2024, 1, 2), u"'2024.01.02'"_s},
        {QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), u"'2024.01.02 03:04:05'"_s},
        {QByteArray("\x00\xFF", 2), u"X'00FF'"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(SqlLiteral::value(row.value), row.expected);
    }
}

TEST(SqlLiteral, MaskedForLogHidesTextValuesAndKeepsTheShape)
{
    struct Row
    {
        QString sql;
        QString expected;
    };
    // Whatever stands between quotes becomes a single ?, whatever its length, even when it is
    // empty. Numbers, NULL, names and the X before a binary literal stay readable. In the second
    // row the doubled quotes keep the literal open up to the one before AND, so the whole
    // condition inside it is hidden and ID=3 is shown.
    const Row rows[] = {
        {u"UPDATE CUSTOMER SET NAME='Kiss Éva', ZIP='1111' WHERE ID=20"_s,
         u"UPDATE CUSTOMER SET NAME='?', ZIP='?' WHERE ID=20"_s},
        {u"SELECT * FROM USERS WHERE PWD='a''b'' OR ''1''=''1' AND ID=3"_s,
         u"SELECT * FROM USERS WHERE PWD='?' AND ID=3"_s}, // doubled quotes stay inside
        {u"INSERT INTO T VALUES (\"Dialect 1 text\", 'x\"y', '')"_s,
         u"INSERT INTO T VALUES (\"?\", '?', '?')"_s}, // both quote kinds
        {u"INSERT INTO B VALUES (X'0AFF', 12.5, NULL)"_s,
         u"INSERT INTO B VALUES (X'?', 12.5, NULL)"_s},
        {u"SELECT 1 FROM RDB$DATABASE"_s, u"SELECT 1 FROM RDB$DATABASE"_s},
        {u"UPDATE T SET A='never closed WHERE ID=1"_s, u"UPDATE T SET A='?'"_s}, // rest hidden
        {u"UPDATE T SET A='ends with a doubled quote'''"_s, u"UPDATE T SET A='?'"_s},
        {QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sql.toStdString());
        EXPECT_EQ(SqlLiteral::maskedForLog(row.sql), row.expected);
    }
}

TEST(SqlLiteral, IdentifierAcceptsOnlyPlainNames)
{
    // An accepted name comes back in upper case.
    EXPECT_EQ(SqlLiteral::identifier(u"Product_2"_s), u"PRODUCT_2"_s);
    EXPECT_EQ(SqlLiteral::identifier(u"PW_GEP$1"_s), u"PW_GEP$1"_s);
    // 31 characters is the longest name accepted; the refused list has one of 32.
    EXPECT_EQ(SqlLiteral::identifier(QString(31, u'A')), QString(31, u'A'));
    // A name is pasted into SQL without quotes, so anything doubtful throws. The first character
    // must be an unaccented letter, which refuses a leading digit or underscore; a space, quote,
    // point, hyphen or semicolon is refused anywhere.
    const QString refused[] = {
        u""_s,      u"1ABC"_s, u"_ABC"_s, u"A B"_s, u"A;DROP"_s,       u"A'B"_s,
        u"\"A\""_s, u"T.ID"_s, u"ÁRU"_s,  u"A-B"_s, QString(32, u'A'), u"A--"_s,
    };
    for (const QString &name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(SqlLiteral::identifier(name), std::invalid_argument);
    }
}

namespace {

// Adds a PARTNER table with a column for each kind of literal to the temporary database.
class SqlLiteralDatabaseTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        // Must run first: the CREATE TABLE below already goes through db().
        TempDatabaseTest::SetUp();
        db().execute(u"CREATE TABLE PARTNER (ID INTEGER, NAME VARCHAR(60), AMOUNT NUMERIC(15,2),"
                     " RATE DOUBLE PRECISION, ISSUED DATE, NOTE BLOB SUB_TYPE 1)"_s);
    }
};

} // namespace

TEST_F(SqlLiteralDatabaseTest, HostileTextIsStoredAndReadBackExactly)
{
    // Besides quotes and comment marks, one value holds :name and ?, which must stay text and not
    // be taken for parameters.
    const QString values[] = {
        u"O'Brien"_s,       u"say \"hi\""_s,
        u"x' OR '1'='1"_s,  u"'); DELETE FROM PARTNER; --"_s,
        u"\"\"\"'''"_s,     u"/* not a comment */ -- nor this"_s,
        u"10:30 :name ?"_s, u"őűŐŰ€"_s,
        u"back\\slash"_s,   u""_s,
    };
    int id = 0;
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        ++id;
        // The three values go to a single arg() call, which fills all the places in one pass.
        // Chained calls would search the text already inserted, and a %2 inside a value would be
        // replaced.
        db().execute(u"INSERT INTO PARTNER (ID, NAME, NOTE) VALUES (%1, %2, %3)"_s.arg(
            SqlLiteral::integer(id), SqlLiteral::text(value), SqlLiteral::text(value)));
        Cursor cursor = db().openCursor(
            u"SELECT NAME, NOTE FROM PARTNER WHERE ID = %1"_s.arg(SqlLiteral::integer(id)));
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.toString(0), value);
        EXPECT_EQ(cursor.toString(1), value);
        EXPECT_FALSE(cursor.next());
    }
    // One row for each value: no INSERT was lost, and the DELETE hidden in one of the values never
    // ran.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PARTNER"_s).toInt(), id);
}

TEST_F(SqlLiteralDatabaseTest, HostileTextCannotWidenAWhere)
{
    db().execute(u"INSERT INTO PARTNER (ID, NAME) VALUES (1, 'Kovács')"_s);
    db().execute(u"INSERT INTO PARTNER (ID, NAME) VALUES (2, 'Szabó')"_s);
    const QString attempts[] = {
        u"x' OR '1'='1"_s,
        u"x\" OR \"1\"=\"1"_s,
        u"x' OR 1=1 --"_s,
        u"Kovács' OR NAME='Szabó"_s,
    };
    for (const QString &attempt : attempts) {
        SCOPED_TRACE(attempt.toStdString());
        // The last attempt becomes 'Kovács'' OR NAME=''Szabó', one long name that no partner has,
        // so the count is 0 and not 2.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PARTNER WHERE NAME = "_s +
                              SqlLiteral::text(attempt)),
                  QVariant(0));
        // The same condition in a statement that changes data: execute() returns the number of
        // rows affected, which must be 0.
        EXPECT_EQ(db().execute(u"DELETE FROM PARTNER WHERE NAME = "_s + SqlLiteral::text(attempt)),
                  0);
    }
    // Shows that a proper name does match, so the zeros above do not come from a literal that
    // never matches, and that the row survived the deletes.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PARTNER WHERE NAME = "_s +
                          SqlLiteral::text(u"Kovács"_s)),
              QVariant(1));
}

TEST_F(SqlLiteralDatabaseTest, NumbersAndDatesMeanTheSameToTheEngine)
{
    const double amounts[] = {0, 12.5, -1234567.89, 0.1 + 0.2, 1e20, 1.5e-10, 123456789012345.0};
    int id = 0;
    for (const double amount : amounts) {
        SCOPED_TRACE(amount);
        ++id;
        // %2 stands twice, so the same literal goes into both the floating-point and the NUMERIC
        // column.
        db().execute(u"INSERT INTO PARTNER (ID, RATE, AMOUNT) VALUES (%1, %2, %2)"_s.arg(
            SqlLiteral::integer(id), SqlLiteral::number(amount)));
        Cursor cursor = db().openCursor(u"SELECT RATE FROM PARTNER WHERE ID = ?"_s, {id});
        ASSERT_TRUE(cursor.next());
        // Compared with the number read back from the literal, since that is what was sent: 0.1 +
        // 0.2 went out as 0.3.
        EXPECT_DOUBLE_EQ(cursor.toDouble(0), std::stod(SqlLiteral::number(amount).toStdString()));
    }
    // An amount list with a point, not the locale's comma: three values stay three.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PARTNER WHERE RATE IN (%1, %2)"_s.arg(
                  SqlLiteral::number(12.5), SqlLiteral::number(0.3))),
              QVariant(2));

    // IDs 100 and 101 keep clear of the ones the amounts used, 1 to 7. ISSUED is declared as DATE,
    // yet it must give back the time of day as well.
    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 58));
    db().execute(
        u"INSERT INTO PARTNER (ID, ISSUED) VALUES (100, %1)"_s.arg(SqlLiteral::dateTime(moment)));
    db().execute(u"INSERT INTO PARTNER (ID, ISSUED) VALUES (101, %1)"_s.arg(
        SqlLiteral::date(QDate(2024, 3, 4))));
    EXPECT_EQ(db().scalar(u"SELECT ISSUED FROM PARTNER WHERE ID = 100"_s), QVariant(moment));
    EXPECT_EQ(db().scalar(u"SELECT ISSUED FROM PARTNER WHERE ID = 101"_s),
              QVariant(QDateTime(QDate(2024, 3, 4), QTime(0, 0)))); // 4 March, not 3 April
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PARTNER WHERE ISSUED = %1"_s.arg(
                  SqlLiteral::value(moment))),
              QVariant(1));
}

TEST_F(SqlLiteralDatabaseTest, BinaryLiteralReachesABlob)
{
    db().execute(u"CREATE TABLE FILES (DATA BLOB)"_s);
    // The length is passed because the first byte is zero, where a C string would end.
    const QByteArray bytes("\x00\x01\x27\x22\xFF", 5);
    db().execute(u"INSERT INTO FILES VALUES (%1)"_s.arg(SqlLiteral::value(bytes)));
    EXPECT_EQ(db().scalar(u"SELECT DATA FROM FILES"_s), QVariant(bytes));
}
