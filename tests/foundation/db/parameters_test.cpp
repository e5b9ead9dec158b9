/*
 * Checks how values travel from QVariant through placeholders into the database and back. The
 * fixture tests create tables, insert through ? or :name placeholders and read the rows again,
 * comparing value, type and null state. The NamedParameters tests need no database: translate
 * turns :name into ? and lists the names in order, and bind turns that list and a map into
 * positional values. The last test runs both halves through a connection, including EXECUTE BLOCK,
 * where a colon can also mark a variable of the block.
 */
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace Qt::StringLiterals;

namespace {

// Several tests create a table called T, so each test has to start with a database that does not
// have one yet.
class ParametersTest : public TempDatabaseTest
{
};

} // namespace

TEST_F(ParametersTest, EveryKindOfValueFitsTheColumnsItCanBecome)
{
    struct Row
    {
        const char *column; // SQL type of the column
        QVariant bound;
        QVariant read;
    };
    // In Central European time 02:30 on this day falls into the hour skipped by the change to
    // summer time, so a conversion through local time could shift it. The 250 ms would expose a
    // loss of fractions.
    const QDateTime moment(QDate(2024, 3, 31), QTime(2, 30, 15, 250));
    // The read column fixes the type as well as the value. In dialect 1 a DATE holds a time too,
    // so a bound QDate comes back as a QDateTime at midnight, and scaled numerics come back as
    // doubles. CHAR(3) pads "ab" to three characters.
    const Row rows[] = {
        {"INTEGER", 42, 42},
        {"INTEGER", qint64(-7), -7},
        {"INTEGER", u"12"_s, 12}, // the engine converts text
        {"INTEGER", true, 1},     // a flag kept in an integer
        {"SMALLINT", false, 0},
        {"NUMERIC(3,2)", 12.345, 12.35}, // stored rounded, half away from zero
        {"NUMERIC(9,2)", 3, 3.0},
        {"NUMERIC(15,2)", 1.005, 1.005}, // dialect 1: a double, not rounded
        {"DOUBLE PRECISION", 0.1 + 0.2, 0.1 + 0.2},
        {"DOUBLE PRECISION", 1234567890123LL, 1234567890123.0},
        {"VARCHAR(20)", u"őűŐŰ€"_s, u"őűŐŰ€"_s},
        {"VARCHAR(20)", 12.5, u"12.5"_s},
        {"VARCHAR(20)", u""_s, u""_s}, // empty is not NULL
        {"CHAR(3)", u"ab"_s, u"ab "_s},
        {"DATE", QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"DATE", moment, moment}, // milliseconds kept, no time zone shift
        {"TIMESTAMP", QDateTime(QDate(1800, 1, 1), QTime(23, 59, 59)),
         QDateTime(QDate(1800, 1, 1), QTime(23, 59, 59))}, // before the engine's day zero
        {"DATE", u"2024.05.06"_s, QDateTime(QDate(2024, 5, 6), QTime(0, 0))},
        {"BOOLEAN", true, true},
        {"BLOB SUB_TYPE 1", u"őű hosszú"_s, u"őű hosszú"_s},
        {"BLOB SUB_TYPE 0", QByteArray("\x00\x01\xFF", 3), QByteArray("\x00\x01\xFF", 3)},
        {"VARCHAR(10) CHARACTER SET OCTETS", QByteArray("\x00\x80", 2), QByteArray("\x00\x80", 2)},
        {"INTEGER", QVariant(), QVariant()},
        {"VARCHAR(20)", QVariant(QMetaType::fromType<QString>()), QVariant()}, // typed null
        {"DATE", QDate(), QVariant()},                                         // invalid date
        {"BLOB SUB_TYPE 1", QVariant(), QVariant()},
        // Typed nulls of the types read where the value lies, a null pointer, invalid times.
        {"INTEGER", QVariant(QMetaType::fromType<int>()), QVariant()},
        {"INTEGER", QVariant(QMetaType::fromType<qint64>()), QVariant()},
        {"DOUBLE PRECISION", QVariant(QMetaType::fromType<double>()), QVariant()},
        {"SMALLINT", QVariant(QMetaType::fromType<bool>()), QVariant()},
        {"BLOB SUB_TYPE 0", QVariant(QMetaType::fromType<QByteArray>()), QVariant()},
        {"INTEGER", QVariant::fromValue(static_cast<QObject *>(nullptr)), QVariant()},
        {"TIMESTAMP", QDateTime(), QVariant()},
        {"TIMESTAMP", QTime(), QVariant()},
        {"VARCHAR(20)", QString(), u""_s}, // a null text is still a text
        {"INTEGER", 0, 0},
        {"VARCHAR(20)", 2.5f, u"2.5"_s},
        {"VARCHAR(20)", qint64(-12), u"-12"_s},
        {"DOUBLE PRECISION", 2.5f, 2.5},
    };
    int id = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.column) + " <- " + row.bound.toString().toStdString());
        // A new table for each row (T1, T2 and so on) keeps the results apart and lets the COUNT
        // below expect exactly 1.
        const QString table = u"T%1"_s.arg(++id);
        db().execute(u"CREATE TABLE %1 (X %2)"_s.arg(table, QString::fromLatin1(row.column)));
        db().execute(u"INSERT INTO %1 (X) VALUES (?)"_s.arg(table), {row.bound});
        const QVariant read = db().scalar(u"SELECT X FROM %1"_s.arg(table));
        EXPECT_EQ(read, row.read);
        // QVariant's comparison converts between numeric types, so 3 would equal 3.0; the type
        // needs its own check.
        EXPECT_EQ(read.typeId(), row.read.typeId());
        // The same value finds its row again through a WHERE.
        if (row.read.isValid() && !QByteArray(row.column).startsWith("BLOB")) {
            // The search uses the value read, not the one bound: 12.345 was stored as 12.35 and is
            // looked up as 12.35. Nulls are left out because X = NULL is never true in SQL.
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM %1 WHERE X = ?"_s.arg(table), {row.read}),
                      QVariant(1));
        }
    }
}

