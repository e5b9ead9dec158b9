/*
 * Tests how a dataset finds, orders and links its rows: locate, indexes, bookmarks, details that
 * follow a master, and cloned cursors. Small tables are filled in memory or through a
 * FakeProvider. Results are then read as ids, with viewIds giving the visible rows in order and
 * currentId the row under the cursor. Load order mostly differs from the sorted orders, so a view
 * in the wrong order shows up as a different list.
 */
#include "foundation/dataset/dataset.h"

#include "tests/foundation/dataset/datasettesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

namespace {

// "abc" stands twice, told apart by GRP and PRICE; "ABCD" shares its start only when case is
// ignored; and the last row has no price, for the search by null.
void openPeople(DataSet &dataSet)
{
    addFields(dataSet, {{u"ID"_s, FieldType::Integer},
                        {u"NAME"_s, FieldType::String, 30},
                        {u"GRP"_s, FieldType::Integer},
                        {u"PRICE"_s, FieldType::Float}});
    openWithRows(dataSet, {{1, u"ABCD"_s, 1, 1.5},
                           {2, u"abc"_s, 2, 2.0},
                           {3, u"Ábel"_s, 1, 0.5},
                           {4, u"abc"_s, 1, 3.0},
                           {5, u"Zoltán"_s, 2, QVariant()}});
}

// Made for sorting: "a" stands twice to show how ties fall, both letters occur in both cases, and
// row 4 has no name.
void openLetters(DataSet &dataSet)
{
    addFields(dataSet, {{u"ID"_s, FieldType::Integer},
                        {u"NAME"_s, FieldType::String, 10},
                        {u"GRP"_s, FieldType::Integer}});
    openWithRows(dataSet, {{1, u"b"_s, 1},
                           {2, u"A"_s, 2},
                           {3, u"a"_s, 1},
                           {4, QVariant(), 2},
                           {5, u"B"_s, 1},
                           {6, u"a"_s, 2}});
}

const std::vector<Column> LineColumns = {{u"ID"_s, FieldType::Integer},
                                         {u"SZAMLAAZO"_s, FieldType::Integer},
                                         {u"ROWNR"_s, FieldType::Integer},
                                         {u"NAME"_s, FieldType::String, 20}};

std::vector<QVariantList> lineRows()
{
    return {{10, 1, 2, u"b"_s},
            {11, 2, 1, u"x"_s},
            {12, 1, 1, u"a"_s},
            {13, 2, 2, u"y"_s},
            {14, 1, 3, u"c"_s}};
}

// Invoice headers 1, 2 and 3 (without lines), their lines, and the lines' fees.
struct Invoices
{
    Invoices()
    {
        addFields(headers, {{u"ID"_s, FieldType::Integer}});
        openWithRows(headers, {{1}, {2}, {3}});
        addFields(lines, LineColumns);
        // The header's ID selects the lines with the same SZAMLAAZO. The headers are already open
        // on invoice 1, so only its lines come into view.
        lines.setMasterSource(&headers, u"ID"_s, u"SZAMLAAZO"_s);
        lines.setIndexFieldNames(u"ROWNR"_s);
        openWithRows(lines, lineRows());
        addFields(fees, {{u"ID"_s, FieldType::Integer},
                         {u"SZLAKITID"_s, FieldType::Integer},
                         {u"CODE"_s, FieldType::String, 10}});
        fees.setMasterSource(&lines, u"ID"_s, u"SZLAKITID"_s);
        openWithRows(
            fees, {{100, 10, u"F1"_s}, {101, 12, u"F2"_s}, {102, 12, u"F3"_s}, {103, 13, u"F4"_s}});
    }

    // Members are destroyed in reverse order, so a detail goes before the master it points to.
    DataSet headers;
    DataSet lines;
    DataSet fees;
};

} // namespace

