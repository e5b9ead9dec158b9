// The delivery-note page's panels beside the lines in the real main window (offscreen): the
// floating barcode panel with its quantity and feedback, the line's note, the templates button
// and its window, the weight panel, and the product search's category and stock filters.

#include "deliverypagetesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/customers/providerbanks.h"
#include "masterdata/customers/ui/tproviderbankforms.h"
#include "shell/settings/ui/tcertsettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds scanning and fractional values to the page fixture, for the panels that stand beside the
// lines.
class DeliveryPanelsTest : public DeliveryPageTest
{
protected:
    // Types the code key by key and ends it with Return, which is what hands it over to the page.
    void scan(TDeliveryFrame &page, const QString &code)
    {
        auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
        QTest::keyClicks(barcode, code);
        QTest::keyClick(barcode, Qt::Key_Return);
    }
    // The fixture's scalar gives whole numbers; quantities and prices are read as doubles here.
    double value(const QString &sql) { return db().scalar(sql).toDouble(); }
};

TEST_F(DeliveryPanelsTest, TheBarcodePanelAddsItsQuantityShowsTheResultAndKeepsItsPlace)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    // Leaves room for the drag below, which has to end exactly 100 to the left and 50 higher.
    app.MainForm()->resize(1600, 1000);
    auto *panel = control<QFrame>(page, u"PaBarcodeInput"_s);
    auto *toggle = control<QPushButton>(page, u"BuBarcodeInit"_s);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(toggle->isEnabled()); // no note is being written
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    ASSERT_TRUE(toggle->isEnabled());
    toggle->click();
    // isHidden asks about the panel's own state, whereas isVisible would also depend on its
    // parents being shown.
    EXPECT_FALSE(panel->isHidden());

    // The same product twice with 5 on the spin: one line of 10.
    auto *quantity = control<QSpinBox>(page, u"SpeBarcodeQuantity"_s);
    quantity->setValue(5);
    scan(page, u"5990001"_s);
    // Set again because the spin goes back to 1 after the feedback; left alone, the second scan
    // could add 1 instead of 5. As it is, 5 + 5 makes the 10 checked below.
    quantity->setValue(5);
    scan(page, u"5990001"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);
    EXPECT_DOUBLE_EQ(value(u"SELECT MENNYISEG FROM SZLEVT_TMP"_s), 10);
    auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
    EXPECT_TRUE(barcode->styleSheet().contains(u"lime"_s));
    // A code that matches only in part is unknown: red, nothing added.
    scan(page, u"599000"_s);
    // The code is the first six digits of 5990001. It must not count as a match, so the quantity
    // stays at 10.
    EXPECT_TRUE(barcode->styleSheet().contains(u"red"_s));
    EXPECT_DOUBLE_EQ(value(u"SELECT MENNYISEG FROM SZLEVT_TMP"_s), 10);
    // After the feedback the spin is back at 1.
    quantity->setValue(5);
    // The spin was just set to 5, so a 1 can only come from the panel's own reset. The wait ends
    // as soon as both conditions hold; the limit of 60000 ms matters only on failure.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return quantity->value() == 1 && !barcode->styleSheet().contains(u"red"_s); },
        60000));
    // Both conditions are checked once more on their own, so a timeout shows which of them was not
    // met.
    EXPECT_EQ(quantity->value(), 1);
    EXPECT_FALSE(barcode->styleSheet().contains(u"red"_s));

    // Dragged to another place, which the next opening keeps.
    const QPoint start = panel->pos();
    // The drag is sent as raw events with the same local point (5, 5) in each; only the global
    // position tells how far the pointer went.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    // The global point lies 100 to the left of and 50 above the press. A move event names no
    // changed button, but the left one has to be among those held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                     panel->mapToGlobal(QPointF(5, 5)) - QPointF(100, 50), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    // mapToGlobal is worked out after the panel has moved, so the release falls on the point
    // already reached and adds no further shift.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5),
                        panel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(panel, &release);
    TConfig &config = *app.MainForm()->config();
    // The place is in the configuration as soon as the button is released, before the panel is
    // closed.
    EXPECT_EQ(config.GetBarcodeInputLeft(), start.x() - 100);
    EXPECT_EQ(config.GetBarcodeInputTop(), start.y() - 50);
    control<QToolButton>(page, u"BuCloseBarcodeInput"_s)->click();
    EXPECT_TRUE(panel->isHidden());
    // The panel's own close button has to release the toggle too, or the next click on the toggle
    // would hide the panel instead of opening it.
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_EQ(panel->pos(), QPoint(start.x() - 100, start.y() - 50));

    // Discarding the note hides the panel.
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelDelivery"_s)->click();
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(DeliveryPanelsTest, TheLineNoteTheTemplatesButtonAndTheWeightFollowTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    app.MainForm()->config()->SetSumWeightCalculateEnabled(true);
    typedDraft(app, page);
    DataSet &lines = app.DataForm()->SzlevtT_TMP;

    // The note of the current line.
    auto *note = control<QPlainTextEdit>(page, u"DBMTetelMegjegyzes"_s);
    // The click is sent with an invalid index that names no row, so the note box has to take the
    // dataset's current line, here the only one.
    Q_EMIT control<TKvDBGridXE>(page, u"DbgDeliveryItem"_s)->clicked(QModelIndex());
    ASSERT_TRUE(note->isEnabled());
    note->setPlainText(u"Csomagolva"_s);
    // The text is in the draft table straight away, without leaving the box or saving.
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM SZLEVT_TMP"_s).toString(), u"Csomagolva"_s);

    // The weight of the lines, refreshed by its button.
    db().execute(u"UPDATE SZLEVT_TMP SET UNITWEIGHT=1.25, MENNYISEG=2"_s);
    // The UPDATE went past the dataset, so its rows are read again before the weight is summed: 2
    // x 1.25 = 2.5 kg.
    lines.refresh();
    control<QPushButton>(page, u"BuSumWeightDisplayRefresh"_s)->click();
    // Comma and point are both accepted as the decimal sign, but the pattern covers the whole
    // text, so "2.50 kg" would fail.
    EXPECT_TRUE(QRegularExpression(u"^2[.,]5 kg$"_s)
                    .match(control<QLabel>(page, u"LaSumWeight"_s)->text())
                    .hasMatch())
        << control<QLabel>(page, u"LaSumWeight"_s)->text().toStdString();

    // The templates window writes the note's other text; the button then shows it.
    auto *templates = control<QToolButton>(page, u"SBmorefunctions"_s);
    EXPECT_FALSE(templates->property("SablonAttached").toBool());
    // The click below does not return while the modal window is open. The work inside the window
    // is therefore queued beforehand and runs in the window's own event loop; without it the test
    // would hang at the click.
    QTimer::singleShot(0, [] {
        QWidget *window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        window->findChild<QPlainTextEdit *>(u"Mszolgreszlet"_s)->setPlainText(u"Szállítás: futár"_s);
        window->findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    templates->click();
    // Reached only after the window has closed, so the text must already be in the draft's head.
    EXPECT_EQ(db().scalar(u"SELECT EGYEBSZOVEG FROM SZLEVF_TMP"_s).toString(),
              u"Szállítás: futár"_s);
    EXPECT_TRUE(templates->property("SablonAttached").toBool());
    EXPECT_TRUE(templates->toolTip().contains(u"Szállítás: futár"_s));
}

// A changed setting must reach a note already open: the draft is typed with the weight switched
// off, and coming back to the page is what brings the panel up to date.
TEST_F(DeliveryPanelsTest, TheWeightPanelFollowsTheSettingsPageWithoutANewNote)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    app.MainForm()->config()->SetSumWeightCalculateEnabled(false);
    // The window has to be shown, because isVisible on the panel is true only if all its parents
    // are visible too.
    app.MainForm()->show();
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    db().execute(u"UPDATE SZLEVT_TMP SET UNITWEIGHT=1.25, MENNYISEG=2"_s);
    app.DataForm()->SzlevtT_TMP.refresh();
    auto *panel = control<QWidget>(page, u"PaSumWeightDisplay"_s);
    // The line already has a weight, so it is the setting alone that keeps the panel away.
    ASSERT_FALSE(panel->isVisible());

    // Ticked on the settings page: back on the open note the panel shows the lines' weight.
    auto *settings = qobject_cast<TCertSettingsFrame *>(
        app.MainForm()->SettingsPage()->Page(u"Certificate"_s));
    ASSERT_NE(settings, nullptr);
    auto *option = settings->findChild<QCheckBox *>(u"ChbSumWeightCalculateEnabled"_s);
    ASSERT_NE(option, nullptr);
    ASSERT_FALSE(option->isChecked());
    app.MainForm()->tabSheetHandler(true, u"MTsSettings"_s, true);
    option->click();
    ASSERT_TRUE(app.MainForm()->config()->GetSumWeightCalculateEnabled());
    // Called for its switch to the delivery tab; the returned page is not needed. The refresh
    // button is not pressed, so the weight must be worked out as the page comes back.
    deliveryPage(app);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(QRegularExpression(u"^2[.,]5 kg$"_s)
                    .match(control<QLabel>(page, u"LaSumWeight"_s)->text())
                    .hasMatch())
        << control<QLabel>(page, u"LaSumWeight"_s)->text().toStdString();

    // Unticked: hidden as the page comes back, the note still open.
    app.MainForm()->tabSheetHandler(true, u"MTsSettings"_s, true);
    option->click();
    deliveryPage(app);
    EXPECT_FALSE(panel->isVisible());
    // Going to the settings and back twice neither closed the draft nor started another.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
}

// Both filters are set in the pick panel and must last from one opening to the next, so the panel
// is opened again for each search while the same draft stays open.
TEST_F(DeliveryPanelsTest, TheCategoryAndStockFiltersNarrowTheSearchAndAreKept)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    addProduct(app, u"Csavar M8"_s, 150, u"5990002"_s);
    db().execute(u"INSERT INTO CATEGORY (ID, NAME, CORDER) VALUES (8101, 'Kötőelemek', 1)"_s);
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, 8101)"_s,
                 {bolt});
    TDeliveryFrame &page = deliveryPage(app);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    typeParties(page);
    // The filters stand in the pick panel.
    control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
    auto *panel = control<QFrame>(page, u"PaInputValue"_s);
    ASSERT_FALSE(panel->isHidden());
    auto *category = control<QComboBox>(page, u"DbcCategoryFilter_NewDelivery"_s);
    // The items carry the category's id as their data; findData gives -1 when it is missing, and
    // selecting that would leave the box empty.
    ASSERT_GE(category->findData(8101), 0);
    category->setCurrentIndex(category->findData(8101));
    control<QCheckBox>(page, u"ChbCategoryFilter_NewDelivery"_s)->click();
    TConfig &config = *app.MainForm()->config();
    // The id is kept while the box is ticked; unticking it at the end of the test puts 0 in its
    // place.
    EXPECT_EQ(config.GetLastCategoryFilterID(), 8101);

    // "Csavar M8" is not in the category: typed, it becomes a line of that text only.
    auto *input = control<QLineEdit>(page, u"Einput"_s);
    input->setFocus();
    QTest::keyClicks(input, u"Csavar M8"_s);
    QTest::keyClick(input, Qt::Key_Return);
    // The product exists but is filtered out, so the line holds just its name. COALESCE lets a
    // NULL and a 0 both count as no product.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE CIKKNEV='Csavar M8' AND "
                     "COALESCE(CIKKAZO, 0)=0"_s),
              1);
    // The product of the category is offered, with its details; the filter is kept.
    control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
    ASSERT_FALSE(panel->isHidden());
    EXPECT_TRUE(control<QCheckBox>(page, u"ChbCategoryFilter_NewDelivery"_s)->isChecked());
    auto *detail = control<QToolButton>(page, u"SBinputvalueDetail"_s);
    // The button is a toggle, so it is clicked only when off; a click on a checked one would
    // switch the details off.
    if (!detail->isChecked())
        detail->click();
    EXPECT_TRUE(config.GetInputvalueDetail());
    input->setFocus();
    QTest::keyClicks(input, u"Csavar"_s);
    // Checked before Return: typing alone brings up the details. Both products begin with
    // "Csavar", and the price of 120 shows that M6 was found and not M8, which costs 150.
    EXPECT_TRUE(control<QLabel>(page, u"PaInputValueDetail"_s)->text().contains(u"120"_s));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE CIKKAZO=?"_s, {bolt}), 1);

    // Only products in stock: kept for the next search.
    control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
    control<QCheckBox>(page, u"ChbOnlyInStockFilter_NewDelivery"_s)->click();
    EXPECT_TRUE(config.GetOnlyInStockFilterOnProductSelect());
    control<QCheckBox>(page, u"ChbCategoryFilter_NewDelivery"_s)->click();
    EXPECT_EQ(config.GetLastCategoryFilterID(), 0);
}