TEST_F(ParametersTest, LongTextGoesIntoBlobs)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, TB BLOB SUB_TYPE 1, BB BLOB)"_s);
    // The loop builds 128,890 characters, more than the 65,535 bytes one blob segment can hold, so
    // the text cannot travel in a single piece.
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += u"ő%1 "_s.arg(i);
    // The cast keeps the low eight bits of i * 7. As 7 is odd, the bytes run through all 256
    // values, zero included, so a binary blob treated as text or cut at a zero byte would show.
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    db().execute(u"INSERT INTO T VALUES (1, ?, ?)"_s, {text, bytes});
    Cursor cursor = db().openCursor(u"SELECT TB, BB FROM T"_s);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.toString(0), text);
    EXPECT_EQ(cursor.toBytes(1), bytes);
}

// One statement run again and again with values of changing kinds: a value that no longer fits
// the message as last sent (a number, then a text, then a null, a text longer than the column's
// declared length) comes after values already written, a blob among them. Every row is stored
// as given, through the connection's kept statement and through a prepared one.
TEST_F(ParametersTest, ValuesOfChangingKindsRunThroughOneStatement)
{
    // TB comes first so that its blob is already written when a later N or V turns out not to fit
    // the message.
    db().execute(u"CREATE TABLE T (TB BLOB SUB_TYPE 1, ID INTEGER, N INTEGER, V VARCHAR(40))"_s);
    struct Row
    {
        QVariant text, number, name;
    };
    const Row rows[] = {
        {u"első ő"_s, 7, u"a"_s},
        {u"második"_s, 8, u"bb"_s},
        {u"harmadik"_s, u"9"_s, u"ccc"_s},
        {QVariant(), QVariant(), QString(30, u'd')},
        {u"ötödik"_s, 11.0, QVariant()},
        {QByteArray("hatodik"), 12, u"ü"_s},
        {u"hetedik"_s, 13, 14},
    };
    const QString insert = u"INSERT INTO T VALUES (?, ?, ?, ?)"_s;
    Statement prepared = db().prepare(insert);
    int id = 0;
    for (const Row &row : rows) {
        // Each row is stored twice, through the connection and through the prepared statement. The
        // shared counter gives the copies neighbouring IDs: 1 and 2 for the first row, 3 and 4 for
        // the second.
        db().execute(insert, {row.text, ++id, row.number, row.name});
        prepared.execute({row.text, ++id, row.number, row.name});
    }
    Cursor cursor = db().openCursor(u"SELECT TB, N, V FROM T ORDER BY ID"_s);
    for (const Row &row : rows) {
        // ORDER BY ID returns the two copies of a row one after the other, so both are compared
        // with the same source row.
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(cursor.next());
            EXPECT_EQ(cursor.value(0).toString(), row.text.toString());
            EXPECT_EQ(cursor.isNull(1), row.number.isNull());
            // The source is converted in the same way as the column: the text "9" must read as 9
            // and 11.0 as 11. A null counts as 0 here, which is why isNull is checked separately.
            EXPECT_EQ(cursor.toInt(1), row.number.toInt());
            EXPECT_EQ(cursor.value(2).toString(), row.name.toString());
            EXPECT_EQ(cursor.isNull(2), row.name.isNull());
        }
    }
    EXPECT_FALSE(cursor.next());
}

