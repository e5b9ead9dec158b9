/*
 * Runs a DataSet over a small product table with the IDs 1, 2 and 3 and checks which events fire
 * and in which order, where the cursor lands, which state follows and what field writes do. Most
 * tests load the rows with openProducts() and read them back through the dataset's own view. A
 * write follows one path: edit(), insert() or append() opens the row, fields are assigned, then
 * post() or cancel() ends it, and moving away ends it too. An EventTrace logs events, and take()
 * hands over what came since the last take(), so tests can drop the events of their preparation.
 * The table-driven tests build a new DataSet for each case, so no case depends on the one before.
 */
#include "foundation/dataset/dataset.h"

#include "foundation/shared/silentabort.h"
#include "tests/foundation/dataset/datasetproducts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

// AfterScroll is the sign that there is a current row to read, so an open that brings no rows has
// to end with AfterOpen.
TEST(DataSetEvents, OpenAnnouncesTheFirstRowOnlyWhenThereIsOne)
{
    DataSet withRows;
    addFields(withRows, ProductColumns);
    withRows.setProvider(productProvider());
    EventTrace trace(withRows);
    withRows.open();
    EXPECT_EQ(trace.take(), (QStringList{u"BeforeOpen"_s, u"AfterOpen"_s, u"AfterScroll"_s}));
    EXPECT_EQ(withRows.recNo(), 1);

    // Fields without a provider open as an empty table. Both bof() and eof() are then true at
    // once, so a loop that runs until eof() does not enter its body.
    DataSet empty;
    addFields(empty, ProductColumns);
    EventTrace emptyTrace(empty);
    empty.open();
    EXPECT_EQ(emptyTrace.take(), (QStringList{u"BeforeOpen"_s, u"AfterOpen"_s}));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
}

