#include "foundation/dataset/dataset.h"

#include "foundation/shared/silentabort.h"
#include "tests/foundation/dataset/datasettesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

namespace {

const std::vector<Column> ProductColumns = {{u"ID"_s, FieldType::Integer},
                                            {u"NAME"_s, FieldType::String, 40},
                                            {u"PRICE"_s, FieldType::Float},
                                            {u"ACTIVE"_s, FieldType::Integer}};

std::vector<QVariantList> productRows()
{
    return {{1, u"Alma"_s, 100.0, 1}, {2, u"Körte"_s, 250.0, 1}, {3, u"Szilva"_s, 80.5, 0}};
}

void openProducts(DataSet &dataSet)
{
    addFields(dataSet, ProductColumns);
    openWithRows(dataSet, productRows());
}

std::shared_ptr<FakeProvider> productProvider()
{
    return std::make_shared<FakeProvider>(ProductColumns, productRows());
}

void setName(DataSet &dataSet, const QString &name)
{
    dataSet.fieldByName(u"NAME"_s).setValue(name);
}

} // namespace

TEST(DataSetEvents, OpenAnnouncesTheFirstRowOnlyWhenThereIsOne)
{
    DataSet withRows;
    addFields(withRows, ProductColumns);
    withRows.setProvider(productProvider());
    EventTrace trace(withRows);
    withRows.open();
    EXPECT_EQ(trace.take(), (QStringList{u"BeforeOpen"_s, u"AfterOpen"_s, u"AfterScroll"_s}));
    EXPECT_EQ(withRows.recNo(), 1);

    DataSet empty;
    addFields(empty, ProductColumns);
    EventTrace emptyTrace(empty);
    empty.open();
    EXPECT_EQ(emptyTrace.take(), (QStringList{u"BeforeOpen"_s, u"AfterOpen"_s}));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
}

TEST(DataSetEvents, EachOperationFiresItsEventsInOrderAndLeavesTheCursorInPlace)
{
    using Op = std::function<void(DataSet &)>;
    const Op none = [](DataSet &) {};
    const Op next = [](DataSet &ds) { ds.next(); };
    const QStringList scroll{u"BeforeScroll"_s, u"AfterScroll"_s};
    const QStringList insertEvents{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s,
                                   u"AfterInsert"_s, u"AfterScroll"_s};
    const QStringList cancelInsert{u"BeforeCancel"_s, u"BeforeScroll"_s, u"AfterCancel"_s,
                                   u"AfterScroll"_s};
    const QStringList deleteEvents{u"BeforeDelete"_s, u"BeforeScroll"_s, u"AfterDelete"_s,
                                   u"AfterScroll"_s};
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
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         [](DataSet &ds) { ds.post(); },
         {u"BeforePost"_s, u"AfterPost"_s},
         1,
         DataSetState::Browse},
        {"cancelling an insert goes back to the row before",
         [](DataSet &ds) {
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
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         next, QStringList{u"BeforePost"_s, u"AfterPost"_s} + scroll, 2, DataSetState::Browse},
        {"moving off an untouched new row drops it", [](DataSet &ds) { ds.insert(); }, next,
         cancelInsert + scroll, 2, DataSetState::Browse},
        {"insert while editing posts first",
         [](DataSet &ds) {
             ds.edit();
             setName(ds, u"Birs"_s);
         },
         [](DataSet &ds) { ds.insert(); },
         QStringList{u"BeforePost"_s, u"AfterPost"_s} + insertEvents, 0, DataSetState::Insert},
        {"goto bookmark",
         [&saved](DataSet &ds) {
             ds.last();
             saved = ds.bookmark();
             ds.first();
         },
         [&saved](DataSet &ds) { ds.gotoBookmark(saved); }, scroll, 3, DataSetState::Browse},
        {"a filter change goes to the first passing row", [](DataSet &ds) { ds.last(); },
         [](DataSet &ds) {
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
        trace.take();
        c.operation(dataSet);
        EXPECT_EQ(trace.take(), c.events);
        EXPECT_EQ(dataSet.state(), c.state);
        if (c.currentId == 0)
            EXPECT_TRUE(dataSet.fieldByName(u"ID"_s).isNull());
        else
            EXPECT_EQ(currentId(dataSet), c.currentId);
    }
}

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
    EXPECT_THROW(dataSet.recordCount(), DataSetError);
    EXPECT_THROW(dataSet.first(), DataSetError);
    EXPECT_THROW(dataSet.fieldByName(u"NAME"_s).value(), DataSetError);
}