TEST_F(ParametersTest, TextLongerThanAVarCharParameterIsAnError)
{
    db().execute(u"CREATE TABLE T (V VARCHAR(100))"_s);
    // 40,000 characters exceed the 32,765 bytes a Firebird VARCHAR can hold at all, while the 101
    // below are just one more than this column takes.
    EXPECT_THROW(db().execute(u"INSERT INTO T VALUES (?)"_s, {QString(40000, u'x')}), DbError);
    // Too long for the column: refused, not cut.
    EXPECT_THROW(db().execute(u"INSERT INTO T VALUES (?)"_s, {QString(101, u'x')}), DbError);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM T"_s), QVariant(0));
}

TEST_F(ParametersTest, CountOfValuesMustMatchThePlaceholders)
{
    db().execute(u"CREATE TABLE T (A INTEGER, B INTEGER)"_s);
    // One value too few, then one too many; the count at the end shows that neither call stored a
    // row.
    EXPECT_THROW(db().execute(u"INSERT INTO T VALUES (?, ?)"_s, {1}), DbError);
    EXPECT_THROW(db().execute(u"INSERT INTO T VALUES (?, ?)"_s, {1, 2, 3}), DbError);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM T"_s), QVariant(0));
}

TEST_F(ParametersTest, NullChecksWorkWithTypedPlaceholders)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, CATEGORY INTEGER)"_s);
    db().execute(u"INSERT INTO T VALUES (1, 5)"_s);
    db().execute(u"INSERT INTO T VALUES (2, NULL)"_s);
    // An optional filter: a null value switches it off. The value is passed twice because each ?
    // is a position of its own, and the CAST gives the first one a type, as IS NULL offers no
    // column to take it from.
    const QString sql =
        u"SELECT COUNT(*) FROM T WHERE (CAST(? AS INTEGER) IS NULL OR CATEGORY = ?)"_s;
    // With null the first condition holds for both rows. With 5 only row 1 matches, since
    // comparing the NULL category of row 2 with 5 is not true.
    EXPECT_EQ(db().scalar(sql, {QVariant(), QVariant()}), QVariant(2));
    EXPECT_EQ(db().scalar(sql, {5, 5}), QVariant(1));
}

