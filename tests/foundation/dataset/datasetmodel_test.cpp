/*
 * Checks the model that puts a dataset into a Qt item view, against a real PRODUCT table in a
 * temporary database. The fixture fills the table with five rows but leaves the dataset closed, so
 * a test can define fields or build its model before the open. The tests change the dataset and
 * look at the model, or change the model and look at the dataset, comparing rows, current row,
 * titles, edits and signals. One of them also lets Qt's own model tester watch each step and reads
 * its warnings through a message handler.
 */
#include "foundation/dataset/datasetmodel.h"

#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/shared/silentabort.h"
#include "tests/support/tempdatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Collects what QAbstractItemModelTester finds wrong with the model.
class ModelTesterMessages
{
public:
    // Only one of these may be alive at a time. A second would store handle itself in s_previous,
    // and passing on an unrelated message would then call itself without end.
    ModelTesterMessages() { s_previous = qInstallMessageHandler(&ModelTesterMessages::handle); }
    ~ModelTesterMessages() { qInstallMessageHandler(s_previous); }
    // Reading also empties the list, so each call returns only what came since the last one, and
    // an empty string when nothing was reported.
    std::string take() { return std::exchange(s_messages, {}).join(u'\n').toStdString(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only the tester's own messages above debug level are kept. Everything else goes to the
        // handler that was there before, so other warnings of the run are not swallowed.
        if (type != QtDebugMsg && qstrcmp(context.category, "qt.modeltest") == 0)
            s_messages.append(message);
        else if (s_previous)
            s_previous(type, context, message);
    }
    // Static, because Qt takes a plain function as its message handler and gives it no pointer
    // back to an object.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};

class DataSetModelTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the SQL below would run with no usable database.
        if (HasFatalFailure())
            return;
        db().execute(u"CREATE TABLE PRODUCT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40),"
                     " CODE VARCHAR(10), PRICE DOUBLE PRECISION, ISACTIVE SMALLINT)"_s);
        const QStringList names = {u"Alma"_s, u"Körte"_s, u"Szilva"_s, u"Őszibarack"_s,
                                   u"Cseresznye"_s};
        // Ids 1, 3 and 5 become active, 2 and 4 inactive, so a filter on ISACTIVE=1 leaves three
        // of the five rows.
        for (int i = 0; i < names.size(); ++i)
            addProduct(i + 1, names.at(i), i % 2 == 0 ? 1 : 0);
        m_products.objectName = u"ProductT"_s;
        m_products.setProvider(std::make_shared<TableProvider>(db(), u"PRODUCT"_s, u"ID"_s));
    }

    // Writes straight to the table, past the dataset, which learns of the row only when it next
    // reads. Price follows the id: id 2 gets 100.5 * 2 = 201.0 and the code C2.
    void addProduct(int id, const QString &name, int active)
    {
        db().execute(
            u"INSERT INTO PRODUCT (ID, NAME, CODE, PRICE, ISACTIVE) VALUES (?, ?, ?, ?, ?)"_s,
            {id, name, u"C%1"_s.arg(id), 100.5 * id, active});
    }

    // Adds a row through the dataset, unlike addProduct. ISACTIVE is 1 so that the new row also
    // passes the ISACTIVE=1 filter when that is on; CODE and PRICE are not set.
    void append(int id, const QString &name)
    {
        m_products.append();
        m_products.fieldByName(u"ID"_s).setAsInteger(id);
        m_products.fieldByName(u"NAME"_s).setAsString(name);
        m_products.fieldByName(u"ISACTIVE"_s).setAsInteger(1);
        m_products.post();
    }

    // The model shows the dataset's view, row for row.
    void expectModelShowsTheView(const DataSetModel &model)
    {
        // A closed dataset has no view to compare with, so the model has to report no rows at all.
        if (!m_products.isActive()) {
            EXPECT_EQ(model.rowCount(), 0);
            return;
        }
        ASSERT_EQ(model.rowCount(), m_products.recordCount());
        // NAME is both the second field and the second model column as long as ID is visible and
        // no columns were configured. The name check guards this, since the loop below compares by
        // position.
        const int nameColumn = 1;
        ASSERT_EQ(model.fieldAt(nameColumn)->name(), u"NAME"_s);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, nameColumn);
            EXPECT_EQ(model.data(index).toString(), m_products.displayTextAt(row, 1));
        }
    }

    // Outlives the models, which are locals of the test bodies and refer to it.
    DataSet m_products;
};