TEST(DataSetEvents, ASilentAbortInABeforeHandlerStopsTheOperation)
{
    struct Case
    {
        const char *what;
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

TEST(DataSetEvents, HandlersMayCancelFromAfterInsertAndBeforePost)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.next();
    dataSet.afterInsert = [](DataSet &ds) { ds.cancel(); };
    dataSet.insert();
    EXPECT_EQ(dataSet.state(), DataSetState::Browse);
    EXPECT_EQ(dataSet.recordCount(), 3);
    EXPECT_EQ(currentId(dataSet), 2);

    // An incomplete new line is cancelled and the post aborted.
    dataSet.afterInsert = nullptr;
    dataSet.beforePost = [](DataSet &ds) {
        if (ds.fieldByName(u"NAME"_s).isNull()) {
            ds.cancel();
            abortSilently();
        }
    };
    dataSet.append();
    dataSet.fieldByName(u"ID"_s).setValue(9);
    EXPECT_THROW(dataSet.post(), SilentAbort);
    EXPECT_EQ(dataSet.state(), DataSetState::Browse);
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3}));
}

TEST(DataSetEvents, RefreshInsideAfterPostReadsThePostedRowBack)
{
    DataSet dataSet;
    dataSet.setProvider(productProvider());
    dataSet.open();
    dataSet.afterPost = [](DataSet &ds) { ds.refresh(); };
    dataSet.append();
    dataSet.fieldByName(u"ID"_s).setValue(7);
    setName(dataSet, u"Birs"_s);
    dataSet.post();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3, 7}));
    EXPECT_EQ(currentId(dataSet), 7);
    EXPECT_EQ(dataSet.pendingCount(), 0);
}

TEST(DataSetEvents, HandlersCanBeReplacedWhileTheyRun)
{
    DataSet dataSet;
    openProducts(dataSet);
    int calls = 0;
    dataSet.afterScroll = [&calls](DataSet &ds) {
        ++calls;
        ds.afterScroll = nullptr; // a walk detaches it
    };
    dataSet.next();
    dataSet.next();
    EXPECT_EQ(calls, 1);
}

TEST(DataSetCursor, WalksEveryRowAndMovesByDistance)
{
    DataSet dataSet;
    openProducts(dataSet);
    QList<int> walked;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        walked.append(currentId(dataSet));
    EXPECT_EQ(walked, (QList<int>{1, 2, 3}));

    dataSet.first();
    EXPECT_EQ(dataSet.moveBy(5), 2);
    EXPECT_TRUE(dataSet.eof());
    EXPECT_EQ(dataSet.moveBy(-1), -1);
    EXPECT_FALSE(dataSet.eof());
    EXPECT_EQ(dataSet.recNo(), 2);
    dataSet.setRecNo(3);
    EXPECT_EQ(currentId(dataSet), 3);
    dataSet.setRecNo(99);
    EXPECT_EQ(dataSet.recNo(), 3);
}