TEST(DataSetLocate, FindsTheFirstMatchingRowByTheOptions)
{
    // Real ids run from 1 to 5, so -1 and 0 can share the id field of a case with them.
    constexpr int Throws = -1;
    constexpr int Missed = 0;
    constexpr int LastId = 5; // where the cursor stays when nothing is found
    const LocateOptions none;
    const auto ci = LocateOptions(LocateOption::CaseInsensitive);
    const auto partial = LocateOptions(LocateOption::PartialKey);
    struct Case
    {
        QString fields;
        QVariantList values;
        LocateOptions options;
        int id;
    };
    // Field names are split at semicolons, trimmed and matched in any case, and a trailing
    // semicolon adds no field. An empty list, or fewer values than fields, throws. Values convert
    // to the field's type, with a decimal comma accepted: "1,5" finds the price 1.5. Without
    // PartialKey the whole text must match, so "ABC" ignoring case finds row 2, not "ABCD".
    // Accents count in either mode.
    const Case cases[] = {
        {u"NAME"_s, {u"abc"_s}, none, 2},
        {u"NAME"_s, {u"ABC"_s}, none, Missed},
        {u"NAME"_s, {u"ABC"_s}, ci, 2},
        {u"NAME"_s, {u"abc"_s}, partial, 2},
        {u"NAME"_s, {u"ABC"_s}, ci | partial, 1}, // first in view order, ABCD
        {u"NAME"_s, {u"ábel"_s}, ci, 3},
        {u"NAME"_s, {u"ÁB"_s}, ci | partial, 3},
        {u"NAME;GRP"_s, {u"abc"_s, 1}, none, 4},
        {u"name; grp"_s, {u"ABC"_s, 1}, ci, 4},
        {u"ID"_s, {3}, none, 3},
        {u"ID"_s, {u"3"_s}, none, 3}, // text converts to the field's type
        {u"PRICE"_s, {2}, none, 2},
        {u"PRICE"_s, {u"1,5"_s}, none, 1},
        {u"PRICE"_s, {QVariant()}, none, 5},
        {u"ID"_s, {99}, none, Missed},
        {u"ID"_s, {u"abc"_s}, none, Throws},
        {u"NAME;GRP"_s, {u"abc"_s}, none, Throws},
        {u"NOSUCHFIELD"_s, {1}, none, Throws},
        {u" id "_s, {3}, none, 3},
        {u"Name;"_s, {u"abc"_s}, none, 2},
        {u""_s, {1}, none, Throws},
        {u"ID;NAME"_s, {3}, none, Throws},
    };
    // A single value is looked for through both forms of the call.
    using Locate = std::function<bool(DataSet &, const Case &)>;
    const Locate byList = [](DataSet &ds, const Case &c) {
        return ds.locate(c.fields, c.values, c.options);
    };
    const Locate byValue = [](DataSet &ds, const Case &c) {
        return ds.locate(c.fields, c.values.at(0), c.options);
    };
    for (const Case &c : cases) {
        for (int form = 0; form < 2; ++form) {
            // The one-value form cannot express several values, so those cases run only through
            // the list. A single value for two fields still goes through both.
            if (form == 1 && c.values.size() != 1)
                continue;
            const Locate &locate = form == 0 ? byList : byValue;
            SCOPED_TRACE(c.fields.toStdString() + " " + c.values.value(0).toString().toStdString() +
                         (form ? " (one)" : ""));
            DataSet dataSet;
            openPeople(dataSet);
            dataSet.setIndexFieldNames(u"ID"_s);
            // Starts on the last row, id 5, so a search that finds an earlier row must move the
            // cursor and a failed one must be seen to leave it.
            dataSet.last();
            if (c.id == Throws) {
                // The kind of exception is left open here; the next test checks it for a bad value
                // and for an unknown field.
                EXPECT_ANY_THROW(locate(dataSet, c));
                EXPECT_EQ(currentId(dataSet), LastId);
                continue;
            }
            EXPECT_EQ(locate(dataSet, c), c.id != Missed);
            EXPECT_EQ(currentId(dataSet), c.id == Missed ? LastId : c.id);
        }
    }
}

