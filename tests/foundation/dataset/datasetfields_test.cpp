/*
 * Checks what a field of a DataSet holds, computes, shows and answers to, by driving the dataset
 * through its public calls. Rows come from a fake provider or through openWithRows, fields are
 * added by kind (data, calculated, look-up, internal), and the tests read them back through Field,
 * by row and column, or through viewValues and viewIds. Handlers such as onCalcFields, onChange,
 * onSetText and onGetText are lambdas that often capture locals by reference, so those locals must
 * live as long as the dataset that calls them. State lives inside each test, but within a test the
 * order of calls matters, since later checks build on the cursor, edit and fields left by earlier
 * ones.
 */
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/fieldvalue.h"

#include "foundation/shared/silentabort.h"
#include "tests/foundation/dataset/datasetproducts.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace DataSetTesting;

// A provider may define or drop fields after some rows are in: those rows keep their values.
TEST(DataSetFields, FieldsChangedWhileLoadingKeepTheLoadedValues)
{
    // Defines its fields from inside load and reshapes them between two rows, so that rows stored
    // under the old layout have to be carried over to the new one.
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
            // The three rows already in have no value for the new field, so they read it as null.
            dataSet.addField(u"NOTE"_s, FieldType::String, 20);
            // PRICE sits between NAME and ACTIVE. Removing it moves ACTIVE one place down in the
            // rows already loaded too, which the later check of ACTIVE would catch if their values
            // did not move along.
            dataSet.removeField(u"PRICE"_s);
            // Values go by position in the layout of this moment: ID, NAME, ACTIVE, NOTE. A value
            // for PRICE here would shift the ones after it.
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
    // Searching must work on the carried-over rows as well, not only reading them.
    ASSERT_TRUE(dataSet.locate(u"NAME"_s, u"Szilva"_s));
    EXPECT_EQ(currentId(dataSet), 3);
}

// The handler reads PRICE and writes GROSS on the dataset it is given. Changing the captured rate
// between two reads, with no change to the row, shows whether a read runs the handler again: 100 *
// 1.27 = 127, then 100 * 1.05 = 105.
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
    // A calculated field takes a value only while its handler runs; the same setValue from outside
    // throws.
    EXPECT_THROW(gross.setValue(1.0), DataSetError);

    dataSet.edit(); // the edit buffer is what counts
    dataSet.fieldByName(u"PRICE"_s).setValue(200.0);
    // 200 * 1.05 = 210, before anything is posted.
    EXPECT_DOUBLE_EQ(gross.asFloat(), 210.0);
    dataSet.post();
    // Row 2 counts from zero, so it is the third product, priced 80.5. It is computed for that row
    // although the cursor stands on another one.
    EXPECT_DOUBLE_EQ(dataSet.valueAt(2, gross.index()).toDouble(), 80.5 * 1.05);
}

// The handler moves the cursor of taxes while lines is being read. Computing a row of one dataset
// must therefore not rely on the other's cursor staying put, nor disturb the cursor of lines.
TEST(DataSetFields, ACalculationMayLocateInAnotherDataSet)
{
    // Declared before lines, whose handler holds a reference to it, so it is destroyed after
    // lines.
    DataSet taxes;
    addFields(taxes, {{u"ID"_s, FieldType::Integer}, {u"RATE"_s, FieldType::Integer}});
    openWithRows(taxes, {{1, 27}, {2, 5}});
    DataSet lines;
    addFields(lines, {{u"ID"_s, FieldType::Integer}, {u"TAXID"_s, FieldType::Integer}});
    lines.addField(u"RATE"_s, FieldType::Integer, 0, FieldKind::Calculated);
    lines.onCalcFields = [&taxes](DataSet &ds) {
        // When nothing matches, RATE is not set at all, so no value is made up for the row.
        if (taxes.locate(u"ID"_s, ds.fieldByName(u"TAXID"_s).value()))
            ds.fieldByName(u"RATE"_s).setValue(taxes.fieldByName(u"RATE"_s).value());
    };
    openWithRows(lines, {{10, 2}, {11, 1}, {12, 2}});
    // TAXID 2, 1, 2 gives 5, 27, 5. The repeated 2 comes after a look-up of 1, so the third row
    // shows that each row does its own search.
    EXPECT_EQ(viewValues(lines, u"RATE"_s), (QVariantList{5, 27, 5}));
    EXPECT_EQ(currentId(lines), 10);
}

