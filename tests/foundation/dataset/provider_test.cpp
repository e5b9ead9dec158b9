/*
 * Runs datasets against a temporary Firebird database through TableProvider, which writes rows by
 * key, and QueryProvider, which is read-only until it is given an update table. A typical test
 * puts rows in with plain SQL, opens a dataset from partners(), changes it through its fields and
 * post(), and reads the outcome over a second connection, which sees committed data only. A change
 * the database refuses stays in the dataset's queue, counted by pendingCount(), and goes out again
 * with applyUpdates() or the next post of that row. The later tests cover master and detail,
 * parameters, transactions, statement reuse and a lost connection.
 */
#include "foundation/dataset/provider.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Firebird's codes for the failures the tests provoke.
constexpr int DuplicateInUniqueIndex = 335544349;
constexpr int NullInNotNullColumn = 335544347;

// Each test starts with three empty tables. PARTNER has a key, column defaults and a unique index
// on CODE; LINE refers to a partner by PARTNERID; TEMPLATE has no key, so its rows cannot be
// addressed for writing.
class ProviderTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // statements below would run on a database that was not set up.
        if (HasFatalFailure())
            return;
        db().execute(
            u"CREATE TABLE PARTNER (ID INTEGER NOT NULL PRIMARY KEY,"
            " NAME VARCHAR(40) NOT NULL, CODE CHAR(6), CITY VARCHAR(30) DEFAULT 'Budapest',"
            " BALANCE DOUBLE PRECISION DEFAULT 0, CREATED DATE, ISACTIVE SMALLINT DEFAULT 1,"
            " NOTE BLOB SUB_TYPE 1)"_s);
        db().execute(u"CREATE UNIQUE INDEX PARTNER_CODE ON PARTNER (CODE)"_s);
        db().execute(u"CREATE TABLE LINE (ID INTEGER NOT NULL PRIMARY KEY, PARTNERID INTEGER,"
                     " TEXT VARCHAR(40))"_s);
        db().execute(u"CREATE TABLE TEMPLATE (NAME VARCHAR(20), BODY VARCHAR(100))"_s);
    }

    // Writes by SQL, past any open dataset, which therefore does not know of the row until it
    // reads again. CODE is null unless given; Firebird lets several nulls stand in a unique index,
    // so partners without a code do not collide.
    void addPartner(int id, const QString &name, const QString &city = u"Budapest"_s,
                    const QVariant &code = QVariant())
    {
        db().execute(u"INSERT INTO PARTNER (ID, NAME, CITY, CODE) VALUES (?, ?, ?, ?)"_s,
                     {id, name, city, code});
    }

    // Without an argument each dataset gets a table provider of its own. Tests that pass one in do
    // so to share it between datasets, to set it up first, or to change it between opens.
    std::unique_ptr<DataSet> partners(std::shared_ptr<DataSetProvider> provider = nullptr)
    {
        auto dataSet = std::make_unique<DataSet>();
        dataSet->objectName = u"PartnerT"_s;
        dataSet->setProvider(
            provider ? provider : std::make_shared<TableProvider>(db(), u"PARTNER"_s, u"ID"_s));
        return dataSet;
    }

    // What another workstation reads.
    QVariant readElsewhere(const QString &sql, const QVariantList &params = {})
    {
        // The second connection sees a write only once it is committed, so a value found here
        // proves more than one read through db().
        return openSecondConnection()->scalar(sql, params);
    }

    // Reads the first column over the test's own connection, not through a dataset, and keeps the
    // order the statement gives.
    QList<qint64> ids(const QString &sql)
    {
        QList<qint64> result;
        Cursor cursor = db().openCursor(sql);
        while (cursor.next())
            result.append(cursor.toInt(0));
        return result;
    }
};

// Walks the whole dataset and leaves the cursor at the end. A test that needs a certain row
// afterwards has to move there again.
QList<qint64> idsOf(DataSet &dataSet, const QString &field = u"ID"_s)
{
    QList<qint64> result;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        result.append(dataSet.fieldByName(field).asInteger());
    return result;
}

TEST_F(ProviderTest, OpenDefinesTheMissingFieldsFromTheColumns)
{
    // CITY and ISACTIVE are left out on purpose, so their values below come from the column
    // defaults.
    db().execute(u"INSERT INTO PARTNER (ID, NAME, CODE, BALANCE, CREATED, NOTE)"
                 " VALUES (7, 'Kovács Bt.', 'AB', 12.5, '2024.03.05 10:20:30', 'hosszú')"_s);
    auto dataSet = partners();
    dataSet->open();

    struct Row
    {
        QString name;
        FieldType type;
        int size;
        QVariant value;
    };
    // The fields are expected in the order of the table's columns. Only the string fields have a
    // size; numbers, dates and the memo report 0. The DATE column keeps its time of day here,
    // hence a DateTime field.
    const Row rows[] = {
        {u"ID"_s, FieldType::Integer, 0, 7},
        {u"NAME"_s, FieldType::String, 40, u"Kovács Bt."_s},
        {u"CODE"_s, FieldType::String, 6, u"AB"_s},        // CHAR(6): the engine's padding is cut
        {u"CITY"_s, FieldType::String, 30, u"Budapest"_s}, // column default
        {u"BALANCE"_s, FieldType::Float, 0, 12.5},
        {u"CREATED"_s, FieldType::DateTime, 0, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
        {u"ISACTIVE"_s, FieldType::SmallInt, 0, 1},
        {u"NOTE"_s, FieldType::Memo, 0, u"hosszú"_s},
    };
    // This has to be an ASSERT: the loop uses the field index on rows, and a larger field count
    // would run past the end of the array.
    ASSERT_EQ(dataSet->fieldCount(), int(std::size(rows)));
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name.toStdString());
        const Field &field = dataSet->field(i);
        EXPECT_EQ(field.name(), row.name);
        EXPECT_EQ(field.type(), row.type);
        EXPECT_EQ(field.size(), row.size);
        EXPECT_EQ(field.kind(), FieldKind::Data);
        EXPECT_EQ(field.value(), row.value);
    }
}