// Each case is a row of the table below: prepare brings the dataset to a starting point, operation
// is the step under test, and the rest is what must hold afterwards.
TEST(DataSetEvents, EachOperationFiresItsEventsInOrderAndLeavesTheCursorInPlace)
{
    using Op = std::function<void(DataSet &)>;
    // With no preparation the cursor stands on row 1, where open() leaves it; that is why a plain
    // next is expected to end on ID 2.
    const Op none = [](DataSet &) {};
    const Op next = [](DataSet &ds) { ds.next(); };
    const QStringList scroll{u"BeforeScroll"_s, u"AfterScroll"_s};
    // The scroll pair is nested in the insert pair because the cursor leaves its row for the new
    // one. OnNewRecord comes before AfterInsert, an order that decides whether values set by a
    // handler count as a change of the row.
    const QStringList insertEvents{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s,
                                   u"AfterInsert"_s, u"AfterScroll"_s};
    // Giving up a new row moves the cursor back to a stored one, so scroll events are part of it.
    // Cancelling an edit stays on the same row and has none.
    const QStringList cancelInsert{u"BeforeCancel"_s, u"BeforeScroll"_s, u"AfterCancel"_s,
                                   u"AfterScroll"_s};
    // The cursor goes to the row after the deleted one, or to the one before when there is none
    // after: deleting 2 leaves 3 current, deleting 3 leaves 2.
    const QStringList deleteEvents{u"BeforeDelete"_s, u"BeforeScroll"_s, u"AfterDelete"_s,
                                   u"AfterScroll"_s};
    // Filled by the prepare step of the bookmark case and read by its operation. Both lambdas
    // capture it by reference, so it has to be declared before the table and outlive it.
    Bookmark saved;
    struct Case
    {
        const char *what;
        Op prepare;
        Op operation;
        QStringList events;
        int currentId; // 0: the unposted new row
        DataSetState state;
    };
    // Moves that cannot go further still fire both scroll events, while a locate that misses and
    // an index change fire nothing. An untouched new row is cancelled by a move: insert() on row 1
    // and then next() gives the cancel events, back on row 1, and then the scroll to row 2.
    const Case cases[] = {
        {"next", none, next, scroll, 2, DataSetState::Browse},
        {"next at the end re-announces the row", [](DataSet &ds) { ds.last(); }, next, scroll, 3,
         DataSetState::Browse},
        {"prior at the start", none, [](DataSet &ds) { ds.prior(); }, scroll, 1,
         DataSetState::Browse},
        {"insert before the current row", next, [](DataSet &ds) { ds.insert(); }, insertEvents, 0,
         DataSetState::Insert},
        {"append", none, [](DataSet &ds) { ds.append(); }, insertEvents, 0, DataSetState::Insert},
        {"edit",
         none,
         [](DataSet &ds) { ds.edit(); },
         {u"BeforeEdit"_s, u"AfterEdit"_s},
         1,
         DataSetState::Edit},
        {"post fires no scroll events",
         [](DataSet &ds) {
             // The changed name gives the post something to store; the events of edit() are
             // discarded with the rest of the preparation.
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         [](DataSet &ds) { ds.post(); },
         {u"BeforePost"_s, u"AfterPost"_s},
         1,
         DataSetState::Browse},
        {"cancelling an insert goes back to the row before",
         [](DataSet &ds) {
             // Inserting at row 2 and cancelling must return to row 2, the row that was current,
             // and not to row 1, its neighbour in the view.
             ds.next();
             ds.insert();
         },
         [](DataSet &ds) { ds.cancel(); }, cancelInsert, 2, DataSetState::Browse},
        {"cancelling an edit",
         [](DataSet &ds) { ds.edit(); },
         [](DataSet &ds) { ds.cancel(); },
         {u"BeforeCancel"_s, u"AfterCancel"_s},
         1,
         DataSetState::Browse},
        {"delete moves to the next row", next, [](DataSet &ds) { ds.remove(); }, deleteEvents, 3,
         DataSetState::Browse},
        {"delete of the last row moves back", [](DataSet &ds) { ds.last(); },
         [](DataSet &ds) { ds.remove(); }, deleteEvents, 2, DataSetState::Browse},
        {"locate that finds", none, [](DataSet &ds) { ds.locate(u"ID"_s, 3); }, scroll, 3,
         DataSetState::Browse},
        {"locate that misses",
         next,
         [](DataSet &ds) { ds.locate(u"ID"_s, 99); },
         {},
         2,
         DataSetState::Browse},
        {"moving off a changed row posts it first",
         [](DataSet &ds) {
             // The row is modified, so next() has to post it before the cursor leaves: first the
             // post pair, then the scroll pair, ending on row 2 in Browse.
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         next, QStringList{u"BeforePost"_s, u"AfterPost"_s} + scroll, 2, DataSetState::Browse},
        {"moving off an untouched new row drops it", [](DataSet &ds) { ds.insert(); }, next,
         cancelInsert + scroll, 2, DataSetState::Browse},
        {"insert while editing posts first",
         [](DataSet &ds) {
             // The edited row is posted in full before BeforeInsert fires, so an insert handler
             // finds no edit still open.
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         [](DataSet &ds) { ds.insert(); },
         QStringList{u"BeforePost"_s, u"AfterPost"_s} + insertEvents, 0, DataSetState::Insert},
        {"goto bookmark",
         [&saved](DataSet &ds) {
             // The bookmark is taken on row 3, then first() moves away so that going back is a
             // real move. It belongs to the same DataSet the operation runs on.
             ds.last();
             saved = ds.bookmark();
             ds.first();
         },
         [&saved](DataSet &ds) { ds.gotoBookmark(saved); }, scroll, 3, DataSetState::Browse},
        {"a filter change goes to the first passing row", [](DataSet &ds) { ds.last(); },
         [](DataSet &ds) {
             // The two calls together announce one scroll. The cursor starts on row 3 and ends on
             // row 1, the first row with ACTIVE=1.
             ds.setFilter(u"ACTIVE=1"_s);
             ds.setFiltered(true);
         },
         scroll, 1, DataSetState::Browse},
        {"an index change keeps the row",
         next,
         [](DataSet &ds) { ds.setIndexFieldNames(u"PRICE"_s); },
         {},
         2,
         DataSetState::Browse},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet dataSet;
        openProducts(dataSet);
        EventTrace trace(dataSet);
        c.prepare(dataSet);
        // Throws away what opening and preparing logged, so the comparison below sees the
        // operation alone.
        trace.take();
        c.operation(dataSet);
        EXPECT_EQ(trace.take(), c.events);
        EXPECT_EQ(dataSet.state(), c.state);
        // A new row has no ID until something assigns one, so a null ID shows that the cursor is
        // on the unposted row.
        if (c.currentId == 0)
            EXPECT_TRUE(dataSet.fieldByName(u"ID"_s).isNull());
        else
            EXPECT_EQ(currentId(dataSet), c.currentId);
    }
}

// Code that tidies up after a dropped edit cannot rely on the cancel events alone: closing in the
// middle of an edit fires the close events only.
TEST(DataSetEvents, CloseDropsAnEditWithoutCancelEvents)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.edit();
    setName(dataSet, u"Birs"_s);
    EventTrace trace(dataSet);
    dataSet.close();
    EXPECT_EQ(trace.take(), (QStringList{u"BeforeClose"_s, u"AfterClose"_s}));
    EXPECT_EQ(dataSet.state(), DataSetState::Inactive);
    // A closed dataset answers a count, a move or a field read with an exception and not with zero
    // or null, so a forgotten open() cannot pass for an empty table.
    EXPECT_THROW(dataSet.recordCount(), DataSetError);
    EXPECT_THROW(dataSet.first(), DataSetError);
    EXPECT_THROW(dataSet.fieldByName(u"NAME"_s).value(), DataSetError);
}

// The exception thrown by a handler leaves the operation through to the caller, and the dataset
// must look as it did before: same rows, same state, same current row.
TEST(DataSetEvents, ASilentAbortInABeforeHandlerStopsTheOperation)
{
    struct Case
    {
        const char *what;
        // Installs the aborting handler and takes any steps the operation needs first. It runs
        // outside EXPECT_THROW, so only the operation itself may throw.
        std::function<void(DataSet &)> arm;
        std::function<void(DataSet &)> operation;
        int recordCount;
        DataSetState state;
    };
    const auto abort = [](DataSet &) { abortSilently(); };
    const Case cases[] = {
        {"insert", [&](DataSet &ds) { ds.beforeInsert = abort; }, [](DataSet &ds) { ds.append(); },
         3, DataSetState::Browse},
        {"delete", [&](DataSet &ds) { ds.beforeDelete = abort; }, [](DataSet &ds) { ds.remove(); },
         3, DataSetState::Browse},
        {"scroll", [&](DataSet &ds) { ds.beforeScroll = abort; }, [](DataSet &ds) { ds.next(); }, 3,
         DataSetState::Browse},
        {"post keeps the edit",
         [&](DataSet &ds) {
             // The handler can be set before edit() because only a post calls it. After the abort
             // the row stays in Edit, so its values are kept and it can be corrected and posted
             // again.
             ds.beforePost = abort;
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         [](DataSet &ds) { ds.post(); }, 3, DataSetState::Edit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet dataSet;
        openProducts(dataSet);
        c.arm(dataSet);
        EXPECT_THROW(c.operation(dataSet), SilentAbort);
        EXPECT_EQ(dataSet.recordCount(), 3);
        EXPECT_EQ(dataSet.state(), c.state);
        EXPECT_EQ(currentId(dataSet), 1);
    }
}

// A handler may end the very operation that called it, so insert() and post() cannot assume the
// row is still there when a handler returns.
TEST(DataSetEvents, HandlersMayCancelFromAfterInsertAndBeforePost)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.next();
    // insert() returns normally although its row is already gone; the cursor is back on row 2,
    // where it stood before.
    dataSet.afterInsert = [](DataSet &ds) { ds.cancel(); };
    dataSet.insert();
    EXPECT_EQ(dataSet.state(), DataSetState::Browse);
    EXPECT_EQ(dataSet.recordCount(), 3);
    EXPECT_EQ(currentId(dataSet), 2);

    // An incomplete new line is cancelled and the post aborted.
    dataSet.afterInsert = nullptr;
    // The order matters: cancel() drops the row first, then the abort throws and keeps post() from
    // going on with a row that no longer exists. Nothing placed after abortSilently() would run.
    dataSet.beforePost = [](DataSet &ds) {
        if (ds.fieldByName(u"NAME"_s).isNull()) {
            ds.cancel();
            abortSilently();
        }
    };
    dataSet.append();
    // With only the ID set, NAME is still null, which is what the handler takes as incomplete.
    dataSet.fieldByName(u"ID"_s).setValue(9);
    EXPECT_THROW(dataSet.post(), SilentAbort);
    EXPECT_EQ(dataSet.state(), DataSetState::Browse);
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3}));
}