TEST(DataSetEditing, WritingNeedsEditOrInsertAndAWritableField)
{
    DataSet dataSet;
    openProducts(dataSet);
    Field &name = dataSet.fieldByName(u"name"_s);
    EXPECT_THROW(name.setValue(u"Birs"_s), DataSetError);

    dataSet.edit();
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
    EXPECT_EQ(&dataSet.fieldByName(u"name"_s), &dataSet.fieldByName(u"NAME"_s));
    EXPECT_EQ(dataSet.findField(u"Price"_s)->index(), 2);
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
    name.setValue(u""_s);
    EXPECT_FALSE(name.isNull());
    price.setAsFloat(0);
    EXPECT_FALSE(price.isNull());
    dataSet.fieldByName(u"ID"_s).setValue(4);
    dataSet.post();
    EXPECT_EQ(dataSet.locate(u"PRICE"_s, QVariant()), false);
    dataSet.edit();
    price.clear();
    dataSet.post();
    EXPECT_TRUE(price.isNull());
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
    name.onValidate = [](Field &, QVariant &value) {
        if (value.toString().isEmpty())
            throw std::invalid_argument("a name is needed");
        value = value.toString().trimmed();
    };
    QStringList changes;
    name.onChange = [&changes](Field &field) { changes.append(field.asString()); };

    dataSet.edit();
    name.setValue(u"  Birs "_s);
    EXPECT_THROW(name.setValue(u""_s), std::invalid_argument);
    name.setAsString(u"Birs"_s); // the same value again still counts
    EXPECT_EQ(name.asString(), u"Birs"_s);
    EXPECT_EQ(changes, (QStringList{u"Birs"_s, u"Birs"_s}));
}

TEST(DataSetEditing, OnlyValuesFromAfterInsertOnMarkANewRowModified)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.onNewRecord = [](DataSet &ds) { ds.fieldByName(u"ACTIVE"_s).setValue(1); };
    dataSet.append();
    EXPECT_FALSE(dataSet.isModified());
    dataSet.first(); // nobody touched the row: it is dropped
    EXPECT_EQ(dataSet.recordCount(), 3);

    dataSet.afterInsert = [](DataSet &ds) { ds.fieldByName(u"ID"_s).setValue(8); };
    dataSet.append();
    EXPECT_TRUE(dataSet.isModified());
    dataSet.first(); // the defaults of AfterInsert make it a row worth keeping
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
    dataSet.first();
    dataSet.edit();
    dataSet.fieldByName(u"PRICE"_s).setValue(300.0);
    dataSet.post();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3}));
    EXPECT_EQ(currentId(dataSet), 3);
    EXPECT_EQ(dataSet.recNo(), 3);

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
    EXPECT_EQ(dataSet.recordCount(), 4);
    EXPECT_EQ(dataSet.recNo(), 2);
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, -999, 2, 3}));
    EXPECT_FALSE(dataSet.bookmark().isValid());
    EXPECT_FALSE(dataSet.bookmarkAt(1).isValid());
}

TEST(DataSetEditing, HungarianTextIsKeptAsGiven)
{
    DataSet dataSet;
    openProducts(dataSet);
    dataSet.edit();
    setName(dataSet, u"őűŐŰ€ árvíztűrő"_s);
    dataSet.post();
    dataSet.first();
    EXPECT_EQ(dataSet.fieldByName(u"NAME"_s).asString(), u"őűŐŰ€ árvíztűrő"_s);
    EXPECT_TRUE(dataSet.locate(u"NAME"_s, u"ŐŰŐŰ€"_s,
                               LocateOption::CaseInsensitive | LocateOption::PartialKey));
}

TEST(DataSetEditing, TextLongerThanTheFieldIsCut)
{
    DataSet dataSet;
    dataSet.addField(u"CODE"_s, FieldType::String, 4);
    dataSet.open();
    dataSet.append();
    dataSet.fieldByName(u"CODE"_s).setValue(u"ABCDEF"_s);
    EXPECT_EQ(dataSet.fieldByName(u"CODE"_s).asString(), u"ABCD"_s);
}