TEST(DataSetLocate, WrongTypesAndUnknownFieldsThrowTheirOwnErrors)
{
    DataSet dataSet;
    openPeople(dataSet);
    EXPECT_THROW(dataSet.locate(u"ID"_s, u"abc"_s), std::invalid_argument);
    EXPECT_THROW(dataSet.locate(u"NOSUCHFIELD"_s, 1), DataSetError);
}

TEST(DataSetLocate, SearchesInIndexOrder)
{
    DataSet dataSet;
    openPeople(dataSet);
    dataSet.setIndexFieldNames(u"PRICE"_s);
    ASSERT_TRUE(dataSet.locate(u"NAME"_s, u"abc"_s));
    EXPECT_EQ(currentId(dataSet), 2); // 2.0 before 3.0
    dataSet.addIndex(u"BYPRICEDESC"_s, u"PRICE"_s, IndexOption::Descending);
    dataSet.setIndexName(u"BYPRICEDESC"_s);
    ASSERT_TRUE(dataSet.locate(u"NAME"_s, u"abc"_s));
    // Descending, the price 3.0 of row 4 comes before the 2.0 of row 2, so the same search now
    // stops at the other "abc".
    EXPECT_EQ(currentId(dataSet), 4);
}

TEST(DataSetIndex, OrdersByNamedIndexesAndFieldLists)
{
    struct Case
    {
        const char *what;
        QString index;
        QList<int> ids;
    };
    // Rows equal under an index keep their load order, also when descending. Ignoring case, "A",
    // "a" and "a" are equal and give 2, 3, 6; with case, "a" sorts before "A" and gives 3, 6, 2.
    const Case cases[] = {
        {"load order", QString(), {1, 2, 3, 4, 5, 6}},
        {"ascending: null first, small before capital, ties in load order",
         u"ByName"_s,
         {4, 3, 6, 2, 1, 5}},
        {"case-insensitive", u"ByNameNoCase"_s, {4, 2, 3, 6, 1, 5}},
        {"descending: null last, ties still in load order", u"ByNameDesc"_s, {5, 1, 2, 3, 6, 4}},
        {"one field descending", u"ByGroupNameDesc"_s, {5, 1, 3, 2, 6, 4}},
        {"every field descending", u"Desc"_s, {2, 6, 4, 5, 1, 3}},
    };
    DataSet dataSet;
    // Indexes are defined before the dataset has any fields, so their names can be resolved only
    // later.
    dataSet.addIndex(u"ByName"_s, u"NAME"_s);
    dataSet.addIndex(u"ByNameNoCase"_s, u"NAME"_s, IndexOption::CaseInsensitive);
    dataSet.addIndex(u"ByNameDesc"_s, u"NAME"_s, IndexOption::Descending);
    // The last argument names the fields that run backwards: GRP still ascends, so group 1 gives
    // 5, 1, 3 and then group 2 gives 2, 6, 4.
    dataSet.addIndex(u"ByGroupNameDesc"_s, u"GRP;NAME"_s, {}, u"NAME"_s);
    dataSet.addIndex(u"Desc"_s, u"GRP;NAME"_s, IndexOption::Descending);
    openLetters(dataSet);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dataSet.setIndexName(c.index);
        EXPECT_EQ(viewIds(dataSet), c.ids);
    }
    dataSet.setIndexName(dataSet.indexNames().at(1)); // by position
    EXPECT_EQ(viewIds(dataSet), (QList<int>{4, 2, 3, 6, 1, 5}));
    // A field list takes the place of the named index, so indexName becomes empty.
    dataSet.setIndexFieldNames(u"GRP;ID"_s);
    EXPECT_EQ(dataSet.indexName(), QString());
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 3, 5, 2, 4, 6}));
}

