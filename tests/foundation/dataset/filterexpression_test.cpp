/*
 * Checks which rows a dataset shows under a filter written as text, alone or beside a callback.
 * openItems() fills a dataset with seven fixed rows; filteredIds() sets the options, the text and
 * the filtered switch, then returns the IDs still in view. On an open dataset a bad text throws as
 * soon as it is set, and the earlier filter stays. The filter also decides which rows locate,
 * recordCount and the cursor after a post can see.
 */
#include "foundation/dataset/filterexpression.h"

#include "tests/foundation/dataset/datasettesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

namespace {

// Rows shaped after the datasets whose filters the program sets.
void openItems(DataSet &dataSet)
{
    addFields(dataSet, {{u"ID"_s, FieldType::Integer},
                        {u"ISACTIVE"_s, FieldType::Integer},
                        {u"ATTACHED"_s, FieldType::Integer},
                        {u"ACTIVEITEM"_s, FieldType::Integer},
                        {u"CUSTOMERGROUPID"_s, FieldType::Integer},
                        {u"EXPIRED"_s, FieldType::Boolean},
                        {u"INVOICEID"_s, FieldType::Integer},
                        {u"CATEGORYID"_s, FieldType::Integer},
                        {u"PARENTID"_s, FieldType::Integer},
                        {u"NAME"_s, FieldType::String, 60}});
    const QVariant null;
    // Values stand in the field order above. Row 5 is null in all fields but ID, and row 4 has a
    // null EXPIRED, so neither EXPIRED=true nor EXPIRED=false passes them. ID -1 is loaded last
    // and stays last in the expected lists, which follow the order of loading, not of ID.
    openWithRows(dataSet, {
                              {1, 1, 0, 1, 10, false, 100, 5, 0, u"Árvíztűrő tükörfúrógép"_s},
                              {2, 0, 1, 1, 20, true, 100, 5, 1, u"Öntözőkanna"_s},
                              {3, 1, 1, 0, 10, false, 200, 6, 1, u"ÖNTÖZŐCSŐ"_s},
                              {4, 1, 0, 1, 20, null, 200, 6, 2, u"csavarhúzó"_s},
                              {5, null, null, null, null, null, null, null, null, null},
                              {6, 0, 0, 0, 30, false, 300, 7, 2, u"O'Brien kft."_s},
                              {-1, 1, 0, 1, 10, false, 300, 5, 0, u"Nincs termék"_s},
                          });
}

QList<int> filteredIds(DataSet &dataSet, const QString &filter, FilterOptions options = {})
{
    // Options are set on every call, empty by default, so a case-insensitive call does not carry
    // over to the next one.
    dataSet.setFilterOptions(options);
    dataSet.setFilter(filter);
    dataSet.setFiltered(true);
    return viewIds(dataSet);
}

} // namespace

TEST(DataSetFilter, EachFilterTextPassesTheRowsItNames)
{
    struct Case
    {
        QString filter;
        QList<int> ids;
    };
    // In the LIKE patterns % stands for any run of characters and _ for exactly one: 'Ö_t%' passes
    // Öntözőkanna but not ÖNTÖZŐCSŐ, whose third letter is a capital. A doubled quote means one
    // quote in the text, field names and keywords may be in either case, and an empty filter
    // passes all seven rows.
    const Case cases[] = {
        {u"ISACTIVE=1"_s, {1, 3, 4, -1}},
        {u"ATTACHED<>1"_s, {1, 4, 6, -1}}, // null compares false
        {u"ACTIVEITEM=1"_s, {1, 2, 4, -1}},
        {u"(ACTIVEITEM=1)"_s, {1, 2, 4, -1}},
        {u"(CUSTOMERGROUPID=10)"_s, {1, 3, -1}},
        {u"(ACTIVEITEM=1) AND (CUSTOMERGROUPID=10)"_s, {1, -1}},
        {u"ID<>-1"_s, {1, 2, 3, 4, 5, 6}},
        {u"ID>0"_s, {1, 2, 3, 4, 5, 6}},
        {u"(ID>0)"_s, {1, 2, 3, 4, 5, 6}},
        {u"(ACTIVEITEM=1) AND (ID>0)"_s, {1, 2, 4}},
        {u"EXPIRED=false"_s, {1, 3, 6, -1}},
        {u"EXPIRED=true"_s, {2}},
        {u"INVOICEID=200"_s, {3, 4}},
        {u"CATEGORYID=5"_s, {1, 2, -1}},
        {u"UPPER(NAME) LIKE '%ÖNTÖZŐ%'"_s, {2, 3}},
        {u"UPPER(NAME) LIKE '%ÁRVÍZTŰRŐ TÜKÖRFÚRÓ%'"_s, {1}}, // every accented capital
        {u"NAME LIKE '%tö%'"_s, {2}},                         // two characters: as typed
        {u"UPPER(NAME) LIKE '%ŐCS%' AND (CUSTOMERGROUPID = 10)"_s, {3}},
        {u"PARENTID=1"_s, {2, 3}},
        {u"(ISACTIVE=1) AND (PARENTID=1)"_s, {3}},
        {u"  ISACTIVE = 1 AND(ID>0)  "_s, {1, 3, 4}},
        {u"upper(name) like 'CSAVAR%' and id>0"_s, {4}},
        {u"NAME LIKE '%gép'"_s, {1}},
        {u"NAME LIKE 'O''B%'"_s, {6}},
        {u"NAME = 'O''Brien kft.'"_s, {6}},
        {u"NAME LIKE 'Ö_t%'"_s, {2}},
        {u"UPPER(NAME) LIKE '%kanna%'"_s, {}}, // the upper-cased name holds no small letters
        {u"NAME<'B'"_s, {1}},                  // Á sorts with A
        {u"ID>=3 AND ID<=4"_s, {3, 4}},
        {u"ID<0"_s, {-1}},
        {u""_s, {1, 2, 3, 4, 5, 6, -1}},
    };
    DataSet dataSet;
    openItems(dataSet);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(filteredIds(dataSet, c.filter), c.ids);
    }
}