// A provider may define or drop fields after some rows are in: those rows keep their values.
TEST(DataSetFields, FieldsChangedWhileLoadingKeepTheLoadedValues)
{
    class ReshapingProvider : public FakeProvider
    {
    public:
        ReshapingProvider()
            : FakeProvider({}, {})
        {}
        void load(DataSet &dataSet, const QVariantList &) override
        {
            addFields(dataSet, ProductColumns);
            for (const QVariantList &row : productRows())
                dataSet.loadRow(row);
            dataSet.addField(u"NOTE"_s, FieldType::String, 20);
            dataSet.removeField(u"PRICE"_s);
            dataSet.loadRow(QVariantList{4, u"Birs"_s, 1, u"új"_s});
        }
    };
    DataSet dataSet;
    dataSet.setProvider(std::make_shared<ReshapingProvider>());
    dataSet.open();
    EXPECT_EQ(dataSet.fieldNames(), (QStringList{u"ID"_s, u"NAME"_s, u"ACTIVE"_s, u"NOTE"_s}));
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(viewValues(dataSet, u"NAME"_s),
              (QVariantList{u"Alma"_s, u"Körte"_s, u"Szilva"_s, u"Birs"_s}));
    EXPECT_EQ(viewValues(dataSet, u"ACTIVE"_s), (QVariantList{1, 1, 0, 1}));
    EXPECT_EQ(viewValues(dataSet, u"NOTE"_s),
              (QVariantList{QVariant(), QVariant(), QVariant(), u"új"_s}));
    ASSERT_TRUE(dataSet.locate(u"NAME"_s, u"Szilva"_s));
    EXPECT_EQ(currentId(dataSet), 3);
}

TEST(DataSetFields, CalculatedValuesAreComputedOnEveryRead)
{
    DataSet dataSet;
    addFields(dataSet, ProductColumns);
    Field &gross = dataSet.addField(u"GROSS"_s, FieldType::Float, 0, FieldKind::Calculated);
    double rate = 0.27;
    dataSet.onCalcFields = [&rate](DataSet &ds) {
        const double net = ds.fieldByName(u"PRICE"_s).asFloat();
        ds.fieldByName(u"GROSS"_s).setValue(net * (1 + rate));
    };
    openWithRows(dataSet, productRows());
    EXPECT_DOUBLE_EQ(gross.asFloat(), 127.0);
    rate = 0.05; // outside state: never cached
    EXPECT_DOUBLE_EQ(gross.asFloat(), 105.0);
    EXPECT_THROW(gross.setValue(1.0), DataSetError);

    dataSet.edit(); // the edit buffer is what counts
    dataSet.fieldByName(u"PRICE"_s).setValue(200.0);
    EXPECT_DOUBLE_EQ(gross.asFloat(), 210.0);
    dataSet.post();
    EXPECT_DOUBLE_EQ(dataSet.valueAt(2, gross.index()).toDouble(), 80.5 * 1.05);
}

TEST(DataSetFields, ACalculationMayLocateInAnotherDataSet)
{
    DataSet taxes;
    addFields(taxes, {{u"ID"_s, FieldType::Integer}, {u"RATE"_s, FieldType::Integer}});
    openWithRows(taxes, {{1, 27}, {2, 5}});
    DataSet lines;
    addFields(lines, {{u"ID"_s, FieldType::Integer}, {u"TAXID"_s, FieldType::Integer}});
    lines.addField(u"RATE"_s, FieldType::Integer, 0, FieldKind::Calculated);
    lines.onCalcFields = [&taxes](DataSet &ds) {
        if (taxes.locate(u"ID"_s, ds.fieldByName(u"TAXID"_s).value()))
            ds.fieldByName(u"RATE"_s).setValue(taxes.fieldByName(u"RATE"_s).value());
    };
    openWithRows(lines, {{10, 2}, {11, 1}, {12, 2}});
    EXPECT_EQ(viewValues(lines, u"RATE"_s), (QVariantList{5, 27, 5}));
    EXPECT_EQ(currentId(lines), 10);
}