// The customer button on a typed customer opens the customer editor on a new customer holding
// the note's name and address; saved, the note takes the new customer. The bank-account button
// puts the chosen account on the note, which takes the account's currency.
TEST_F(DeliveryPanelsTest, ThePartyButtonsOpenTheCustomerEditorAndTheIssuersBankAccounts)
{
    // The rate is chosen for the last check of the test: 4000 x 0.0025 = 10.
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    // Not the default account, so the note can only get it by being given it in the window below.
    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, IBAN, SWIFTCODE, DEFAULTRECORD, "
                 "ACCOUNTNUMBER, CURRENCYID) VALUES (9811, 'Euró Bank', 'HU', 'BANKHUHB', 0, "
                 "'11111111-22222222-33333333', 9801)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 4000, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    const int customersBefore = scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s);

    QString shownName, shownCity;
    // Queued before the click that opens the modal editor, as the click returns only once the
    // editor is closed. The locals captured by reference are still alive then, and they carry the
    // shown name and city out to the checks.
    QTimer::singleShot(0, [&] {
        QWidget *editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        shownName = editor->findChild<QLineEdit *>(u"DBEvevo_nev"_s)->text();
        shownCity = editor->findChild<QLineEdit *>(u"DBEvevo_varos"_s)->text();
        editor->findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    control<QPushButton>(page, u"BuSelectVevo"_s)->click();
    EXPECT_EQ(shownName, u"Szabó Anna"_s);
    EXPECT_EQ(shownCity, u"Szeged"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s), customersBefore + 1);
    // The highest id among the customers of this name is the one just saved, and the draft's head
    // must point to it.
    const int customer = scalar(u"SELECT MAX(ID) FROM CUSTOMER WHERE NAME='Szabó Anna'"_s);
    EXPECT_EQ(scalar(u"SELECT VEVOAZO FROM SZLEVF_TMP"_s), customer);

    QTimer::singleShot(0, [] {
        auto *banks = qobject_cast<TProviderBankServiceForm *>(QApplication::activeModalWidget());
        ASSERT_NE(banks, nullptr);
        // The select button takes the current account, so the dataset is moved to the euro account
        // first.
        ASSERT_TRUE(banks->banks().accounts().locate(u"ID"_s, 9811));
        banks->findChild<QPushButton *>(u"BuSelect"_s)->click();
    });
    control<QPushButton>(page, u"BuSelectProviderBank"_s)->click();
    EXPECT_EQ(db().scalar(u"SELECT SZALLITOBANK FROM SZLEVF_TMP"_s).toString(),
              u"11111111-22222222-33333333"_s);
    EXPECT_EQ(db().scalar(u"SELECT BANKNEV FROM SZLEVF_TMP"_s).toString(), u"Euró Bank"_s);
    EXPECT_EQ(scalar(u"SELECT VALUTAID FROM SZLEVF_TMP"_s), 9801);
    // Taking the account's currency converts the lines as well: the unit price of 4000 becomes
    // 4000 x 0.0025 = 10 euros.
    EXPECT_DOUBLE_EQ(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s), 10);
}

} // namespace