// refresh() refuses to run while a change waits, so this works only because the change has reached
// the provider before AfterPost fires.
TEST(DataSetEvents, RefreshInsideAfterPostReadsThePostedRowBack)
{
    DataSet dataSet;
    // No fields are added by hand here; they come from the provider at open().
    dataSet.setProvider(productProvider());
    dataSet.open();
    dataSet.afterPost = [](DataSet &ds) { ds.refresh(); };
    dataSet.append();
    dataSet.fieldByName(u"ID"_s).setValue(7);
    setName(dataSet, u"Birs"_s);
    dataSet.post();
    // The reload still holds row 7 because the provider stored it, and the cursor finds it again.
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3, 7}));
    EXPECT_EQ(currentId(dataSet), 7);
    EXPECT_EQ(dataSet.pendingCount(), 0);
}

TEST(DataSetEvents, HandlersCanBeReplacedWhileTheyRun)
{
    DataSet dataSet;
    openProducts(dataSet);
    int calls = 0;
    // The counter goes up before the slot is cleared, so the handler does not touch its own
    // captures after its owner has let go of it.
    dataSet.afterScroll = [&calls](DataSet &ds) {
        ++calls;
        ds.afterScroll = nullptr; // a walk detaches it
    };
    // The first move calls the handler and detaches it; the second finds none and calls nothing.
    dataSet.next();
    dataSet.next();
    EXPECT_EQ(calls, 1);
}