TEST_F(DataSetModelTest, StaysConsistentThroughEveryDataSetOperation)
{
    DataSetModel model(m_products);
    // Declared before the tester, so it is destroyed after it and catches messages for as long as
    // the tester lives.
    ModelTesterMessages messages;
    // Warning mode logs what is wrong and goes on, so the messages can be tied to a step; Fatal
    // would end the whole run at the first one.
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    // The steps share one dataset and model and build on each other, so their order matters:
    // cancel needs the unposted append before it, and the filter stays on until "filter off".
    const Step steps[] = {
        {"open", [&] { m_products.open(); }},
        {"filter",
         [&] {
             m_products.setFilter(u"ISACTIVE=1"_s);
             m_products.setFiltered(true);
         }},
        {"append and post", [&] { append(6, u"Dinnye"_s); }},
        {"append without post", [&] { m_products.append(); }},
        {"cancel", [&] { m_products.cancel(); }},
        {"edit and post",
         [&] {
             m_products.first();
             m_products.edit();
             m_products.fieldByName(u"NAME"_s).setAsString(u"Zöldalma"_s);
             m_products.post();
         }},
        {"delete",
         [&] {
             m_products.last();
             m_products.remove();
         }},
        {"refresh",
         [&] {
             // The row goes in behind the dataset's back, so only the refresh can bring it into
             // view, and it is active because the filter is still on.
             addProduct(7, u"Meggy"_s, 1);
             m_products.refresh();
         }},
        {"index", [&] { m_products.setIndexFieldNames(u"NAME"_s); }},
        {"filter off", [&] { m_products.setFiltered(false); }},
        {"rows added while controls are disabled",
         [&] {
             // The model is out of step with the dataset between these calls, so it is compared
             // only after enableControls.
             m_products.disableControls();
             append(8, u"Birs"_s);
             append(9, u"Naspolya"_s);
             m_products.enableControls();
         }},
        {"close", [&] { m_products.close(); }},
        {"reopen", [&] { m_products.open(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // Taking the messages after each step charges a fault to the step that caused it.
        EXPECT_EQ(messages.take(), "");
        expectModelShowsTheView(model);
    }
}

TEST_F(DataSetModelTest, CurrentRowFollowsTheCursorBothWays)
{
    m_products.open();
    DataSetModel model(m_products);
    QSignalSpy moved(&model, &DataSetModel::currentRowChanged);
    // Model rows count from 0 and recNo from 1: the last of five records is row 4, and
    // setCurrentRow(2) puts the dataset on record 3.
    EXPECT_EQ(model.currentRow(), 0);

    m_products.next();
    // Has to stop the test on failure, because takeFirst on an empty list is not allowed.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 1);
    m_products.last();
    EXPECT_EQ(model.currentRow(), 4);

    model.setCurrentRow(2);
    EXPECT_EQ(m_products.recNo(), 3);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(moved.last().at(0).toInt(), 2);

    m_products.close();
    EXPECT_EQ(model.currentRow(), -1);
}

TEST_F(DataSetModelTest, ColumnsShowTitlesTextValuesAndAlignment)
{
    m_products.addField(u"ID"_s, FieldType::Integer).setVisible(false);
    m_products.addField(u"NAME"_s, FieldType::String, 40).setDisplayLabel(u"Megnevezés"_s);
    m_products.addField(u"CODE"_s, FieldType::String, 10).setDisplayLabel(u"Kód"_s);
    m_products.addField(u"PRICE"_s, FieldType::Float)
        .setDisplayLabel(u"Ár"_s)
        .setDisplayFormat(u"#,##0.00"_s)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Changes only the shown text. The edit role still gives the stored "Körte" while the display
    // role gives "KÖRTE", so an editor never starts from the decorated form.
    m_products.fieldByName(u"NAME"_s).onGetText = [](const Field &field, bool) {
        return field.asString().toUpper();
    };
    m_products.open();
    DataSetModel model(m_products);

    // Without configured columns: the visible fields in order.
    ASSERT_EQ(model.columnCount(), 4); // ID hidden; ISACTIVE defined from its column
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Megnevezés"_s);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), u"Ár"_s);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"KÖRTE"_s);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::EditRole).toString(), u"Körte"_s);
    // With ID hidden, model column 2 is dataset field 3, PRICE. Row 1 is id 2, hence the 201.0
    // below, unformatted in the edit role.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), m_products.displayTextAt(1, 3));
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole).toDouble(), 201.0);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // Without a title of its own, a column takes the field's label, "Ár"; the title given for CODE
    // wins over the label "Kód".
    GridColumn price{u"PRICE"_s};
    GridColumn code{u"CODE"_s, u"Cikkszám"_s};
    code.readOnly = true;
    code.alignment = Qt::AlignHCenter;
    GridColumn hidden{u"NAME"_s};
    hidden.visible = false;
    // Replaces the default columns, in the order given. The invisible one is not counted, which
    // leaves two of three.
    model.setColumns({price, code, hidden});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.fieldAt(0)->name(), u"PRICE"_s);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Ár"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"Cikkszám"_s);
    // Centred sideways, and in the middle of the row as every cell is.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(DataSetModelTest, SetDataEditsThroughTheFieldRules)
{
    m_products.addField(u"ID"_s, FieldType::Integer);
    // The two rejected texts differ in kind: one throws an error meant for the user, the other a
    // cancellation that must reach nobody.
    m_products.addField(u"NAME"_s, FieldType::String, 40).onValidate = [](Field &,
                                                                          QVariant &value) {
        if (value.toString() == u"rossz"_s)
            throw std::runtime_error("Hibás név");
        if (value.toString() == u"mégse"_s)
            abortSilently();
    };
    m_products.open();
    DataSetModel model(m_products);
    QStringList errors;
    model.setErrorHandler(
        [&](const std::exception &error) { errors.append(QString::fromUtf8(error.what())); });
    QSignalSpy changed(&model, &DataSetModel::dataChanged);
    // Row 2 is record 3, while the dataset opens on record 1, so setData has to move the cursor
    // before it edits.
    const QModelIndex name = model.index(2, 1);

    struct Row
    {
        QString text;
        bool accepted;
        QStringList errors;
    };
    // The accepted text must come first, since the later rows check that a rejected one leaves "Új
    // név" in place.
    const Row rows[] = {
        {u"Új név"_s, true, {}},
        {u"rossz"_s, false, {u"Hibás név"_s}},
        {u"mégse"_s, false, {}}, // a cancellation is silent
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        errors.clear();
        bool accepted = false;
        // Qt views call setData from event handling, where an exception must not escape, so
        // failures go to the error handler and the return value.
        EXPECT_NO_THROW(accepted = model.setData(name, row.text));
        EXPECT_EQ(accepted, row.accepted);
        EXPECT_EQ(errors, row.errors);
        // Whatever was rejected, the row keeps the accepted text and stays in edit.
        EXPECT_EQ(m_products.recNo(), 3);
        EXPECT_EQ(m_products.state(), DataSetState::Edit);
        EXPECT_EQ(model.data(name).toString(), u"Új név"_s);
    }
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 2);

    m_products.post();
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM PRODUCT WHERE ID = 3"_s), u"Új név"_s);
}

