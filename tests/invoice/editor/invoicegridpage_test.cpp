// The invoice page's line grid and customer name in the real main window, offscreen: a whole
// invoice typed in by a user, the grid's row moves and refused input.

#include "tests/shell/shelltesting.h"
#include "tests/support/collectedmessages.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "foundation/settings/tconfig.h"
#include "shell/settings/ui/tcertsettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QComboBox>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoiceGridPageTest : public ShellTest
{
protected:
    TInvoiceFrame &openPage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        return *page;
    }
    // The main window shown and active, so that keys go to the widget with the focus.
    static bool activated(LedgoraApplication &app)
    {
        app.MainForm()->show();
        app.MainForm()->activateWindow();
        return QTest::qWaitForWindowActive(app.MainForm());
    }
    template <typename T>
    T *find(TInvoiceFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    int product(LedgoraApplication &app, const QString &name, double price,
                const QString &barcode = {})
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        // The 27 % rate of a new installation.
        const int vatKey = db().scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27"_s).toInt();
        data.DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, 1, 0, 27, ?, 'db', ?)"_s,
            {id, price, vatKey, barcode});
        data.DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
        return id;
    }
    int customer(LedgoraApplication &app, const QString &name)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY, SEPADDR, "
                              "ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR) VALUES (?, ?, 1, 10, 1, "
                              "'2000', 'Szentendre', 'Kossuth', 'utca', '3')"_s,
                              {id, name});
        for (DataSet *set : {&app.WSDataForm()->CustomerT(), &app.WSDataForm()->CustomerListQ})
            if (set->isActive())
                set->refresh();
        return id;
    }
    // The draft lines as the database holds them: "name xquantity" in row order.
    QStringList storedLines()
    {
        QStringList rows;
        Cursor cursor = db().openCursor(
            u"SELECT CIKKNEV, MENNYISEG FROM SZLAKIT_TMP ORDER BY ROWNR"_s);
        while (cursor.next())
            rows << u"%1 x%2"_s.arg(cursor.toString(0)).arg(cursor.toDouble(1));
        return rows;
    }
    // The same as the grid shows it.
    QStringList shownLines(TKvDBGridXE &grid)
    {
        QStringList rows;
        const DataSetModel *model = grid.dataModel();
        int name = -1, quantity = -1;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->fieldAt(column)->name() == u"CIKKNEV"_s)
                name = column;
            if (model->fieldAt(column)->name() == u"MENNYISEG"_s)
                quantity = column;
        }
        for (int row = 0; row < model->rowCount(); ++row)
            rows << u"%1 x%2"_s.arg(model->index(row, name).data(Qt::EditRole).toString())
                        .arg(model->index(row, quantity).data(Qt::EditRole).toDouble());
        return rows;
    }
    int column(TKvDBGridXE &grid, const QString &field)
    {
        const DataSetModel *model = grid.dataModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldAt(c)->name().compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    void goTo(TKvDBGridXE &grid, int row, const QString &field)
    {
        grid.setCurrentIndex(grid.dataModel()->index(row, column(grid, field)));
    }
    static QString digits(const QString &text)
    {
        QString only;
        for (const QChar c : text)
            if (c.isDigit())
                only += c;
        return only;
    }
};

