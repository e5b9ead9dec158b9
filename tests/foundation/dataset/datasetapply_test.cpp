/*
 * Follows posted changes from the dataset to its provider: what a queued change contains, in which
 * order changes go out, and what happens to those that fail, are held back or are taken back. With
 * auto-apply on, a post or remove sends what is waiting at once; with it off, changes collect
 * until applyUpdates(). The test provider keeps what it accepted in applied and refuses as many
 * attempts as failures says, so tests compare applied with pendingCount(). The last tests turn to
 * refresh(), which reloads from the provider, and to the links that tell controls about changes.
 */
#include "foundation/dataset/dataset.h"

#include "foundation/shared/silentabort.h"
#include "tests/foundation/dataset/datasetproducts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

TEST(DataSetApply, PendingChangesCarryOnlyWhatTheTableNeeds)
{
    DataSet dataSet;
    auto provider = productProvider();
    dataSet.setProvider(provider);
    // Keeps the three changes below in the queue, so their order and content can be checked
    // together.
    dataSet.setAutoApply(false);
    // Both extra fields exist in the dataset only. Neither may appear in a change, although one is
    // set by hand and the other by a handler.
    dataSet.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    dataSet.addField(u"GROSS"_s, FieldType::Float, 0, FieldKind::Calculated);
    dataSet.onCalcFields = [](DataSet &ds) { ds.fieldByName(u"GROSS"_s).setValue(1.0); };
    dataSet.open();
    // Positions are looked up after open(), when the provider's fields are there too, because
    // fields added by hand shift any fixed numbering.
    const int id = dataSet.fieldByName(u"ID"_s).index();
    const int name = dataSet.fieldByName(u"NAME"_s).index();
    const int price = dataSet.fieldByName(u"PRICE"_s).index();
    const int selected = dataSet.fieldByName(u"SELECTED"_s).index();

    dataSet.append();
    dataSet.fieldByName(u"ID"_s).setValue(4);
    setName(dataSet, u"Birs"_s);
    dataSet.fieldByName(u"SELECTED"_s).setValue(true);
    dataSet.post();

    dataSet.first();
    dataSet.edit();
    // Assigns the value the row already has, to show that the change marks fields whose value
    // differs and not those merely written.
    setName(dataSet, u"Alma"_s); // unchanged
    dataSet.fieldByName(u"PRICE"_s).setValue(110.0);
    dataSet.post();

    // The view now ends with the new row 4, so last() and prior() lead to row 3, the one to
    // delete.
    dataSet.last();
    dataSet.prior();
    dataSet.remove();

    ASSERT_EQ(dataSet.pendingCount(), 3);
    dataSet.applyUpdates();
    ASSERT_EQ(provider->applied.size(), 3u);
    // Turns the bit array of a change into a list of field positions in rising order, which is
    // easier to compare.
    const auto marked = [](const PendingChange &change) {
        QList<int> fields;
        for (int i = 0; i < change.assigned.size(); ++i) {
            if (change.assigned.testBit(i))
                fields.append(i);
        }
        return fields;
    };
    // PRICE and ACTIVE were not assigned, so they are not marked. SELECTED was set to true, yet
    // its slot holds no value, since the table has no such column.
    const PendingChange &insert = provider->applied[0];
    EXPECT_EQ(insert.kind, PendingChange::Kind::Insert);
    EXPECT_EQ(marked(insert), (QList<int>{id, name}));
    EXPECT_EQ(insert.newValues[size_t(name)], QVariant(u"Birs"_s));
    EXPECT_FALSE(insert.newValues[size_t(selected)].isValid());

    // Only PRICE is marked, from 100 to 110. The old values carry the key as well, which tells the
    // provider which row is meant.
    const PendingChange &update = provider->applied[1];
    EXPECT_EQ(update.kind, PendingChange::Kind::Update);
    EXPECT_EQ(marked(update), (QList<int>{price}));
    EXPECT_EQ(update.oldValues[size_t(id)], QVariant(1));
    EXPECT_EQ(update.oldValues[size_t(price)], QVariant(100.0));
    EXPECT_EQ(update.newValues[size_t(price)], QVariant(110.0));

    // A delete is described by the old values of the row, here ID 3.
    const PendingChange &removal = provider->applied[2];
    EXPECT_EQ(removal.kind, PendingChange::Kind::Delete);
    EXPECT_EQ(removal.oldValues[size_t(id)], QVariant(3));
    EXPECT_EQ(dataSet.pendingCount(), 0);
}