TEST(DataSetFilter, TheCaseInsensitiveOptionAppliesToEveryTextComparison)
{
    struct Case
    {
        QString filter;
        QList<int> caseSensitive;
        QList<int> caseInsensitive;
    };
    // Each pattern misses by letter case alone: '%öntöző%' meets neither Öntözőkanna, with its
    // capital Ö, nor ÖNTÖZŐCSŐ until case is ignored.
    const Case cases[] = {
        {u"NAME LIKE '%öntöző%'"_s, {}, {2, 3}},
        {u"NAME = 'csavarHÚZÓ'"_s, {}, {4}},
        {u"NAME LIKE 'ö%'"_s, {}, {2, 3}},
    };
    DataSet dataSet;
    openItems(dataSet);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(filteredIds(dataSet, c.filter), c.caseSensitive);
        EXPECT_EQ(filteredIds(dataSet, c.filter, FilterOption::CaseInsensitive), c.caseInsensitive);
    }
}

TEST(DataSetFilter, TextThatIsNoFilterIsRefused)
{
    const QString invalid[] = {
        u"ISACTIVE="_s,
        u"ISACTIVE 1"_s,
        u"(ISACTIVE=1"_s,
        u"ISACTIVE=1)"_s,
        u"ISACTIVE=1 OR ID>0"_s, // no OR
        u"ISACTIVE=1 AND"_s,
        u"NAME LIKE 5"_s,
        u"NAME='abc"_s,
        u"=1"_s,
        u"UPPER(NAME LIKE 'A'"_s,
        u"ID=--1"_s,
        u"NOSUCHFIELD=1"_s,
        u"ID='abc'"_s, // text against a number
    };
    DataSet dataSet;
    openItems(dataSet);
    dataSet.setFilter(u"ID>0"_s);
    dataSet.setFiltered(true);
    for (const QString &text : invalid) {
        SCOPED_TRACE(text.toStdString());
        // A refused text leaves ID>0 in force, which passes six of the seven rows, all but ID -1.
        EXPECT_THROW(dataSet.setFilter(text), std::invalid_argument);
        EXPECT_EQ(dataSet.filter(), u"ID>0"_s);
        EXPECT_EQ(dataSet.recordCount(), 6);
    }
}

TEST(DataSetFilter, ACallbackFiltersBesideTheTextAndRunsAgainOnRequest)
{
    DataSet dataSet;
    openItems(dataSet);
    dataSet.Tag = 10;
    // The callback reads Tag when it runs, so a changed Tag needs refilter() to show. A row has to
    // pass both tests: group 20 has rows 2 and 4, but row 2 is not active, which leaves 4.
    dataSet.onFilterRecord = [](DataSet &ds) {
        return ds.fieldByName(u"CUSTOMERGROUPID"_s).asInteger() == ds.Tag;
    };
    dataSet.setFilter(u"ISACTIVE=1"_s);
    dataSet.setFiltered(true);
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 3, -1}));
    dataSet.Tag = 20;
    dataSet.refilter();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{4}));
    dataSet.setFiltered(false);
    EXPECT_EQ(dataSet.recordCount(), 7);
}

TEST(DataSetFilter, FilterAndFilteredSurviveCloseAndOpen)
{
    DataSet dataSet;
    // With no fields yet the text cannot be checked against them, so it is accepted here and takes
    // effect once the rows are opened.
    dataSet.setFilter(u"ISACTIVE=1"_s); // before the fields exist
    dataSet.setFiltered(true);
    openItems(dataSet);
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 3, 4, -1}));
    dataSet.close();
    EXPECT_TRUE(dataSet.filtered());
    EXPECT_EQ(dataSet.filter(), u"ISACTIVE=1"_s);
}

TEST(DataSetFilter, LocateAndPostSeeOnlyPassingRows)
{
    DataSet dataSet;
    openItems(dataSet);
    dataSet.setFilter(u"ISACTIVE=1"_s);
    dataSet.setFiltered(true);
    // Row 2 exists but has ISACTIVE 0, so the search does not find it.
    EXPECT_FALSE(dataSet.locate(u"ID"_s, 2));
    EXPECT_TRUE(dataSet.locate(u"ID"_s, 3));

    dataSet.edit();
    dataSet.fieldByName(u"ISACTIVE"_s).setValue(0);
    dataSet.post(); // the row leaves the view; its place goes to the next one
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 4, -1}));
    EXPECT_EQ(currentId(dataSet), 4);
}
