// A query's dataset reads its first rows at Open and the others as they are needed.

#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// At 100 rows a read this makes two full reads and a last one of 50, so the fetched count goes
// 100, 200, 250.
constexpr int RowCount = 250;
constexpr int FirstRows = 100; // what Open reads of a query

class FetchTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so without this
        // check the statements below would run on a database that was not set up.
        if (HasFatalFailure())
            return;
        db().execute(u"CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20),"
                     " QTY INTEGER)"_s);
        TransactionScope scope(db());
        // QTY runs 1 to 6 and then 0, so ID 7 has QTY 0 and ID 244 has QTY 6. The zero padding
        // makes NAME sort like ID: N002 comes before N010.
        for (int id = 1; id <= RowCount; ++id)
            db().execute(u"INSERT INTO ITEM (ID, NAME, QTY) VALUES (?, ?, ?)"_s,
                         {id, u"N"_s + QString::number(id).rightJustified(3, u'0'), id % 7});
        scope.commit();
    }

    // Returns a closed dataset, so a test can still set an index, a filter or fields before it
    // opens it. No update table is set, which makes it a list that does not write its changes
    // back.
    std::unique_ptr<DataSet> items(const QString &sql = u"SELECT * FROM ITEM ORDER BY ID"_s)
    {
        auto dataSet = std::make_unique<DataSet>();
        dataSet->objectName = u"ItemQ"_s;
        dataSet->setProvider(std::make_shared<QueryProvider>(db(), sql));
        return dataSet;
    }

    // The same, able to read its rows backwards: by ID, or by QTY (ties in any order).
    std::unique_ptr<DataSet> itemsFromEnd(const QString &order = u"ID"_s)
    {
        auto dataSet = items(u"SELECT * FROM ITEM ORDER BY "_s + order);
        // The cast holds because items() installs a QueryProvider. The reversed text must order
        // the same rows the opposite way, or the rows read from the end would not join up with the
        // others.
        static_cast<QueryProvider *>(dataSet->provider())
            ->setReversedCommandText(u"SELECT * FROM ITEM ORDER BY "_s + order + u" DESC"_s);
        return dataSet;
    }

    // Opens the same Connection object again, so providers that refer to it go on working, while
    // any cursor of the old attachment is lost. The parameters are copied first because they are
    // needed after the close.
    void reconnect()
    {
        const ConnectionParams params = db().params();
        db().close();
        db().open(params);
    }
};

// Walks the cursor from the first row to the end, which makes the dataset read whatever still
// waits and leaves it at eof. A test that needs its current row afterwards must check it before
// this call.
QList<qint64> fetchedIds(DataSet &dataSet)
{
    QList<qint64> result;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        result.append(dataSet.fieldByName(u"ID"_s).asInteger());
    return result;
}

// Both ends are included: range(1, 3) gives 1, 2, 3, and a start above the end gives an empty
// list.
QList<qint64> range(int from, int to)
{
    QList<qint64> result;
    for (int id = from; id <= to; ++id)
        result.append(id);
    return result;
}

int fetchedId(const DataSet &dataSet)
{
    return int(dataSet.fieldByName(u"ID"_s).asInteger());
}

} // namespace

TEST_F(FetchTest, OpenReadsTheFirstRowsAndNextReadsOnPastThem)
{
    auto dataSet = items();
    dataSet->open();
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows);
    EXPECT_TRUE(dataSet->canFetchMore());

    // From row 1, a move by 99 ends on row 100, the last one in memory. The step after it is the
    // one that has to read.
    dataSet->moveBy(FirstRows - 1);
    EXPECT_EQ(fetchedId(*dataSet), FirstRows);
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows); // on the last row read: nothing more
    dataSet->next();
    EXPECT_EQ(fetchedId(*dataSet), FirstRows + 1);
    EXPECT_FALSE(dataSet->eof());
    EXPECT_EQ(dataSet->fetchedRecordCount(), 2 * FirstRows);

    // The walk starts over at the first row, so it covers the rows read earlier as well as the 50
    // still waiting.
    EXPECT_EQ(fetchedIds(*dataSet), range(1, RowCount));
    EXPECT_TRUE(dataSet->eof());
    EXPECT_FALSE(dataSet->canFetchMore());
    EXPECT_EQ(dataSet->recordCount(), RowCount);
}