TEST(DataSetIndex, TextSortsInHungarianOrder)
{
    // Order by character code would put "Csaba" first. Here "cs" is a letter after "c", so "cukor"
    // precedes it; "á" and "ó" sort with "a" and "o", while "ö" and "ő" together follow all words
    // in "o", as "ü" and "ű" follow "u".
    const QStringList hungarian = {u"ak"_s, u"ál"_s,   u"cukor"_s, u"Csaba"_s, u"csak"_s,
                                   u"oz"_s, u"ózon"_s, u"Ödön"_s,  u"ötös"_s,  u"őz"_s,
                                   u"úr"_s, u"ut"_s,   u"űr"_s,    u"üt"_s,    u"zsák"_s};
    DataSet dataSet;
    addFields(dataSet, {{u"ID"_s, FieldType::Integer}, {u"NAME"_s, FieldType::String, 10}});
    dataSet.setIndexFieldNames(u"NAME"_s); // chosen before Open
    dataSet.open();
    // Loaded backwards, so the expected order can come only from the index.
    for (qsizetype i = hungarian.size() - 1; i >= 0; --i)
        dataSet.loadRow(QVariantList{int(i), hungarian[i]});
    QStringList sorted;
    for (const QVariant &name : viewValues(dataSet, u"NAME"_s))
        sorted.append(name.toString());
    EXPECT_EQ(sorted, hungarian);
}

TEST(DataSetIndex, AChangedIndexKeepsTheCurrentRow)
{
    DataSet dataSet;
    openLetters(dataSet);
    dataSet.locate(u"ID"_s, 5);
    // Attached after locate, so it records only what the index change causes. The current row
    // stays the same and only its position moves, from 5 to 6, so no event may fire.
    EventTrace trace(dataSet);
    dataSet.setIndexFieldNames(u"NAME"_s);
    EXPECT_EQ(currentId(dataSet), 5);
    EXPECT_EQ(dataSet.recNo(), 6);
    EXPECT_TRUE(trace.take().isEmpty());
    // A refused index leaves the one in use, and the current row, as they were.
    EXPECT_THROW(dataSet.setIndexName(u"NoSuchIndex"_s), DataSetError);
    EXPECT_THROW(dataSet.setIndexFieldNames(u"NAME;NOSUCHFIELD"_s), DataSetError);
    EXPECT_EQ(dataSet.indexFieldNames(), u"NAME"_s);
    EXPECT_EQ(currentId(dataSet), 5);
}

TEST(DataSetBookmark, SurvivesOrderFilterAndOtherRowsButNotItsOwnRowsLoss)
{
    DataSet dataSet;
    openLetters(dataSet);
    dataSet.locate(u"ID"_s, 3);
    const Bookmark mark = dataSet.bookmark();
    // bookmarkAt counts from 0: position 2 is the third row, id 3, and 6 is just past the end of
    // six rows, which gives an invalid mark.
    EXPECT_EQ(dataSet.bookmarkAt(2), mark);
    EXPECT_NE(dataSet.bookmarkAt(1), mark);
    EXPECT_FALSE(dataSet.bookmarkAt(6).isValid());
    dataSet.setIndexFieldNames(u"NAME"_s);
    dataSet.locate(u"ID"_s, 1);
    dataSet.remove();
    // With row 1 removed, only 3 and 5 are left in group 1. The cursor goes to the last one, so
    // that returning to the mark is a real move.
    dataSet.setFilter(u"GRP=1"_s);
    dataSet.setFiltered(true);
    dataSet.last();
    ASSERT_TRUE(dataSet.bookmarkValid(mark));
    dataSet.gotoBookmark(mark);
    EXPECT_EQ(currentId(dataSet), 3);

    dataSet.setFilter(u"GRP=2"_s); // filtered out: fails, back when the filter allows it
    EXPECT_FALSE(dataSet.bookmarkValid(mark));
    EXPECT_THROW(dataSet.gotoBookmark(mark), DataSetError);
    dataSet.setFiltered(false);
    EXPECT_TRUE(dataSet.bookmarkValid(mark));

    dataSet.gotoBookmark(mark);
    // Removes the marked row itself. The mark is then dead for good, and a failed gotoBookmark
    // leaves the cursor on the first row.
    dataSet.remove();
    dataSet.first();
    EXPECT_FALSE(dataSet.bookmarkValid(mark));
    EXPECT_THROW(dataSet.gotoBookmark(mark), DataSetError);
    EXPECT_EQ(dataSet.recNo(), 1);
}

