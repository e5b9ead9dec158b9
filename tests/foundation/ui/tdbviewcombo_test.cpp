/*
 * Checks that a combo box lists one field of a dataset's records and keeps its selected item and
 * the dataset's current record in step. The fixture opens a four-record dataset, and each test
 * binds the combo by data source and then by field name. After that a test drives one side, by
 * choosing an item or moving the cursor, and reads the other. Item indexes count from 0 and record
 * numbers from 1, so record 3 is item 2.
 */
#include "foundation/ui/tdbviewcombo.h"
#include "uitesting.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace UiTesting;

namespace {

class ViewComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_units.addField(u"ID"_s, FieldType::Integer);
        m_units.addField(u"NAME"_s, FieldType::String, 20);
        // The text "db" stands in records 1 and 4, so a selection looked up by text instead of by
        // position could land on the wrong record.
        openWithRows(m_units, {{1, u"db"_s}, {2, u"kg"_s}, {3, u"óra"_s}, {4, u"db"_s}});
    }

    QStringList items() const
    {
        QStringList result;
        for (int i = 0; i < m_combo.count(); ++i)
            result.append(m_combo.itemText(i));
        return result;
    }

    // The dataset is declared before the combo bound to it, so it is destroyed after the combo.
    DataSet m_units;
    TDBViewCombo m_combo;
};

} // namespace

TEST_F(ViewComboTest, ListsTheFieldOfEveryRecordAndSelectsTheCurrentOne)
{
    m_units.setRecNo(3);
    m_combo.setDataSource(&m_units);
    m_combo.setDataField(u"NAME"_s);
    EXPECT_EQ(items(), (QStringList{u"db"_s, u"kg"_s, u"óra"_s, u"db"_s}));
    EXPECT_EQ(m_combo.currentIndex(), 2);
    EXPECT_EQ(m_units.recNo(), 3); // loading does not move the dataset

    int changes = 0;
    m_combo.OnChange = [&] { ++changes; };
    m_combo.setItemIndex(0);
    EXPECT_EQ(currentId(m_units), 1); // back two records
    EXPECT_EQ(changes, 1);
}

TEST_F(ViewComboTest, EqualRecordsAreNotMistakenForTheCurrentOne)
{
    m_units.setRecNo(1); // "db", as the fourth record
    m_combo.setDataSource(&m_units);
    m_combo.setDataField(u"NAME"_s);
    EXPECT_EQ(m_combo.currentIndex(), 0);
    m_combo.setItemIndex(1);
    EXPECT_EQ(currentId(m_units), 2);
}

TEST_F(ViewComboTest, UserChoiceAndDataSetScrollMoveTogether)
{
    m_combo.setDataSource(&m_units);
    m_combo.setDataField(u"NAME"_s);
    m_combo.show();
    QTest::keyClick(&m_combo, Qt::Key_Down); // the user picks the next item
    EXPECT_EQ(currentId(m_units), 2);
    m_units.last();
    EXPECT_EQ(m_combo.currentIndex(), 3);
    // From record 4 two steps back is record 2, which is item 1.
    m_units.moveBy(-2);
    EXPECT_EQ(m_combo.currentIndex(), 1);
}

TEST_F(ViewComboTest, RowChangesReloadAndClosingEmpties)
{
    m_combo.setDataSource(&m_units);
    m_combo.setDataField(u"NAME"_s);
    m_units.append();
    m_units.fieldByName(u"ID"_s).setAsInteger(5);
    m_units.fieldByName(u"NAME"_s).setAsString(u"liter"_s);
    EXPECT_EQ(m_combo.count(), 4); // not while inserting
    m_units.post();
    EXPECT_EQ(m_combo.count(), 5);
    EXPECT_EQ(m_combo.currentText(), u"liter"_s);

    m_units.close();
    EXPECT_EQ(m_combo.count(), 0);
    m_units.open();
    EXPECT_EQ(m_combo.count(), m_units.recordCount());
}