// Each case works on a fresh dataset with 100 rows read and must leave nothing waiting. The
// expected ID also shows whether the cursor moved: a count or a failed search has to leave it on
// row 1.
TEST_F(FetchTest, WhatNeedsEveryRowReadsThemAll)
{
    struct Case
    {
        const char *what;
        std::function<void(DataSet &)> run;
        int expectedId; // the current row afterwards
    };
    const Case cases[] = {
        {"Last", [](DataSet &d) { d.last(); }, RowCount},
        {"RecordCount", [](DataSet &d) { EXPECT_EQ(d.recordCount(), RowCount); }, 1},
        {"Locate past the rows read",
         [](DataSet &d) { EXPECT_TRUE(d.locate(u"NAME"_s, u"N240"_s)); }, 240},
        {"Locate not found", [](DataSet &d) { EXPECT_FALSE(d.locate(u"ID"_s, 999)); }, 1},
        {"MoveBy past the end",
         [](DataSet &d) { EXPECT_EQ(d.moveBy(1000), RowCount - 1); }, RowCount},
        {"Descending index",
         [](DataSet &d) {
             // The first row in descending order is ID 250, which is not among the 100 rows read
             // at Open, so sorting those alone would give 100.
             d.addIndex(u"DESC_IDX"_s, u"ID"_s, IndexOption::Descending);
             d.setIndexName(u"DESC_IDX"_s);
             d.first();
         },
         RowCount},
        {"Filter",
         [](DataSet &d) {
             // The current row, ID 1, does not pass the filter, so the cursor has to move to the
             // first row that does, 241. None of the ten matches is in the first read.
             d.setFilter(u"ID>240"_s);
             d.setFiltered(true);
             EXPECT_EQ(d.recordCount(), 10);
         },
         241},
        {"Append goes after the last row",
         [](DataSet &d) {
             // The new record counts as row 251, which is known only once all 250 are read. It is
             // cancelled so that the final check finds a stored row as the current one.
             d.append();
             EXPECT_EQ(d.recNo(), RowCount + 1);
             d.cancel();
             d.last();
         },
         RowCount},
        {"Read whole", [](DataSet &d) { d.setReadWhole(true); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto dataSet = items();
        dataSet->open();
        ASSERT_EQ(dataSet->fetchedRecordCount(), FirstRows);
        c.run(*dataSet);
        EXPECT_FALSE(dataSet->canFetchMore());
        EXPECT_EQ(fetchedId(*dataSet), c.expectedId);
    }
}

// Row 130 lies in the second read, and so does row 150 after the move by 20, so the last 50 rows
// still wait. The fetched count is checked as at least 130, which leaves open how far past its
// target a move reads.
TEST_F(FetchTest, RecNoAndMoveByReadAsFarAsTheyGo)
{
    auto dataSet = items();
    dataSet->open();
    dataSet->setRecNo(130);
    EXPECT_EQ(fetchedId(*dataSet), 130);
    EXPECT_GE(dataSet->fetchedRecordCount(), 130);
    EXPECT_TRUE(dataSet->canFetchMore());
    EXPECT_EQ(dataSet->moveBy(20), 20);
    EXPECT_EQ(fetchedId(*dataSet), 150);
    EXPECT_TRUE(dataSet->canFetchMore());
    dataSet->prior();
    EXPECT_EQ(fetchedId(*dataSet), 149);
}

// A local order or filter is right only over the whole set, so Open cannot stop after 100 rows
// when one is already active. The same holds when the dataset is told to read whole.
TEST_F(FetchTest, AnOrderOrFilterSetBeforeOpenReadsEveryRow)
{
    auto sorted = items();
    sorted->addIndex(u"QTY_IDX"_s, u"QTY;ID"_s);
    sorted->setIndexName(u"QTY_IDX"_s);
    sorted->open();
    EXPECT_EQ(sorted->fetchedRecordCount(), RowCount);
    EXPECT_EQ(fetchedId(*sorted), 7); // QTY 0 first: 7, 14, ...
    sorted->last();
    EXPECT_EQ(fetchedId(*sorted), 244); // the highest ID with QTY 6

    auto filtered = items();
    filtered->setFilter(u"QTY=0"_s);
    filtered->setFiltered(true);
    filtered->open();
    // The fetched count covers the rows that pass the filter: 250 / 7 is 35 in whole numbers, the
    // IDs 7, 14 and so on up to 245.
    EXPECT_EQ(filtered->fetchedRecordCount(), RowCount / 7);
    EXPECT_FALSE(filtered->canFetchMore());

    auto whole = items();
    whole->setReadWhole(true);
    whole->open();
    EXPECT_EQ(whole->fetchedRecordCount(), RowCount);
}

TEST_F(FetchTest, ListRowsEditedBeforeTheRestIsReadKeepTheirPlaceAndMarks)
{
    auto dataSet = items();
    // This field is not a column of the query; its value lives in the dataset alone, so it would
    // be lost if reading on replaced the rows already held.
    dataSet->addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    dataSet->open();
    dataSet->setRecNo(5);
    dataSet->edit();
    dataSet->fieldByName(u"SELECTED"_s).setAsBoolean(true);
    dataSet->post();
    dataSet->setRecNo(10);
    dataSet->remove();
    dataSet->setRecNo(20); // ID 21
    // The new row goes in before the current one, ID 21. Its position has to hold when the later
    // rows are added below.
    dataSet->insert();
    dataSet->fieldByName(u"ID"_s).setAsInteger(1000);
    dataSet->post();
    EXPECT_TRUE(dataSet->canFetchMore());
    EXPECT_EQ(dataSet->pendingCount(), 0); // a list never writes back

    QList<qint64> expected = range(1, RowCount);
    expected.removeOne(10);
    // With 10 removed, position 19 counted from 0 holds ID 21, so 1000 goes between 20 and 21.
    expected.insert(19, 1000);
    EXPECT_EQ(fetchedIds(*dataSet), expected);
    ASSERT_TRUE(dataSet->locate(u"ID"_s, 5));
    EXPECT_TRUE(dataSet->fieldByName(u"SELECTED"_s).asBoolean());
    // The edit, the removal and the insertion stayed in the dataset, so the table still has its
    // 250 rows.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), RowCount);
}

// Rows it writes back could come round again in the rows still to read (the engine reads the
// newest committed version of each row as it goes), so a query that writes reads every row.
TEST_F(FetchTest, AQueryWritingBackReadsEveryRowAndAppliesItsChanges)
{
    auto dataSet = items();
    // Naming the table and its key is what makes the query write back; it has to happen before the
    // open, which decides how much to read.
    static_cast<QueryProvider *>(dataSet->provider())->setUpdateTable(u"ITEM"_s, u"ID"_s);
    dataSet->open();
    EXPECT_EQ(dataSet->fetchedRecordCount(), RowCount);
    dataSet->setRecNo(5);
    dataSet->edit();
    dataSet->fieldByName(u"NAME"_s).setAsString(u"Changed"_s);
    dataSet->post();
    dataSet->append();
    dataSet->fieldByName(u"ID"_s).setAsInteger(1000);
    dataSet->post();
    // Read through the connection straight after the posts, which shows that each post wrote its
    // change without a further call.
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM ITEM WHERE ID = 5"_s), u"Changed"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), RowCount + 1);
    QList<qint64> expected = range(1, RowCount);
    expected.append(1000);
    EXPECT_EQ(fetchedIds(*dataSet), expected);
}

// While 150 rows still wait, the connection commits a scope, creates and alters a table and runs
// other queries. None of this may close the cursor or cut its rows short, which the walk at the
// end checks. The update touches QTY in a row already read, so the expected IDs stay 1 to 250.
TEST_F(FetchTest, WritesAndScopesOnTheConnectionLeaveTheOpenCursorReading)
{
    auto dataSet = items();
    dataSet->open();
    {
        TransactionScope scope(db());
        db().execute(u"UPDATE ITEM SET QTY = 99 WHERE ID = 1"_s);
        scope.commit();
    }
    db().execute(u"CREATE TABLE OTHER (X INTEGER)"_s);
    db().execute(u"INSERT INTO OTHER (X) VALUES (1)"_s);
    // Read in the transaction the open cursor keeps, then changed: the change is not refused.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM OTHER"_s).toInt(), 1);
    db().execute(u"ALTER TABLE OTHER ADD Y INTEGER"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(Y) FROM OTHER"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ITEM WHERE ID > 200"_s).toInt(), 50);
    EXPECT_EQ(fetchedIds(*dataSet), range(1, RowCount));
}

// The commit ends the transaction in which the query ran. Reading all rows at the open means that
// no cursor has to outlive it, and the walk after the commit needs nothing more from the database.
// What counts is that the open happens inside the scope, not where the dataset was made.
TEST_F(FetchTest, InsideATransactionScopeEveryRowIsRead)
{
    auto dataSet = items();
    TransactionScope scope(db());
    dataSet->open();
    EXPECT_EQ(dataSet->fetchedRecordCount(), RowCount);
    scope.commit();
    EXPECT_EQ(fetchedIds(*dataSet), range(1, RowCount));
}

TEST_F(FetchTest, RefreshFindsTheCurrentRowBeyondTheFirstRows)
{
    auto dataSet = items();
    dataSet->open();
    dataSet->setRecNo(180);
    db().execute(u"DELETE FROM ITEM WHERE ID < 11"_s);
    dataSet->refresh();
    EXPECT_EQ(fetchedId(*dataSet), 180);
    // Ten rows before it are gone, so ID 180 is now row 170. Had the refresh kept the position
    // instead of the row, the cursor would be on ID 190. Both lie beyond the first 100 rows, so
    // the refresh has to read further to find it.
    EXPECT_EQ(dataSet->recNo(), 170);
    EXPECT_EQ(fetchedIds(*dataSet), range(11, RowCount));
}

TEST_F(FetchTest, ALostConnectionFailsTheFetchAndAfterReconnectingTheDataSetReadsAgain)
{
    auto dataSet = items();
    dataSet->open();
    // Asked on the test's own connection, so this is the number of the attachment that the
    // dataset's cursor belongs to. Deleting its row from MON$ATTACHMENTS makes Firebird end that
    // attachment, and it takes a second connection to do this from outside.
    const QVariant attachment = db().scalar(u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s);
    openSecondConnection()->execute(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"_s,
                                    {attachment});
    // Row 100 is in memory, so this move works without the server. The next step is the first to
    // need it.
    dataSet->setRecNo(FirstRows);
    EXPECT_THROW(dataSet->next(), DbError);
    EXPECT_EQ(fetchedId(*dataSet), FirstRows); // the rows read stay usable
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows);

    reconnect();
    // The cursor went with the old attachment: the rows are not taken as complete.
    EXPECT_THROW(dataSet->last(), DbError);
    // The refresh runs the query again on the new attachment, returns to the row the cursor was on
    // and makes the remaining rows readable.
    dataSet->refresh();
    EXPECT_EQ(fetchedId(*dataSet), FirstRows);
    EXPECT_EQ(fetchedIds(*dataSet), range(1, RowCount));
}

