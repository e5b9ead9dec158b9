// A dataset set to open when used reads its rows the first time something reads it, not before.

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"

#include "tests/foundation/dataset/datasettesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

namespace {

// The fields come from the provider at Open, as a table's "SELECT *" gives them.
std::shared_ptr<FakeProvider> openWhenUsedRows()
{
    // Each call makes a new provider, so its loadCount starts from zero. Only the second row has
    // ISDEFAULT set, which the filter test relies on.
    return std::make_shared<FakeProvider>(
        std::vector<Column>{{u"ID"_s, FieldType::Integer}, {u"NAME"_s, FieldType::String, 20},
                            {u"ISDEFAULT"_s, FieldType::Integer}},
        std::vector<QVariantList>{{1, u"Első"_s, 0}, {2, u"Második"_s, 1}, {3, u"Harmadik"_s, 0}});
}

} // namespace

TEST(DataSetOpenWhenUsed, TheFirstReadOpensItAndSeesItsRows)
{
    struct Case
    {
        const char *name;
        std::function<void(DataSet &)> use;
    };
    // Each case has to be the very first read of its dataset, and some read again afterwards, as
    // locate does. valueAt counts rows and fields from 0, so (1, 0) is the ID of the second row.
    const Case cases[] = {
        {"isActive", [](DataSet &d) { EXPECT_TRUE(d.isActive()); }},
        {"state", [](DataSet &d) { EXPECT_EQ(d.state(), DataSetState::Browse); }},
        {"a value",
         [](DataSet &d) { EXPECT_EQ(d.fieldByName(u"NAME"_s).asString(), u"Első"_s); }},
        {"findField", [](DataSet &d) { EXPECT_NE(d.findField(u"NAME"_s), nullptr); }},
        {"fieldCount", [](DataSet &d) { EXPECT_EQ(d.fieldCount(), 3); }},
        {"recordCount", [](DataSet &d) { EXPECT_EQ(d.recordCount(), 3); }},
        {"isEmpty", [](DataSet &d) { EXPECT_FALSE(d.isEmpty()); }},
        {"eof", [](DataSet &d) { EXPECT_FALSE(d.eof()); }},
        {"locate",
         [](DataSet &d) {
             EXPECT_TRUE(d.locate(u"ID"_s, 3));
             EXPECT_EQ(d.fieldByName(u"NAME"_s).asString(), u"Harmadik"_s);
         }},
        {"last",
         [](DataSet &d) {
             d.last();
             EXPECT_EQ(d.recNo(), 3);
         }},
        {"valueAt", [](DataSet &d) { EXPECT_EQ(d.valueAt(1, 0).toInt(), 2); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Provider and dataset are made anew for each case, as a dataset that was used once no
        // longer waits.
        auto provider = openWhenUsedRows();
        DataSet dataSet;
        dataSet.setProvider(provider);
        CountingLink link;
        dataSet.addLink(&link);
        int opened = 0;
        dataSet.afterOpen = [&opened](DataSet &) { ++opened; };
        dataSet.openWhenUsed();
        // Asking whether it waits is not a use: the load count is still 0 afterwards.
        EXPECT_TRUE(dataSet.opensWhenUsed());
        EXPECT_EQ(provider->loadCount, 0);
        c.use(dataSet);
        // One load and one afterOpen, even where the case read several times.
        EXPECT_EQ(provider->loadCount, 1);
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(dataSet.opensWhenUsed());
        EXPECT_TRUE(link.events.contains(u"active"_s)); // bound controls hear of the open
        // The link is destroyed before the dataset, being declared after it, so it is taken off
        // first and the dataset is not left with a pointer to it.
        dataSet.removeLink(&link);
    }
}

TEST(DataSetOpenWhenUsed, AFilterOrAnIndexSetBeforeWaitsAndAppliesAtTheOpen)
{
    auto provider = openWhenUsedRows();
    DataSet dataSet;
    dataSet.setProvider(provider);
    dataSet.openWhenUsed();
    // None of these settings counts as a use. They are held until the open, although the fields
    // they name do not exist yet.
    dataSet.setFilter(u"ISDEFAULT = 0"_s);
    dataSet.setFiltered(true);
    dataSet.addIndex(u"ByName"_s, u"NAME"_s, IndexOption::Descending);
    dataSet.setIndexName(u"ByName"_s);
    dataSet.setReadWhole(true);
    EXPECT_EQ(provider->loadCount, 0);
    EXPECT_TRUE(dataSet.opensWhenUsed());

    // Moving the cursor opens the dataset. The filter keeps ids 1 and 3, and the descending index
    // puts "Harmadik" before "Első".
    dataSet.first();
    EXPECT_EQ(provider->loadCount, 1);
    EXPECT_EQ(dataSet.recordCount(), 2);
    EXPECT_EQ(dataSet.fieldByName(u"NAME"_s).asString(), u"Harmadik"_s);
}

TEST(DataSetOpenWhenUsed, CloseCancelsTheOpenAndOpenStillOpensAtOnce)
{
    auto provider = openWhenUsedRows();
    DataSet dataSet;
    dataSet.setProvider(provider);
    dataSet.openWhenUsed();
    // Nothing was loaded yet, so this only withdraws the waiting open. isActive and recordCount
    // then treat the dataset as closed instead of opening it.
    dataSet.close();
    EXPECT_FALSE(dataSet.opensWhenUsed());
    EXPECT_FALSE(dataSet.isActive());
    EXPECT_THROW(dataSet.recordCount(), DataSetError);
    EXPECT_EQ(provider->loadCount, 0);

    dataSet.openWhenUsed();
    // Loads now and ends the waiting, so later reads do not load a second time.
    dataSet.open();
    EXPECT_EQ(provider->loadCount, 1);
    dataSet.openWhenUsed(); // open already: nothing waits
    EXPECT_FALSE(dataSet.opensWhenUsed());
    // After a real close the dataset stays closed: isActive must not fetch the rows again, and the
    // count remains 1.
    dataSet.close();
    EXPECT_FALSE(dataSet.isActive());
    EXPECT_EQ(provider->loadCount, 1);
}

// A grid's model bound to a dataset still waiting opens it once and builds its columns once,
// with the labels the opening gave, whether it names its columns or takes every field.
TEST(DataSetOpenWhenUsed, AModelBoundToItOpensItAndBuildsItsColumnsOnce)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named columns" : "every field");
        auto provider = openWhenUsedRows();
        DataSet dataSet;
        dataSet.setProvider(provider);
        // The fields exist only from the open on, so the label can be given no earlier. The model
        // must build its titles after this handler has run, or the header would read "NAME".
        dataSet.afterOpen = [](DataSet &opened) {
            opened.fieldByName(u"NAME"_s).setDisplayLabel(u"Név"_s);
        };
        dataSet.openWhenUsed();
        DataSetModel model(dataSet);
        if (named)
            model.setColumns({GridColumn{u"NAME"_s}, GridColumn{u"ID"_s}});
        // Checked before the test reads anything, so the load came from binding the model;
        // setColumns must not add another.
        EXPECT_EQ(provider->loadCount, 1);
        ASSERT_EQ(model.columnCount(), named ? 2 : 3);
        // NAME comes first in the named columns but second among the provider's fields.
        const int nameColumn = named ? 0 : 1;
        ASSERT_NE(model.fieldAt(nameColumn), nullptr);
        EXPECT_EQ(model.fieldAt(nameColumn)->name(), u"NAME"_s);
        EXPECT_EQ(model.headerData(nameColumn, Qt::Horizontal).toString(), u"Név"_s);
        EXPECT_EQ(model.rowCount(), 3);
    }
}
