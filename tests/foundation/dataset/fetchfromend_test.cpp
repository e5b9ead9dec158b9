// Last on a query's dataset that can read its rows backwards reads the last rows only; the rows
// before them are read as the cursor, a count, a search or the grid needs them.

#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int FromEndRowCount = 250;
constexpr int FromEndReadRows = 100; // what Open and Last read of a query

// Gives each test a table of 250 rows. With steps of 100 rows, reading by ID from the end takes
// three reads: 151 to 250, 51 to 150, then 1 to 50.
class FetchFromEndTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // has to be checked here before db() is used.
        if (HasFatalFailure())
            return;
        db().execute(u"CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20),"
                     " QTY INTEGER)"_s);
        TransactionScope scope(db());
        // NAME is padded to three digits, N001 to N250, so its text order equals the ID order,
        // which the index case below relies on. QTY runs from 0 to 6 over and over, giving 35 or
        // 36 rows of equal value.
        for (int id = 1; id <= FromEndRowCount; ++id)
            db().execute(u"INSERT INTO ITEM (ID, NAME, QTY) VALUES (?, ?, ?)"_s,
                         {id, u"N"_s + QString::number(id).rightJustified(3, u'0'), id % 7});
        scope.commit();
    }

    // By ID, or by QTY (ties in any order) with order == u"QTY".
    std::unique_ptr<DataSet> items(const QString &order = u"ID"_s)
    {
        auto provider = std::make_shared<QueryProvider>(
            db(), u"SELECT * FROM ITEM ORDER BY "_s + order);
        // The reversed text has to select the same rows in the opposite order. Without it last()
        // reads all 250 rows, as a later test shows.
        provider->setReversedCommandText(u"SELECT * FROM ITEM ORDER BY "_s + order + u" DESC"_s);
        auto dataSet = std::make_unique<DataSet>();
        dataSet->objectName = u"ItemQ"_s;
        dataSet->setProvider(provider);
        return dataSet;
    }
};

int fromEndId(const DataSet &dataSet)
{
    return int(dataSet.fieldByName(u"ID"_s).asInteger());
}

// Moves the cursor: first() makes the dataset read whatever rows still wait before, and the walk
// ends at eof. Checks of how many rows were fetched have to come earlier.
QList<int> fromEndIds(DataSet &dataSet)
{
    QList<int> result;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        result.append(fromEndId(dataSet));
    return result;
}

QList<int> fromEndRange(int from, int to)
{
    QList<int> result;
    for (int id = from; id <= to; ++id)
        result.append(id);
    return result;
}

} // namespace

TEST_F(FetchFromEndTest, LastReadsOnlyTheLastRowsAndMovingUpReadsTheRowsBefore)
{
    auto dataSet = items();
    dataSet->open();
    dataSet->last();
    EXPECT_EQ(fromEndId(*dataSet), FromEndRowCount);
    EXPECT_TRUE(dataSet->eof());
    EXPECT_EQ(dataSet->fetchedRecordCount(), FromEndReadRows);
    EXPECT_TRUE(dataSet->canFetchMore());
    EXPECT_TRUE(dataSet->rowsWaitBefore());

    dataSet->last(); // once more: still only the last rows
    EXPECT_EQ(dataSet->fetchedRecordCount(), FromEndReadRows);
    dataSet->prior();
    EXPECT_EQ(fromEndId(*dataSet), FromEndRowCount - 1);
    EXPECT_FALSE(dataSet->eof());
    // From ID 249 up 149 rows is ID 100, which lies before the first row read, 151. One more step,
    // 51 to 150, reaches it.
    EXPECT_EQ(dataSet->moveBy(-149), -149);
    EXPECT_EQ(fromEndId(*dataSet), 100);
    EXPECT_EQ(dataSet->fetchedRecordCount(), 2 * FromEndReadRows);
    dataSet->next();
    EXPECT_EQ(fromEndId(*dataSet), 101);
    // moveBy returns the distance really moved: from 101 down to 250 is 149, not 1000.
    EXPECT_EQ(dataSet->moveBy(1000), FromEndRowCount - 101); // down to the end: nothing to read
    EXPECT_TRUE(dataSet->eof());
    EXPECT_EQ(dataSet->fetchedRecordCount(), 2 * FromEndReadRows);

    EXPECT_EQ(fromEndIds(*dataSet), fromEndRange(1, FromEndRowCount));
    EXPECT_FALSE(dataSet->canFetchMore());
    EXPECT_EQ(dataSet->recordCount(), FromEndRowCount);
}

TEST_F(FetchFromEndTest, WhatNeedsTheRowsBeforeReadsThemInTheirOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(DataSet &)> action;
        int expectedId; // the current row after the action
    };
    // Filter expects 3 because that is the lowest ID with ID % 7 == 3; the index by NAME starts at
    // N001, ID 1. A failed locate leaves the cursor on the last row, though the rows before had to
    // be read to know that nothing matches.
    const Case cases[] = {
        {"First", [](DataSet &d) { d.first(); }, 1},
        {"RecordCount", [](DataSet &d) { EXPECT_EQ(d.recordCount(), FromEndRowCount); },
         FromEndRowCount},
        {"Locate before the rows read", [](DataSet &d) { EXPECT_TRUE(d.locate(u"ID"_s, 7)); }, 7},
        {"Locate of no row", [](DataSet &d) { EXPECT_FALSE(d.locate(u"ID"_s, 999)); },
         FromEndRowCount},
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
        auto dataSet = items();
        dataSet->open();
        dataSet->last();
        ASSERT_EQ(dataSet->fetchedRecordCount(), FromEndReadRows);
        c.action(*dataSet);
        EXPECT_EQ(fromEndId(*dataSet), c.expectedId);
        EXPECT_FALSE(dataSet->canFetchMore());
        // A filter or an index would hide or reorder rows, so both are cleared before the walk
        // checks the query's own order.
        dataSet->setFiltered(false);
        dataSet->setIndexFieldNames(QString());
        EXPECT_EQ(fromEndIds(*dataSet), fromEndRange(1, FromEndRowCount));
    }
}