TEST_F(FetchTest, ClosingTheConnectionMidFetchIsAnErrorNotTheEndOfTheRows)
{
    auto dataSet = items();
    dataSet->open();
    reconnect();
    // The count needs the 150 rows that the lost cursor still held. Returning 100 would pass a
    // partial result off as the full one, so it must throw.
    EXPECT_THROW(dataSet->recordCount(), DbError);
    dataSet->close();
    dataSet->open();
    EXPECT_EQ(dataSet->recordCount(), RowCount);
}

// Each fetchMore() must add its rows as one insertion at the end. A reset would make an attached
// view drop its selection and scroll position.
TEST_F(FetchTest, TheGridModelReadsOnAsTheViewScrollsWithoutAReset)
{
    auto dataSet = items();
    dataSet->open();
    DataSetModel model(*dataSet);
    EXPECT_EQ(model.rowCount(), FirstRows);
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 2 * FirstRows);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    // Model rows count from 0, so row 199 shows ID 200, the last row of the second read.
    EXPECT_EQ(model.data(model.index(2 * FirstRows - 1, 0)).toString(), u"200"_s);
    EXPECT_EQ(dataSet->recNo(), 1); // the cursor stays where it was

    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), RowCount);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(FetchTest, AFailedGridFetchGoesToTheErrorHandlerAndIsNotRetried)
{
    auto dataSet = items();
    dataSet->open();
    DataSetModel model(*dataSet);
    QStringList errors;
    // The handler receives the exception in place of the caller: fetchMore() is called by Qt's
    // views, which do not expect one to pass through them.
    model.setErrorHandler([&](const std::exception &e) { errors.append(QString::fromUtf8(e.what())); });
    reconnect();
    model.fetchMore(QModelIndex());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(model.rowCount(), FirstRows);
    // A view asks again for as long as this is true, so after a failure it has to be false
    // although 150 rows were not read; otherwise the same error would come up again and again.
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

// Last on a query that can read its rows backwards reads the last rows only; the rows before
// them are read as the cursor, a count, a search or the grid needs them.
TEST_F(FetchTest, LastReadsOnlyTheLastRowsAndMovingUpReadsTheRowsBefore)
{
    auto dataSet = itemsFromEnd();
    dataSet->open();
    // Reads IDs 250 down to 151 through the reversed statement. Rows now wait before the ones held
    // and none after them, and canFetchMore() is true for either side.
    dataSet->last();
    EXPECT_EQ(currentId(*dataSet), RowCount);
    EXPECT_TRUE(dataSet->eof());
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows);
    EXPECT_TRUE(dataSet->canFetchMore());
    EXPECT_TRUE(dataSet->rowsWaitBefore());

    dataSet->last(); // once more: still only the last rows
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows);
    dataSet->prior();
    EXPECT_EQ(currentId(*dataSet), RowCount - 1);
    EXPECT_FALSE(dataSet->eof());
    // From ID 249 down to 100. The rows held start at 151, so one more read backwards is needed,
    // which brings in 51 to 150 and makes the count 200.
    EXPECT_EQ(dataSet->moveBy(-149), -149);
    EXPECT_EQ(currentId(*dataSet), 100);
    EXPECT_EQ(dataSet->fetchedRecordCount(), 2 * FirstRows);
    dataSet->next();
    EXPECT_EQ(currentId(*dataSet), 101);
    // From 101 there are 149 rows to the end, all in memory, so the move stops there and the count
    // stays at 200.
    EXPECT_EQ(dataSet->moveBy(1000), RowCount - 101); // down to the end: nothing to read
    EXPECT_TRUE(dataSet->eof());
    EXPECT_EQ(dataSet->fetchedRecordCount(), 2 * FirstRows);

    EXPECT_EQ(idsOf(*dataSet), range(1, RowCount));
    EXPECT_FALSE(dataSet->canFetchMore());
    EXPECT_EQ(dataSet->recordCount(), RowCount);
}

