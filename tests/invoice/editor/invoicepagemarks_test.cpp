// The invoice editor in the real main window (offscreen): the pay mode a new invoice starts on,
// the line grid's optional net column, and the marks of the chosen customer (group, print
// preference, reliability and its reminders), each as the user meets it.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoicecustomer.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Plays the user's part on the invoice editor: it clicks buttons, triggers menu items and types
// keys, then compares the widgets with the draft tables, the settings and the dialogs recorded by
// the fixture. Each test starts the application, opens the page through openPage and creates a
// draft with BuNewSzamla or its menu item. Data the application should find at start is written
// before it starts, while customers are added afterwards, because their ids come from the running
// data module. Answers to confirmations are set before the click that asks for them.
class InvoicePageMarksTest : public ShellTest
{
protected:
    // Finds the frame, replaces the reporting gate of the editor's closing part, and only then
    // shows the window and switches to the invoice tab. Events are processed at the end so that
    // the tests meet a page that is already laid out.
    TInvoiceFrame &openPage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        page->Editor().close().setReportingGate(&m_reportingGate);
        app.MainForm()->show();
        app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        QApplication::processEvents();
        return *page;
    }
    // Looks below the given widget for a child of this type and object name. A miss is recorded as
    // a failure and null is returned, so a test that goes on using the pointer asserts on it.
    template <typename T>
    T *find(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Adds an active customer and returns its new id. The group is a CUSTOMERGROUP id, with 0 used
    // for a customer without one, and printPreference goes into REMOTEPRINTDISABLED.
    int customer(LedgoraApplication &app, const QString &name, int reliability, int group,
                 int printPreference)
    {
        const int id = app.DataForm()->GetNewID();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY, SEPADDR, ZIP, "
                     "CITY, ADDRESS, ADDRESSTYPE, HOUSENR, CUSTOMERGROUPID, "
                     "REMOTEPRINTDISABLED) VALUES (?, ?, 1, ?, 1, '2000', 'Szentendre', "
                     "'Kossuth', 'utca', '3', ?, ?)"_s,
                     {id, name, reliability, group, printPreference});
        // The SQL insert bypasses these data sets, so those already open must reread their rows or
        // the customer choice would not offer the new one.
        for (DataSet *set : {&app.WSDataForm()->CustomerT(), &app.WSDataForm()->CustomerListQ})
            if (set->isActive())
                set->refresh();
        return id;
    }
    // The draft stores the pay mode as text, so it is turned back into a list position here to be
    // compared with the box's index. A text missing from the list gives -1.
    int draftPayModeIndex(QComboBox &box)
    {
        return box.findText(db().scalar(u"SELECT FIZMOD FROM SZLAKIF_TMP"_s).toString());
    }
    // Returns the position in the grid's model of the column bound to this field, or -1 if there
    // is no such column or no model. The tests use -1 to tell that an optional column is absent.
    static int modelColumn(TKvDBGridXE &grid, const QString &field)
    {
        const DataSetModel *model = grid.dataModel();
        for (int c = 0; model && c < model->columnCount(); ++c)
            if (model->fieldAt(c) && model->fieldAt(c)->name() == field)
                return c;
        return -1;
    }
    // A member rather than a local of openPage, since the editor is handed its address and goes on
    // using it after openPage has returned.
    PassingReportingGate m_reportingGate;
};

} // namespace

// Without a default pay mode a new invoice starts on the pay mode chosen last, whichever it was.
TEST_F(InvoicePageMarksTest, ANewInvoiceStartsOnThePayModeChosenLast)
{
    // Done before the application starts, so that no default pay mode can take precedence over the
    // remembered one.
    db().execute(u"UPDATE FIZMOD SET ISDEFAULT=0"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = openPage(app);
    auto *payMode = find<QComboBox>(page, u"DBCfizmod"_s);
    ASSERT_NE(payMode, nullptr);
    // Each round picks another index than the round before, so a value left over from the previous
    // round cannot pass for the new one. Index 0 is among them because the first entry must be
    // remembered like the others, not taken for "nothing chosen".
    for (const int chosen : {2, 0, 1}) {
        SCOPED_TRACE(chosen);
        find<QPushButton>(page, u"BuNewSzamla"_s)->click();
        ASSERT_GT(payMode->count(), 2);
        payMode->setCurrentIndex(chosen);
        // The choice is remembered as soon as it is made, not when the invoice is closed; the
        // draft is cancelled below and the setting still holds.
        EXPECT_EQ(app.MainForm()->config()->GetLastFizmod(), chosen);
        EXPECT_EQ(draftPayModeIndex(*payMode), chosen);
        // Cancelling asks for confirmation, so the answer must be waiting before the click. It is
        // set again for the second cancellation.
        m_dialogs.confirmationAnswers = {crYes};
        find<QPushButton>(page, u"BuCancelszamla"_s)->click();
        // The draft must be gone, otherwise the next invoice could show the pay mode of the old
        // draft instead of the remembered one.
        ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);

        find<QPushButton>(page, u"BuNewSzamla"_s)->click();
        EXPECT_EQ(payMode->currentIndex(), chosen);
        EXPECT_EQ(draftPayModeIndex(*payMode), chosen);
        m_dialogs.confirmationAnswers = {crYes};
        find<QPushButton>(page, u"BuCancelszamla"_s)->click();
    }
}

