// The grid's Ctrl+Home and Ctrl+End on a list of a table read in portions: they go to the list's
// first and last row, reading the rows near that end only, whatever rows were read before.

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int RowCount = 1000;

class KvDBGridEndsTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"_s);
        db().execute(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            u"INSERT INTO ITEM (ID, NAME) VALUES (:I, 'N' || :I); I = I + 1; END END"_s.arg(
                RowCount));
        auto provider = std::make_shared<QueryProvider>(db(), u"SELECT * FROM ITEM ORDER BY ID"_s);
        provider->setReversedCommandText(u"SELECT * FROM ITEM ORDER BY ID DESC"_s);
        m_items.setProvider(provider);
        m_grid.resize(400, 300);
        m_grid.setDataSet(&m_items);
    }

    // The list opened around its 500th row, as a page returns to the row that was current.
    void openAroundTheMiddle()
    {
        auto *provider = static_cast<QueryProvider *>(m_items.provider());
        provider->setParam(u"PLACE"_s, 500);
        provider->setAroundCommandTexts(
            {u"SELECT * FROM ITEM WHERE ID >= :PLACE ORDER BY ID"_s},
            {u"SELECT * FROM ITEM WHERE ID < :PLACE ORDER BY ID DESC"_s});
        ASSERT_TRUE(m_items.openAround());
        provider->setAroundCommandTexts({}, {});
        ASSERT_EQ(currentId(), 500);
    }

    int currentId() { return int(m_items.fieldByName(u"ID"_s).asInteger()); }

    void press(int key)
    {
        m_grid.setFocus();
        QTest::keyClick(&m_grid, Qt::Key(key), Qt::ControlModifier);
    }

    DataSet m_items;
    TKvDBGridXE m_grid;
};

} // namespace

// Before, Ctrl+Home went to the first row read (each press another portion up) and Ctrl+End to
// the last row read.
TEST_F(KvDBGridEndsTest, CtrlHomeAndCtrlEndGoToTheListsEndsReadingOnlyTheRowsThere)
{
    m_grid.show();
    openAroundTheMiddle();
    press(Qt::Key_Home);
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(m_grid.currentIndex().row(), 0);
    EXPECT_LT(m_items.fetchedRecordCount(), RowCount / 2);
    press(Qt::Key_End);
    EXPECT_EQ(currentId(), RowCount);
    EXPECT_LT(m_items.fetchedRecordCount(), RowCount / 2);
    press(Qt::Key_Home);
    EXPECT_EQ(currentId(), 1);
    EXPECT_LT(m_items.fetchedRecordCount(), RowCount / 2);
    // Down from the first row the rows follow one another.
    QTest::keyClick(&m_grid, Qt::Key_Down);
    EXPECT_EQ(currentId(), 2);
}

// A marked row is kept: the grid does not read the list again from its end then.
TEST_F(KvDBGridEndsTest, AMarkedRowIsKeptByCtrlHome)
{
    m_grid.setOptions(m_grid.Options() | dgMultiSelect);
    m_grid.show();
    openAroundTheMiddle();
    m_grid.setCurrentRowSelected(true);
    press(Qt::Key_Home);
    ASSERT_EQ(m_grid.SelectedRows().size(), 1);
    EXPECT_TRUE(m_items.bookmarkValid(m_grid.SelectedRows().first()));
}