// Opened at its end, a query that reads its rows backwards runs only the reversed statement
// (here the forward one cannot run at all): its last rows, the rows before them as the cursor
// moves up. Without a reversed statement it opens and reads every row, as open and Last.
TEST_F(FetchTest, OpenedAtItsEndAQueryReadsOnlyItsLastRows)
{
    // The forward text names a table that does not exist, so any attempt to run it would throw and
    // fail the test.
    auto dataSet = items(u"SELECT * FROM NO_SUCH_TABLE"_s);
    static_cast<QueryProvider *>(dataSet->provider())
        ->setReversedCommandText(u"SELECT * FROM ITEM ORDER BY ID DESC"_s);
    dataSet->openAtEnd();
    EXPECT_EQ(currentId(*dataSet), RowCount);
    EXPECT_TRUE(dataSet->eof());
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows);
    // Moves from row 250 to row 1, which takes the reads backwards through to their end: 100 rows,
    // 100 more and the last 50.
    EXPECT_EQ(dataSet->moveBy(-(RowCount - 1)), -(RowCount - 1));
    EXPECT_EQ(currentId(*dataSet), 1);
    EXPECT_EQ(idsOf(*dataSet), range(1, RowCount));

    auto whole = itemsFromEnd();
    static_cast<QueryProvider *>(whole->provider())
        ->setCommandText(u"SELECT * FROM ITEM ORDER BY ID"_s); // the reversed text goes with it
    // Without a reversed text the end can be reached only by reading everything before it, hence
    // 250 fetched rows instead of 100.
    whole->openAtEnd();
    EXPECT_EQ(currentId(*whole), RowCount);
    EXPECT_EQ(whole->fetchedRecordCount(), RowCount);
}