// The lines' net value column shows only while the grid menu's "Nettó érték" is ticked, which
// the settings keep.
TEST_F(InvoicePageMarksTest, TheLineNetValueColumnFollowsItsMenuItem)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *grid = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    auto *item = page.findChild<QAction *>(u"MiAdditionalColumn_NEWINVOICE_NETSUMVALUE"_s);
    ASSERT_TRUE(grid && item);
    // The net column is missing from the model itself until it is switched on, whereas the Ertek
    // column is there from the start.
    EXPECT_EQ(modelColumn(*grid, u"NettoErtek"_s), -1);
    EXPECT_GE(modelColumn(*grid, u"Ertek"_s), 0);
    EXPECT_FALSE(item->text().isEmpty());

    item->trigger();
    EXPECT_GE(modelColumn(*grid, u"NettoErtek"_s), 0);
    EXPECT_TRUE(app.MainForm()->config()->GetAC_NEWINVOICE_NETSUMVALUE());
    // The signal is raised by hand in place of opening the menu, since the tick is checked as it
    // stands when the menu is about to show.
    find<QMenu>(page, u"PmInvoicePopup"_s)->aboutToShow();
    EXPECT_TRUE(item->isChecked());

    item->trigger();
    EXPECT_EQ(modelColumn(*grid, u"NettoErtek"_s), -1);
    EXPECT_FALSE(app.MainForm()->config()->GetAC_NEWINVOICE_NETSUMVALUE());
}