TEST_F(ProviderTest, DeclaredFieldsAreKeptAndFilledFromTheirColumns)
{
    addPartner(1, u"Első"_s);
    auto dataSet = partners();
    // Declared as Name, the field still takes the column NAME: names match whatever their case,
    // otherwise a ninth data field would appear.
    dataSet->addField(u"Name"_s, FieldType::String, 40).setDisplayLabel(u"Név"_s);
    dataSet->addField(u"ID"_s, FieldType::LargeInt);
    dataSet->addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    dataSet->open();

    // Eight columns and the one internal field. Name and ID are not defined twice, and the
    // declared fields keep the first places; the fields for the remaining columns come after them.
    EXPECT_EQ(dataSet->fieldCount(), 8 + 1);
    EXPECT_EQ(dataSet->field(0).displayLabel(), u"Név"_s);
    EXPECT_EQ(dataSet->field(0).asString(), u"Első"_s);
    EXPECT_EQ(dataSet->field(1).type(), FieldType::LargeInt);
    EXPECT_EQ(dataSet->field(1).asInteger(), 1);
    // An internal field has no column to be filled from, so it starts as null.
    EXPECT_TRUE(dataSet->field(2).isNull());
}

// The fields the first command defined stay; later commands give their columns in other orders
// or a name twice (the first column of a name is the field's).
TEST_F(ProviderTest, EachFieldTakesItsOwnColumnInWhateverOrderTheColumnsCome)
{
    addPartner(1, u"Első"_s, u"Pécs"_s);
    auto provider = std::make_shared<QueryProvider>(db(), u"SELECT ID, NAME, CITY FROM PARTNER"_s);
    auto dataSet = partners(provider);
    struct Case
    {
        QString command;
        QString name;
    };
    // NAME and CITY are both texts, so a mix-up of columns would raise no type error and shows
    // only in the values. In the last two commands NAME comes twice: the partner's own name wins
    // where it stands first, the constant where that does.
    const Case cases[] = {
        {u"SELECT ID, NAME, CITY FROM PARTNER"_s, u"Első"_s},
        {u"SELECT ID, CITY, NAME FROM PARTNER"_s, u"Első"_s},
        {u"SELECT CITY, NAME, ID FROM PARTNER"_s, u"Első"_s},
        {u"SELECT ID, NAME, CITY, 'más' AS NAME FROM PARTNER"_s, u"Első"_s},
        {u"SELECT ID, 'más' AS NAME, CITY, NAME FROM PARTNER"_s, u"más"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        provider->setCommandText(c.command);
        dataSet->close();
        dataSet->open();
        // The third command starts with CITY, yet the fields keep the order the first open gave
        // them.
        EXPECT_EQ(dataSet->fieldNames(), (QStringList{u"ID"_s, u"NAME"_s, u"CITY"_s}));
        EXPECT_EQ(dataSet->fieldByName(u"ID"_s).asInteger(), 1);
        EXPECT_EQ(dataSet->fieldByName(u"NAME"_s).asString(), c.name);
        EXPECT_EQ(dataSet->fieldByName(u"CITY"_s).asString(), u"Pécs"_s);
    }
}

// Opened again and again on the same statement, a dataset reads its rows into the fields it has
// at that open: fields declared anew with another type, added or removed between the opens.
TEST_F(ProviderTest, EachOpenOfTheSameStatementFillsTheFieldsOfThatOpen)
{
    addPartner(1, u"Első"_s);
    struct Case
    {
        const char *provider;
        std::function<std::shared_ptr<DataSetProvider>()> make;
    };
    // Both providers bring ID, NAME and ISACTIVE, the fields the steps below rely on; the table
    // brings its other columns as well.
    const Case cases[] = {
        {"table", [&] { return std::make_shared<TableProvider>(db(), u"PARTNER"_s, u"ID"_s); }},
        {"query",
         [&] {
             return std::make_shared<QueryProvider>(db(),
                                                    u"SELECT ID, NAME, ISACTIVE FROM PARTNER"_s);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider);
        // The round before renamed the partner, so the name is set back for each provider.
        db().execute(u"UPDATE PARTNER SET NAME = 'Első' WHERE ID = 1"_s);
        auto dataSet = partners(c.make());
        dataSet->open();
        EXPECT_EQ(dataSet->fieldByName(u"ID"_s).value(), QVariant(1));
        const QStringList names = dataSet->fieldNames();

        // Nothing changed but the row.
        dataSet->close();
        db().execute(u"UPDATE PARTNER SET NAME = 'Átnevezett' WHERE ID = 1"_s);
        dataSet->open();
        EXPECT_EQ(dataSet->fieldNames(), names);
        EXPECT_EQ(dataSet->fieldByName(u"NAME"_s).value(), QVariant(u"Átnevezett"_s));

        // ID declared anew as a text, and another field declared as a large number.
        dataSet->close();
        dataSet->removeField(u"ID"_s);
        dataSet->removeField(u"ISACTIVE"_s);
        // After removal and a new declaration these fields need not stand where their columns do.
        // Values have to be placed by name and turned into the type of this open: the number 1
        // arrives as the text 1. A mapping kept from the earlier open would fill the wrong field
        // or type.
        dataSet->addField(u"ID"_s, FieldType::String, 10);
        dataSet->addField(u"ISACTIVE"_s, FieldType::LargeInt);
        dataSet->open();
        EXPECT_EQ(dataSet->fieldByName(u"ID"_s).value(), QVariant(u"1"_s));
        EXPECT_EQ(dataSet->fieldByName(u"ISACTIVE"_s).value(), QVariant(qint64(1)));
        EXPECT_EQ(dataSet->fieldByName(u"NAME"_s).value(), QVariant(u"Átnevezett"_s));

        // A field of the dataset's own between the opens.
        dataSet->close();
        dataSet->addField(u"MARK"_s, FieldType::Boolean, 0, FieldKind::Internal);
        dataSet->open();
        // MARK has no column, so it stays null and must not shift the values of the other fields.
        EXPECT_TRUE(dataSet->fieldByName(u"MARK"_s).value().isNull());
        EXPECT_EQ(dataSet->fieldByName(u"ID"_s).value(), QVariant(u"1"_s));
        EXPECT_EQ(dataSet->fieldByName(u"ISACTIVE"_s).value(), QVariant(qint64(1)));

        // Removed, the fields come back from their columns.
        dataSet->close();
        dataSet->removeField(u"ID"_s);
        dataSet->removeField(u"MARK"_s);
        dataSet->open();
        // With the text field gone, the column defines ID again, as an Integer. MARK is internal,
        // so no column brings it back.
        EXPECT_EQ(dataSet->fieldByName(u"ID"_s).type(), FieldType::Integer);
        EXPECT_EQ(dataSet->fieldByName(u"ID"_s).value(), QVariant(1));
        EXPECT_EQ(dataSet->findField(u"MARK"_s), nullptr);
        EXPECT_EQ(dataSet->fieldByName(u"NAME"_s).value(), QVariant(u"Átnevezett"_s));
    }
}

// Datasets sharing one query read its rows each into fields of its own types.
TEST_F(ProviderTest, DataSetsSharingAQueryFillTheirOwnFieldTypes)
{
    addPartner(1, u"Első"_s);
    addPartner(2, u"Második"_s);
    auto provider =
        std::make_shared<QueryProvider>(db(), u"SELECT ID, NAME FROM PARTNER ORDER BY ID"_s);
    auto asColumns = partners(provider);
    auto asTexts = partners(provider);
    asTexts->addField(u"ID"_s, FieldType::String, 10);
    // The second round opens both datasets on a query that each has already used, so nothing kept
    // from the other's open may show in the types.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        asColumns->open();
        asTexts->open();
        EXPECT_EQ(asColumns->fieldByName(u"ID"_s).value(), QVariant(1));
        EXPECT_EQ(asTexts->fieldByName(u"ID"_s).value(), QVariant(u"1"_s));
        // Both are open at once on the same query: moving one to its last row must not disturb the
        // reading of the other.
        asColumns->last();
        asTexts->last();
        EXPECT_EQ(asColumns->fieldByName(u"ID"_s).value(), QVariant(2));
        EXPECT_EQ(asTexts->fieldByName(u"ID"_s).value(), QVariant(u"2"_s));
        EXPECT_EQ(asTexts->fieldByName(u"NAME"_s).value(), QVariant(u"Második"_s));
        asColumns->close();
        asTexts->close();
    }
}

// Unlike an internal field, a data field has to find its column. The open fails as a whole, and
// the dataset stays closed instead of showing a field without values.
TEST_F(ProviderTest, DeclaredDataFieldWithoutColumnFailsTheOpen)
{
    auto dataSet = partners();
    dataSet->addField(u"NICKNAME"_s, FieldType::String, 20);
    EXPECT_THROW(dataSet->open(), std::exception);
    EXPECT_FALSE(dataSet->isActive());
}

TEST_F(ProviderTest, InsertSendsOnlyAssignedColumnsAndIsSeenElsewhereAtOnce)
{
    auto dataSet = partners();
    dataSet->open();
    dataSet->append();
    dataSet->fieldByName(u"ID"_s).setAsInteger(5);
    dataSet->fieldByName(u"NAME"_s).setAsString(u"Új partner"_s);
    dataSet->post();

    auto elsewhere = openSecondConnection();
    // Only ID and NAME were assigned. A default applies only to a column the INSERT does not name:
    // had CITY been sent as null, it would be null here instead of Budapest. CODE has no default
    // and so is null.
    Cursor cursor = elsewhere->openCursor(
        u"SELECT NAME, CITY, BALANCE, ISACTIVE, CODE FROM PARTNER WHERE ID = 5"_s);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.toString(0), u"Új partner"_s);
    EXPECT_EQ(cursor.toString(1), u"Budapest"_s); // defaults apply to what was not assigned
    EXPECT_EQ(cursor.toDouble(2), 0.0);
    EXPECT_EQ(cursor.toInt(3), 1);
    EXPECT_TRUE(cursor.isNull(4));
    EXPECT_EQ(dataSet->pendingCount(), 0);
}