TEST(DataSetBookmark, AfterReopeningFallsBackToTheLoadPosition)
{
    DataSet dataSet;
    auto provider =
        std::make_shared<FakeProvider>(std::vector<Column>{{u"ID"_s, FieldType::Integer}},
                                       std::vector<QVariantList>{{1}, {2}, {3}});
    dataSet.setProvider(provider);
    dataSet.open();
    dataSet.last();
    const Bookmark mark = dataSet.bookmark();
    dataSet.close();
    // The marked row no longer exists after the reopening, so the mark falls back to its place in
    // load order: third, now id 9. With only two rows loaded later there is no third, and the mark
    // is invalid.
    provider->rows = {{7}, {8}, {9}};
    dataSet.open();
    ASSERT_TRUE(dataSet.bookmarkValid(mark));
    dataSet.gotoBookmark(mark);
    EXPECT_EQ(currentId(dataSet), 9);

    dataSet.close();
    provider->rows = {{7}, {8}};
    dataSet.open();
    EXPECT_FALSE(dataSet.bookmarkValid(mark));
}

TEST(DataSetBookmark, ARebuiltMemoryTableIsFoundByPosition)
{
    DataSet dataSet;
    openLetters(dataSet);
    dataSet.setRecNo(2);
    const Bookmark mark = dataSet.bookmark();
    dataSet.close();
    // The old rows are thrown away while closed and three new ones appended. The mark was taken on
    // record 2, so it leads to the second new row, 21.
    dataSet.emptyDataSet();
    dataSet.open();
    for (int id : {20, 21, 22}) {
        dataSet.append();
        dataSet.fieldByName(u"ID"_s).setValue(id);
        dataSet.post();
    }
    dataSet.gotoBookmark(mark);
    EXPECT_EQ(currentId(dataSet), 21);
}

TEST(DataSetMasterDetail, TheDetailShowsTheMastersRowsAndFollowsItsCursor)
{
    Invoices invoices;
    DataSet &lines = invoices.lines;
    EXPECT_EQ(viewIds(lines), (QList<int>{12, 10, 14}));
    EXPECT_EQ(lines.recordCount(), 3);
    EXPECT_EQ(lines.recNo(), 1);
    EXPECT_FALSE(lines.locate(u"ID"_s, 11)); // another invoice's line
    EXPECT_TRUE(lines.locate(u"ID"_s, 14));
    EXPECT_EQ(lines.recNo(), 3);

    int detailScrolls = 0;
    lines.afterScroll = [&detailScrolls](DataSet &) { ++detailScrolls; };
    // Moving the header relinks the lines and puts them on their first row, and this must count as
    // a single scroll of the detail.
    invoices.headers.next();
    EXPECT_EQ(viewIds(lines), (QList<int>{11, 13}));
    EXPECT_EQ(currentId(lines), 11);
    EXPECT_EQ(detailScrolls, 1);
    invoices.headers.next();
    EXPECT_TRUE(lines.isEmpty());
    invoices.headers.first();
    EXPECT_EQ(viewIds(lines), (QList<int>{12, 10, 14}));

    // NAME gives the same order as ROWNR, so this shows only that the link is kept; sorting by ID
    // next shows that a new index really takes effect.
    lines.setIndexFieldNames(u"NAME"_s); // a new index keeps the link
    EXPECT_EQ(viewIds(lines), (QList<int>{12, 10, 14}));
    lines.setIndexFieldNames(u"ID"_s);
    EXPECT_EQ(viewIds(lines), (QList<int>{10, 12, 14}));
}