TEST_F(InvoiceGridPageTest, AUserTypesAWholeInvoiceAndTheDraftSaysWhatTheGridShows)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = product(app, u"Csavar M6"_s, 120);
    const int cable = product(app, u"Kabel"_s, 300);
    const int plug = product(app, u"Tipli"_s, 50, u"5990003"_s);
    const int abbey = customer(app, u"Abbey Kft."_s);
    customer(app, u"Zöld Zrt."_s);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    auto *panel = find<QFrame>(page, u"PaInputValue"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    auto *enterText = find<QLabel>(page, u"PaEnterText"_s);
    ASSERT_TRUE(name && items && panel && input && enterText);

    // The customer's name, typed.
    QTest::keyClick(name, Qt::Key_A);
    ASSERT_TRUE(panel->isVisibleTo(&page));
    EXPECT_EQ(input->text(), u"a"_s);
    QTest::keyClicks(input, u"bbe"_s);
    EXPECT_EQ(enterText->text(), u"Abbey Kft."_s);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisibleTo(&page));
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), abbey);
    EXPECT_EQ(db().scalar(u"SELECT VEVOVAROS FROM SZLAKIF_TMP"_s).toString(), u"Szentendre"_s);
    EXPECT_EQ(name->text(), u"Abbey Kft."_s);

    // Two products by name.
    QTest::keyClick(items, Qt::Key_C);
    QTest::keyClicks(input, u"sav"_s);
    QTest::keyClick(input, Qt::Key_Return);
    find<QPushButton>(page, u"BuNewTetel"_s)->click();
    QTest::keyClick(items, Qt::Key_K);
    QTest::keyClicks(input, u"ab"_s);
    EXPECT_EQ(enterText->text(), u"Kabel"_s);
    QTest::keyClick(input, Qt::Key_Return);
    // One by barcode, scanned twice: one line of two.
    find<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    auto *scan = find<QLineEdit>(page, u"EdBarcodeInput"_s);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(scan, u"5990003"_s);
        QTest::keyClick(scan, Qt::Key_Return);
    }
    find<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    EXPECT_EQ(storedLines(), (QStringList{u"Csavar M6 x1"_s, u"Kabel x1"_s, u"Tipli x2"_s}));
    EXPECT_EQ(db().scalar(u"SELECT LIST(CIKKAZO) FROM (SELECT CIKKAZO FROM SZLAKIT_TMP ORDER BY "
                          "ROWNR)"_s)
                  .toString(),
              u"%1,%2,%3"_s.arg(bolt).arg(cable).arg(plug));

    // The cable's quantity becomes 3: a letter is refused, digits go in.
    goTo(*items, 1, u"MENNYISEG"_s);
    QTest::keyClick(items, Qt::Key_X);
    EXPECT_EQ(storedLines()[1], u"Kabel x1"_s);
    QTest::keyClick(items, Qt::Key_3);
    auto *cell = items->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, u"3"_s);
    QTest::keyClick(cell, Qt::Key_E); // no exponent
    QTest::keyClick(cell, Qt::Key_Return);
    // Enter moves one column on: the list price is next.
    QCoreApplication::processEvents();
    ASSERT_TRUE(items->currentIndex().isValid());
    EXPECT_EQ(items->dataModel()->fieldAt(items->currentIndex().column())->name(),
              u"Egysegar_Origin"_s);
    find<QPushButton>(page, u"BuSaveTetel"_s)->click();
    EXPECT_EQ(storedLines(), (QStringList{u"Csavar M6 x1"_s, u"Kabel x3"_s, u"Tipli x2"_s}));
    EXPECT_EQ(shownLines(*items), storedLines());

    // The totals: 120 + 3 x 300 + 2 x 50 net, 27 % VAT.
    EXPECT_EQ(db().scalar(u"SELECT MIN(AFA) || '-' || MAX(AFA) FROM SZLAKIT_TMP"_s).toString(),
              u"27.00-27.00"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT SUM(MENNYISEG*EGYSEGAR) FROM SZLAKIT_TMP"_s).toDouble(),
                     1120);
    EXPECT_TRUE(digits(find<QLabel>(page, u"PaSumNetto"_s)->text()).startsWith(u"1120"_s))
        << find<QLabel>(page, u"PaSumNetto"_s)->text().toStdString();
    EXPECT_TRUE(digits(find<QLabel>(page, u"PaSumBrutto"_s)->text()).startsWith(u"1422"_s))
        << find<QLabel>(page, u"PaSumBrutto"_s)->text().toStdString()
        << find<QLabel>(page, u"PaSumBrutto"_s)->text().toStdString();

    // Ctrl+Up moves the last line up; the grid and the draft agree on the order.
    goTo(*items, 2, u"CIKKNEV"_s);
    QTest::keyClick(items, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(storedLines(), (QStringList{u"Csavar M6 x1"_s, u"Tipli x2"_s, u"Kabel x3"_s}));
    EXPECT_EQ(shownLines(*items), storedLines());
    // On the first line Ctrl+Up does nothing.
    goTo(*items, 0, u"CIKKNEV"_s);
    QTest::keyClick(items, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(storedLines(), (QStringList{u"Csavar M6 x1"_s, u"Tipli x2"_s, u"Kabel x3"_s}));
}

// A product priced in forints scanned into a euro invoice: its converted price shows and is
// stored with the euro's cents, as a price typed in euros would be.
TEST_F(InvoiceGridPageTest, AForintPriceConvertedIntoAEuroLineKeepsTheCents)
{
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS, DECIMALVALUES) VALUES (9801, 'Euro', 'EUR', ?, '', '€', 0, "
                 "0, 2)"_s,
                 {1 / 400.5});
    LedgoraApplication &app = startedAsAdministrator();
    const int planning = product(app, u"Tervezés"_s, 5000, u"5990005"_s);
    db().execute(u"UPDATE PRODUCT SET CURRENCYID=(SELECT ID FROM CURRENCY WHERE ISDEFAULT=1) "
                 "WHERE ID=?"_s,
                 {planning});
    if (app.WSDataForm()->ProductT().isActive())
        app.WSDataForm()->ProductT().refresh();
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *currencies = find<QComboBox>(page, u"CbCurrencyList_NewInvoice"_s);
    currencies->setCurrentIndex(currencies->findText(u"Euro"_s));
    ASSERT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP"_s).toInt(), 9801);
    find<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    auto *scan = find<QLineEdit>(page, u"EdBarcodeInput"_s);
    QTest::keyClicks(scan, u"5990005"_s);
    QTest::keyClick(scan, Qt::Key_Return);
    find<QPushButton>(page, u"BuBarcodeInit"_s)->click();

    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_EQ(items->dataModel()->rowCount(), 1);
    EXPECT_EQ(items->dataModel()->index(0, column(*items, u"Egysegar_Origin"_s)).data().toString(),
              u"12,48"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 12.48);
}