TEST(DataSetCursor, WalksEveryRowAndMovesByDistance)
{
    DataSet dataSet;
    openProducts(dataSet);
    QList<int> walked;
    // eof() becomes true when next() tries to pass the last row, not on reaching it, so row 3 is
    // still visited.
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        walked.append(currentId(dataSet));
    EXPECT_EQ(walked, (QList<int>{1, 2, 3}));

    dataSet.first();
    // moveBy() returns the distance really moved: 5 asked from row 1 gives 2, and running into the
    // end sets eof(). One step back returns -1 and clears it, on row 2.
    EXPECT_EQ(dataSet.moveBy(5), 2);
    EXPECT_TRUE(dataSet.eof());
    EXPECT_EQ(dataSet.moveBy(-1), -1);
    EXPECT_FALSE(dataSet.eof());
    EXPECT_EQ(dataSet.recNo(), 2);
    dataSet.setRecNo(3);
    EXPECT_EQ(currentId(dataSet), 3);
    // A number past the end still leaves the cursor on a row, here the last one.
    dataSet.setRecNo(99);
    EXPECT_EQ(dataSet.recNo(), 3);
}

TEST(DataSetEditing, WritingNeedsEditOrInsertAndAWritableField)
{
    DataSet dataSet;
    openProducts(dataSet);
    // The reference is kept through edit() and post(), so the field object is the same one in
    // every state. Writing in Browse throws.
    Field &name = dataSet.fieldByName(u"name"_s);
    EXPECT_THROW(name.setValue(u"Birs"_s), DataSetError);

    dataSet.edit();
    // Read-only is checked at the assignment, so it blocks a write even though the dataset is in
    // Edit.
    name.setReadOnly(true);
    EXPECT_THROW(name.setValue(u"Birs"_s), DataSetError);
    name.setReadOnly(false); // toggled per row at run time
    name.setValue(u"Birs"_s);
    dataSet.post();
    EXPECT_EQ(name.asString(), u"Birs"_s);
}