// Each case starts with IDs 151 to 250 in memory and the cursor on 250, and needs something from
// the rows before. A count or a failed search has to leave the cursor on 250 although 150 rows are
// put in above it.
TEST_F(FetchTest, WhatNeedsTheRowsBeforeReadsThemInTheirOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(DataSet &)> action;
        int expectedId; // the current row after the action
    };
    const Case cases[] = {
        {"First", [](DataSet &d) { d.first(); }, 1},
        {"RecordCount", [](DataSet &d) { EXPECT_EQ(d.recordCount(), RowCount); },
         RowCount},
        {"Locate before the rows read", [](DataSet &d) { EXPECT_TRUE(d.locate(u"ID"_s, 7)); }, 7},
        {"Locate of no row", [](DataSet &d) { EXPECT_FALSE(d.locate(u"ID"_s, 999)); },
         RowCount},
        {"Filter",
         [](DataSet &d) {
             d.setFilter(u"QTY = 3"_s);
             d.setFiltered(true);
             d.first();
         },
         3},
        {"Index",
         [](DataSet &d) {
             d.setIndexFieldNames(u"NAME"_s);
             d.first();
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dataSet = itemsFromEnd();
        dataSet->open();
        dataSet->last();
        ASSERT_EQ(dataSet->fetchedRecordCount(), FirstRows);
        c.action(*dataSet);
        EXPECT_EQ(currentId(*dataSet), c.expectedId);
        EXPECT_FALSE(dataSet->canFetchMore());
        // Both are cleared for every case, including those that set neither, so that the last
        // check sees all rows in the order of the query and would notice a batch put in at the
        // wrong place.
        dataSet->setFiltered(false);
        dataSet->setIndexFieldNames(QString());
        EXPECT_EQ(idsOf(*dataSet), range(1, RowCount));
    }
}

TEST_F(FetchTest, RowsOfEqualOrderAreEachReadOnceAndStayInOrder)
{
    // About 36 rows share each QTY, and the database may return such ties in a different order for
    // the forward and the reversed statement. Joining rows from both could therefore repeat some
    // and miss others.
    auto dataSet = itemsFromEnd(u"QTY"_s);
    dataSet->open();
    dataSet->last();
    EXPECT_EQ(dataSet->fieldByName(u"QTY"_s).asInteger(), 6);
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows);
    QList<qint64> seen;
    // Starts below the lowest QTY, 0, so the first comparison holds. After that the values may
    // repeat but not fall.
    qint64 previousQty = -1;
    for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
        const qint64 qty = dataSet->fieldByName(u"QTY"_s).asInteger();
        EXPECT_LE(previousQty, qty);
        previousQty = qty;
        seen.append(currentId(*dataSet));
    }
    // The order among ties is open, so the IDs are sorted before the comparison. A row read twice
    // or left out still shows as a difference.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, range(1, RowCount));
}

