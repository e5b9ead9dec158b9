#include "data/datamodule/gridcolumns.h"

#include "foundation/dataset/datasetmodel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A draft line grid: the columns as the page lays them out, over a dataset with fields the grid
// does not show.
class GridColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lines.addField(u"ID"_s, FieldType::Integer).setVisible(false);
        m_lines.addField(u"CikkNev"_s, FieldType::String, 80);
        m_lines.addField(u"ME"_s, FieldType::String, 8);
        m_lines.addField(u"Mennyiseg"_s, FieldType::Float);
        m_lines.addField(u"Afa"_s, FieldType::Float);
        m_lines.open();
    }

    DataSet m_lines;
};

TEST_F(GridColumnsTest, FindsTheShownColumnOfAFieldIgnoringCase)
{
    DataSetModel grid(m_lines);
    grid.setColumns({
        {.fieldName = u"CikkNev"_s},
        {.fieldName = u"Afa"_s, .visible = false},
        {.fieldName = u"Mennyiseg"_s},
        {.fieldName = u"ME"_s},
        {.fieldName = u"MENNYISEG"_s},
    });
    struct Row
    {
        QString fieldName;
        int expected;
    };
    const Row rows[] = {
        {u"CikkNev"_s, 0},   {u"cikknev"_s, 0},
        {u"Mennyiseg"_s, 1}, // the hidden column before it is not counted; the first one wins
        {u"me"_s, 2},        {u"Afa"_s, -1}, // hidden
        {u"ID"_s, -1},                       // a field without a column
        {u"EGYSEGAR"_s, -1}, {u""_s, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fieldName.toStdString());
        EXPECT_EQ(GetColumnsIndexByName(&grid, row.fieldName), row.expected);
    }
}

TEST_F(GridColumnsTest, GridWithoutColumnListShowsTheVisibleFields)
{
    DataSetModel grid(m_lines);

    EXPECT_EQ(GetColumnsIndexByName(&grid, u"CIKKNEV"_s), 0);
    EXPECT_EQ(GetColumnsIndexByName(&grid, u"Afa"_s), 3);
    EXPECT_EQ(GetColumnsIndexByName(&grid, u"ID"_s), -1);
}

TEST_F(GridColumnsTest, GridWithoutDataSourceHasNoColumns)
{
    EXPECT_EQ(GetColumnsIndexByName(nullptr, u"CikkNev"_s), -1);
}

} // namespace