TEST(DataSetEditing, FieldsAreFoundByNameInAnyCase)
{
    DataSet dataSet;
    openProducts(dataSet);
    // Comparing addresses shows that both spellings give the same Field, so a handler or flag set
    // through one is seen through the other.
    EXPECT_EQ(&dataSet.fieldByName(u"name"_s), &dataSet.fieldByName(u"NAME"_s));
    EXPECT_EQ(dataSet.findField(u"Price"_s)->index(), 2);
    // For an unknown name findField() returns null and fieldByName() throws, so a column that may
    // be missing has to be asked for with findField().
    EXPECT_EQ(dataSet.findField(u"NOSUCH"_s), nullptr);
    EXPECT_THROW(dataSet.fieldByName(u"NOSUCH"_s), DataSetError);
    EXPECT_EQ(dataSet.fieldNames(), (QStringList{u"ID"_s, u"NAME"_s, u"PRICE"_s, u"ACTIVE"_s}));
}

TEST(DataSetEditing, NullIsNeitherEmptyTextNorZero)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.append();
    Field &name = dataSet.fieldByName(u"NAME"_s);
    Field &price = dataSet.fieldByName(u"PRICE"_s);
    EXPECT_TRUE(name.isNull());
    // Empty text and zero are values: assigning them ends the null state of the new row's fields.
    name.setValue(u""_s);
    EXPECT_FALSE(name.isNull());
    price.setAsFloat(0);
    EXPECT_FALSE(price.isNull());
    dataSet.fieldByName(u"ID"_s).setValue(4);
    dataSet.post();
    // An invalid QVariant searches for null. Row 4 holds price 0, so nothing matches, and the miss
    // leaves the cursor on row 4 for the edit that follows.
    EXPECT_EQ(dataSet.locate(u"PRICE"_s, QVariant()), false);
    dataSet.edit();
    price.clear();
    dataSet.post();
    EXPECT_TRUE(price.isNull());
    // A null price also reads as 0, so only isNull() tells it from a stored zero here.
    EXPECT_EQ(price.asFloat(), 0);
    EXPECT_EQ(name.asString(), u""_s);
    EXPECT_TRUE(dataSet.locate(u"PRICE"_s, QVariant()));
    EXPECT_EQ(currentId(dataSet), 4);
}

TEST(DataSetEditing, ValidateMayReplaceOrRefuseAndChangeFollowsEveryAssignment)
{
    DataSet dataSet;
    openProducts(dataSet);
    Field &name = dataSet.fieldByName(u"NAME"_s);
    // Runs before the value is stored and gets it by reference, so it can rewrite it. When it
    // throws, the field keeps its old value and onChange is not called.
    name.onValidate = [](Field &, QVariant &value) {
        if (value.toString().isEmpty())
            throw std::invalid_argument("a name is needed");
        value = value.toString().trimmed();
    };
    QStringList changes;
    // Logs the field's content as stored, so it shows the trimmed text and not what was passed in.
    name.onChange = [&changes](Field &field) { changes.append(field.asString()); };

    dataSet.edit();
    name.setValue(u"  Birs "_s);
    EXPECT_THROW(name.setValue(u""_s), std::invalid_argument);
    name.setAsString(u"Birs"_s); // the same value again still counts
    EXPECT_EQ(name.asString(), u"Birs"_s);
    // One entry each from the first and the last assignment; the refused empty name between them
    // leaves none.
    EXPECT_EQ(changes, (QStringList{u"Birs"_s, u"Birs"_s}));
}