// setLookup names the other dataset, its key field, the field to return and the field of this
// dataset that holds the key. Here TAXID is searched in taxes.ID and taxes.NAME is the result.
TEST(DataSetFields, LookupFieldsReadTheMatchingRowOfAnotherDataSet)
{
    DataSet taxes;
    addFields(taxes, {{u"ID"_s, FieldType::Integer}, {u"NAME"_s, FieldType::String, 20}});
    DataSet lines;
    addFields(lines, {{u"ID"_s, FieldType::Integer}, {u"TAXID"_s, FieldType::Integer}});
    lines.addField(u"TAXNAME"_s, FieldType::String, 3, FieldKind::Lookup)
        .setLookup(&taxes, u"ID"_s, u"NAME"_s, u"TAXID"_s);
    // lines is opened first on purpose: a look-up into a closed dataset must give null rather than
    // fail. TAXID 9 has no row in taxes even later.
    openWithRows(lines, {{10, 2}, {11, 1}, {12, 9}});
    EXPECT_TRUE(lines.fieldByName(u"TAXNAME"_s).isNull()); // the look-up dataset is closed

    openWithRows(taxes, {{1, u"27%"_s}, {2, u"AAM"_s}});
    // Opening taxes is enough for the values to appear; lines is not reopened. Keys 2 and 1 find
    // their names, and 9 finds none and stays null.
    EXPECT_EQ(viewValues(lines, u"TAXNAME"_s), (QVariantList{u"AAM"_s, u"27%"_s, QVariant()}));
    lines.edit();
    lines.fieldByName(u"TAXID"_s).setValue(1);
    // The key is taken from the edit buffer, so the name follows TAXID from 2 to 1 before the
    // post.
    EXPECT_EQ(lines.fieldByName(u"TAXNAME"_s).asString(), u"27%"_s);
}

// The internal value survives the post, so it is stored with the row, yet the provider gets
// nothing to apply. Refresh reads the rows again from the provider, which knows nothing of
// SELECTED, so the field falls back to null.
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

// A change handler can look at the dataset's Tag and return early, which lets code set values
// without setting off the rule. The same edit is made with Tag 1 and then 0, and only the second
// fills NOTE.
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
        // Drops both the new PRICE and the NOTE it may have set, so the next case starts from the
        // loaded row.
        dataSet.cancel();
    }
}

// Without a handler the field type parses the text; with onSetText the handler alone decides what
// is stored, and onGetText decides what is shown. The handlers are attached one after the other on
// the same open edit, so each check builds on the value left before it.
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
    // Leaves the -12 made from "12" in place: the handler sets nothing, and the field does not
    // fall back to its own parsing, which threw for "abc" on ID.
    price.setText(u"x"_s);
    EXPECT_DOUBLE_EQ(price.asFloat(), -12);
    price.onGetText = [](const Field &field, bool display) {
        return display ? field.asString() + u" Ft"_s : field.asString();
    };
    // displayText asks the handler with display true and text with false, so the unit is shown but
    // stays out of the text to be edited.
    EXPECT_EQ(price.displayText(), u"-12 Ft"_s);
    EXPECT_EQ(price.text(), u"-12"_s);
}