// Setting the command text drops the reversed text that itemsFromEnd() gave, since it may no
// longer match. Last then has to read forward through all 250 rows.
TEST_F(FetchTest, WithoutAReversedTextLastReadsEveryRowAsBefore)
{
    auto dataSet = itemsFromEnd();
    static_cast<QueryProvider *>(dataSet->provider())
        ->setCommandText(u"SELECT * FROM ITEM ORDER BY ID"_s); // the reversed text goes with it
    dataSet->open();
    dataSet->last();
    EXPECT_EQ(currentId(*dataSet), RowCount);
    EXPECT_EQ(dataSet->fetchedRecordCount(), RowCount);
    EXPECT_FALSE(dataSet->canFetchMore());
}

TEST_F(FetchTest, RefreshAfterLastStaysOnTheRowAndReadsFromTheEndAgain)
{
    auto dataSet = itemsFromEnd();
    dataSet->open();
    dataSet->last();
    // The first read backwards holds 151 to 250, so this move needs the second one, 51 to 150.
    dataSet->moveBy(-120); // ID 130, read by a second step backwards
    ASSERT_EQ(currentId(*dataSet), 130);
    // One row is added at the end and one removed there, so the total is still 250 and a check of
    // the count alone would not tell old rows from new ones.
    db().execute(u"INSERT INTO ITEM (ID, NAME, QTY) VALUES (251, 'N251', 0)"_s);
    db().execute(u"DELETE FROM ITEM WHERE ID = 249"_s);
    dataSet->refresh();
    EXPECT_EQ(currentId(*dataSet), 130);
    EXPECT_TRUE(dataSet->rowsWaitBefore()); // the rows before are still read only as needed
    dataSet->last();
    EXPECT_EQ(currentId(*dataSet), 251);
    QList<qint64> expected = range(1, 251);
    expected.removeAll(249);
    EXPECT_EQ(idsOf(*dataSet), expected);
}

