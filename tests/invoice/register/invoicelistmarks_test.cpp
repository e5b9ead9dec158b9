// Row marks on a list read from the database in portions: Insert and the numeric-pad keys'
// actions, the marks kept while more rows are read and gone when the list is read again.

#include "data/lists/listmarks.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class InvoiceListMarksTest : public SchemaDatabaseTest
{
protected:
    // A read-only list of ids 1..rows, read 100 rows at a time, with the mark field.
    DataSet &openList(int rows)
    {
        m_list = std::make_unique<DataSet>();
        m_list->addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
        m_list->setProvider(std::make_shared<QueryProvider>(
            db(), u"WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                  "SELECT N + 1 FROM R WHERE N < %1) SELECT N AS ID FROM R"_s.arg(rows)));
        m_list->afterScroll = [this](DataSet &list) {
            if (list.Tag == 0)
                ++scrolledLoudly;
        };
        m_list->open();
        return *m_list;
    }
    static QList<int> marked(DataSet &list)
    {
        QList<int> ids;
        const int field = list.fieldByName(u"SELECTED"_s).index();
        const int id = list.fieldByName(u"ID"_s).index();
        for (int row = 0; row < list.fetchedRecordCount(); ++row) {
            if (list.valueAt(row, field).toBool())
                ids.append(list.valueAt(row, id).toInt());
        }
        return ids;
    }

    std::unique_ptr<DataSet> m_list;
    int scrolledLoudly = 0;
};

TEST_F(InvoiceListMarksTest, InsertMarksAndMovesOnTheLastRowStays)
{
    DataSet &list = openList(3);
    toggleMarkAndNext(list);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 2);
    list.last();
    toggleMarkAndNext(list);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 3);
    EXPECT_TRUE(list.fieldByName(u"SELECTED"_s).asBoolean());
    EXPECT_EQ(marked(list), (QList<int>{1, 3}));
    EXPECT_EQ(markedCount(list), 2);
    // A second Insert takes the mark off again.
    toggleMarkAndNext(list);
    EXPECT_EQ(marked(list), QList<int>{1});
    EXPECT_EQ(list.pendingCount(), 0); // nothing waits to be written to the database
}

TEST_F(InvoiceListMarksTest, MarksSurviveReadingFurtherRowsAndVanishOnRebuild)
{
    DataSet &list = openList(400);
    ASSERT_EQ(list.fetchedRecordCount(), 100);
    toggleMarkAndNext(list); // row 1
    list.setRecNo(100);
    toggleMarkAndNext(list); // row 100, moving on reads the next portion
    EXPECT_GT(list.fetchedRecordCount(), 100);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 101);
    toggleMarkAndNext(list); // row 101
    list.fetchMore();
    EXPECT_EQ(marked(list), (QList<int>{1, 100, 101}));

    // Counting and clearing read no further rows and keep the cursor.
    list.setRecNo(150);
    const int read = list.fetchedRecordCount();
    EXPECT_EQ(markedCount(list), 3);
    EXPECT_TRUE(list.canFetchMore());
    clearMarks(list);
    EXPECT_EQ(list.fetchedRecordCount(), read);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 150);
    EXPECT_TRUE(marked(list).isEmpty());

    toggleMarkAndNext(list);
    list.close();
    list.open();
    EXPECT_EQ(markedCount(list), 0);
}

TEST_F(InvoiceListMarksTest, AllInvertAndClearKeepTheCursorAndTheListQuiet)
{
    DataSet &list = openList(130);
    list.setRecNo(2);
    toggleMarkAndNext(list); // marks 2, now on 3
    scrolledLoudly = 0;

    invertMarks(list);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 3);
    EXPECT_EQ(markedCount(list), 129); // every row read, all but row 2 marked
    EXPECT_FALSE(marked(list).contains(2));
    EXPECT_EQ(scrolledLoudly, 0);
    EXPECT_EQ(list.Tag, 0);

    markAll(list);
    EXPECT_EQ(markedCount(list), 130);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 3);

    invertMarks(list);
    EXPECT_EQ(markedCount(list), 0);
    markAll(list);
    clearMarks(list);
    EXPECT_EQ(markedCount(list), 0);
    EXPECT_EQ(scrolledLoudly, 0);
    EXPECT_EQ(list.pendingCount(), 0);
}

TEST_F(InvoiceListMarksTest, SelectionNearTheCursorIsTheCurrentRowOrTheOneBefore)
{
    DataSet &list = openList(5);
    list.setRecNo(2);
    toggleMarkAndNext(list); // marks 2, now on 3
    EXPECT_TRUE(isSelectionNearCursor(list));
    EXPECT_EQ(list.recNo(), 3);
    list.setRecNo(2);
    EXPECT_TRUE(isSelectionNearCursor(list));
    list.setRecNo(4);
    EXPECT_FALSE(isSelectionNearCursor(list));
    list.setRecNo(1);
    EXPECT_FALSE(isSelectionNearCursor(list));

    DataSet empty;
    empty.addField(u"SELECTED"_s, FieldType::Boolean);
    empty.open();
    EXPECT_FALSE(isSelectionNearCursor(empty));
    EXPECT_EQ(markedCount(empty), 0);
    toggleMarkAndNext(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(InvoiceListMarksTest, TheGridKeysMarkInvertAndClear)
{
    DataSet &list = openList(4);
    struct Step
    {
        int key;
        bool keypad;
        bool taken;
        QList<int> marked;
    };
    const Step steps[] = {
        {Qt::Key_Insert, false, true, {1}},       {Qt::Key_Asterisk, true, true, {2, 3, 4}},
        {Qt::Key_Plus, false, false, {2, 3, 4}}, // the main keyboard's plus is typed text
        {Qt::Key_Plus, true, true, {1, 2, 3, 4}}, {Qt::Key_Minus, true, true, {}},
        {Qt::Key_Enter, true, false, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(applyMarkKey(list, step.key, step.keypad), step.taken);
        EXPECT_EQ(marked(list), step.marked);
    }
}

} // namespace