TEST_F(FetchFromEndTest, RowsOfEqualOrderAreEachReadOnceAndStayInOrder)
{
    auto dataSet = items(u"QTY"_s);
    dataSet->open();
    // QTY 6 has 35 rows and QTY 5 has 36, so the last 100 rows take in 29 of the 36 rows of QTY 4.
    // The border between two reads thus cuts through a group of ties, where a row could be read
    // twice or missed.
    dataSet->last();
    EXPECT_EQ(dataSet->fieldByName(u"QTY"_s).asInteger(), 6);
    EXPECT_EQ(dataSet->fetchedRecordCount(), FromEndReadRows);
    QList<int> seen;
    qint64 previousQty = -1;
    for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
        const qint64 qty = dataSet->fieldByName(u"QTY"_s).asInteger();
        EXPECT_LE(previousQty, qty);
        previousQty = qty;
        seen.append(fromEndId(*dataSet));
    }
    // Ties come in any order, so the IDs are sorted first; a row missed or doubled would then
    // break the match with 1 to 250.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, fromEndRange(1, FromEndRowCount));
}

TEST_F(FetchFromEndTest, WithoutAReversedTextLastReadsEveryRowAsBefore)
{
    auto dataSet = items();
    static_cast<QueryProvider *>(dataSet->provider())
        ->setCommandText(u"SELECT * FROM ITEM ORDER BY ID"_s); // the reversed text goes with it
    dataSet->open();
    dataSet->last();
    EXPECT_EQ(fromEndId(*dataSet), FromEndRowCount);
    EXPECT_EQ(dataSet->fetchedRecordCount(), FromEndRowCount);
    EXPECT_FALSE(dataSet->canFetchMore());
}

TEST_F(FetchFromEndTest, RefreshAfterLastStaysOnTheRowAndReadsFromTheEndAgain)
{
    auto dataSet = items();
    dataSet->open();
    dataSet->last();
    dataSet->moveBy(-120); // ID 130, read by a second step backwards
    ASSERT_EQ(fromEndId(*dataSet), 130);
    db().execute(u"INSERT INTO ITEM (ID, NAME, QTY) VALUES (251, 'N251', 0)"_s);
    db().execute(u"DELETE FROM ITEM WHERE ID = 249"_s);
    dataSet->refresh();
    EXPECT_EQ(fromEndId(*dataSet), 130);
    EXPECT_TRUE(dataSet->rowsWaitBefore()); // the rows before are still read only as needed
    dataSet->last();
    EXPECT_EQ(fromEndId(*dataSet), 251);
    QList<int> expected = fromEndRange(1, 251);
    expected.removeAll(249);
    EXPECT_EQ(fromEndIds(*dataSet), expected);
}

TEST_F(FetchFromEndTest, ALostConnectionWhileReadingBackwardsFailsAndRefreshReadsAgain)
{
    auto dataSet = items();
    dataSet->open();
    dataSet->last();
    const ConnectionParams params = db().params();
    db().close();
    // The new connection does not carry on the backward read begun on the old one, so first()
    // fails until refresh() starts the reading anew.
    db().open(params);
    EXPECT_THROW(dataSet->first(), DbError);
    EXPECT_EQ(dataSet->fetchedRecordCount(), FromEndReadRows); // the rows read stay usable
    EXPECT_EQ(fromEndId(*dataSet), FromEndRowCount);
    dataSet->refresh();
    EXPECT_EQ(fromEndId(*dataSet), FromEndRowCount);
    EXPECT_EQ(fromEndIds(*dataSet), fromEndRange(1, FromEndRowCount));
}

TEST_F(FetchFromEndTest, TheGridModelReadsTheRowsBeforeOnceItShowsTheFirstRowRead)
{
    // The views' requests come through the event loop.
    int argc = 1;
    // QCoreApplication refers to argc and argv for as long as it lives, so they are declared
    // before it and outlive it. It is created only if none exists, since a process may have just
    // one.
    char name[] = "datasetfetch_test";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    auto dataSet = items();
    dataSet->open();
    DataSetModel model(*dataSet);
    dataSet->last();
    EXPECT_EQ(model.rowCount(), FromEndReadRows);
    EXPECT_EQ(model.currentRow(), FromEndReadRows - 1);
    // The model's canFetchMore speaks of rows to append at the bottom; the dataset itself still
    // has rows waiting at the top.
    EXPECT_FALSE(model.canFetchMore(QModelIndex())); // nothing waits below the last row

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Model row 0 holds ID 151, the first of the rows read. Asking for its data queues the request
    // for the rows before, which runs in processEvents().
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"151"_s);
    EXPECT_EQ(model.rowCount(), FromEndReadRows); // read once the view is done painting
    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), FromEndReadRows - 1);
    // Rows put in at the top have to arrive as an insertion: a reset would make views drop their
    // selection.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.rowCount(), 2 * FromEndReadRows);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"51"_s);
    EXPECT_EQ(model.data(model.index(FromEndReadRows, 0)).toString(), u"151"_s);
    EXPECT_EQ(model.currentRow(), 2 * FromEndReadRows - 1); // still the last row, ID 250
    EXPECT_EQ(fromEndId(*dataSet), FromEndRowCount);

    // Row 0 is now ID 51, so this asks for the last step, the 50 rows left.
    model.data(model.index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), FromEndRowCount);
    EXPECT_FALSE(dataSet->canFetchMore());
}