TEST(DataSetEditing, OnlyValuesFromAfterInsertOnMarkANewRowModified)
{
    DataSet dataSet;
    openProducts(dataSet);
    // Defaults set in OnNewRecord do not count as a change, so a row holding nothing else can
    // still be dropped.
    dataSet.onNewRecord = [](DataSet &ds) { ds.fieldByName(u"ACTIVE"_s).setValue(1); };
    dataSet.append();
    EXPECT_FALSE(dataSet.isModified());
    dataSet.first(); // nobody touched the row: it is dropped
    EXPECT_EQ(dataSet.recordCount(), 3);

    dataSet.afterInsert = [](DataSet &ds) { ds.fieldByName(u"ID"_s).setValue(8); };
    dataSet.append();
    EXPECT_TRUE(dataSet.isModified());
    dataSet.first(); // the defaults of AfterInsert make it a row worth keeping
    // first() posted the row instead of cancelling it, because AfterInsert had set its ID. The
    // ACTIVE value from OnNewRecord is stored along with it.
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3, 8}));
    EXPECT_TRUE(dataSet.locate(u"ID"_s, 8));
    EXPECT_EQ(dataSet.fieldByName(u"ACTIVE"_s).asInteger(), 1);
}

TEST(DataSetEditing, APostedRowTakesItsPlaceInTheIndexAndTheCursorFollows)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.setIndexFieldNames(u"PRICE"_s);
    ASSERT_EQ(viewIds(dataSet), (QList<int>{3, 1, 2}));
    // Row 3 is the cheapest and stands first. At 300 it sorts behind row 2 with its 250, so the
    // posted row goes from position 1 to 3 and takes the cursor along.
    dataSet.first();
    dataSet.edit();
    dataSet.fieldByName(u"PRICE"_s).setValue(300.0);
    dataSet.post();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3}));
    EXPECT_EQ(currentId(dataSet), 3);
    EXPECT_EQ(dataSet.recNo(), 3);

    // append() does not fix the place of a row in an indexed view: 150 falls between 100 and 250,
    // so the row ends at position 2.
    dataSet.append();
    dataSet.fieldByName(u"ID"_s).setValue(4);
    dataSet.fieldByName(u"PRICE"_s).setValue(150.0);
    dataSet.post();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 4, 2, 3}));
    EXPECT_EQ(dataSet.recNo(), 2);
}

TEST(DataSetEditing, AnUnpostedNewRowShowsInTheViewAtTheCursor)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.next();
    dataSet.insert();
    // The new row counts before it is posted and takes position 2, pushing row 2 down. viewIds()
    // shows its missing ID as -999.
    EXPECT_EQ(dataSet.recordCount(), 4);
    EXPECT_EQ(dataSet.recNo(), 2);
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, -999, 2, 3}));
    // There is no stored row to come back to yet, so its bookmark is invalid. bookmarkAt() counts
    // from 0, so 1 is the same row as recNo() 2.
    EXPECT_FALSE(dataSet.bookmark().isValid());
    EXPECT_FALSE(dataSet.bookmarkAt(1).isValid());
}

TEST(DataSetEditing, HungarianTextIsKeptAsGiven)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.edit();
    // Letters such as ő and ű and the euro sign are not in Latin-1, so a detour through that
    // encoding would lose them.
    setName(dataSet, u"őűŐŰ€ árvíztűrő"_s);
    dataSet.post();
    dataSet.first();
    EXPECT_EQ(dataSet.fieldByName(u"NAME"_s).asString(), u"őűŐŰ€ árvíztűrő"_s);
    // Both options are needed: the stored text starts with small letters, and the key is only its
    // beginning.
    EXPECT_TRUE(dataSet.locate(u"NAME"_s, u"ŐŰŐŰ€"_s,
                               LocateOption::CaseInsensitive | LocateOption::PartialKey));
}

TEST(DataSetEditing, TextLongerThanTheFieldIsCut)
{
    DataSet dataSet;
    // The length of 4 applies at the assignment, before any post, and the extra characters are
    // dropped without an exception.
    dataSet.addField(u"CODE"_s, FieldType::String, 4);
    dataSet.open();
    dataSet.append();
    dataSet.fieldByName(u"CODE"_s).setValue(u"ABCDEF"_s);
    EXPECT_EQ(dataSet.fieldByName(u"CODE"_s).asString(), u"ABCD"_s);
}