// The grid's menu mirrors the editor's buttons: each item is shown and enabled as its button is
// when the menu opens, and does what the button does.
TEST_F(InvoicePageMarksTest, TheEditorMenuItemsFollowAndDoWhatTheirButtonsDo)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = openPage(app);
    auto *menu = find<QMenu>(page, u"PmInvoicePopup"_s);
    ASSERT_NE(menu, nullptr);
    // Pairs each menu item with the button it mirrors, by object name.
    const std::pair<const char16_t *, const char16_t *> mirrors[] = {
        {u"MiNewInvoice", u"BuNewSzamla"},      {u"MiInvoiceImport", u"BuInvoiceImport"},
        {u"MiCancelInvoice", u"BuCancelszamla"}, {u"MiCloseInvoice", u"BuCloseszamla"},
        {u"MiNewItem", u"BuNewTetel"},           {u"MiNewSelectItem", u"BuNewSelectItem"},
        {u"MiDeleteItem", u"BuDelTetel"},        {u"MiSaveItem", u"BuSaveTetel"},
        {u"MiPreview", u"BuPreview"},            {u"MiRetention", u"BuRetentionForm"},
        {u"MiEnvFee", u"BuProductEnvFee"}};
    const auto item = [&](const QString &name) { return page.findChild<QAction *>(name); };
    // Compares all pairs in the page's present state; the argument only names that state in
    // failure messages. It first raises aboutToShow, which is when the items take over the state
    // of their buttons, so it must be called again after every change of the draft.
    const auto followed = [&](const char *state) {
        SCOPED_TRACE(state);
        Q_EMIT menu->aboutToShow();
        for (const auto &[itemName, buttonName] : mirrors) {
            const QString name = QString::fromUtf16(itemName);
            SCOPED_TRACE(name.toStdString());
            QAction *action = item(name);
            auto *button = page.findChild<QPushButton *>(QString::fromUtf16(buttonName));
            ASSERT_TRUE(action && button);
            EXPECT_FALSE(action->text().isEmpty());
            // Visibility is taken relative to the page, so the result does not depend on whether
            // the page's own parents are shown.
            const bool shown = button->isVisibleTo(&page);
            // Only these two items are required to appear and vanish together with their buttons.
            if (name == u"MiInvoiceImport"_s || name == u"MiEnvFee"_s) {
                EXPECT_EQ(action->isVisible(), shown);
            }
            const bool retentionShown =
                find<QLabel>(page, u"PaRetentionDisplay"_s)->isVisibleTo(&page);
            // An item is enabled if its button is enabled and the item itself is visible.
            // MiRetention also needs the retention label to be shown: with BuRetentionForm enabled
            // but PaRetentionDisplay hidden, the item must be disabled.
            EXPECT_EQ(action->isEnabled(),
                      button->isEnabled() && (action->isVisible()) &&
                          (name != u"MiRetention"_s || retentionShown));
        }
    };
    followed("no draft");
    EXPECT_TRUE(item(u"MiNewInvoice"_s)->isEnabled());
    EXPECT_FALSE(item(u"MiCloseInvoice"_s)->isEnabled());

    item(u"MiNewInvoice"_s)->trigger();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    followed("draft open");
    EXPECT_TRUE(item(u"MiNewItem"_s)->isEnabled());
    EXPECT_TRUE(item(u"MiCloseInvoice"_s)->isEnabled());

    // A new line with the pick panel over the products.
    item(u"MiNewSelectItem"_s)->trigger();
    EXPECT_FALSE(find<QFrame>(page, u"PaInputValue"_s)->isHidden());
    // Escape in the input field closes the panel without a choice, so the cancellation below
    // starts from the plain page.
    QTest::keyClick(find<QLineEdit>(page, u"Einput"_s), Qt::Key_Escape);
    EXPECT_TRUE(find<QFrame>(page, u"PaInputValue"_s)->isHidden());

    // Discarded through the menu, as the button does it.
    m_dialogs.confirmationAnswers = {crYes};
    // The draft has changed since the menu was last prepared, so the items are brought up to date
    // before one is triggered.
    Q_EMIT menu->aboutToShow();
    item(u"MiCancelInvoice"_s)->trigger();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    followed("discarded");
}

// The line grid is the document pages' one: Down on the last line starts a new line at the
// product name.
TEST_F(InvoicePageMarksTest, TheLineGridStartsANewLineAtTheProductName)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    const int draft = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
    // The line is tied to the draft through SZAMLAAZO and takes its own id from the generator. As
    // it is written by SQL, the lines' data set has to be refreshed before the grid shows it.
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                 "EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, 0, 'Festés', 'db', "
                 "1, 1500, 27, 1, 1)"_s,
                 {draft});
    DataSet &lines = app.DataForm()->SzlakitT_TMP;
    lines.refresh();
    auto *grid = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_NE(grid, nullptr);
    const DataSetModel *model = grid->dataModel();
    // With exactly one row, row 0 is also the last one, which is where Down has to start a new
    // line.
    ASSERT_EQ(model->rowCount(), 1);
    grid->setFocus();
    // Starts in the unit column, so that ending up in CIKKNEV proves the cursor was moved there
    // and did not just stay in its column.
    grid->setCurrentIndex(model->index(0, modelColumn(*grid, u"ME"_s)));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(lines.state(), DataSetState::Insert);
    ASSERT_TRUE(grid->currentIndex().isValid());
    EXPECT_EQ(model->fieldAt(grid->currentIndex().column())->name(), u"CIKKNEV"_s);
    QTest::keyClick(grid, Qt::Key_Escape);
}