// A value set on a field is kept as the field's type: one of that type as it is, a text no longer
// than the field as it is, a longer one cut, a typed null or an empty text (but for a text field)
// as null.
TEST(DataSetFields, AValueSetIsKeptAsTheFieldsType)
{
    DataSet dataSet;
    addFields(dataSet, {{u"I"_s, FieldType::Integer},
                        {u"L"_s, FieldType::LargeInt},
                        {u"F"_s, FieldType::Float},
                        {u"S"_s, FieldType::String, 5},
                        {u"M"_s, FieldType::Memo}});
    openWithRows(dataSet, {{1, 2, 3.0, u"a"_s, u"b"_s}});
    const QString longText(5000, u'x');
    const struct
    {
        QString field;
        QVariant value;
        // A null is expected as an untyped QVariant, so a typed null put in must not come back
        // with its type.
        QVariant kept; // its type as well
    } cases[] = {
        {u"I"_s, 7, 7},
        {u"I"_s, qint64(8), 8},
        {u"I"_s, 2.6, 3},
        {u"I"_s, u" 12 "_s, 12},
        {u"I"_s, u""_s, QVariant()},
        {u"I"_s, QVariant(QMetaType::fromType<int>()), QVariant()},
        {u"L"_s, qint64(1) << 40, qint64(1) << 40},
        {u"L"_s, -5, qint64(-5)},
        {u"F"_s, 2.5, 2.5},
        {u"F"_s, 3, 3.0},
        {u"F"_s, u"1,5"_s, 1.5},
        {u"F"_s, QVariant(QMetaType::fromType<double>()), QVariant()},
        {u"S"_s, u"abcde"_s, u"abcde"_s},
        {u"S"_s, u"abcdefg"_s, u"abcde"_s},
        {u"S"_s, u""_s, u""_s},
        {u"S"_s, 42, u"42"_s},
        {u"M"_s, longText, longText},
    };
    dataSet.edit();
    for (const auto &c : cases) {
        Field &field = dataSet.fieldByName(c.field);
        field.setValue(c.value);
        const QVariant kept = field.value();
        // Cut to ten characters so that a failure of the 5000-character memo case stays readable.
        const std::string what =
            c.field.toStdString() + ' ' + c.value.toString().left(10).toStdString();
        // Compared apart from the value because QVariant treats numbers of different types as
        // equal: an int 8 equals a qint64 8, so the next check alone would miss a value kept in
        // the wrong type.
        EXPECT_EQ(kept.metaType(), c.kept.metaType()) << what;
        EXPECT_EQ(kept, c.kept) << what;
    }
}

// Null is no value, a typed null or a null pointer; zero, false and an empty text are values.
TEST(DataSetFields, NullIsNoValueATypedNullOrANullPointer)
{
    const struct
    {
        // Note the pairs: a QVariant made from the QString type alone is null, while one holding a
        // default QString is a value, even though that string is itself null in Qt's sense.
        QVariant value;
        bool null;
    } cases[] = {
        {QVariant(), true},
        {QVariant(QMetaType::fromType<int>()), true},
        {QVariant(QMetaType::fromType<qint64>()), true},
        {QVariant(QMetaType::fromType<double>()), true},
        {QVariant(QMetaType::fromType<bool>()), true},
        {QVariant(QMetaType::fromType<QString>()), true},
        {QVariant(QMetaType::fromType<QDate>()), true},
        {QVariant::fromValue<QObject *>(nullptr), true},
        {0, false},
        {qint64(0), false},
        {0.0, false},
        {false, false},
        {QString(), false},
        {u""_s, false},
        {QDate(2024, 1, 5), false},
        {QByteArray(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FieldValue::isNull(cases[i].value), cases[i].null) << i;
}

// Number formats use a comma for grouping and a point for decimals, but the output has a space and
// a decimal comma. Semicolons split a number format into positive, negative and zero sections, so
// "0;(0)" turns -5 into "(5)" without a sign. In dates mm is the month, except after an hour,
// where it means minutes as nn does.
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
        // A new dataset for each case, since the type of V differs from case to case.
        DataSet dataSet;
        dataSet.addField(u"V"_s, c.type).setDisplayFormat(c.format);
        openWithRows(dataSet, {{c.value}});
        EXPECT_EQ(dataSet.fieldByName(u"V"_s).displayText(), c.text);
        // The current record's field and the row-and-column call must format alike; with a single
        // row and field both point to the same value.
        EXPECT_EQ(dataSet.displayTextAt(0, 0), c.text);
    }
}

// Reading by row number has to run the handler against that row, so ds.fieldByName inside it must
// answer for the row being painted, not for the current one. Rows count from zero in valueAt and
// displayTextAt, but recNo starts at one.
TEST(DataSetFields, PaintingAnotherRowComputesItWithoutMovingTheCursor)
{
    DataSet dataSet;
    addFields(dataSet, ProductColumns);
    dataSet.addField(u"LABEL"_s, FieldType::String, 60, FieldKind::Calculated);
    dataSet.onCalcFields = [](DataSet &ds) {
        ds.fieldByName(u"LABEL"_s).setValue(ds.fieldByName(u"NAME"_s).asString() + u"!"_s);
    };
    openWithRows(dataSet, productRows());
    // Attached after opening, so that only events set off by the reads below could show up in it.
    EventTrace trace(dataSet);
    const int label = dataSet.fieldByName(u"LABEL"_s).index();
    EXPECT_EQ(dataSet.valueAt(2, label).toString(), u"Szilva!"_s);
    EXPECT_EQ(dataSet.displayTextAt(1, label), u"Körte!"_s);
    EXPECT_EQ(dataSet.recNo(), 1);
    EXPECT_TRUE(trace.take().isEmpty());
}