TEST(NamedParameters, TranslatesOnlyPlaceholdersOutsideLiteralsAndComments)
{
    struct Row
    {
        QString sql;
        QString translated;
        QStringList names;
    };
    // Names are listed once per occurrence, with their case kept and matched whole, so CategoryID2
    // is not CategoryID followed by a 2. A doubled quote does not end a literal, and an unclosed
    // literal runs to the end of the text. In a block's head, the parenthesis inside ':no)' must
    // not count as the end of the parameter list.
    const Row rows[] = {
        {u"SELECT * FROM T WHERE LOCALE=:Locale AND ID=:ID"_s,
         u"SELECT * FROM T WHERE LOCALE=? AND ID=?"_s,
         {u"Locale"_s, u"ID"_s}},
        {u"WHERE A=:CategoryID OR B=:CategoryID2 OR C=:CategoryID"_s,
         u"WHERE A=? OR B=? OR C=?"_s,
         {u"CategoryID"_s, u"CategoryID2"_s, u"CategoryID"_s}},
        {u"SELECT ':no' FROM T WHERE X=:yes"_s, u"SELECT ':no' FROM T WHERE X=?"_s, {u"yes"_s}},
        {u"SELECT \":no\", 'it''s :no' FROM T WHERE X=:yes"_s,
         u"SELECT \":no\", 'it''s :no' FROM T WHERE X=?"_s,
         {u"yes"_s}},
        {u"SELECT 1 -- :no\nFROM T WHERE X=:a_1"_s,
         u"SELECT 1 -- :no\nFROM T WHERE X=?"_s,
         {u"a_1"_s}},
        {u"SELECT /* :no */ 1 FROM T WHERE X = :x$"_s,
         u"SELECT /* :no */ 1 FROM T WHERE X = ?"_s,
         {u"x$"_s}},
        {u"SELECT '10:30' FROM T"_s, u"SELECT '10:30' FROM T"_s, {}},
        {u"X = :1 OR Y = ?"_s, u"X = :1 OR Y = ?"_s, {}}, // not a name
        {u"WHERE N = 'unclosed :no"_s, u"WHERE N = 'unclosed :no"_s, {}},
        // A block's names are its variables.
        {u" execute block returns (N INTEGER) AS BEGIN SELECT ID FROM T INTO :N; END"_s,
         u" execute block returns (N INTEGER) AS BEGIN SELECT ID FROM T INTO :N; END"_s,
         {}},
        // Its parameters are the placeholders of its head.
        {u"EXECUTE BLOCK (K TYPE OF COLUMN T.ID = :K, S VARCHAR(5) = :S) RETURNS (N INTEGER) "
         u"AS BEGIN SELECT ID FROM T WHERE ID = :K AND X = ':no)' INTO :N; END"_s,
         u"EXECUTE BLOCK (K TYPE OF COLUMN T.ID = ?, S VARCHAR(5) = ?) RETURNS (N INTEGER) "
         u"AS BEGIN SELECT ID FROM T WHERE ID = :K AND X = ':no)' INTO :N; END"_s,
         {u"K"_s, u"S"_s}},
        {u"execute block(S VARCHAR(5) = ':no)', K INTEGER = :K) AS BEGIN END"_s,
         u"execute block(S VARCHAR(5) = ':no)', K INTEGER = ?) AS BEGIN END"_s,
         {u"K"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sql.toStdString());
        QStringList names;
        EXPECT_EQ(NamedParameters::translate(row.sql, &names), row.translated);
        EXPECT_EQ(names, row.names);
    }
}

TEST(NamedParameters, BindsByNameAndRefusesAMissingOne)
{
    const QStringList names = {u"Locale"_s, u"ID"_s, u"Locale"_s};
    const QVariantMap values = {{u"locale"_s, u"hu"_s}, {u"ID"_s, 5}, {u"Unused"_s, 1}};
    // The result follows the list of names, so Locale supplies its value twice. It is found under
    // the key "locale" because case is ignored, and the unused entry does no harm.
    EXPECT_EQ(NamedParameters::bind(names, values), (QVariantList{u"hu"_s, 5, u"hu"_s}));
    EXPECT_THROW(NamedParameters::bind({u"Missing"_s}, values), DbError);
}

TEST_F(ParametersTest, NamedParametersRunAgainstTheDatabase)
{
    db().execute(u"CREATE TABLE T (ID INTEGER, LOCALE VARCHAR(5), NOTE VARCHAR(20))"_s);
    db().execute(u"INSERT INTO T VALUES (:ID, :Locale, 'at 10:30')"_s,
                 QVariantMap{{u"ID"_s, 1}, {u"Locale"_s, u"hu"_s}});
    Cursor cursor = db().openCursor(u"SELECT NOTE FROM T WHERE LOCALE = :Locale AND ID = :ID"_s,
                                    QVariantMap{{u"ID"_s, 1}, {u"Locale"_s, u"hu"_s}});
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.toString(0), u"at 10:30"_s);
    // With the name missing the statement must not run at all; the row is still there afterwards.
    EXPECT_THROW(db().execute(u"DELETE FROM T WHERE ID = :ID"_s, QVariantMap{}), DbError);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM T"_s), QVariant(1));
    // A block reads its variables, as a dataset's query gives it (with no values).
    Cursor block = db().openCursor(u"EXECUTE BLOCK RETURNS (N VARCHAR(20)) AS DECLARE I INTEGER; "
                                   u"BEGIN SELECT ID FROM T INTO :I; "
                                   u"SELECT NOTE FROM T WHERE ID = :I INTO :N; SUSPEND; END"_s,
                                   QVariantMap{});
    ASSERT_TRUE(block.next());
    EXPECT_EQ(block.toString(0), u"at 10:30"_s);
    // A block's input parameters take values by name, typed as the columns they stand for.
    Cursor keyed = db().openCursor(
        u"EXECUTE BLOCK (K TYPE OF COLUMN T.ID = :K, L TYPE OF COLUMN T.LOCALE = :L) "
        u"RETURNS (N VARCHAR(20)) AS BEGIN FOR SELECT NOTE FROM T WHERE ID = :K AND LOCALE = :L "
        u"INTO :N DO SUSPEND; END"_s,
        QVariantMap{{u"L"_s, u"hu"_s}, {u"K"_s, 1}});
    // Here :K and :L in the head take the values from the map, while the same names in the body
    // refer to the block's own parameters. A row comes back only if both 1 and "hu" arrived.
    ASSERT_TRUE(keyed.next());
    EXPECT_EQ(keyed.toString(0), u"at 10:30"_s);
    // A text run again takes the values given now, and again refuses a missing one.
    db().execute(u"INSERT INTO T VALUES (:ID, :Locale, 'at 10:30')"_s,
                 QVariantMap{{u"ID"_s, 2}, {u"locale"_s, u"de"_s}});
    // This is the query text already run above, now with two sets of values; each pair matches one
    // stored row.
    for (const auto &[id, locale] : {std::pair{1, u"hu"_s}, std::pair{2, u"de"_s}}) {
        Cursor again = db().openCursor(u"SELECT NOTE FROM T WHERE LOCALE = :Locale AND ID = :ID"_s,
                                       QVariantMap{{u"ID"_s, id}, {u"Locale"_s, locale}});
        EXPECT_TRUE(again.next()) << id;
    }
    EXPECT_THROW(db().execute(u"DELETE FROM T WHERE ID = :ID"_s, QVariantMap{}), DbError);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM T"_s), QVariant(2));
}