// A change that failed stays first in line; the row's next change must not queue behind it.
TEST(DataSetApply, ALaterChangeOfAWaitingRowFoldsIntoItsChange)
{
    using Kind = PendingChange::Kind;
    // Used as the failing step: the exception comes out of post(), after the row has been stored
    // in the dataset.
    const auto appendBirs = [](DataSet &ds) {
        ds.append();
        ds.fieldByName(u"ID"_s).setValue(4);
        setName(ds, u"Birs"_s);
        ds.post();
    };
    // Returns a step that finds a row by ID, changes one field and posts. It captures by value
    // because the arguments are gone by the time the step runs.
    const auto editRow = [](int id, const QString &field, const QVariant &value) {
        return [id, field, value](DataSet &ds) {
            ASSERT_TRUE(ds.locate(u"ID"_s, id));
            ds.edit();
            ds.fieldByName(field).setValue(value);
            ds.post();
        };
    };
    struct Case
    {
        const char *what;
        // Must throw from its write and leave exactly one change waiting, which the second step
        // then folds into.
        std::function<void(DataSet &)> failing;
        std::function<void(DataSet &)> then;
        std::vector<Kind> sent;
        QList<QString> marked; // of the one change sent
        // Stays invalid for an insert, which has no earlier row in the table.
        QVariant oldId;
        QVariant newName;
    };
    // An insert that is edited stays one insert with the latest name, and one that is deleted
    // sends nothing, as the table never had the row. Two edits give one update with both fields
    // marked. When the ID goes from 1 to 7 and the row is then deleted, the delete must carry the
    // old ID 1, because that is the key the table still holds.
    const Case cases[] = {
        {"edit of a waiting insert",
         appendBirs,
         editRow(4, u"NAME"_s, u"Dió"_s),
         {Kind::Insert},
         {u"ID"_s, u"NAME"_s},
         QVariant(),
         u"Dió"_s},
        {"delete of a waiting insert", appendBirs, [](DataSet &ds) { ds.remove(); }, {}},
        {"edit of a waiting update",
         editRow(1, u"NAME"_s, u"Birs"_s),
         editRow(1, u"PRICE"_s, 110.0),
         {Kind::Update},
         {u"NAME"_s, u"PRICE"_s},
         1,
         u"Birs"_s},
        {"delete of a row whose key change waits",
         editRow(1, u"ID"_s, 7),
         [](DataSet &ds) {
             // The dataset shows the row under its new ID already, though the provider has not
             // accepted it.
             ASSERT_TRUE(ds.locate(u"ID"_s, 7));
             ds.remove();
         },
         {Kind::Delete},
         {},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet dataSet;
        auto provider = productProvider();
        // The first attempt to apply fails and the next one goes through, so the second step can
        // empty the queue.
        provider->failures = 1;
        dataSet.setProvider(provider);
        dataSet.open();
        EXPECT_THROW(c.failing(dataSet), DbError);
        ASSERT_EQ(dataSet.pendingCount(), 1);

        c.then(dataSet);
        // The write of the second step sends the merged change. For the deleted insert the queue
        // empties without anything being sent.
        EXPECT_EQ(dataSet.pendingCount(), 0);
        std::vector<Kind> sent;
        for (const PendingChange &change : provider->applied)
            sent.push_back(change.kind);
        EXPECT_EQ(sent, c.sent);
        // The deleted insert has no change to look into, so only the checks above apply to it.
        if (provider->applied.size() != 1)
            continue;
        const PendingChange &change = provider->applied[0];
        QList<QString> marked;
        for (int i = 0; i < change.assigned.size(); ++i) {
            if (change.assigned.testBit(i))
                marked.append(dataSet.field(i).name());
        }
        EXPECT_EQ(marked, c.marked);
        const int id = dataSet.fieldByName(u"ID"_s).index();
        const int name = dataSet.fieldByName(u"NAME"_s).index();
        // An empty list of old or new values is read as an invalid QVariant, so the same check
        // works for inserts and deletes without indexing into nothing.
        EXPECT_EQ(change.oldValues.empty() ? QVariant() : change.oldValues[size_t(id)], c.oldId);
        EXPECT_EQ(change.newValues.empty() ? QVariant() : change.newValues[size_t(name)],
                  c.newName);
    }
}

TEST(DataSetApply, AFailedApplyThrowsAndKeepsTheChangeForTheNextApply)
{
    DataSet dataSet;
    auto provider = productProvider();
    provider->failures = 1;
    dataSet.setProvider(provider);
    dataSet.open();
    EventTrace trace(dataSet);
    dataSet.edit();
    setName(dataSet, u"Birs"_s);
    EXPECT_THROW(dataSet.post(), DbError);
    // AfterPost is missing because the apply inside post() threw before it, so a handler there
    // does not run for a write that failed.
    EXPECT_EQ(trace.take(), (QStringList{u"BeforeEdit"_s, u"AfterEdit"_s, u"BeforePost"_s}));
    // The row itself counts as posted: the state is Browse and the new name shows. What waits is
    // the change, not the edit.
    EXPECT_EQ(dataSet.state(), DataSetState::Browse);
    EXPECT_EQ(dataSet.fieldByName(u"NAME"_s).asString(), u"Birs"_s);
    EXPECT_EQ(dataSet.pendingCount(), 1);
    // A reload would replace the rows with the provider's and lose the waiting name, so it is
    // refused.
    EXPECT_THROW(dataSet.refresh(), DataSetError);

    dataSet.next();
    dataSet.remove(); // goes out behind the failed update, in order
    ASSERT_EQ(provider->applied.size(), 2u);
    EXPECT_EQ(provider->applied[0].kind, PendingChange::Kind::Update);
    EXPECT_EQ(provider->applied[1].kind, PendingChange::Kind::Delete);
    EXPECT_EQ(dataSet.pendingCount(), 0);
}

// Writes that failed and are not to be sent after all: the new row leaves the rows, the deleted
// one comes back as the table holds it, and the changed value stays waiting for the next apply.
TEST(DataSetApply, RevertingTakesBackWaitingInsertsAndDeletesButKeepsUpdates)
{
    DataSet dataSet;
    auto provider = productProvider();
    // One failure for each of the three writes below; applyUpdates() at the end is the first
    // attempt that succeeds.
    provider->failures = 3;
    dataSet.setProvider(provider);
    dataSet.open();
    dataSet.edit();
    dataSet.fieldByName(u"PRICE"_s).setValue(110.0); // Alma
    EXPECT_THROW(dataSet.post(), DbError);
    dataSet.append();
    dataSet.fieldByName(u"ID"_s).setValue(4);
    setName(dataSet, u"Birs"_s);
    EXPECT_THROW(dataSet.post(), DbError);
    // The cursor is still on the appended row, so row 2 has to be found before it is deleted.
    ASSERT_TRUE(dataSet.locate(u"ID"_s, 2));
    EXPECT_THROW(dataSet.remove(), DbError); // Körte
    ASSERT_EQ(dataSet.pendingCount(), 3);
    // Three rows, plus the new one, less the deleted one.
    EXPECT_EQ(dataSet.recordCount(), 3);

    // Counts the rows taken back, the insert and the delete; the waiting update is not among them.
    EXPECT_EQ(dataSet.revertPendingRows(), 2);

    EXPECT_EQ(dataSet.pendingCount(), 1);
    EXPECT_EQ(dataSet.pendingUpdateCount(), 1);
    // The count is 3 before and after, since one row leaves and one returns, so the lookups below
    // are what prove the right ones moved.
    EXPECT_EQ(dataSet.recordCount(), 3);
    EXPECT_FALSE(dataSet.locate(u"ID"_s, 4));
    ASSERT_TRUE(dataSet.locate(u"ID"_s, 2));
    EXPECT_EQ(dataSet.fieldByName(u"NAME"_s).asString(), u"Körte"_s);
    EXPECT_EQ(dataSet.fieldByName(u"PRICE"_s).asFloat(), 250.0);
    dataSet.applyUpdates();
    ASSERT_EQ(provider->applied.size(), 1u);
    EXPECT_EQ(provider->applied[0].kind, PendingChange::Kind::Update);
    EXPECT_EQ(provider->applied[0].newValues[size_t(dataSet.fieldByName(u"PRICE"_s).index())],
              QVariant(110.0));
}

// Held writes: the posts of one row go out as one change when the hold is applied; a hold left
// without apply() (an exception) keeps the change waiting and the dataset applying at once again.
TEST(DataSetApply, HeldWritesOfARowGoOutAsOneChange)
{
    using Kind = PendingChange::Kind;
    // Both runs end in the same row content, but the merged change must keep its first kind: an
    // insert edited before it is sent is still an insert.
    for (const bool inserted : {false, true}) {
        SCOPED_TRACE(inserted ? "a new row" : "a stored row");
        DataSet dataSet;
        auto provider = productProvider();
        dataSet.setProvider(provider);
        dataSet.open();
        const int price = dataSet.fieldByName(u"PRICE"_s).index();
        const int name = dataSet.fieldByName(u"NAME"_s).index();
        {
            // The braces set how long the hold lasts. Nothing is sent until apply(), and leaving
            // the block without it sends nothing.
            DataSet::WritesHeld held(dataSet);
            if (inserted) {
                dataSet.append();
                dataSet.fieldByName(u"ID"_s).setValue(4);
            } else {
                dataSet.edit();
            }
            setName(dataSet, u"Birs"_s);
            dataSet.post();
            // The second post of the same row adds its price to the waiting change, so the count
            // stays at 1.
            dataSet.edit();
            dataSet.fieldByName(u"PRICE"_s).setValue(120.0);
            dataSet.post();
            EXPECT_TRUE(provider->applied.empty());
            EXPECT_EQ(dataSet.pendingCount(), 1);
            held.apply();
        }
        ASSERT_EQ(provider->applied.size(), 1u);
        const PendingChange &change = provider->applied[0];
        EXPECT_EQ(change.kind, inserted ? Kind::Insert : Kind::Update);
        EXPECT_EQ(change.newValues[size_t(name)], QVariant(u"Birs"_s));
        EXPECT_EQ(change.newValues[size_t(price)], QVariant(120.0));
        EXPECT_TRUE(change.assigned.testBit(name) && change.assigned.testBit(price));
        EXPECT_EQ(dataSet.pendingCount(), 0);

        // Left without apply(): the change waits, and the next post sends it with its own.
        try {
            // The exception destroys the hold before the handler runs. That turns auto-apply back
            // on but must not send the half-finished work.
            DataSet::WritesHeld held(dataSet);
            dataSet.edit();
            setName(dataSet, u"Citrom"_s);
            dataSet.post();
            throw std::runtime_error("a later step failed");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(dataSet.pendingCount(), 1);
        EXPECT_EQ(provider->applied.size(), 1u);
        EXPECT_TRUE(dataSet.autoApply());
        // This post folds the new price into the waiting name, so the second change sent carries
        // both Citrom and 130.
        dataSet.edit();
        dataSet.fieldByName(u"PRICE"_s).setValue(130.0);
        dataSet.post();
        ASSERT_EQ(provider->applied.size(), 2u);
        EXPECT_EQ(provider->applied[1].newValues[size_t(name)], QVariant(u"Citrom"_s));
        EXPECT_EQ(provider->applied[1].newValues[size_t(price)], QVariant(130.0));
    }
}

TEST(DataSetApply, ReadOnlyListsAndMemoryTablesQueueNothing)
{
    DataSet list;
    auto provider = productProvider();
    // With a read-only provider the rows can still be edited and removed in the dataset, for
    // example to tick a selection, but nothing is queued.
    provider->readOnly = true;
    list.setProvider(provider);
    list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    list.open();
    list.edit();
    list.fieldByName(u"SELECTED"_s).setValue(true);
    setName(list, u"Birs"_s);
    list.post();
    list.remove();
    EXPECT_EQ(list.pendingCount(), 0);
    EXPECT_TRUE(provider->applied.empty());
    EXPECT_EQ(viewIds(list), (QList<int>{2, 3}));

    // Without a provider the dataset's rows are the only copy, so refresh() must leave them as
    // they are; only emptyDataSet() clears them.
    DataSet memory;
    openProducts(memory);
    memory.edit();
    setName(memory, u"Birs"_s);
    memory.post();
    memory.refresh();
    EXPECT_EQ(memory.pendingCount(), 0);
    EXPECT_EQ(memory.fieldByName(u"NAME"_s).asString(), u"Birs"_s);
    memory.emptyDataSet();
    EXPECT_TRUE(memory.isEmpty());
}

TEST(DataSetApply, RefreshFindsTheCurrentRowByKeyElseKeepsThePosition)
{
    DataSet dataSet;
    auto provider = productProvider();
    dataSet.setProvider(provider);
    dataSet.setIndexFieldNames(u"PRICE"_s);
    dataSet.open();
    dataSet.locate(u"ID"_s, 2);  // last by price
    // Writes to the provider's own rows, past the dataset: second row, third column, so ID 2 now
    // costs 10. After the refresh it sorts first, and the cursor follows it there by key.
    provider->rows[1][2] = 10.0; // another workstation made it the cheapest
    dataSet.refresh();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{2, 3, 1}));
    EXPECT_EQ(currentId(dataSet), 2);

    // The cursor is on ID 1 at position 3. With that row gone only two are left, so the kept
    // position is cut back to 2.
    dataSet.last();
    provider->rows.erase(provider->rows.begin()); // row 1 is gone: same position
    dataSet.refresh();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{2, 3}));
    EXPECT_EQ(dataSet.recNo(), 2);
}

