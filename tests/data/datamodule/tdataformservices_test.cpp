/*
 * Exercises the started form's services against a real test database: numbering, existence checks,
 * statement execution, connection tests, refreshes and the unit list. The fixture starts the form
 * first and then adds two payment rows under known ids. The tests call the services through
 * form(), while db() prepares data and checks results over a connection that stays usable after
 * the form has closed its own. The two QueryText tests at the end need no database and check pure
 * conversions.
 */
#include "data/datamodule/tdataform.h"

#include "data/datamodule/querytext.h"
#include "foundation/db/dberror.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class DataModuleServices : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // form would be started on an unfinished fixture.
        if (HasFatalFailure())
            return;
        m_form = &startedDataForm();
        // Both rows arrive after the start, when FizmodT is already open. Their ids above 9000 let
        // a test select just these two, and the doubled quote stores a single apostrophe.
        db().execute(u"INSERT INTO FIZMOD (ID, FIZMOD) VALUES (9001, 'Kártya próba')"_s);
        db().execute(u"INSERT INTO FIZMOD (ID, FIZMOD) VALUES (9002, 'O''Brien fizet')"_s);
    }

    TDataForm &form() { return *m_form; }

private:
    // Not owned. Null until SetUp has started the form, and form() dereferences it without a
    // check.
    TDataForm *m_form = nullptr;
};

TEST_F(DataModuleServices, NewRowNumberFollowsTheHighestLineOfTheInvoice)
{
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (1001, 0, 1, 1)"_s);
    // With no lines yet, numbering begins at 1.
    EXPECT_EQ(form().GetNewRowNr(ctInvoice, 1001, true), 1);

    int id = 2001;
    for (int rowNumber : {1, 2, 5})
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, ROWNR) VALUES (?, 1001, ?)"_s,
                     {id++, rowNumber});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, ROWNR) VALUES (3001, 1001, 3)"_s);
    EXPECT_EQ(form().GetNewRowNr(ctInvoice, 1001, true), 6);
    EXPECT_EQ(form().GetNewRowNr(ctInvoice, 1001, false), 4); // the stored lines
    EXPECT_THROW(form().GetNewRowNr(ctDelivery, 1001, true), std::invalid_argument);
}

TEST_F(DataModuleServices, NewIdsAreFreshAndAnExhaustedGeneratorIsAnError)
{
    const int first = form().GetNewID();
    EXPECT_EQ(form().GetNewID(), first + 1);

    // The restart value acts as the last number handed out, so the next call returns the largest
    // signed 32-bit value and the one after it has to fail.
    db().execute(u"ALTER SEQUENCE IDGEN RESTART WITH 2147483646"_s);
    EXPECT_EQ(form().GetNewID(), 2147483647);
    EXPECT_THROW(form().GetNewID(), DbError); // would have wrapped to -2147483648
}