// Inserts one after another, each with its own set of assigned fields, send exactly those.
TEST_F(ProviderTest, EachInsertSendsItsOwnAssignedColumns)
{
    auto dataSet = partners();
    dataSet->open();
    struct Case
    {
        int id;
        QVariant city; // null: not assigned
    };
    // The set of assigned fields is repeated, changed, repeated and changed back: 1 and 2 have no
    // city, 3 and 4 have one, 5 has none again. An INSERT reused for the wrong set would lose a
    // city or send one that was not assigned.
    const Case cases[] = {
        {1, QVariant()}, {2, QVariant()}, {3, u"Pécs"_s}, {4, u"Győr"_s}, {5, QVariant()},
    };
    for (const Case &c : cases) {
        dataSet->append();
        dataSet->fieldByName(u"ID"_s).setAsInteger(c.id);
        dataSet->fieldByName(u"NAME"_s).setAsString(u"P%1"_s.arg(c.id));
        // The field is left alone rather than set to null, so that it does not count as assigned.
        if (!c.city.isNull())
            dataSet->fieldByName(u"CITY"_s).setValue(c.city);
        dataSet->post();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(readElsewhere(u"SELECT CITY FROM PARTNER WHERE ID = ?"_s, {c.id}),
                  c.city.isNull() ? QVariant(u"Budapest"_s) : c.city);
    }
}