TEST_F(DataSetModelTest, SilentWhileControlsAreDisabledAndResetAfter)
{
    m_products.open();
    DataSetModel model(m_products);
    QSignalSpy resets(&model, &DataSetModel::modelReset);
    QSignalSpy changes(&model, &DataSetModel::dataChanged);
    QSignalSpy moves(&model, &DataSetModel::currentRowChanged);

    // Five kinds of change follow, and none may send a signal; the model goes on reporting its
    // five old rows although the dataset now has six.
    m_products.disableControls();
    append(6, u"Dinnye"_s);
    m_products.first();
    m_products.next();
    m_products.edit();
    m_products.fieldByName(u"NAME"_s).setAsString(u"Dió"_s);
    m_products.post();
    EXPECT_EQ(resets.size() + changes.size() + moves.size(), 0);
    EXPECT_EQ(model.rowCount(), 5);

    m_products.enableControls();
    // One reset stands for all the changes together. The cursor ended on record 2, so the model's
    // current row is 1 and shows "Dió".
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.currentRow(), m_products.recNo() - 1);
    EXPECT_EQ(model.data(model.index(model.currentRow(), 1)).toString(), u"Dió"_s);
}

} // namespace

// A list shown before its first query (or after it was closed) has no fields: its columns are
// titled with the labels the dataset keeps by name, and the fields made at the open take them.
TEST_F(DataSetModelTest, AClosedDataSetsColumnsShowTheLabelsKeptForTheirFields)
{
    // Kept under lower-case "name" and found for NAME: labels are matched without regard to case.
    m_products.setFieldLabel(u"name"_s, u"Megnevezés"_s);
    DataSetModel model(m_products);
    model.setColumns({GridColumn{u"NAME"_s}, GridColumn{u"CODE"_s}});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Megnevezés"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"CODE"_s); // nothing kept

    m_products.open();
    EXPECT_EQ(m_products.fieldByName(u"NAME"_s).displayLabel(), u"Megnevezés"_s);
    // A new language's label reaches the open field and stays for the next open.
    m_products.setFieldLabel(u"NAME"_s, u"Name"_s);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Name"_s);
    m_products.close();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Name"_s);
    m_products.open();
    EXPECT_EQ(m_products.fieldByName(u"NAME"_s).displayLabel(), u"Name"_s);
}