TEST(DataSetControls, DisabledControlsHearNothingButEventsStillFire)
{
    DataSet dataSet;
    openProducts(dataSet);
    CountingLink link;
    dataSet.addLink(&link);
    int scrolls = 0;
    dataSet.afterScroll = [&scrolls](DataSet &) { ++scrolls; };

    // The calls nest: two disables need two enables. The first enable changes nothing for the
    // link; the second sends a single "changed" in place of all the moves and edits made
    // meanwhile.
    dataSet.disableControls();
    dataSet.disableControls();
    EXPECT_TRUE(dataSet.controlsDisabled());
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        dataSet.edit();
        dataSet.fieldByName(u"ACTIVE"_s).setValue(0);
        dataSet.post();
    }
    dataSet.enableControls();
    EXPECT_TRUE(link.events.isEmpty());
    dataSet.enableControls();
    EXPECT_FALSE(dataSet.controlsDisabled());
    EXPECT_EQ(link.events, (QStringList{u"changed"_s}));
    EXPECT_EQ(scrolls, 4); // first, and next three times (the last one at the end)
    // The link was declared after the dataset and is destroyed first, so it must be taken off
    // before the test ends.
    dataSet.removeLink(&link);
}

TEST(DataSetControls, LinksFollowTheCursorAndTheEdits)
{
    DataSet dataSet;
    openProducts(dataSet);
    CountingLink link;
    dataSet.addLink(&link);
    dataSet.next();
    dataSet.edit();
    setName(dataSet, u"Birs"_s);
    dataSet.post();
    dataSet.close();
    // In order: next() reports the move with positions counted from 0, edit() the state, setName()
    // the field. post() sends updateData before it leaves the edit state, so a control can still
    // hand over its text, then the state and "changed". close() ends with "inactive".
    EXPECT_EQ(link.events,
              (QStringList{u"scrolled 0>1"_s, u"state 2"_s, u"record NAME"_s, u"updateData"_s,
                           u"state 1"_s, u"changed"_s, u"inactive"_s}));
    dataSet.removeLink(&link);
}