TEST_F(ProviderTest, UpdateSendsOnlyTheChangedColumns)
{
    addPartner(1, u"Régi név"_s, u"Pécs"_s);
    auto dataSet = partners();
    dataSet->open();
    // Another workstation moves the partner after we read it.
    openSecondConnection()->execute(u"UPDATE PARTNER SET CITY = 'Győr' WHERE ID = 1"_s);

    // The dataset still holds Pécs for the city. An UPDATE that sent all columns would put it back
    // over the Győr written meanwhile.
    dataSet->edit();
    dataSet->fieldByName(u"NAME"_s).setAsString(u"Új név"_s);
    dataSet->post();

    EXPECT_EQ(readElsewhere(u"SELECT NAME FROM PARTNER WHERE ID = 1"_s), u"Új név"_s);
    EXPECT_EQ(readElsewhere(u"SELECT CITY FROM PARTNER WHERE ID = 1"_s), u"Győr"_s);
}

TEST_F(ProviderTest, DeleteRemovesTheRowByKey)
{
    for (int id : {1, 2, 3})
        addPartner(id, u"P%1"_s.arg(id));
    auto dataSet = partners();
    dataSet->open();
    // remove() works on the current row, so the cursor is put on the middle one; its neighbours
    // show that only the row with key 2 went.
    ASSERT_TRUE(dataSet->locate(u"ID"_s, 2));
    dataSet->remove();
    EXPECT_EQ(ids(u"SELECT ID FROM PARTNER ORDER BY ID"_s), (QList<qint64>{1, 3}));
}