TEST_F(InvoiceGridPageTest, ANameWithQuotesBecomesANewCustomerAndAnUnknownBarcodeChangesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    customer(app, u"Abbey Kft."_s);
    product(app, u"Tipli"_s, 50, u"5990003"_s);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    auto *enterText = find<QLabel>(page, u"PaEnterText"_s);
    const int customers = db().scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt();

    const QString typed = u"O'Neil \"Jr\" Bt."_s;
    QTest::keyClick(name, 'O');
    QTest::keyClicks(input, typed.mid(1));
    EXPECT_EQ(enterText->text(), typed);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP"_s).toString(), typed);
    EXPECT_EQ(db().scalar(u"SELECT COALESCE(VEVOAZO, 0) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT CUSTOMER_ADDRESSTYPE FROM SZLAKIF_TMP"_s).toString(),
              u"utca"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), customers);
    EXPECT_EQ(name->text(), typed);

    // Esc in the panel clears the customer; only the first key stays.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Z);
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP"_s).toString(), u"z"_s);
    EXPECT_EQ(name->text(), u"z"_s);

    find<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    auto *scan = find<QLineEdit>(page, u"EdBarcodeInput"_s);
    QTest::keyClicks(scan, u"0000"_s);
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 0);
}

TEST_F(InvoiceGridPageTest, LeavingTheInputPanelForAnotherControlTakesItsChoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    product(app, u"Tipli"_s, 50);
    TInvoiceFrame &page = openPage(app);
    ASSERT_TRUE(activated(app));
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    auto *panel = find<QFrame>(page, u"PaInputValue"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    items->setFocus();
    QTest::keyClick(items, Qt::Key_T);
    ASSERT_TRUE(panel->isVisibleTo(&page));
    QTest::keyClicks(input, u"ip"_s);
    ASSERT_TRUE(input->hasFocus());
    find<QWidget>(page, u"DBMnote"_s)->setFocus();
    EXPECT_FALSE(panel->isVisibleTo(&page));
    EXPECT_EQ(storedLines(), QStringList{u"Tipli x1"_s});
}

TEST_F(InvoiceGridPageTest, TheBarcodePanelAddsItsQuantityAndShowsTheScanInColour)
{
    LedgoraApplication &app = startedAsAdministrator();
    product(app, u"Tipli"_s, 50, u"5990003"_s);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    find<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    auto *scan = find<QLineEdit>(page, u"EdBarcodeInput"_s);
    auto *quantity = find<QSpinBox>(page, u"SpeBarcodeQuantity"_s);
    ASSERT_TRUE(scan && quantity);
    EXPECT_EQ(quantity->minimum(), 1);
    EXPECT_EQ(quantity->maximum(), 999999);

    quantity->setValue(5);
    QTest::keyClicks(scan, u"5990003"_s);
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP"_s).toDouble(), 5);
    EXPECT_TRUE(scan->styleSheet().contains(u"#00ff00"_s));
    // The timer readies the next scan: pale field, quantity 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quantity->value() == 1; }, 60000));
    EXPECT_TRUE(scan->styleSheet().contains(u"#fefad1"_s));

    QTest::keyClicks(scan, u"0000"_s);
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_TRUE(scan->styleSheet().contains(u"#ff0000"_s));
    EXPECT_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP"_s).toDouble(), 5);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return scan->styleSheet().contains(u"#fefad1"_s); }, 60000));
}

// The input panel's edit button on the customer list: the customer editor opens on the chosen
// customer, its saved data goes into the customer list and the draft's header, the panel closes.
TEST_F(InvoiceGridPageTest, TheEditButtonOfTheCustomerListEditsTheChosenCustomerIntoTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int abbey = customer(app, u"Abbey Kft."_s);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *panel = find<QFrame>(page, u"PaInputValue"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    auto *edit = find<QPushButton>(page, u"BuEditProduct"_s);
    ASSERT_TRUE(name && panel && input && edit);
    QTest::keyClick(name, Qt::Key_A);
    QTest::keyClicks(input, u"bbe"_s);
    ASSERT_TRUE(edit->isEnabled());

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        shown = editor->objectName() != u"InvoiceFrame"_s;
        auto *city = editor->findChild<QLineEdit *>(u"DBEvevo_varos"_s);
        auto *ok = editor->findChild<QPushButton *>(u"BuOK"_s);
        if (!city || !ok) {
            editor->reject();
            return;
        }
        city->selectAll();
        QTest::keyClicks(city, u"Vecses"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        if (QApplication::activeModalWidget() == editor)
            editor->reject();
    });
    edit->click();
    ASSERT_TRUE(shown) << "no customer editor was shown";
    EXPECT_EQ(db().scalar(u"SELECT CITY FROM CUSTOMER WHERE ID=?"_s, {abbey}).toString(),
              u"Vecses"_s);
    EXPECT_FALSE(panel->isVisibleTo(&page));
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), abbey);
    EXPECT_EQ(db().scalar(u"SELECT VEVOVAROS FROM SZLAKIF_TMP"_s).toString(), u"Vecses"_s);
    EXPECT_EQ(name->text(), u"Abbey Kft."_s);
}