TEST(DataSetMasterDetail, InsertSetsTheLinkBeforeOnNewRecord)
{
    Invoices invoices;
    DataSet &lines = invoices.lines;
    invoices.headers.next();
    QVariant linkSeen;
    // The handler reads the link field before the test has set anything, so the 2 can only come
    // from the current header.
    lines.onNewRecord = [&linkSeen](DataSet &ds) {
        linkSeen = ds.fieldByName(u"SZAMLAAZO"_s).value();
    };
    lines.append();
    EXPECT_EQ(linkSeen, QVariant(2));
    lines.fieldByName(u"ID"_s).setValue(15);
    lines.fieldByName(u"ROWNR"_s).setValue(3);
    // The posted line carries the header's id and therefore stays in the linked view, as the third
    // row and still current.
    lines.post();
    EXPECT_EQ(viewIds(lines), (QList<int>{11, 13, 15}));
    EXPECT_EQ(currentId(lines), 15);
}

TEST(DataSetMasterDetail, ANewMasterRowHasNoDetailRowsUntilCancelled)
{
    Invoices invoices;
    // The new header's ID is still null, and null matches no line.
    invoices.headers.append();
    EXPECT_TRUE(invoices.lines.isEmpty());
    invoices.headers.fieldByName(u"ID"_s).setValue(2); // the link follows assignments
    EXPECT_EQ(viewIds(invoices.lines), (QList<int>{11, 13}));
    // Puts the cursor back on invoice 1, and the lines follow although no header was posted.
    invoices.headers.cancel();
    EXPECT_EQ(viewIds(invoices.lines), (QList<int>{12, 10, 14}));
}

// The link follows the master's fields as they are now: after the detail is linked by another
// field, and after the master's fields were defined anew.
TEST(DataSetMasterDetail, ADetailFollowsTheMastersLinkFieldsAsTheyAreNow)
{
    DataSet headers;
    addFields(headers, {{u"ID"_s, FieldType::Integer}, {u"OTHERID"_s, FieldType::Integer}});
    // The two columns are crossed: header 1 carries OTHERID 2 and header 2 carries 1. Linking by
    // the wrong field would therefore show the other invoice's lines.
    openWithRows(headers, {{1, 2}, {2, 1}});
    DataSet lines;
    addFields(lines, LineColumns);
    lines.setMasterSource(&headers, u"ID"_s, u"SZAMLAAZO"_s);
    openWithRows(lines, lineRows());
    EXPECT_EQ(viewIds(lines), (QList<int>{10, 12, 14}));

    lines.setMasterSource(&headers, u"OTHERID"_s, u"SZAMLAAZO"_s);
    EXPECT_EQ(viewIds(lines), (QList<int>{11, 13}));
    headers.edit();
    // The lines follow the value while it is being edited, before any post.
    headers.fieldByName(u"OTHERID"_s).setValue(1);
    EXPECT_EQ(viewIds(lines), (QList<int>{10, 12, 14}));
    headers.cancel();

    headers.close();
    // The lines stay open and linked while the master's fields are removed and replaced. The link
    // has to look up OTHERID again by name, as the field it used before is gone.
    headers.removeField(u"ID"_s);
    headers.removeField(u"OTHERID"_s);
    addFields(headers, {{u"NAME"_s, FieldType::String, 10}, {u"OTHERID"_s, FieldType::Integer}});
    openWithRows(headers, {{u"első"_s, 1}, {u"második"_s, 2}});
    EXPECT_EQ(viewIds(lines), (QList<int>{10, 12, 14}));
    headers.next();
    EXPECT_EQ(viewIds(lines), (QList<int>{11, 13}));
    headers.edit();
    headers.fieldByName(u"OTHERID"_s).setValue(1);
    EXPECT_EQ(viewIds(lines), (QList<int>{10, 12, 14}));
    headers.cancel();
}