TEST_F(ProviderTest, ChangingARowAnotherWorkstationDeletedSucceeds)
{
    struct Row
    {
        const char *operation;
        std::function<void(DataSet &)> change;
    };
    const Row rows[] = {
        {"update",
         [](DataSet &ds) {
             ds.edit();
             ds.fieldByName(u"NAME"_s).setAsString(u"x"_s);
             ds.post();
         }},
        {"delete", [](DataSet &ds) { ds.remove(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.operation);
        db().execute(u"DELETE FROM PARTNER"_s);
        addPartner(1, u"Gone"_s);
        auto dataSet = partners();
        dataSet->open();
        // Deleted after the open, so the dataset still shows a row that the table no longer has.
        openSecondConnection()->execute(u"DELETE FROM PARTNER WHERE ID = 1"_s);

        // An UPDATE or DELETE that meets no row counts as done: nothing is thrown and nothing is
        // left in the queue. The update does not bring the row back either, as the count of 0
        // shows.
        EXPECT_NO_THROW(row.change(*dataSet));
        EXPECT_EQ(dataSet->pendingCount(), 0);
        EXPECT_EQ(readElsewhere(u"SELECT COUNT(*) FROM PARTNER"_s).toInt(), 0);
    }
}

TEST_F(ProviderTest, ReadOnlyRowsNeverReachTheDatabase)
{
    db().execute(u"INSERT INTO TEMPLATE (NAME, BODY) VALUES ('Számla', 'régi')"_s);
    addPartner(1, u"A"_s);
    struct Row
    {
        const char *rows;
        std::shared_ptr<DataSetProvider> provider;
        QString check;
    };
    // LIST joins the rows of a table into one text, so comparing it before and after shows a
    // changed, added or missing row in a single value.
    const Row rows[] = {
        {"table without key", std::make_shared<TableProvider>(db(), u"TEMPLATE"_s, QString()),
         u"SELECT LIST(NAME || '=' || BODY) FROM TEMPLATE"_s},
        {"list query", std::make_shared<QueryProvider>(db(), u"SELECT * FROM PARTNER"_s),
         u"SELECT LIST(ID || '=' || NAME) FROM PARTNER"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.rows);
        const QVariant before = db().scalar(row.check);
        EXPECT_TRUE(row.provider->isReadOnly());
        DataSet dataSet;
        dataSet.setProvider(row.provider);
        dataSet.open();

        // Edits stay in the dataset, as a list's marks do.
        dataSet.edit();
        // The two datasets have different columns, so fields are addressed by position: field 1 is
        // BODY in one and NAME in the other.
        dataSet.field(1).setAsString(u"új"_s);
        dataSet.post();
        dataSet.append();
        dataSet.field(0).setAsString(u"9"_s);
        dataSet.post();
        dataSet.first();
        dataSet.remove();
        dataSet.applyUpdates();
        // One row read, one appended and one removed leave one. The table still gives the text it
        // gave before, although applyUpdates() ran without an error.
        EXPECT_EQ(dataSet.recordCount(), 1);
        EXPECT_EQ(readElsewhere(row.check), before);

        // Asked directly, the provider refuses.
        PendingChange change;
        change.kind = PendingChange::Kind::Delete;
        // The change is built by hand, past the dataset's own queue, with one old value for each
        // field.
        change.oldValues.resize(size_t(dataSet.fieldCount()));
        EXPECT_THROW(row.provider->apply(dataSet, change), std::exception);
    }
}

TEST_F(ProviderTest, FailedWriteThrowsWithTheEngineCodeAndStaysPending)
{
    addPartner(1, u"Első"_s, u"Budapest"_s, u"AAA"_s);
    struct Row
    {
        const char *problem;
        QString code;
        QVariant name;
        int gdsCode;
    };
    // Each row breaks one rule only: the first has a name but the code of partner 1, the second a
    // free code but no name.
    const Row rows[] = {
        {"duplicate in a unique index", u"AAA"_s, u"Második"_s, DuplicateInUniqueIndex},
        {"null in a NOT NULL column", u"BBB"_s, QVariant(), NullInNotNullColumn},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.problem);
        auto dataSet = partners();
        dataSet->open();
        dataSet->append();
        dataSet->fieldByName(u"ID"_s).setAsInteger(2);
        dataSet->fieldByName(u"CODE"_s).setAsString(row.code);
        dataSet->fieldByName(u"NAME"_s).setValue(row.name);
        // A try block instead of EXPECT_THROW, because the code carried by the error is checked
        // too; ADD_FAILURE reports a post that wrongly succeeds.
        try {
            dataSet->post();
            ADD_FAILURE() << "the post went through";
        } catch (const DbError &error) {
            EXPECT_EQ(error.gdsCode(), row.gdsCode);
        }
        // The refused row stays in the dataset, which counts 2 rows while the table has 1.
        // applyUpdates() tries it again, fails again and leaves one waiting change, not two.
        EXPECT_EQ(dataSet->pendingCount(), 1);
        EXPECT_EQ(dataSet->recordCount(), 2);
        EXPECT_EQ(readElsewhere(u"SELECT COUNT(*) FROM PARTNER"_s).toInt(), 1);
        EXPECT_THROW(dataSet->applyUpdates(), DbError);
        EXPECT_EQ(dataSet->pendingCount(), 1);
    }
}

TEST_F(ProviderTest, PendingInsertGoesOutOnceTheConflictIsGone)
{
    addPartner(1, u"Első"_s, u"Budapest"_s, u"AAA"_s);
    auto dataSet = partners();
    dataSet->open();
    dataSet->append();
    dataSet->fieldByName(u"ID"_s).setAsInteger(2);
    dataSet->fieldByName(u"NAME"_s).setAsString(u"Második"_s);
    dataSet->fieldByName(u"CODE"_s).setAsString(u"AAA"_s);
    // The code AAA still belongs to partner 1, so the row is refused but kept waiting.
    EXPECT_THROW(dataSet->post(), DbError);

    // Another workstation gives the code up; the next apply sends the waiting row.
    openSecondConnection()->execute(u"UPDATE PARTNER SET CODE = 'ZZZ' WHERE ID = 1"_s);
    dataSet->applyUpdates();
    EXPECT_EQ(dataSet->pendingCount(), 0);
    EXPECT_EQ(readElsewhere(u"SELECT NAME FROM PARTNER WHERE CODE = 'AAA'"_s), u"Második"_s);
}

// The user corrects the value the table refused and posts again: the correction goes out with
// the waiting change instead of queueing behind it.
TEST_F(ProviderTest, ACorrectedRowReachesTheTableOnce)
{
    struct Row
    {
        const char *change;
        bool rowExists;
        std::function<void(DataSet &)> start;
    };
    // Each start leaves the dataset in the middle of a change to partner 2, as a new row or as an
    // existing one, so the code set afterwards belongs to that change.
    const Row rows[] = {
        {"insert", false,
         [](DataSet &ds) {
             ds.append();
             ds.fieldByName(u"ID"_s).setAsInteger(2);
             ds.fieldByName(u"NAME"_s).setAsString(u"Második"_s);
         }},
        {"update", true,
         [](DataSet &ds) {
             ASSERT_TRUE(ds.locate(u"ID"_s, 2));
             ds.edit();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        // Both cases begin with partner 1 holding AAA. The update case also needs a stored partner
        // 2, whose code BBB is free of conflict.
        db().execute(u"DELETE FROM PARTNER"_s);
        addPartner(1, u"Első"_s, u"Budapest"_s, u"AAA"_s);
        if (row.rowExists)
            addPartner(2, u"Második"_s, u"Budapest"_s, u"BBB"_s);
        auto dataSet = partners();
        dataSet->open();
        row.start(*dataSet);
        dataSet->fieldByName(u"CODE"_s).setAsString(u"AAA"_s);
        try {
            dataSet->post();
            ADD_FAILURE() << "the duplicate code went through";
        } catch (const DbError &error) {
            EXPECT_EQ(error.gdsCode(), DuplicateInUniqueIndex);
        }
        EXPECT_EQ(dataSet->pendingCount(), 1);

        // The refused row is still the current one. If the correction were queued as a second
        // change, the first would go out before it, still with the code AAA, and this post would
        // fail too.
        dataSet->edit();
        dataSet->fieldByName(u"CODE"_s).setAsString(u"CCC"_s);
        EXPECT_NO_THROW(dataSet->post());
        EXPECT_EQ(dataSet->pendingCount(), 0);
        // Two partners in both cases: the insert adds its row once, the update adds none.
        EXPECT_EQ(readElsewhere(u"SELECT COUNT(*) FROM PARTNER"_s).toInt(), 2);
        // LIST would join several matches, so this exact text proves that a single row, partner 2,
        // has the new code.
        EXPECT_EQ(readElsewhere(u"SELECT LIST(ID || ' ' || NAME) FROM PARTNER"
                                " WHERE CODE = 'CCC'"_s),
                  u"2 Második"_s);
    }
}

TEST_F(ProviderTest, TextRoundTripsUnchanged)
{
    const QString texts[] = {
        u"O'Brien"_s,         u"say \"hi\""_s, u"őűŐŰ€"_s, u"'; DELETE FROM PARTNER; --"_s,
        u"  spaces kept  "_s, // VARCHAR keeps the blanks
        u"?, :name"_s,        // placeholders inside a value are just text
    };
    auto dataSet = partners();
    dataSet->open();
    int id = 0;
    for (const QString &text : texts) {
        dataSet->append();
        dataSet->fieldByName(u"ID"_s).setAsInteger(++id);
        dataSet->fieldByName(u"NAME"_s).setAsString(text);
        // The same text goes into a VARCHAR and into a text blob, since the two are stored in
        // different ways.
        dataSet->fieldByName(u"NOTE"_s).setAsString(text);
        dataSet->post();
    }

    // A second dataset reads the rows from the database; the first would show the values it holds
    // in memory.
    auto reread = partners();
    reread->open();
    id = 0;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ++id;
        EXPECT_EQ(readElsewhere(u"SELECT NAME FROM PARTNER WHERE ID = ?"_s, {id}), text);
        ASSERT_TRUE(reread->locate(u"ID"_s, id));
        EXPECT_EQ(reread->fieldByName(u"NAME"_s).asString(), text);
        EXPECT_EQ(reread->fieldByName(u"NOTE"_s).asString(), text);
    }
}

TEST_F(ProviderTest, DetailFollowsItsMaster)
{
    for (int id : {1, 2, 3})
        addPartner(id, u"P%1"_s.arg(id));
    // Pairs of line ID and partner ID. Partner 2 has no line, so an empty detail between two
    // filled ones is covered.
    const int lines[][2] = {{10, 1}, {11, 3}, {12, 1}, {13, 3}, {14, 3}};
    for (const auto &line : lines)
        db().execute(u"INSERT INTO LINE (ID, PARTNERID) VALUES (?, ?)"_s, {line[0], line[1]});
    const QList<qint64> expected[] = {{10, 12}, {}, {11, 13, 14}};

    // The detail can get its rows in two ways: all lines are read and a range shows those of the
    // master, or only the lines of the current master are fetched. Both have to give the same
    // results.
    for (bool fetchByMaster : {false, true}) {
        SCOPED_TRACE(fetchByMaster ? "fetched by master" : "range over all rows");
        db().execute(u"DELETE FROM LINE WHERE ID > 14"_s);
        auto master = partners();
        auto provider = std::make_shared<TableProvider>(db(), u"LINE"_s, u"ID"_s);
        // Without an ORDER BY the database promises no order, and the expected lists depend on
        // one.
        provider->setOrderBy(u"ID"_s);
        if (fetchByMaster)
            provider->setFetchByMaster(u"PARTNERID"_s);
        DataSet detail;
        detail.setProvider(provider);
        // Links the master's ID to the detail's PARTNERID. The detail refers to the master by a
        // plain pointer; declared later, it is destroyed first.
        detail.setMasterSource(master.get(), u"ID"_s, u"PARTNERID"_s);
        master->open();
        detail.open();

        // The master stands on partner 1 after its open, and each next() moves the detail along
        // without a call on the detail itself.
        for (const QList<qint64> &ids : expected) {
            EXPECT_EQ(detail.recordCount(), ids.size());
            EXPECT_EQ(idsOf(detail), ids);
            master->next();
        }
        // A new line takes the master's id.
        ASSERT_TRUE(master->locate(u"ID"_s, 2));
        // PARTNERID is never assigned here; the link fills in 2, the ID of the master's current
        // row.
        detail.append();
        detail.fieldByName(u"ID"_s).setAsInteger(20);
        detail.post();
        EXPECT_EQ(readElsewhere(u"SELECT PARTNERID FROM LINE WHERE ID = 20"_s).toInt(), 2);
    }
}

// While the master holds its details, they stay on the rows they showed however the master
// moves; the last release makes them follow the master's current row, read anew (rows written
// to the table meanwhile included).
TEST_F(ProviderTest, HeldDetailsFollowTheirMasterOnlyWhenReleased)
{
    for (int id : {1, 2, 3})
        addPartner(id, u"P%1"_s.arg(id));
    for (const auto &line : {std::pair{10, 1}, std::pair{11, 3}, std::pair{12, 1}})
        db().execute(u"INSERT INTO LINE (ID, PARTNERID) VALUES (?, ?)"_s,
                     {line.first, line.second});
    auto master = partners();
    auto provider = std::make_shared<TableProvider>(db(), u"LINE"_s, u"ID"_s);
    provider->setOrderBy(u"ID"_s);
    provider->setFetchByMaster(u"PARTNERID"_s);
    DataSet detail;
    detail.setProvider(provider);
    detail.setMasterSource(master.get(), u"ID"_s, u"PARTNERID"_s);
    master->open();
    detail.open();
    ASSERT_EQ(idsOf(detail), (QList<qint64>{10, 12}));

    {
        // A hold lasts as long as its object. Holds nest: the master moves to partner 3 under the
        // inner one, yet the detail goes on showing partner 1 until the outer one ends too.
        DataSet::DetailsHeld outer(*master);
        {
            DataSet::DetailsHeld inner(*master);
            master->last();
            EXPECT_EQ(idsOf(detail), (QList<qint64>{10, 12}));
        }
        // An inner release leaves them held.
        EXPECT_EQ(idsOf(detail), (QList<qint64>{10, 12}));
        db().execute(u"INSERT INTO LINE (ID, PARTNERID) VALUES (13, 3)"_s);
    }
    EXPECT_EQ(idsOf(detail), (QList<qint64>{11, 13}));

    // A hold in which the master did not move reads nothing again.
    db().execute(u"INSERT INTO LINE (ID, PARTNERID) VALUES (14, 3)"_s);
    {
        DataSet::DetailsHeld still(*master);
    }
    EXPECT_EQ(idsOf(detail), (QList<qint64>{11, 13}));
    // Back on the first master row after the hold, although it was the row before it: read anew.
    {
        DataSet::DetailsHeld walk(*master);
        master->first();
        master->last();
    }
    EXPECT_EQ(idsOf(detail), (QList<qint64>{11, 13, 14}));
}

TEST_F(ProviderTest, DataSetsSharingAProviderKeepTheirOwnRows)
{
    addPartner(1, u"Első"_s);
    auto provider = std::make_shared<TableProvider>(db(), u"PARTNER"_s, u"ID"_s);
    auto first = partners(provider);
    auto second = partners(provider);
    first->open();
    second->open();

    first->append();
    first->fieldByName(u"ID"_s).setAsInteger(2);
    first->fieldByName(u"NAME"_s).setAsString(u"Második"_s);
    first->post();
    second->edit();
    second->fieldByName(u"NAME"_s).setAsString(u"Átnevezett"_s);
    second->post();

    // Each dataset holds its own copy of the rows: the partner added through the first is missing
    // from the second until refresh(), and the first still shows the old name.
    EXPECT_EQ(idsOf(*first), (QList<qint64>{1, 2}));
    EXPECT_EQ(idsOf(*second), (QList<qint64>{1}));
    // The walk in idsOf() left the cursor at the end, so it goes back to partner 1 before the name
    // is checked.
    first->first();
    EXPECT_EQ(first->fieldByName(u"NAME"_s).asString(), u"Első"_s);
    second->refresh();
    EXPECT_EQ(idsOf(*second), (QList<qint64>{1, 2}));
    EXPECT_EQ(readElsewhere(u"SELECT NAME FROM PARTNER WHERE ID = 1"_s), u"Átnevezett"_s);
}

TEST_F(ProviderTest, QueryBindsNamedParametersAndTakesNewCommandText)
{
    addPartner(1, u"A"_s, u"Budapest"_s);
    addPartner(2, u"B"_s, u"Pécs"_s);
    addPartner(3, u"C"_s, u"Budapest"_s);
    db().execute(u"UPDATE PARTNER SET ISACTIVE = 0 WHERE ID = 3"_s);
    auto provider = std::make_shared<QueryProvider>(
        db(), u"SELECT ID, NAME FROM PARTNER WHERE CITY = :City AND ISACTIVE = :Active"
              " ORDER BY ID"_s);
    EXPECT_TRUE(provider->isReadOnly());
    auto dataSet = partners(provider);

    struct Row
    {
        QString city;
        int active;
        QList<qint64> ids;
    };
    // Partner 3 is in Budapest but not active, so the two Budapest cases differ by the second
    // parameter alone. Győr matches nobody: the open succeeds with no rows.
    const Row rows[] = {
        {u"Budapest"_s, 1, {1}},
        {u"Budapest"_s, 0, {3}},
        {u"Pécs"_s, 1, {2}},
        {u"Győr"_s, 1, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.city.toStdString());
        provider->setParam(u"City"_s, row.city);
        provider->setParam(u"Active"_s, row.active);
        // New parameter values take effect when the query runs again, which is at the next open.
        dataSet->close();
        dataSet->open();
        EXPECT_EQ(idsOf(*dataSet), row.ids);
    }

    provider->setCommandText(u"SELECT ID, NAME, CITY AS TOWN FROM PARTNER WHERE ID >= :MinId"
                             " ORDER BY ID"_s);
    // City and Active belonged to the earlier command; with them gone and MinId not yet set, the
    // open has to fail. The dataset can be opened again as soon as the value is there.
    provider->clearParams();
    dataSet->close();
    EXPECT_ANY_THROW(dataSet->open()); // MinId has no value
    provider->setParam(u"MinId"_s, 2);
    dataSet->open();
    // The first row with an ID of at least 2 is partner 2, in Pécs; TOWN is a field the new
    // command brought along.
    EXPECT_EQ(dataSet->fieldByName(u"TOWN"_s).asString(), u"Pécs"_s);
    EXPECT_EQ(idsOf(*dataSet), (QList<qint64>{2, 3}));

    // Columns of the earlier command go with it.
    provider->setCommandText(u"SELECT ID FROM PARTNER ORDER BY ID"_s);
    dataSet->close();
    dataSet->open();
    EXPECT_EQ(dataSet->fieldNames(), QStringList{u"ID"_s});
}

TEST_F(ProviderTest, QueryWithUpdateTableWritesOnlyThatTablesColumns)
{
    addPartner(1, u"A"_s);
    auto provider = std::make_shared<QueryProvider>(
        db(), u"SELECT P.ID, P.NAME AS PARTNERNAME,"
              " (SELECT COUNT(*) FROM LINE L WHERE L.PARTNERID = P.ID) AS LINECOUNT"
              " FROM PARTNER P ORDER BY P.ID"_s);
    // The update table and its key make the query writable. A change then has to go to the table's
    // column behind a field: PARTNERNAME is only an alias, and the UPDATE must name NAME.
    provider->setUpdateTable(u"PARTNER"_s, u"ID"_s);
    EXPECT_FALSE(provider->isReadOnly());
    auto dataSet = partners(provider);
    dataSet->open();

    dataSet->edit();
    dataSet->fieldByName(u"PARTNERNAME"_s).setAsString(u"Átírt"_s);
    // LINECOUNT is the result of a subquery and has no column in PARTNER. Changing it in the
    // dataset is allowed, and the post still succeeds because the field is left out.
    dataSet->fieldByName(u"LINECOUNT"_s).setAsInteger(5); // computed: never sent
    dataSet->post();
    EXPECT_EQ(readElsewhere(u"SELECT NAME FROM PARTNER WHERE ID = 1"_s), u"Átírt"_s);
}

TEST_F(ProviderTest, PostsInsideARolledBackScopeNeverReachTheDatabase)
{
    auto dataSet = partners();
    dataSet->open();
    const auto post = [&](int id) {
        dataSet->append();
        dataSet->fieldByName(u"ID"_s).setAsInteger(id);
        dataSet->fieldByName(u"NAME"_s).setAsString(u"P%1"_s.arg(id));
        dataSet->post();
    };
    post(1); // the INSERT is prepared before the scope and reused inside it
    {
        // No commit follows, so the end of the block rolls back both posts. A statement prepared
        // earlier has to run in the transaction of the scope, otherwise 2 and 3 would be stored
        // for good.
        TransactionScope scope(db());
        post(2);
        post(3);
        // The second connection sees the partner posted before the scope but neither of the two
        // inside it.
        EXPECT_EQ(readElsewhere(u"SELECT COUNT(*) FROM PARTNER"_s).toInt(), 1);
    }
    EXPECT_EQ(ids(u"SELECT ID FROM PARTNER"_s), (QList<qint64>{1}));
}

TEST_F(ProviderTest, PostsOfOneShapeShareOnePreparedStatement)
{
    auto dataSet = partners();
    dataSet->open();
    // The first four posts assign ID and NAME, the fifth CITY as well. Posts that assign the same
    // fields can use one prepared INSERT, so five posts need two statements.
    for (int id = 1; id <= 5; ++id) {
        dataSet->append();
        dataSet->fieldByName(u"ID"_s).setAsInteger(id);
        dataSet->fieldByName(u"NAME"_s).setAsString(u"P%1"_s.arg(id));
        if (id == 5)
            dataSet->fieldByName(u"CITY"_s).setAsString(u"Szeged"_s); // another shape
        dataSet->post();
    }
    // MON$STATEMENTS is Firebird's own list of statements; the condition keeps those of this
    // connection. The counting query begins with SELECT, so it does not count itself.
    const QVariant prepared = db().scalar(
        u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"
        " AND MON$SQL_TEXT STARTING WITH 'INSERT INTO PARTNER'"_s);
    EXPECT_EQ(prepared.toInt(), 2);
    EXPECT_EQ(ids(u"SELECT ID FROM PARTNER ORDER BY ID"_s), (QList<qint64>{1, 2, 3, 4, 5}));
}

TEST_F(ProviderTest, AfterALostConnectionTheDataSetWorksOnceReconnected)
{
    addPartner(1, u"A"_s);
    addPartner(2, u"B"_s);
    auto dataSet = partners();
    dataSet->open();
    const QVariant attachment = db().scalar(u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s);
    // Deleting its row from MON$ATTACHMENTS makes Firebird end that connection, so db() loses it
    // without having been closed.
    openSecondConnection()->execute(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"_s,
                                    {attachment});
    dataSet->close();
    EXPECT_THROW(dataSet->open(), DbError);

    // Copied before the close, to open the same database again with them.
    const ConnectionParams params = db().params();
    db().close();
    db().open(params);
    // The same dataset and provider are used on. Whatever was prepared on the lost connection is
    // of no use now, so both the open and the later post have to prepare their statements anew.
    dataSet->close();
    dataSet->open();
    EXPECT_EQ(idsOf(*dataSet), (QList<qint64>{1, 2}));
    dataSet->edit();
    dataSet->fieldByName(u"NAME"_s).setAsString(u"Újra"_s);
    dataSet->post();
    // The walk above left the cursor at the end, so the edit changed the row there. Its ID is
    // taken from the dataset instead of being written as a fixed number.
    EXPECT_EQ(readElsewhere(u"SELECT NAME FROM PARTNER WHERE ID = ?"_s,
                            {dataSet->fieldByName(u"ID"_s).asInteger()}),
              u"Újra"_s);
}

} // namespace