TEST(DataSetFields, LookupFieldsReadTheMatchingRowOfAnotherDataSet)
{
    DataSet taxes;
    addFields(taxes, {{u"ID"_s, FieldType::Integer}, {u"NAME"_s, FieldType::String, 20}});
    DataSet lines;
    addFields(lines, {{u"ID"_s, FieldType::Integer}, {u"TAXID"_s, FieldType::Integer}});
    lines.addField(u"TAXNAME"_s, FieldType::String, 3, FieldKind::Lookup)
        .setLookup(&taxes, u"ID"_s, u"NAME"_s, u"TAXID"_s);
    openWithRows(lines, {{10, 2}, {11, 1}, {12, 9}});
    EXPECT_TRUE(lines.fieldByName(u"TAXNAME"_s).isNull()); // the look-up dataset is closed

    openWithRows(taxes, {{1, u"27%"_s}, {2, u"AAM"_s}});
    EXPECT_EQ(viewValues(lines, u"TAXNAME"_s), (QVariantList{u"AAM"_s, u"27%"_s, QVariant()}));
    lines.edit();
    lines.fieldByName(u"TAXID"_s).setValue(1);
    EXPECT_EQ(lines.fieldByName(u"TAXNAME"_s).asString(), u"27%"_s);
}

TEST(DataSetFields, InternalFieldsAreEditedButNeverSentAndLostOnRefresh)
{
    DataSet dataSet;
    auto provider = productProvider();
    dataSet.setProvider(provider);
    dataSet.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    dataSet.open();
    dataSet.edit();
    dataSet.fieldByName(u"SELECTED"_s).setValue(true);
    dataSet.post();
    EXPECT_TRUE(provider->applied.empty());
    EXPECT_TRUE(dataSet.fieldByName(u"SELECTED"_s).asBoolean());
    dataSet.refresh();
    EXPECT_TRUE(dataSet.fieldByName(u"SELECTED"_s).isNull());
}

TEST(DataSetFields, FieldRulesCanStayQuietWhileTagIsOne)
{
    DataSet dataSet;
    addFields(dataSet, ProductColumns);
    dataSet.addField(u"NOTE"_s, FieldType::String, 40, FieldKind::Internal);
    dataSet.fieldByName(u"PRICE"_s).onChange = [](Field &field) {
        if (field.dataSet().Tag == 1)
            return;
        field.dataSet().fieldByName(u"NOTE"_s).setValue(u"price changed"_s);
    };
    openWithRows(dataSet, productRows());
    struct Case
    {
        int tag;
        QVariant note;
    };
    for (const Case &c : {Case{1, QVariant()}, Case{0, u"price changed"_s}}) {
        SCOPED_TRACE(c.tag);
        dataSet.Tag = c.tag;
        dataSet.edit();
        dataSet.fieldByName(u"PRICE"_s).setValue(1.0);
        EXPECT_EQ(dataSet.fieldByName(u"NOTE"_s).value(), c.note);
        dataSet.cancel();
    }
}

TEST(DataSetFields, TextGoesThroughTheHandlersOrTheFieldType)
{
    DataSet dataSet;
    openProducts(dataSet);
    Field &price = dataSet.fieldByName(u"PRICE"_s);
    Field &id = dataSet.fieldByName(u"ID"_s);
    dataSet.edit();
    EXPECT_THROW(id.setText(u"abc"_s), std::invalid_argument);
    price.setText(u"1 234,5"_s);
    EXPECT_DOUBLE_EQ(price.asFloat(), 1234.5);
    price.onSetText = [](Field &field, const QString &text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok) // text that is no number is ignored
            field.setValue(value > 0 ? -value : value);
    };
    price.setText(u"12"_s);
    price.setText(u"x"_s);
    EXPECT_DOUBLE_EQ(price.asFloat(), -12);
    price.onGetText = [](const Field &field, bool display) {
        return display ? field.asString() + u" Ft"_s : field.asString();
    };
    EXPECT_EQ(price.displayText(), u"-12 Ft"_s);
    EXPECT_EQ(price.text(), u"-12"_s);
}