TEST_F(FetchTest, ALostConnectionWhileReadingBackwardsFailsAndRefreshReadsAgain)
{
    auto dataSet = itemsFromEnd();
    dataSet->open();
    dataSet->last();
    const ConnectionParams params = db().params();
    db().close();
    db().open(params);
    // Going to the first row needs the rows before 151, which the lost cursor can no longer give.
    // The failed read must leave both the rows held and the current row as they were.
    EXPECT_THROW(dataSet->first(), DbError);
    EXPECT_EQ(dataSet->fetchedRecordCount(), FirstRows); // the rows read stay usable
    EXPECT_EQ(currentId(*dataSet), RowCount);
    dataSet->refresh();
    EXPECT_EQ(currentId(*dataSet), RowCount);
    EXPECT_EQ(idsOf(*dataSet), range(1, RowCount));
}

TEST_F(FetchTest, TheGridModelReadsTheRowsBeforeOnceItShowsTheFirstRowRead)
{
    // The views' requests come through the event loop.
    int argc = 1;
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it. It is created only if none exists, because a process may have just one.
    char name[] = "datasetfetch_test";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    auto dataSet = itemsFromEnd();
    dataSet->open();
    DataSetModel model(*dataSet);
    dataSet->last();
    EXPECT_EQ(model.rowCount(), FirstRows);
    // The model numbers the rows it holds: the last of 100 is row 99, though it shows ID 250.
    EXPECT_EQ(model.currentRow(), FirstRows - 1);
    EXPECT_FALSE(model.canFetchMore(QModelIndex())); // nothing waits below the last row

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Asking for the data of the top row is what calls for the rows before it. They are not put in
    // during the call, because a model must not change its rows while a view is painting them; the
    // request waits for the event loop.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"151"_s);
    EXPECT_EQ(model.rowCount(), FirstRows); // read once the view is done painting
    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries the parent, the first and the last row, so this is one insertion of
    // rows 0 to 99 at the top.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), FirstRows - 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.rowCount(), 2 * FirstRows);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"51"_s);
    // The row that was at the top, ID 151, has moved down by the 100 rows put in above it.
    EXPECT_EQ(model.data(model.index(FirstRows, 0)).toString(), u"151"_s);
    EXPECT_EQ(model.currentRow(), 2 * FirstRows - 1); // still the last row, ID 250
    EXPECT_EQ(currentId(*dataSet), RowCount);

    // The new top row calls for the next read in the same way, and this one brings the remaining
    // 50 rows, IDs 1 to 50.
    model.data(model.index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), RowCount);
    EXPECT_FALSE(dataSet->canFetchMore());
}