// Fee mode 1 in the real main window: the fee shares show beside the totals with the fee of the
// line taken, the product fee button shows, the line's panel counts its fee lines.
TEST_F(InvoiceGridPageTest, InFeeModeOneTheTotalsShowTheFeeSharesOfTheLines)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetEnvFeeHandleEnabled(true);
    app.MainForm()->config()->SetEnvFeeFunction(1);
    const int box = product(app, u"Doboz"_s, 1000);
    TDataForm &data = *app.DataForm();
    const int paper = data.GetNewID();
    data.DataBase.execute(u"INSERT INTO ENVFEECODES (ID, NAME, FULLCODE, CHARGES, CUSTOMERDEBIT) "
                          "VALUES (?, 'Papír', 'P1', 100, 0)"_s,
                          {paper});
    data.DataBase.execute(
        u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, ?, 0.5)"_s,
        {box, paper});
    TInvoiceFrame &page = openPage(app);
    page.SetEnvFeeDisplay();
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    auto *feeNet = find<QLabel>(page, u"PaSumNetto_EnvFee"_s);
    auto *feeButton = find<QPushButton>(page, u"BuProductEnvFee"_s);
    ASSERT_TRUE(items && input && feeNet && feeButton);
    EXPECT_TRUE(feeNet->isVisibleTo(&page));
    EXPECT_TRUE(feeButton->isVisibleTo(&page));
    QTest::keyClick(items, Qt::Key_D);
    QTest::keyClicks(input, u"oboz"_s);
    QTest::keyClick(input, Qt::Key_Return);
    find<QPushButton>(page, u"BuSaveTetel"_s)->click();
    EXPECT_EQ(db().scalar(u"SELECT ENVFEEADDED FROM SZLAKIT_TMP"_s).toInt(), 1);
    EXPECT_TRUE(feeButton->isEnabled());
    EXPECT_EQ(find<QLabel>(page, u"LaEnvFeeCounterForItem"_s)->text(), u"#1"_s);
    EXPECT_TRUE(digits(feeNet->text()).startsWith(u"50"_s)) << feeNet->text().toStdString();
    EXPECT_EQ(find<QLabel>(page, u"LaEnvFeeWeightForItem"_s)->text(), u"0,50"_s);
}

