/*
 * Provokes database failures and checks the DbError that reaches the caller: its engine code, its
 * SQL code and its text. errorOf runs an action and hands the exception back as a value, so one
 * failure can be checked from several sides. The plain tests cover opening, creating and using a
 * connection that was never opened. The fixture test runs a table of bad statements on one
 * connection, and the table's single row must survive them.
 */
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The error an action throws; fails the test when it throws none.
template <typename Action>
DbError errorOf(Action &&action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e;
    }
    // ADD_FAILURE records the failure and lets the function go on to return a value; a fatal
    // assertion compiles only in functions that return void.
    ADD_FAILURE() << "no DbError was thrown";
    return DbError(0, 0, QString());
}

// GoogleTest wants one fixture class per suite, so the test that needs db() has a suite apart from
// the plain DbError tests.
class DbErrorTest : public TempDatabaseTest
{
};

} // namespace

TEST(DbError, MissingDatabaseFile)
{
    QTemporaryDir folder;
    Connection db;
    ConnectionParams params;
    params.database = folder.filePath(u"nothing-here.fdb"_s);
    const DbError error = errorOf([&] { db.open(params); });
    EXPECT_EQ(error.gdsCode(), 335544344); // I/O error
    EXPECT_EQ(error.sqlCode(), -902);
    EXPECT_TRUE(error.message().contains(params.database)) << error.message().toStdString();
    EXPECT_FALSE(db.isOpen());
}

TEST(DbError, FileThatIsNoDatabase)
{
    QTemporaryDir folder;
    ConnectionParams params;
    params.database = folder.filePath(u"garbage.fdb"_s);
    QFile file(params.database);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray garbage(64 * 1024, '\0');
    // The bytes start 7, 138, 18 and repeat after 251, so the file has content but no database
    // header.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 251);
    file.write(garbage);
    file.close();

    Connection db;
    const DbError error = errorOf([&] { db.open(params); });
    EXPECT_NE(error.gdsCode(), 0);
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_FALSE(db.isOpen());
}

TEST(DbError, CreatingOverAnExistingFileIsRefused)
{
    TempDatabase existing;
    const DbError error = errorOf([&] { Connection::createDatabase(existing.params()); });
    EXPECT_NE(error.gdsCode(), 0);
    // The old database must still answer, which shows that the refused creation did not replace
    // it.
    EXPECT_EQ(existing.db().scalar(u"SELECT 1 FROM RDB$DATABASE"_s), QVariant(1));
}

TEST_F(DbErrorTest, FailingStatementsCarryTheEnginesCodesAndText)
{
    db().execute(u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(3,2),"
                 " V VARCHAR(5), D DATE)"_s);
    // This row is what the duplicate insert below collides with, and it gives SELECT 1/0 a row to
    // be evaluated for.
    db().execute(u"INSERT INTO T (ID) VALUES (1)"_s);
    struct Row
    {
        QString sql;
        int gdsCode;
        int sqlCode;
        QString text; // part of the message
    };
    // NUMERIC(3,2) is kept as a 16-bit integer scaled by 100, so 327.68 becomes 32768, one above
    // the limit of 32767. The failing inserts use fresh IDs except where the key itself is tested.
    const Row rows[] = {
        {u"SELECT * FROM NO_SUCH_TABLE"_s, 335544569, -204, u"Table unknown"_s},
        {u"SELECT NOPE FROM T"_s, 335544569, -206, u"Column unknown"_s},
        {u"SELEC 1 FROM T"_s, 335544569, -104, u"Token unknown"_s},
        {u"INSERT INTO T (ID) VALUES (1)"_s, 335544665, -803, u"PRIMARY or UNIQUE KEY"_s},
        {u"INSERT INTO T (ID, N) VALUES (2, 327.68)"_s, 335544321, -802, u"out of range"_s},
        {u"INSERT INTO T (ID, V) VALUES (3, '123456')"_s, 335544321, -802, u"truncation"_s},
        {u"INSERT INTO T (ID, D) VALUES (4, '2024.02.30')"_s, 335544334, -413,
         u"conversion error"_s},
        {u"INSERT INTO T (ID) VALUES (NULL)"_s, 335544347, -625, u"validation error"_s},
        {u"SELECT 1/0 FROM T"_s, 335544321, -802, u"divide by zero"_s},
        {u"SELECT CURRENT_DATE FROM T"_s, 335544569, -104, u"dialect 1"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sql.toStdString());
        const DbError error = errorOf([&] { db().scalar(row.sql); });
        EXPECT_EQ(error.gdsCode(), row.gdsCode);
        EXPECT_EQ(error.sqlCode(), row.sqlCode);
        EXPECT_TRUE(error.message().contains(row.text, Qt::CaseInsensitive))
            << error.message().toStdString();
        EXPECT_EQ(QString::fromStdString(error.what()), error.message());
    }
    // Nothing of the failures stayed, and the connection still works.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM T"_s), QVariant(1));
}

TEST(DbError, ClosedConnectionRefusesEveryCall)
{
    Connection db;
    const std::function<void()> calls[] = {
        [&] { db.execute(u"SELECT 1 FROM RDB$DATABASE"_s); },
        [&] { db.execute(u"SELECT 1 FROM RDB$DATABASE"_s, QVariantMap{}); },
        [&] { db.openCursor(u"SELECT 1 FROM RDB$DATABASE"_s); },
        [&] { db.scalar(u"SELECT 1 FROM RDB$DATABASE"_s); },
        [&] { db.prepare(u"SELECT 1 FROM RDB$DATABASE"_s); },
        [&] { TransactionScope tx(db); },
    };
    for (const auto &call : calls) {
        const DbError error = errorOf(call);
        // The refusal carries no engine code, so the text is all that explains it. The fallback of
        // errorOf has code 0 too, but has already failed the test.
        EXPECT_EQ(error.gdsCode(), 0);
        EXPECT_FALSE(error.message().isEmpty());
    }
    db.close(); // closing twice is harmless
    EXPECT_FALSE(db.isOpen());
}