// Opened around a place in the middle: the rows from it on first, with the cursor on the first of
// them, and a few before it; each side reads on as the cursor moves to it, through each of its
// statements in turn, and the rows stay in one order.
TEST_F(FetchTest, OpenAroundStartsAtThePlaceAndReadsOnBothWays)
{
    auto dataSet = itemsFromEnd();
    auto *provider = static_cast<QueryProvider *>(dataSet->provider());
    const QString rows = u"SELECT * FROM ITEM WHERE "_s;
    // All four statements that use the place share this parameter or a fixed bound. Together they
    // cover each ID once: 120 to 199 and 200 to 250 going down, 119 to 50 and 49 to 1 going up.
    provider->setParam(u"PLACE"_s, 120);
    provider->setAroundCommandTexts(
        {rows + u"ID >= :PLACE AND ID < 200 ORDER BY ID"_s, rows + u"ID >= 200 ORDER BY ID"_s},
        {rows + u"ID < :PLACE AND ID >= 50 ORDER BY ID DESC"_s,
         rows + u"ID < 50 ORDER BY ID DESC"_s});
    DataSetModel model(*dataSet);
    // The second pass opens around the place again on a dataset that is open and holds all its
    // rows, and must give the same result as the first.
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen);
        if (reopen) {
            dataSet->first(); // an open dataset that read every row reads them again so
            EXPECT_EQ(dataSet->fetchedRecordCount(), RowCount);
        }
        EXPECT_TRUE(dataSet->openAround());
        EXPECT_EQ(currentId(*dataSet), 120);
        EXPECT_FALSE(dataSet->bof());
        EXPECT_FALSE(dataSet->eof());
        EXPECT_LT(dataSet->fetchedRecordCount(), RowCount);
        EXPECT_TRUE(dataSet->rowsWaitBefore());
        EXPECT_TRUE(dataSet->rowsWaitAfter());
        EXPECT_TRUE(model.canFetchMore(QModelIndex()));

        QList<qint64> up;
        // Walks up from 119, going on from the first backward statement to the second between 50
        // and 49. The IDs are prepended so that the list ends up ascending.
        for (dataSet->prior(); !dataSet->bof(); dataSet->prior())
            up.prepend(currentId(*dataSet));
        EXPECT_EQ(up, range(1, 119)) << up.size();
        EXPECT_FALSE(dataSet->rowsWaitBefore());
        // From ID 1 back to the place, over rows already in memory.
        EXPECT_EQ(dataSet->moveBy(119), 119);
        EXPECT_EQ(currentId(*dataSet), 120);
        QList<qint64> down;
        // Starts at the place without a call to first(), so it checks the rows from 120 on and the
        // change of statement between 199 and 200.
        for (; !dataSet->eof(); dataSet->next())
            down.append(currentId(*dataSet));
        EXPECT_EQ(down, range(120, RowCount));
        EXPECT_FALSE(dataSet->canFetchMore());
        EXPECT_EQ(model.rowCount(), RowCount);
    }
}

// A place after every row: the cursor is on the last row, the rows before it read on.
TEST_F(FetchTest, OpenAroundAPlaceNoRowHoldsShowsTheRowsBeforeIt)
{
    auto dataSet = items();
    auto *provider = static_cast<QueryProvider *>(dataSet->provider());
    // The forward statement finds nothing and the backward one finds every row, so the last row
    // before the place becomes the current one. The open still reports success.
    provider->setAroundCommandTexts({u"SELECT * FROM ITEM WHERE ID > 1000 ORDER BY ID"_s},
                                    {u"SELECT * FROM ITEM WHERE ID <= 1000 ORDER BY ID DESC"_s});
    EXPECT_TRUE(dataSet->openAround());
    EXPECT_EQ(currentId(*dataSet), RowCount);
    EXPECT_EQ(dataSet->recordCount(), RowCount);
    EXPECT_EQ(fetchedIds(*dataSet), range(1, RowCount));
}