// A user types lines with the keyboard into the active window: each key goes to the widget that
// has the focus, and the window's events run between the keys.
TEST_F(InvoiceGridPageTest, TypedValuesLandInTheirColumnsAndEscapeRevertsOnlyTheCellBeingEdited)
{
    LedgoraApplication &app = startedAsAdministrator();
    product(app, u"Kabel"_s, 300);
    product(app, u"Tipli"_s, 50);
    TInvoiceFrame &page = openPage(app);
    ASSERT_TRUE(activated(app));
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_TRUE(items);
    DataSet &lines = app.DataForm()->SzlakitT_TMP;
    // What an item view says about an editor it does not have; Qt prints it and goes on.
    const CollectedMessages editorWarnings(u"does not belong to this view"_s);

    const auto key = [](Qt::Key pressed) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, pressed);
        QCoreApplication::processEvents();
    };
    const auto type = [](const QString &text) {
        for (const QChar c : text) {
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClick(focused, c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    const auto currentField = [items] {
        const QModelIndex at = items->currentIndex();
        return at.isValid() ? items->dataModel()->fieldAt(at.column())->name() : QString();
    };
    const auto value = [&lines](const QString &field) {
        return lines.fieldByName(field).asFloat();
    };

    // The first line: a product by name, then quantity, price and discount, each with Enter.
    items->setFocus();
    type(u"kab"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(currentField(), u"MENNYISEG"_s);
    const struct
    {
        QString typed;
        QString field;
        double stored;
        QString next;
    } steps[] = {
        {u"5"_s, u"MENNYISEG"_s, 5, u"Egysegar_Origin"_s},
        {u"420"_s, u"Egysegar_Origin"_s, 420, u"KEDVEZMENY"_s},
        {u"10"_s, u"KEDVEZMENY"_s, 10, u"Egysegar_Kedv"_s},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.field.toStdString());
        type(step.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(value(step.field), step.stored);
        EXPECT_EQ(currentField(), step.next);
        EXPECT_EQ(lines.fieldByName(u"SZJ"_s).asString(), QString());
    }
    EXPECT_EQ(value(u"Egysegar_Kedv"_s), 378);

    // The second line: Escape in the price cell reverts the price typed there, nothing else;
    // a second Escape, with no cell open, keeps the line as typed.
    find<QPushButton>(page, u"BuNewTetel"_s)->click();
    type(u"tip"_s);
    key(Qt::Key_Return);
    type(u"3"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(currentField(), u"Egysegar_Origin"_s);
    type(u"77"_s);
    key(Qt::Key_Escape);
    EXPECT_EQ(value(u"MENNYISEG"_s), 3);
    EXPECT_EQ(value(u"Egysegar_Origin"_s), 50);
    EXPECT_EQ(currentField(), u"Egysegar_Origin"_s);
    key(Qt::Key_Escape);
    EXPECT_EQ(lines.state(), DataSetState::Edit);
    EXPECT_EQ(value(u"MENNYISEG"_s), 3);
    type(u"55"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(value(u"Egysegar_Origin"_s), 55);
    EXPECT_EQ(currentField(), u"KEDVEZMENY"_s);
    // Down from an open cell: the typed discount stays as typed, the next line starts; Up
    // drops that untouched line again.
    type(u"20"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(lines.recordCount(), 3);
    EXPECT_EQ(items->currentIndex().row(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(items->currentIndex().row(), 1);
    EXPECT_EQ(value(u"KEDVEZMENY"_s), 20);

    // A click into the first line's price cell: the click's cell is current, not the first
    // column, so the price typed next goes where it was meant to.
    const QRect firstPrice =
        items->visualRect(items->dataModel()->index(0, column(*items, u"Egysegar_Origin"_s)));
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, firstPrice.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(items->currentIndex().row(), 0);
    EXPECT_EQ(currentField(), u"Egysegar_Origin"_s);
    type(u"430"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(currentField(), u"KEDVEZMENY"_s);
    find<QPushButton>(page, u"BuSaveTetel"_s)->click();

    QStringList stored;
    Cursor cursor = db().openCursor(u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR, COALESCE(SZJ, '') "
                                    "FROM SZLAKIT_TMP ORDER BY ROWNR"_s);
    while (cursor.next())
        stored << u"%1 x%2 à %3 [%4]"_s.arg(cursor.toString(0)).arg(cursor.toDouble(1))
                      .arg(cursor.toDouble(2)).arg(cursor.toString(3));
    EXPECT_EQ(stored, (QStringList{u"Kabel x5 à 387 []"_s, u"Tipli x3 à 44 []"_s}));
    EXPECT_EQ(editorWarnings.messages(), QStringList());
}

// The data-erasing code of a line: its column follows the settings page at once, on the open
// invoice too, and its cell button opens the code menu that attaches a free code; the discount
// column follows the page as well, in the next invoice.
TEST_F(InvoiceGridPageTest, TheCodeAndDiscountColumnsFollowTheSettingsPageAndTheCodeMenuAttaches)
{
    LedgoraApplication &app = startedAsAdministrator();
    product(app, u"Csavar M6"_s, 120);
    db().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES (9001, "
                 "'ABCD1234EFGH5678', 0)"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetDataErasingCodeEnabled(false);
    config.SetUseReduction(true);
    auto *settings =
        qobject_cast<TCertSettingsFrame *>(app.MainForm()->SettingsPage()->Page(u"Certificate"_s));
    ASSERT_NE(settings, nullptr);
    const auto tick = [&](const QString &option) {
        app.MainForm()->tabSheetHandler(true, u"MTsSettings"_s, true);
        auto *box = settings->findChild<QCheckBox *>(option);
        ASSERT_NE(box, nullptr) << option.toStdString();
        box->click();
    };
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    auto *input = find<QLineEdit>(page, u"Einput"_s);
    QTest::keyClick(items, Qt::Key_C);
    QTest::keyClicks(input, u"sav"_s);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(storedLines(), QStringList{u"Csavar M6 x1"_s});
    const auto shown = [&](const QString &field) {
        const int at = column(*items, field);
        return at >= 0 && !items->isColumnHidden(at);
    };
    EXPECT_FALSE(shown(u"DATAERASINGCODEID"_s));
    EXPECT_TRUE(shown(u"KEDVEZMENY"_s));

    // Switched on: back on the open invoice the codes' column is there.
    tick(u"ChbDataErasingCodeEnabled"_s);
    ASSERT_TRUE(config.GetDataErasingCodeEnabled());
    openPage(app);
    ASSERT_TRUE(shown(u"DATAERASINGCODEID"_s));

    // Its cell button opens the menu; the attach item gives the line the free code.
    goTo(*items, 0, u"DATAERASINGCODEID"_s);
    auto *button = find<QToolButton>(page, u"BuGridCellButton"_s);
    ASSERT_FALSE(button->isHidden());
    QStringList menuItems;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), u"PmDataErasingCode"_s);
        for (QAction *action : menu->actions())
            menuItems << action->objectName();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    button->click();
    EXPECT_TRUE(menuItems.contains(u"MiDEC_Code"_s));
    EXPECT_EQ(db().scalar(u"SELECT DATAERASINGCODEID FROM SZLAKIT_TMP"_s).toInt(), 9001);
    EXPECT_EQ(db().scalar(u"SELECT ATTACHED FROM DATAERASINGCODE WHERE ID=9001"_s).toInt(), 1);

    // Switched off again: the column goes at once.
    tick(u"ChbDataErasingCodeEnabled"_s);
    openPage(app);
    EXPECT_FALSE(shown(u"DATAERASINGCODEID"_s));

    // Discounts off (only without open documents): the next invoice has no discount column.
    m_dialogs.confirmationAnswers = {crYes};
    find<QPushButton>(page, u"BuCancelszamla"_s)->click();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    tick(u"ChbUseReduction"_s);
    ASSERT_FALSE(config.GetUseReduction());
    openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    EXPECT_FALSE(shown(u"KEDVEZMENY"_s));
}

} // namespace

// Started with the product fee charged on the invoice (two more price columns): the first new
// invoice's line grid shows its last column ("Bruttó") at its right edge, the name giving way.
TEST_F(InvoiceGridPageTest, AfterAStartInFeeModeOneTheNewInvoicesLinesFitTheGrid)
{
    int id = 990401;
    for (const auto &[key, value] :
         {std::pair{u"EnvFeeHandleEnabled"_s, u"1"_s}, std::pair{u"EnvFeeFunction"_s, u"1"_s}}) {
        db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME=?"_s, {key});
        db().execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                     "VALUES (?, 1, ?, ?, '')"_s,
                     {id++, key, value});
    }
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->setWindowState(Qt::WindowNoState);
    app.MainForm()->resize(1360, 768);
    app.MainForm()->show();
    TInvoiceFrame &page = openPage(app);
    QApplication::processEvents();
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    QApplication::processEvents();
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_TRUE(items);
    const int last = items->model()->columnCount() - 1;
    ASSERT_EQ(column(*items, u"Ertek"_s), last);           // the gross value
    EXPECT_GE(column(*items, u"EnvFeePrice_Brutto"_s), 0); // the fee's price columns are shown
    EXPECT_LE(items->columnViewportPosition(last) + items->columnWidth(last),
              items->viewport()->width());
    EXPECT_FALSE(items->horizontalScrollBar()->isVisible());
}