TEST_F(DataModuleServices, TableExistsOnlyForUserTables)
{
    struct Row
    {
        QString name;
        bool exists;
    };
    // Views, system tables, unknown names, names with quotes and overlong names all give a plain
    // false; none of them may raise an error.
    const Row rows[] = {
        {u"SETUP"_s, true},
        {u"setup"_s, true},                 // the engine keeps names upper case
        {u"PW_DESK_01_johnsmith"_s, false}, // this workstation's product view
        {u"RDB$RELATIONS"_s, false},
        {u"NOSUCHTABLE"_s, false},
        {u"SETUP' OR 'A'='A"_s, false},
        {u"A_NAME_LONGER_THAN_THE_ENGINE_ALLOWS"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(form().TableIsExists(row.name), row.exists);
    }
}

TEST_F(DataModuleServices, SearchIdenticalLooksPastTheRowBeingEdited)
{
    struct Row
    {
        QString text;
        int id;
        bool found;
    };
    // The id names the row to leave out of the search; 0 leaves out none. The text is cleaned
    // before comparing, so the fifth row finds 9002 although the stored name has no blanks around
    // it.
    const Row rows[] = {
        {u"Kártya próba"_s, 9001, false}, // its own row
        {u"Kártya próba"_s, 0, true},
        {u"Kártya próba"_s, 9002, true},
        {u"O'Brien fizet"_s, 0, true},
        {u"  O'Brien fizet\r "_s, 9001, true}, // carriage return and blanks dropped
        {u"x') OR ('1'='1"_s, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(form().SearchIdentical(u"FIZMOD"_s, u"FIZMOD"_s, u"ID"_s, row.text, row.id),
                  row.found);
    }
    // Field names become part of the statement and cannot be passed as values, so one that is no
    // plain name is refused with an exception instead of giving false.
    EXPECT_THROW(form().SearchIdentical(u"FIZMOD"_s, u"FIZMOD=FIZMOD OR 1"_s, u"ID"_s, u"x"_s, 0),
                 std::invalid_argument);
}

TEST_F(DataModuleServices, ValueExistsInTableTakesTextAndNumbers)
{
    EXPECT_TRUE(form().ValueExistsInTable(u"FIZMOD"_s, u"FIZMOD"_s, u"O'Brien fizet"_s));
    EXPECT_FALSE(form().ValueExistsInTable(u"FIZMOD"_s, u"FIZMOD"_s, u"nincs ilyen"_s));
    EXPECT_TRUE(form().ValueExistsInTable(u"FIZMOD"_s, u"ID"_s, 9001));
    EXPECT_FALSE(form().ValueExistsInTable(u"FIZMOD"_s, u"ID"_s, 123456));
    // Two kinds of failure: a malformed name is rejected as an argument, while a well-formed name
    // of a missing table gets as far as the database and comes back as DbError.
    EXPECT_THROW(form().ValueExistsInTable(u"FIZMOD; DROP TABLE FIZMOD"_s, u"ID"_s, 1),
                 std::invalid_argument);
    EXPECT_THROW(form().ValueExistsInTable(u"NOSUCHTABLE"_s, u"ID"_s, 1), DbError);
}

TEST_F(DataModuleServices, ExecuteSqlSwallowsErrorsAndLogsThemOnlyWhenAsked)
{
    const QString failing = u"UPDATE NOSUCHTABLE SET A=1"_s;

    // With the flag false the error leaves no trace at all: no exception and no log entry.
    EXPECT_NO_THROW(form().ExecuteSQL(failing, false));
    EXPECT_TRUE(m_shell.loggedEvents.isEmpty());

    form().ExecuteSQL(failing, true);
    ASSERT_EQ(m_shell.loggedEvents.size(), 1);
    const ScriptedShell::LoggedEvent &event = m_shell.loggedEvents[0];
    EXPECT_EQ(event.kind, 1);
    // The entry is the statement, a carriage return, then the engine's message. This statement
    // holds no quoted text, so it appears unchanged.
    EXPECT_TRUE(event.text.startsWith(failing + u'\r')) << event.text.toStdString();
    EXPECT_GT(event.text.size(), failing.size() + 1); // the engine's message follows
    EXPECT_EQ(event.source, u"Ledgora "_s + QLatin1StringView(LEDGORA_VERSION));

    // A colon inside the text is no parameter.
    form().ExecuteSQL(u"UPDATE FIZMOD SET FIZMOD='Ut:alas' WHERE ID=9001"_s, true);
    EXPECT_EQ(db().scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=9001"_s).toString(), u"Ut:alas"_s);
    // Still the one entry from before: a statement that succeeds is not logged even with the flag
    // true.
    EXPECT_EQ(m_shell.loggedEvents.size(), 1);
}

// The system log is no place for customers' names or other values of a statement.
TEST_F(DataModuleServices, ALoggedStatementShowsItsShapeButNoTextValues)
{
    form().ExecuteSQL(u"UPDATE NOSUCHTABLE SET NAME='Kiss Éva', NOTE='titok' WHERE ID=7"_s, true);

    ASSERT_EQ(m_shell.loggedEvents.size(), 1);
    const QString text = m_shell.loggedEvents[0].text;
    // Each quoted text shrinks to '?', while the unquoted 7 stays readable.
    EXPECT_TRUE(text.startsWith(u"UPDATE NOSUCHTABLE SET NAME='?', NOTE='?' WHERE ID=7\r"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"Kiss"_s));
    EXPECT_FALSE(text.contains(u"titok"_s));
}

TEST_F(DataModuleServices, RowCountOfAStatementIsZeroOnError)
{
    EXPECT_EQ(form().GetSQLNumRows(u"SELECT ID FROM FIZMOD WHERE ID > 9000"_s), 2);
    EXPECT_EQ(form().GetSQLNumRows(u"SELECT ID FROM FIZMOD WHERE ID > 9999"_s), 0);
    // A failed statement and an empty result both give 0, so a caller cannot tell them apart by
    // the count.
    EXPECT_EQ(form().GetSQLNumRows(u"SELECT NOTHING FROM NOWHERE"_s), 0);
}

TEST_F(DataModuleServices, ConnectionTestLeavesAnOpenDatabaseOpen)
{
    EXPECT_TRUE(form().CheckDatabaseConnect(databasePath(), u"ledgora"_s, u"x"_s));
    EXPECT_FALSE(
        form().CheckDatabaseConnect(QDir(folder()).filePath(u"NONE.FDB"_s), u"ledgora"_s, u"x"_s));
    // Neither the successful test nor the failed one may disturb the working connection: the
    // datasets stay active and queries still reach the original database.
    EXPECT_TRUE(form().DataBase.isOpen());
    EXPECT_TRUE(form().FizmodT.isActive());
    EXPECT_EQ(form().GetSQLNumRows(u"SELECT ID FROM FIZMOD"_s),
              db().scalar(u"SELECT COUNT(*) FROM FIZMOD"_s).toInt());
}

TEST_F(DataModuleServices, ConnectionTestOfAClosedDatabaseClosesItAgain)
{
    form().DataModuleDestroy();

    // The result tells whether the connection could be made, not whether it is open now: true
    // comes back although the database is closed again afterwards.
    EXPECT_TRUE(form().CheckDatabaseConnect(databasePath(), u"ledgora"_s, u"x"_s));
    EXPECT_FALSE(form().DataBase.isOpen());
}

TEST_F(DataModuleServices, DatabaseFoldersLieInTheProgramFolder)
{
    EXPECT_EQ(form().GetDatabaseDir(false), QDir(folder()).filePath(u"GDBDatabase"_s));
    EXPECT_EQ(form().GetDatabaseDir(true), QDir(folder()).filePath(u"Database"_s));
}

TEST_F(DataModuleServices, ForceRefreshShowsChangesAndLeavesClosedDatasetsAlone)
{
    // The change is made over the other connection, so the open dataset has to be refreshed before
    // 42 is read from it.
    db().execute(u"UPDATE FIZMOD SET FIZHAT=42 WHERE ID=9001"_s);
    form().ForceRefreshTable(form().FizmodT);
    ASSERT_TRUE(form().FizmodT.locate(u"ID"_s, 9001));
    EXPECT_EQ(form().FizmodT.fieldByName(u"FIZHAT"_s).asInteger(), 42);

    EXPECT_NO_THROW(form().ForceRefreshTable(form().SzlakifT));
    EXPECT_FALSE(form().SzlakifT.isActive());
}

TEST_F(DataModuleServices, NewUnitsAreAddedToTheUnitList)
{
    // The unit list's own rule gives a new unit its id.
    form().MeT.onNewRecord = [this](DataSet &units) {
        units.fieldByName(u"ID"_s).setAsInteger(form().GetNewID());
    };
    const int before = db().scalar(u"SELECT COUNT(*) FROM ME"_s).toInt();
    const QString existing = db().scalar(u"SELECT FIRST 1 ME FROM ME"_s).toString();

    // Of the three calls only two add a row: the existing unit is skipped, raklap is new, and the
    // existing name in other letter case counts as a different unit. For a unit "kg" the last call
    // would pass "KG".
    form().MESaveTofile(existing);
    form().MESaveTofile(u"raklap"_s);
    form().MESaveTofile(existing.toUpper() == existing ? existing.toLower() : existing.toUpper());

    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ME"_s).toInt(), before + 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ME WHERE ME='raklap'"_s).toInt(), 1);
}

TEST(QueryText, DateTimesInTheEnginesFixedFormat)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Row
    {
        int mode;
        QString expected;
    };
    // Mode 0 keeps the time, 1 gives the start of the day and 2 its last second, so 1 and 2 can
    // bound a range of whole days. Single digits are padded with zeros.
    const Row rows[] = {
        {0, u"2024.03.05 14:07:09"_s},
        {1, u"2024.03.05 00:00:00"_s},
        {2, u"2024.03.05 23:59:59"_s},
        {3, u""_s}, // unknown modes give nothing
        {-1, u""_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(DateTimeToFBSQL(when, row.mode), row.expected);
    }
    EXPECT_EQ(DateToFBSQL(QDate(2024, 12, 31)), u"2024.12.31"_s);
}

TEST(QueryText, ScreenMeasuresAndBooleans)
{
    // The values agree with 96 pixels to an inch of 25.4 mm: 10 mm is 37.8 pixels, rounded to 38,
    // and 378 pixels are 100.0125 mm, within the tolerance.
    EXPECT_EQ(GetMMInPixel(10), 38);
    EXPECT_EQ(GetMMInPixel(0), 0);
    EXPECT_NEAR(GetPixelInMM(378), 100.01, 0.005);
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
}

} // namespace