TEST(DataSetFields, DisplayFormatsShapeTheDisplayText)
{
    struct Case
    {
        FieldType type;
        QVariant value;
        QString format;
        QString text;
    };
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    const Case cases[] = {
        {FieldType::Float, 1234.5, u"#,##0.00"_s, u"1 234,50"_s},
        {FieldType::Float, -1234567.891, u"#,##0.00"_s, u"-1 234 567,89"_s},
        {FieldType::Float, 0.5, u"0.##"_s, u"0,5"_s},
        {FieldType::Float, 2.0, u"0.##"_s, u"2"_s},
        {FieldType::Float, 12.345, u"0.0"_s, u"12,3"_s},
        {FieldType::Float, -0.001, u"0.00"_s, u"0,00"_s}, // rounds to zero: no sign
        {FieldType::Float, 0.25, u"#.##"_s, u",25"_s},
        {FieldType::Integer, 5, u"#,##0 Ft"_s, u"5 Ft"_s},
        {FieldType::Integer, 7, u"000"_s, u"007"_s},
        {FieldType::Integer, -5, u"0;(0)"_s, u"(5)"_s}, // own negative section
        {FieldType::Integer, 0, u"0.00;-0.00;'nulla'"_s, u"nulla"_s},
        {FieldType::Float, 1234.5, QString(), u"1234,5"_s},
        {FieldType::Date, moment.date(), u"yyyy.mm.dd"_s, u"2024.03.05"_s},
        {FieldType::DateTime, moment, u"yyyy.mm.dd hh:nn:ss"_s, u"2024.03.05 14:07:09"_s},
        {FieldType::DateTime, moment, u"hh:mm"_s, u"14:07"_s}, // minutes after an hour
        {FieldType::Date, moment.date(), u"yy.m.d."_s, u"24.3.5."_s},
        {FieldType::Date, moment.date(), QString(), u"2024.03.05"_s},
        {FieldType::Boolean, true, u"Igen;Nem"_s, u"Igen"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " " + c.text.toStdString());
        DataSet dataSet;
        dataSet.addField(u"V"_s, c.type).setDisplayFormat(c.format);
        openWithRows(dataSet, {{c.value}});
        EXPECT_EQ(dataSet.fieldByName(u"V"_s).displayText(), c.text);
        EXPECT_EQ(dataSet.displayTextAt(0, 0), c.text);
    }
}

TEST(DataSetFields, PaintingAnotherRowComputesItWithoutMovingTheCursor)
{
    DataSet dataSet;
    addFields(dataSet, ProductColumns);
    dataSet.addField(u"LABEL"_s, FieldType::String, 60, FieldKind::Calculated);
    dataSet.onCalcFields = [](DataSet &ds) {
        ds.fieldByName(u"LABEL"_s).setValue(ds.fieldByName(u"NAME"_s).asString() + u"!"_s);
    };
    openWithRows(dataSet, productRows());
    EventTrace trace(dataSet);
    const int label = dataSet.fieldByName(u"LABEL"_s).index();
    EXPECT_EQ(dataSet.valueAt(2, label).toString(), u"Szilva!"_s);
    EXPECT_EQ(dataSet.displayTextAt(1, label), u"Körte!"_s);
    EXPECT_EQ(dataSet.recNo(), 1);
    EXPECT_TRUE(trace.take().isEmpty());
}