TEST(DataSetMasterDetail, ThreeLevelsFollowEachOther)
{
    Invoices invoices;
    EXPECT_EQ(viewIds(invoices.fees), (QList<int>{101, 102}));
    invoices.lines.next();
    EXPECT_EQ(viewIds(invoices.fees), (QList<int>{100}));
    invoices.headers.next();
    EXPECT_TRUE(invoices.fees.isEmpty()); // line 11 has no fees
    invoices.lines.next();
    EXPECT_EQ(viewIds(invoices.fees), (QList<int>{103}));
    // With the top closed there is no current header, so the lines empty, and the fees with them.
    invoices.headers.close();
    EXPECT_TRUE(invoices.lines.isEmpty());
    EXPECT_TRUE(invoices.fees.isEmpty());
}

TEST(DataSetMasterDetail, ADetailThatFetchesByMasterReloadsForEachMasterRow)
{
    DataSet headers;
    addFields(headers, {{u"ID"_s, FieldType::Integer}});
    openWithRows(headers, {{1}, {2}});
    auto provider = std::make_shared<FakeProvider>(LineColumns, lineRows());
    // Column 1 of LineColumns is SZAMLAAZO. The provider now returns only the rows that match the
    // master's value there, instead of all of them.
    provider->byMasterColumn = 1;
    DataSet lines;
    lines.setProvider(provider);
    // Linked before the open, so the first load already asks for header 1. Moving to header 2
    // costs one more load, two in all.
    lines.setMasterSource(&headers, u"ID"_s, u"SZAMLAAZO"_s);
    lines.open();
    EXPECT_EQ(provider->lastMasterValues, (QVariantList{1}));
    EXPECT_EQ(viewIds(lines), (QList<int>{10, 12, 14}));
    headers.next();
    EXPECT_EQ(provider->lastMasterValues, (QVariantList{2}));
    EXPECT_EQ(provider->loadCount, 2);
    EXPECT_EQ(viewIds(lines), (QList<int>{11, 13}));
}

TEST(DataSetClone, SharesTheRowsButKeepsItsOwnCursorFilterAndIndex)
{
    DataSet source;
    openLetters(source);
    DataSet clone;
    // Filter and index are set before cloning and must survive it. Group 1 sorted by name is then
    // 3, 1, 5.
    clone.setFilter(u"GRP=1"_s);
    clone.setFiltered(true);
    clone.setIndexFieldNames(u"NAME"_s);
    clone.cloneCursor(source);
    EXPECT_EQ(viewIds(clone), (QList<int>{3, 1, 5}));

    source.locate(u"ID"_s, 2);
    source.edit();
    // Moves "A" into group 1, so the clone gains row 2 between "a" and "b" without any call of its
    // own, and its cursor stays on row 3.
    source.fieldByName(u"GRP"_s).setValue(1);
    source.post();
    EXPECT_EQ(viewIds(clone), (QList<int>{3, 2, 1, 5})); // at once
    EXPECT_EQ(currentId(clone), 3);

    source.append();
    source.fieldByName(u"ID"_s).setValue(7);
    source.fieldByName(u"NAME"_s).setValue(u"c"_s);
    source.fieldByName(u"GRP"_s).setValue(1);
    source.post();
    EXPECT_EQ(viewIds(clone), (QList<int>{3, 2, 1, 5, 7}));

    // The rows are shared, so a mark taken in one dataset is good in the other.
    const Bookmark mark = source.bookmark();
    EXPECT_TRUE(clone.bookmarkValid(mark));
    clone.locate(u"ID"_s, 1);
    // A removal through the clone takes the row from the source too. The source lists the rest in
    // load order and stays on row 7.
    clone.remove();
    EXPECT_EQ(viewIds(source), (QList<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(currentId(source), 7);
}