// A customer of a group, with a poor reliability, reminders sent and a paper preference: the
// input panel's reminder mark lists the reminders, the chosen customer's group shows in its
// colour and tells its note, and the preference mark opens the customer choice again.
TEST_F(InvoicePageMarksTest, TheCustomersMarksShowAndAnswerTheirClicks)
{
    // COLOR keeps red in its lowest byte: 255 is 0x0000FF and must appear in the style sheet
    // further down as #ff0000.
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT, NOTE) VALUES "
                 "(41, 'Nagyker', 255, 0, 'Havonta számlázunk')"_s);
    LedgoraApplication &app = startedAsAdministrator();
    // Reliability 2 falls in the poor band, 41 is the group inserted above, and 1 sets the print
    // preference whose mark is clicked at the end.
    const int abbey = customer(app, u"Abbey Kft."_s, 2, 41, 1);
    db().execute(u"INSERT INTO SENTIMPERATIVES (ID, CUSTOMERID, SENTDATE, IMPERATIVETYPE, NOTE) "
                 "VALUES (9901, ?, '2026-03-02', 1, 'Első felszólítás')"_s,
                 {abbey});
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *panel = find<QFrame>(page, u"PaInputValue"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    auto *warning = find<QToolButton>(page, u"ImCustomerWarning"_s);
    ASSERT_TRUE(name && panel && input && warning);

    // A letter typed in the name field opens the input panel and counts as the first character of
    // the search. The rest goes into the panel's own field, so the search text is "abb", which
    // finds Abbey Kft.
    QTest::keyClick(name, Qt::Key_A);
    QTest::keyClicks(input, u"bb"_s);
    ASSERT_TRUE(warning->isVisibleTo(&page));
    // Emptied so that the count below covers only the dialog raised by this click.
    m_dialogs.shown.clear();
    QTest::mouseClick(warning, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.front().kind, u"ListInformation"_s);
    EXPECT_TRUE(m_dialogs.shown.front().text.contains(u"(Abbey Kft.)"_s))
        << m_dialogs.shown.front().text.toStdString();
    EXPECT_TRUE(m_dialogs.shown.front().text.contains(u"Első felszólítás"_s))
        << m_dialogs.shown.front().text.toStdString();
    // Return takes the customer found, closes the panel and stores the customer's id in the draft
    // header; the marks checked next belong to that chosen customer.
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_FALSE(panel->isVisibleTo(&page));
    ASSERT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), abbey);

    auto *group = find<QLabel>(page, u"PaCustomerGroupDisplay_CreateInvoice"_s);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isVisibleTo(&page));
    EXPECT_EQ(group->text(), u"Nagyker"_s);
    EXPECT_TRUE(group->styleSheet().contains(u"#ff0000"_s)) << group->styleSheet().toStdString();
    // The group label answers a click with the main window's information balloon, titled with the
    // group's name and carrying its note.
    QTest::mouseClick(group, Qt::LeftButton);
    BalloonWidget *balloon = app.MainForm()->InformationBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->title(), u"Nagyker"_s);
    EXPECT_EQ(balloon->message(), u"Havonta számlázunk"_s);

    auto *preference = find<QLabel>(page, u"PaCustomerPrintPreference"_s);
    ASSERT_TRUE(preference->isVisibleTo(&page));
    QTest::mouseClick(preference, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisibleTo(&page));
    // Return without typing anything accepts the customer already chosen, so reopening the choice
    // must leave the draft's customer unchanged.
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), abbey);
}

// The customer name's colours and the reminder mark by the customer's reliability: 1 to 3 red,
// 4 to 7 yellow, from 10 the field's own colours and no mark.
TEST_F(InvoicePageMarksTest, TheNameIsColouredByTheCustomersReliabilityBand)
{
    // One reliability with the exact style sheet expected on the name field and whether the
    // reminder mark shows. An empty style means the field keeps its normal look.
    struct Case
    {
        int reliability;
        const char16_t *style;
        bool mark;
    };
    // The values sit on the edges of the bands, so a limit shifted by one shows up: 3 must still
    // be red and 4 already yellow. The last case follows a coloured one, which also proves that
    // the colours and the mark are taken away again.
    const Case cases[] = {
        {1, u"background: red; color: white;", true},
        {3, u"background: red; color: white;", true},
        {4, u"background: rgb(251,239,13); color: black;", true},
        {7, u"background: rgb(251,239,13); color: black;", true},
        {10, u"", false},
    };
    LedgoraApplication &app = startedAsAdministrator();
    const int id = customer(app, u"Zöld Zrt."_s, 10, 0, 0);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *mark = find<QLabel>(page, u"PaCustomerImperative1"_s);
    ASSERT_TRUE(name && mark);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reliability);
        // The same customer is changed for each case, and the update must come before
        // showCustomer, which has to pick up the new reliability although the row was changed by
        // SQL.
        db().execute(u"UPDATE CUSTOMER SET RELIABILITY=? WHERE ID=?"_s, {c.reliability, id});
        page.Editor().customer().showCustomer(0, id);
        // The whole style text is compared, so any change in its wording or spacing in the editor
        // has to be repeated in the table above.
        EXPECT_EQ(name->styleSheet(), QString::fromUtf16(c.style));
        EXPECT_EQ(mark->isVisibleTo(&page), c.mark);
    }
}