// A look-up by name finds the field of that name in any case, trimmed, as the fields are
// added, removed and added again between look-ups; a name with other than ASCII letters is found
// as well (and makes the others be compared one by one).
TEST(DataSetFields, FieldsAreFoundByNameAsTheFieldsChange)
{
    DataSet dataSet;
    addFields(dataSet, ProductColumns);
    ASSERT_NE(dataSet.findField(u"price"_s), nullptr); // the names noted before the changes
    dataSet.addField(u"NOTE"_s, FieldType::String, 20);
    // The order becomes ID, PRICE, ACTIVE, NOTE, so the fields behind NAME move down by one. NAME
    // is added again later at the end, at index 5 after "Ár", not at its old place.
    dataSet.removeField(u"NAME"_s);
    dataSet.addField(u"Ár"_s, FieldType::Float);
    dataSet.addField(u"NAME"_s, FieldType::String, 20);
    const struct
    {
        QString name;
        int index; // -1: none
    } cases[] = {
        {u"ID"_s, 0}, {u"price"_s, 1}, {u" Active "_s, 2}, {u"note"_s, 3}, {u"ár"_s, 4},
        {u"ÁR"_s, 4}, {u"Name"_s, 5},  {u"NAMES"_s, -1},   {u"AR"_s, -1},  {u""_s, -1},
    };
    // Case is ignored for accented letters too, so "ár" and "ÁR" both find "Ár", but the accent
    // itself counts: "AR" finds nothing.
    for (const auto &c : cases) {
        const Field *field = dataSet.findField(c.name);
        EXPECT_EQ(field ? field->index() : -1, c.index) << c.name.toStdString();
    }
    dataSet.removeField(u"Ár"_s);
    EXPECT_EQ(dataSet.findField(u"ár"_s), nullptr);
    // Only fields behind the removed one move: NAME goes from 5 to 4 while NOTE stays at 3.
    EXPECT_EQ(dataSet.findField(u"name"_s)->index(), 4);
    EXPECT_EQ(dataSet.findField(u"NOTE"_s)->index(), 3);
}

// A name the caller keeps and looks up again is answered for the fields as they are now, and for
// the text the name holds now: changed in place, or another text made where an earlier one was.
TEST(DataSetFields, ANameLookedUpAgainIsAnsweredForTheFieldsAndTheTextOfNow)
{
    DataSet dataSet;
    addFields(dataSet, ProductColumns);
    const QString note = u"note"_s;
    QString name = u"PRICE"_s;
    // Without it the string would still point to the literal, and the first write to name[4] would
    // move the text to a new buffer, so the change would no longer happen in place.
    name.detach(); // a text of its own, changed in place below
    // The miss is looked up first on purpose: once NOTE exists, the same string must find it.
    EXPECT_EQ(dataSet.findField(note), nullptr);
    EXPECT_EQ(dataSet.fieldByName(name).index(), 2);
    dataSet.addField(u"NOTE"_s, FieldType::String, 20);
    EXPECT_EQ(dataSet.findField(note)->index(), 4);
    dataSet.removeField(u"NAME"_s);
    EXPECT_EQ(dataSet.fieldByName(name).index(), 1);
    EXPECT_EQ(dataSet.findField(note)->index(), 3);
    // Same string object, same length, other text: "PRICZ" must not get the answer given for
    // "PRICE".
    name[4] = u'Z';
    EXPECT_EQ(dataSet.findField(name), nullptr);
    name[4] = u'E';
    EXPECT_EQ(&dataSet.fieldByName(name), dataSet.findField(u"PRICE"_s));
    // Texts made and dropped one after another, each often where the one before it was.
    for (int i = 0; i < 200; ++i) {
        // All texts are five characters long, so neither length nor place tells them apart. An
        // even i ends in 1 and a multiple of 3 starts with ACTI, so "ACTI1" comes up for i = 0, 6,
        // 12 and so on; i = 3 gives "ACTI0" and i = 2 gives "ACTU1".
        const QString made = (i % 3 == 0 ? u"ACTI"_s : u"ACTU"_s) + QString::number(i % 2 ? 0 : 1);
        const bool isField = made == u"ACTI1"_s;
        if (isField)
            dataSet.addField(made, FieldType::Integer);
        EXPECT_EQ(dataSet.findField(made) != nullptr, isField) << i;
        // Removed again at once, so that the next "ACTI1" can be added anew and the index of NOTE
        // is still 3 after the loop.
        if (isField)
            dataSet.removeField(made);
    }
    DataSet clone;
    openWithRows(dataSet, {{1, 100.0, 1, u"új"_s}});
    // note was last found in dataSet; asked of a dataset without fields, the same string must find
    // nothing. After cloneCursor it must find the clone's own field, not the one of the source.
    EXPECT_EQ(clone.findField(note), nullptr);
    clone.cloneCursor(dataSet);
    EXPECT_EQ(clone.findField(note)->index(), 3);
    EXPECT_EQ(&clone.fieldByName(name).dataSet(), &clone);
}