TEST(DataSetApply, PendingChangesCarryOnlyWhatTheTableNeeds)
{
    DataSet dataSet;
    auto provider = productProvider();
    dataSet.setProvider(provider);
    dataSet.setAutoApply(false);
    dataSet.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    dataSet.addField(u"GROSS"_s, FieldType::Float, 0, FieldKind::Calculated);
    dataSet.onCalcFields = [](DataSet &ds) { ds.fieldByName(u"GROSS"_s).setValue(1.0); };
    dataSet.open();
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
    setName(dataSet, u"Alma"_s); // unchanged
    dataSet.fieldByName(u"PRICE"_s).setValue(110.0);
    dataSet.post();

    dataSet.last();
    dataSet.prior();
    dataSet.remove();

    ASSERT_EQ(dataSet.pendingCount(), 3);
    dataSet.applyUpdates();
    ASSERT_EQ(provider->applied.size(), 3u);
    const auto marked = [](const PendingChange &change) {
        QList<int> fields;
        for (int i = 0; i < change.assigned.size(); ++i) {
            if (change.assigned.testBit(i))
                fields.append(i);
        }
        return fields;
    };
    const PendingChange &insert = provider->applied[0];
    EXPECT_EQ(insert.kind, PendingChange::Kind::Insert);
    EXPECT_EQ(marked(insert), (QList<int>{id, name}));
    EXPECT_EQ(insert.newValues[size_t(name)], QVariant(u"Birs"_s));
    EXPECT_FALSE(insert.newValues[size_t(selected)].isValid());

    const PendingChange &update = provider->applied[1];
    EXPECT_EQ(update.kind, PendingChange::Kind::Update);
    EXPECT_EQ(marked(update), (QList<int>{price}));
    EXPECT_EQ(update.oldValues[size_t(id)], QVariant(1));
    EXPECT_EQ(update.oldValues[size_t(price)], QVariant(100.0));
    EXPECT_EQ(update.newValues[size_t(price)], QVariant(110.0));

    const PendingChange &removal = provider->applied[2];
    EXPECT_EQ(removal.kind, PendingChange::Kind::Delete);
    EXPECT_EQ(removal.oldValues[size_t(id)], QVariant(3));
    EXPECT_EQ(dataSet.pendingCount(), 0);
}

// A change that failed stays first in line; the row's next change must not queue behind it.
TEST(DataSetApply, ALaterChangeOfAWaitingRowFoldsIntoItsChange)
{
    using Kind = PendingChange::Kind;
    const auto appendBirs = [](DataSet &ds) {
        ds.append();
        ds.fieldByName(u"ID"_s).setValue(4);
        setName(ds, u"Birs"_s);
        ds.post();
    };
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
        std::function<void(DataSet &)> failing;
        std::function<void(DataSet &)> then;
        std::vector<Kind> sent;
        QList<QString> marked; // of the one change sent
        QVariant oldId;
        QVariant newName;
    };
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
        provider->failures = 1;
        dataSet.setProvider(provider);
        dataSet.open();
        EXPECT_THROW(c.failing(dataSet), DbError);
        ASSERT_EQ(dataSet.pendingCount(), 1);

        c.then(dataSet);
        EXPECT_EQ(dataSet.pendingCount(), 0);
        std::vector<Kind> sent;
        for (const PendingChange &change : provider->applied)
            sent.push_back(change.kind);
        EXPECT_EQ(sent, c.sent);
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
    EXPECT_EQ(trace.take(), (QStringList{u"BeforeEdit"_s, u"AfterEdit"_s, u"BeforePost"_s}));
    EXPECT_EQ(dataSet.state(), DataSetState::Browse);
    EXPECT_EQ(dataSet.fieldByName(u"NAME"_s).asString(), u"Birs"_s);
    EXPECT_EQ(dataSet.pendingCount(), 1);
    EXPECT_THROW(dataSet.refresh(), DataSetError);

    dataSet.next();
    dataSet.remove(); // goes out behind the failed update, in order
    ASSERT_EQ(provider->applied.size(), 2u);
    EXPECT_EQ(provider->applied[0].kind, PendingChange::Kind::Update);
    EXPECT_EQ(provider->applied[1].kind, PendingChange::Kind::Delete);
    EXPECT_EQ(dataSet.pendingCount(), 0);
}

TEST(DataSetApply, ReadOnlyListsAndMemoryTablesQueueNothing)
{
    DataSet list;
    auto provider = productProvider();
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
    provider->rows[1][2] = 10.0; // another workstation made it the cheapest
    dataSet.refresh();
    EXPECT_EQ(viewIds(dataSet), (QList<int>{2, 3, 1}));
    EXPECT_EQ(currentId(dataSet), 2);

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
    EXPECT_EQ(link.events,
              (QStringList{u"scrolled 0>1"_s, u"state 2"_s, u"record NAME"_s, u"updateData"_s,
                           u"state 1"_s, u"changed"_s, u"inactive"_s}));
    dataSet.removeLink(&link);
}