// A row its caller wrote to the table itself joins the rows in the dataset's order with its data
// and internal values as given; its calculated values are computed; nothing is sent for it.
TEST(DataSetFields, AWrittenRowKeepsItsInternalValuesAndIsNotSent)
{
    const auto provider = productProvider();
    DataSet dataSet;
    dataSet.setProvider(provider);
    addFields(dataSet, ProductColumns);
    Field &origin = dataSet.addField(u"ORIGIN"_s, FieldType::Float, 0, FieldKind::Internal);
    Field &gross = dataSet.addField(u"GROSS"_s, FieldType::Float, 0, FieldKind::Calculated);
    dataSet.onCalcFields = [](DataSet &ds) {
        ds.fieldByName(u"GROSS"_s).setValue(ds.fieldByName(u"PRICE"_s).asFloat() * 1.27);
    };
    dataSet.addIndex(u"ByName"_s, u"NAME"_s);
    dataSet.setIndexName(u"ByName"_s);
    dataSet.open();
    int changes = 0;
    dataSet.afterPost = [&changes](DataSet &) { ++changes; };

    // Values follow the order of the fields, calculated ones included: ID, NAME, PRICE, ACTIVE,
    // ORIGIN, GROSS. The 2.0 is stored as the integer 2, and the 999 given for GROSS is passed
    // over in favour of 50 * 1.27 = 63.5.
    dataSet.addWrittenRow({2.0, u"Birs"_s, 50, 1, 60.0, 999.0}); // a value of another type
    // In name order Birs comes between Alma and Körte. Its ID 2 is already taken by Körte, and the
    // row is accepted all the same.
    EXPECT_EQ(viewIds(dataSet), (QList<int>{1, 2, 2, 3}));
    // Found by name, because ID 2 now fits two rows.
    ASSERT_TRUE(dataSet.locate(u"NAME"_s, u"Birs"_s));
    EXPECT_EQ(dataSet.fieldByName(u"ID"_s).value().typeId(), QMetaType::Int);
    EXPECT_DOUBLE_EQ(dataSet.fieldByName(u"PRICE"_s).asFloat(), 50.0);
    EXPECT_DOUBLE_EQ(origin.asFloat(), 60.0);
    EXPECT_DOUBLE_EQ(gross.asFloat(), 50 * 1.27);
    EXPECT_EQ(dataSet.pendingCount(), 0);
    EXPECT_TRUE(provider->applied.empty());
    EXPECT_EQ(changes, 0);
    // A row must bring a value for each field; two values for six fields are refused.
    EXPECT_THROW(dataSet.addWrittenRow({4, u"Dió"_s}), DataSetError);
}

// Every kind of read of a field gives the value of the record the dataset is on at that moment:
// the row browsed, the edit not posted yet, the new row, or no record at all.
TEST(DataSetFields, EachReadOfAFieldGivesTheRecordOfNow)
{
    // The results of five ways to read one field, taken together so that they can be checked
    // against each other for the same record. For a null the numbers are 0 and the text is empty.
    struct Read
    {
        QVariant value;
        bool isNull;
        qint64 integer;
        double number;
        QString text;
    };
    const auto readOf = [](const Field &field) {
        return Read{field.value(), field.isNull(), field.asInteger(), field.asFloat(),
                    field.asString()};
    };
    DataSet dataSet;
    addFields(dataSet, {{u"ID"_s, FieldType::Integer}, {u"PRICE"_s, FieldType::Float}});
    dataSet.addField(u"MARK"_s, FieldType::Integer, 0, FieldKind::Internal);
    dataSet.addField(u"DOUBLE"_s, FieldType::Float, 0, FieldKind::Calculated);
    dataSet.onCalcFields = [](DataSet &ds) {
        ds.fieldByName(u"DOUBLE"_s).setValue(ds.fieldByName(u"PRICE"_s).asFloat() * 2);
    };
    openWithRows(dataSet, {{1, 10.5}, {2, QVariant()}});
    // These references are taken once and kept through moving, editing, appending and filtering;
    // they stand for the field, not for the record it was on when they were taken.
    const Field &price = dataSet.fieldByName(u"PRICE"_s);
    const Field &mark = dataSet.fieldByName(u"MARK"_s);
    const Field &twice = dataSet.fieldByName(u"DOUBLE"_s);
    struct Case
    {
        const char *record;
        // Brings the dataset to the record to be read. The cases run in order on one dataset, and
        // an empty step reads another field of the record reached before it, so cases cannot be
        // reordered or dropped alone.
        std::function<void()> reach;
        const Field *field;
        Read read;
    };
    // Whole-number reads round, with halves going up: 10.5 gives 11, 6.5 gives 7 and 3.25 gives 3.
    const Case cases[] = {
        {"first row", [] {}, &price, {10.5, false, 11, 10.5, u"10,5"_s}},
        {"first row, calculated", [] {}, &twice, {21.0, false, 21, 21.0, u"21"_s}},
        {"first row, internal", [] {}, &mark, {QVariant(), true, 0, 0, QString()}},
        {"second row", [&] { dataSet.next(); }, &price, {QVariant(), true, 0, 0, QString()}},
        {"edit not posted",
         [&] {
             dataSet.edit();
             dataSet.fieldByName(u"PRICE"_s).setValue(3.25);
             dataSet.fieldByName(u"MARK"_s).setValue(7);
         },
         &price,
         {3.25, false, 3, 3.25, u"3,25"_s}},
        {"edit not posted, internal", [] {}, &mark, {7, false, 7, 7, u"7"_s}},
        {"edit not posted, calculated", [] {}, &twice, {6.5, false, 7, 6.5, u"6,5"_s}},
        {"edit cancelled", [&] { dataSet.cancel(); }, &price, {QVariant(), true, 0, 0, QString()}},
        {"first row again", [&] { dataSet.first(); }, &price, {10.5, false, 11, 10.5, u"10,5"_s}},
        {"new row",
         [&] {
             dataSet.append();
             dataSet.fieldByName(u"PRICE"_s).setValue(1);
         },
         &price,
         {1.0, false, 1, 1, u"1"_s}},
        {"new row, internal", [] {}, &mark, {QVariant(), true, 0, 0, QString()}},
        {"no record",
         [&] {
             // Leaves the new row first; the filter then matches neither ID 1 nor ID 2, so the
             // dataset is open but has no current record.
             dataSet.cancel();
             dataSet.setFilter(u"ID = 99"_s);
             dataSet.setFiltered(true);
         },
         &price,
         {QVariant(), true, 0, 0, QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        c.reach();
        const Read read = readOf(*c.field);
        EXPECT_EQ(read.value, c.read.value);
        EXPECT_EQ(read.isNull, c.read.isNull);
        EXPECT_EQ(read.integer, c.read.integer);
        EXPECT_DOUBLE_EQ(read.number, c.read.number);
        EXPECT_EQ(read.text, c.read.text);
    }

    // Closed, every read fails; waiting to open, the first read opens the dataset.
    dataSet.setFiltered(false);
    dataSet.close();
    EXPECT_THROW(price.asFloat(), DataSetError);
    EXPECT_THROW(price.isNull(), DataSetError);
    // Does not open by itself here; the isNull below does, which is why isActive is checked only
    // after that read.
    dataSet.openWhenUsed();
    EXPECT_TRUE(price.isNull()); // no provider: open without rows
    EXPECT_TRUE(dataSet.isActive());
}
