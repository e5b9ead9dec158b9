// The deposit invoice tab in the real main window, offscreen, on a new installation's database
// with the built-in administrator logged in.

#include "tests/shell/shelltesting.h"
#include "tests/invoice/editor/passingreportinggate.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The deposit is worth reporting, so the customer's taxpayer type must be known; nothing is
// sent.
class ThresholdGate : public NoDepositReportGate
{
public:
    // The answer the typed-in customer test depends on: told that the threshold is passed, the
    // close refuses a deposit whose customer has no taxpayer type. The other tests of the tab that
    // close a deposit use the base gate and get by without a type.
    bool vatThresholdOverrun(int) override { return true; }
};

// Works from two sides: widgets are found by object name and given input as a user would give it,
// while SQL through db() tells what was really stored. A check on the widgets alone would miss a
// value that was shown but not written, and one on the tables alone a tab that did not follow.
class DepositTabTest : public ShellTest
{
protected:
    // A name that is not found, or belongs to a widget of another type, is recorded as a failure
    // and null is returned. EXPECT does not end the test, so a test that goes on to use several
    // controls asserts on the pointers itself, as the look-up tests do.
    template <typename T>
    T *depositControl(QWidget &page, const QString &name)
    {
        // The tab's controls are made when it is first shown or asked for.
        if (auto *frame = qobject_cast<TInvoiceFrame *>(&page))
            frame->DepositSheet();
        // The search covers the page's whole tree of children, not just the deposit sheet. That is
        // why the invoice tab's controls (BuNewSzamla, DBEvevonev) and the menu PmInvoiceBooks are
        // reached through the same helper.
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // INVOICECAST tells the two kinds of draft apart in the one table: 2 for a deposit, 1 for an
    // invoice. A successful close or a discard takes the row out of SZLAKIF_TMP, so 0 after a
    // click means that it went through and 1 that the draft is still being edited.
    int depositDrafts()
    {
        return db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt();
    }
    void type(QLineEdit *edit, const QString &text)
    {
        // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand, as
        // leaving the field would do. Without it, whatever stores the text at the end of editing
        // would not run and the draft would keep its old value.
        edit->setText(text);
        emit edit->editingFinished();
    }
    // The issuer's data as a new firm has saved them, its address split into its parts.
    void ownFirm(LedgoraApplication &app)
    {
        TConfig &config = *app.MainForm()->config();
        // Has to run before the draft is made: the new draft's supplier fields are expected to
        // show the split address at once, with "utca" as the street type and 5 as the house
        // number.
        setSplitIssuer(config, u"12345678-1-41"_s);
    }
    // A customer of the webshop module's customer table, its address in parts.
    int customer(LedgoraApplication &app, const QString &name)
    {
        // Goes through the module's data set rather than plain SQL, so the row is added the way
        // the program adds one. The data set may still be closed at this point, and append needs
        // it open.
        DataSet &rows = app.WSDataForm()->CustomerT();
        if (!rows.isActive())
            rows.open();
        rows.append();
        // TAXPAYERTYPE 1 is what the deposit tab later shows as "[B]"; type 0 shows as "[M]". The
        // house number stays a part of its own so that the tests can follow it into
        // CUSTOMER_HOUSENR.
        const std::pair<const char16_t *, QVariant> values[] = {
            {u"NAME", name},       {u"ZIP", u"2000"_s},     {u"CITY", u"Szentendre"_s},
            {u"ADDRESS", u"Kossuth"_s}, {u"ADDRESSTYPE", u"utca"_s}, {u"HOUSENR", u"3"_s},
            {u"TAXNR", u"87654321-2-13"_s}, {u"TAXPAYERTYPE", 1}};
        for (const auto &[field, value] : values)
            rows.fieldByName(QString::fromUtf16(field)).setValue(value);
        rows.post();
        // No ID is among the values set above, so it is read back from the row after the post. The
        // tests compare it with VEVOAZO on the draft and on the stored invoice.
        const int id = int(rows.fieldByName(u"ID"_s).asInteger());
        // A list that is already open holds the rows it read before the insert, so it is refreshed
        // to take in the new customer. A closed one needs nothing, since it reads the table when
        // it is opened.
        DataSet &list = app.WSDataForm()->CustomerListQ;
        if (list.isActive())
            list.refresh();
        return id;
    }
    // The deposit's price typed into the grid's price cell, as a user types it.
    void typePrice(TKvDBGridXE &grid, const QString &price)
    {
        // The column is looked up by its field name, so a changed column order does not send the
        // price into another cell. Row 0 is enough because the deposit draft has a single line.
        const DataSetModel *model = grid.dataModel();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->fieldAt(column)->name() == u"Egysegar_Calc"_s)
                grid.setCurrentIndex(model->index(0, column));
        grid.setFocus();
        // The digit is there to open the cell's editor, not as part of the price. The line edit
        // exists in the viewport after this key, which is why it is searched for afterwards.
        QTest::keyClick(&grid, Qt::Key_1);
        auto *cell = grid.viewport()->findChild<QLineEdit *>();
        ASSERT_NE(cell, nullptr);
        // Selects what the opening key left in the cell, so that the typed price replaces it.
        // Otherwise the 1 could stay in front and 100000 become 1100000.
        cell->selectAll();
        QTest::keyClicks(cell, price);
        // Return commits the cell, and the events posted by that are worked off before the caller
        // reads totals or the draft. An ASSERT that fails above ends just this helper, not the
        // test that called it.
        QTest::keyClick(cell, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Acts on the modal window of that name once it is shown.
    static void whenModal(const QString &name, std::function<void(QWidget &)> act)
    {
        auto *timer = new QTimer(qApp);
        timer->setInterval(10);
        // The counter is shared because the lambda is not mutable and could not change a counter
        // held by value.
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act, tries] {
            QWidget *window = QApplication::activeModalWidget();
            const bool shown = window && window->objectName() == name;
            // Polls every 10 ms and gives up at the 500th miss, after about five seconds. Another
            // modal window counts as a miss too. Giving up calls nothing and reports nothing, so a
            // test needs its own sign that the window came, such as issuerShown or picked.
            if (!shown && ++*tries < 500)
                return;
            // Stopped before acting: if act runs an event loop of its own, a timer still running
            // would fire again and act twice on the window.
            timer->stop();
            timer->deleteLater();
            if (shown)
                act(*window);
        });
        timer->start();
    }
    // Drops grouping marks, spaces and currency signs, so that amounts compare the same whatever
    // the locale writes. The decimal mark goes as well: "127 000 Ft" gives 127000, but "1270,00"
    // would give 127000 too, so exact comparisons are for amounts shown without decimals.
    static QString digits(QString text)
    {
        return text.removeIf([](QChar c) { return !c.isDigit(); });
    }
    // The column is put into the SELECT as it stands, so an expression works as well, as with
    // COALESCE(VEVOAZO,0). One value is read, which makes sense while there is one deposit draft;
    // an invoice draft beside it is left out by the INVOICECAST condition.
    QString depositValue(const QString &column)
    {
        return db().scalar(u"SELECT %1 FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s.arg(column))
            .toString();
    }
};

// Follows a deposit from the empty tab to the stored invoice. The header, note and voucher data go
// in through the widgets, the supplier and the price through SQL, and the checks after the close
// look at both SZLAKIF and the tab, which must be empty again and ready for the next draft.
TEST_F(DepositTabTest, TheTabCreatesADepositDraftAndClosesItToANumberedDepositInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->DepositSheet(), nullptr);
    // Just the gate's address is handed over, so it has to live as long as the test goes on
    // closing deposits. It is set before the draft is made and well before the close that asks it.
    NoDepositReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    auto *closeButton = depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s);
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_FALSE(depositControl<QLabel>(*page, u"PaDepositHider"_s)->isHidden());

    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();

    ASSERT_EQ(depositDrafts(), 1);
    EXPECT_TRUE(closeButton->isEnabled());
    EXPECT_TRUE(depositControl<QLabel>(*page, u"PaDepositHider"_s)->isHidden());
    // Page 1 of the tab widget is the deposit tab: starting a deposit brings it to the front by
    // itself, whichever tab was shown before.
    EXPECT_EQ(page->findChild<QTabWidget *>(u"PcInvoice"_s)->currentIndex(), 1);
    // CIKKAZO -1 marks the deposit's line, which belongs to no item. It is made together with the
    // draft, so the user never adds a line, just fills in its price and note.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKAZO=-1"_s).toInt(), 1);
    // Read while the draft is open: the updates below need the ID, and after the close the data
    // set is no longer active.
    const int draftId = app.DataForm()->Elo_SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();

    // What the user types on the tab.
    type(depositControl<QLineEdit>(*page, u"DbeCustomerName_DepInv"_s), u"Vevő Kft."_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerZip_DepInv"_s), u"2000"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerCity_DepInv"_s), u"Szentendre"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerAddress_DepInv"_s), u"Kossuth 3"_s);
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg a tetőre"_s);
    auto *voucherButton = depositControl<QPushButton>(*page, u"BuVoucherData_DepositInvoice"_s);
    EXPECT_FALSE(voucherButton->isHidden()); // born paid
    voucherButton->click();
    auto *voucher = depositControl<QLineEdit>(*page, u"DbeVoucherData_DepositInvoice"_s);
    EXPECT_FALSE(depositControl<QWidget>(*page, u"PaVoucherData_DepositInvoice"_s)->isHidden());
    type(voucher, u"PB-17"_s);
    // The panel closes on returnPressed, which type() does not send; type() sends editingFinished,
    // as leaving the field would. With both signals sent, the value is entered and the panel goes
    // away, as after a real Enter.
    emit voucher->returnPressed();
    EXPECT_TRUE(depositControl<QWidget>(*page, u"PaVoucherData_DepositInvoice"_s)->isHidden());
    // The supplier's data and the amount, as the supplier window and the grid leave them.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    // Both amounts get the same figure, as in a stored deposit line whose price was typed into the
    // grid: the look-up test below finds 100000 in both columns.
    db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=50000, FELHASZNALHATO=50000 WHERE "
                 "SZAMLAAZO=?"_s,
                 {draftId});
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print

    closeButton->click();

    EXPECT_EQ(depositDrafts(), 0);
    // Joined with ||, the number would be null if one of its parts were null, so this one
    // comparison also shows that the prefix, the number and the suffix are all filled in. The
    // expected text is the first number of the book, followed by the current year.
    Cursor stored = db().openCursor(u"SELECT ELOTAG || SORSZAM || '/' || UTOTAG, VEVONEV, "
                                    "LEZARVA, FIZETVE FROM SZLAKIF WHERE INVOICECAST=2"_s);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.toString(0), u"1/%1"_s.arg(QDate::currentDate().year()));
    EXPECT_EQ(stored.toString(1), u"Vevő Kft."_s);
    EXPECT_EQ(stored.toInt(2), 1);
    EXPECT_EQ(stored.toInt(3), 1);
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIT WHERE CIKKAZO=-1"_s).toString(),
              u"Előleg a tetőre"_s);
    // The payment of the born-paid deposit carries the voucher data.
    EXPECT_EQ(db().scalar(u"SELECT VOUCHERDATA FROM INSTALMENT_INVOICE"_s).toString(),
              u"PB-17"_s);
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_TRUE(depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->isEnabled());
    // The draft's rows are gone, so its data set must be closed as well; left open, the tab would
    // go on editing a draft that no longer exists.
    EXPECT_FALSE(app.DataForm()->Elo_SzlakifT_TMP.isActive());
}

// A deposit draft left over from the last session comes back at login ready to be worked on: its
// customer, its line and its dates take input as a new draft's do.
TEST_F(DepositTabTest, ADepositDraftLeftOverComesBackOpenForInput)
{
    // The rows are written before the program is started, because leftover drafts are looked for
    // at login. Seeded afterwards, the draft would lie in the table without coming back on the
    // tab.
    const int currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    const int book = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
    const QDateTime today = QDate::currentDate().startOfDay();
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                 "INVOICECAST, LEZARVA, FIZMOD, FIZETVE, FIZETVEDATUM, VEVONEV, VEVOAZO, ROGZDAT, "
                 "TELJDAT, FIZHATIDO, EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID, "
                 "ACTIVE_INVOICE, EXPORTSZAMLA, CONVERSEVATPAY) VALUES (7001, 0, ?, 'E', 0, 0, 2, "
                 "0, 'Készpénz', 1, ?, 'Vevő Kft.', 0, ?, ?, ?, 1, 0, ?, ?, 1, 0, 0)"_s,
                 {book, today, today, today, today, currency, currency});
    // SZAMLAAZO 7001 ties the line to the header above. The header has VEVOAZO 0, a customer known
    // by name alone, so the name shown on the tab can come from nowhere but the draft itself.
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                 "EGYSEGAR, FELHASZNALHATO, AFA, DEPOSITID, ROWNR) VALUES (7002, 7001, -1, "
                 "'Előleg', 'X', 1, 1000, 1000, 27, 0, 1)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->ShowOpenDocumentPages();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    auto *name = depositControl<QLineEdit>(*page, u"DbeCustomerName_DepInv"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), u"Vevő Kft."_s);
    EXPECT_TRUE(depositControl<QLabel>(*page, u"PaDepositHider"_s)->isHidden());
    // The controls cover the customer, the line grid, the date, the currency, the note and the
    // templates button. The name is added to the failure message, since a failure inside the loop
    // would not tell which control stayed disabled.
    for (const QString &control :
         {u"DbeCustomerName_DepInv"_s, u"DbgDepositInvoiceItem"_s, u"DtpInvDate_DepInv"_s,
          u"CbCurrencyList_NewDepositInvoice"_s, u"DbmItemNote"_s, u"BuSablons_DepInv"_s})
        EXPECT_TRUE(depositControl<QWidget>(*page, control)->isEnabled()) << control.toStdString();
    EXPECT_TRUE(depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->isEnabled());
}

// The emptied tab keeps its buttons at its top, where the draft has them, the cover below them.
TEST_F(DepositTabTest, DiscardingTheDepositDraftEmptiesTheTab)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    // The test compares positions, and these mean something only when the window has a size, is
    // shown and has the deposit tab in front. Hence the fixed size, show() and the switch to page
    // 1 before the first measurement.
    app.MainForm()->resize(1360, 768);
    app.MainForm()->show();
    page->findChild<QTabWidget *>(u"PcInvoice"_s)->setCurrentIndex(1);
    auto *newButton = depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s);
    newButton->click();
    ASSERT_EQ(depositDrafts(), 1);
    // Lets the layout settle before measuring. The same is done after the discard, otherwise the
    // second position could be the one from before the tab was emptied, and the comparison would
    // prove nothing.
    QApplication::processEvents();
    // Measured against the sheet, not the screen or the button's own parent, so that the two
    // values stay comparable even if the button sits in nested containers.
    const int top = newButton->mapTo(page->DepositSheet(), QPoint()).y();
    m_dialogs.confirmationAnswers = {crYes};

    depositControl<QPushButton>(*page, u"BuCancelDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    // Counted without a condition: this was the one draft in the database, so a line left behind
    // without its header would show here.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 0);
    EXPECT_FALSE(depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->isEnabled());
    auto *cover = depositControl<QLabel>(*page, u"PaDepositHider"_s);
    EXPECT_FALSE(cover->isHidden());
    QApplication::processEvents();
    EXPECT_EQ(newButton->mapTo(page->DepositSheet(), QPoint()).y(), top);
    EXPECT_GT(cover->mapTo(page->DepositSheet(), QPoint()).y(), top);
}

// After a cash deposit is closed the change calculator shows its payable beside the page; the
// close is over (the tab is empty) while it shows.
TEST_F(DepositTabTest, ACashDepositCloseShowsTheChangeCalculator)
{
    // The tab's own cash close, with the real calculator window instead of the recording callback
    // used in the deposit output tests. The payment mode set below is what makes it a cash
    // deposit; with a transfer no calculator is shown.
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    NoDepositReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    app.MainForm()->config()->SetChangeCalculatorEnabled(true);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    const int draftId = app.DataForm()->Elo_SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg"_s);
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                 "VEVOVAROS='Szentendre', VEVOCIM='Kossuth 3', FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    // 1000 net at 27 % gives a payable of 1270, the figure looked for in the calculator. The rate
    // is set here so that the result does not hang on the default VAT key.
    db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=1000, FELHASZNALHATO=1000, AFA=27 WHERE "
                 "SZAMLAAZO=?"_s,
                 {draftId});
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print

    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    // The click has already returned while the calculator is still visible, so the window does not
    // hold up the close. It is found as a child of the page.
    auto *calculator = page->findChild<QDialog *>(u"ChangeCalculationForm"_s);
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->isVisible());
    QString payable;
    for (const QChar c : calculator->findChild<QLineEdit *>(u"EdPayable"_s)->text())
        if (c.isDigit())
            payable += c;
    // The digits are compared from the start because the field may show decimals: "1270" and "1
    // 270,00" both begin with 1270 once the other characters are dropped.
    EXPECT_TRUE(payable.startsWith(u"1270"_s)) << payable.toStdString();
    calculator->close();
}

// The factor field takes digits and the decimal separator only and Enter leaves it for the line
// grid; the books' menu lists the active books and moves the draft to the one chosen.
TEST_F(DepositTabTest, TheFactorFieldFiltersItsKeysAndTheBookMenuMovesTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    const int year = QDate::currentDate().year();
    // The new book is active but not the default one, so the draft made below starts in the
    // installation's own book and has somewhere to move to. Its prefix EL is what proves the move
    // later.
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (9001, 'Előlegek', 'EL', 1, 0, "
                 "?, 1, 0, 1, 0)"_s,
                 {year});
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);

    auto *factor = depositControl<QLineEdit>(*page, u"EdCurrFactor_DepInv"_s);
    ASSERT_TRUE(factor->isEnabled());
    factor->setFocus();
    factor->clear();
    // The comma and the point are each the decimal mark whatever the language writes: neither
    // is dropped (402,5 never becomes 4025); another key is refused in words.
    BalloonWidget *hint = app.MainForm()->InformationBalloon();
    ASSERT_NE(hint, nullptr);
    // Hidden first, so that a visible balloon after the typing can only come from a refused key.
    hint->hide();
    // Key by key: 4 is taken, "a" and "-" are refused, then 0, 2, the comma and 5 are taken, which
    // leaves 402,5. The balloon names "-" because that was the last key refused.
    QTest::keyClicks(factor, u"4a-02,5"_s);
    EXPECT_EQ(factor->text(), u"402,5"_s);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->message().contains(u"\"-\""_s)) << hint->message().toStdString();
    factor->clear();
    QTest::keyClicks(factor, u"402.5"_s);
    EXPECT_EQ(factor->text(), u"402.5"_s);
    QTest::keyClick(factor, Qt::Key_Return);
    auto *grid = depositControl<QWidget>(*page, u"DbgDepositInvoiceItem"_s);
    // Asks the window which of its widgets holds the focus instead of asking the application,
    // which has a focus widget only while one of its windows is active; offscreen that cannot be
    // relied on. The grid may pass the focus to a child, so a descendant counts too.
    QWidget *focused = grid->window()->focusWidget();
    EXPECT_TRUE(focused == grid || grid->isAncestorOf(focused));

    auto *books = depositControl<QMenu>(*page, u"PmInvoiceBooks"_s);
    ASSERT_NE(books, nullptr);
    // The menu is filled when it is about to be shown. Sending the signal by hand fills it without
    // opening a popup, which would wait for the user.
    emit books->aboutToShow();
    const QList<QAction *> actions = books->actions();
    // Two entries: the installation's own book and 9001. The action's data holds the book's ID, so
    // the test does not depend on how the entries are worded.
    ASSERT_EQ(actions.size(), 2);
    QAction *deposits = nullptr;
    for (QAction *action : actions) {
        if (action->data().toInt() == 9001)
            deposits = action;
        else
            EXPECT_TRUE(action->isChecked()); // the draft's book
    }
    ASSERT_NE(deposits, nullptr);
    EXPECT_FALSE(deposits->isChecked());
    deposits->trigger();

    // The book and its prefix are both stored on the draft, so a move has to rewrite both. With
    // the ID alone changed, the result would be 9001 with the old prefix.
    EXPECT_EQ(db().scalar(u"SELECT INVOICEBOOKID || ':' || ELOTAG FROM SZLAKIF_TMP WHERE "
                          "INVOICECAST=2"_s)
                  .toString(),
              u"9001:EL"_s);
    EXPECT_TRUE(depositControl<QLabel>(*page, u"LaDepositNumber"_s)->text().contains(u"EL"_s))
        << depositControl<QLabel>(*page, u"LaDepositNumber"_s)->text().toStdString();
}

// With an invoice draft open beside the deposit draft, the deposit tab's book menu moves the
// deposit draft (its book, number and the book's currency) and leaves the invoice draft alone.
TEST_F(DepositTabTest, TheDepositBookMenuMovesTheDepositDraftBesideAnOpenInvoiceDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    const int euro = 9801;
    // Not the default currency, so the drafts start in forint, and a euro on the deposit draft can
    // only come from the book it is moved to.
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (?, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s,
                 {euro});
    const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    const int firstBook = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
    // Suffix and rounding method are copied from the first book, while prefix, number, copies and
    // currency are given here, so that these changes can be told apart on the moved draft.
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID, ROUNDINGMETHODID) SELECT 9002, "
                 "'Euró előlegek', 'EU', 1, 40, SUFFIX, 3, 0, 1, ?, ROUNDINGMETHODID FROM "
                 "INVOICEBOOKS WHERE ID=?"_s,
                 {euro, firstBook});
    // Puts the fields a book decides into one string, book:prefix:number:copies:currency, for the
    // invoice draft (1) or the deposit draft (2). Comparing the whole string shows at once that
    // none of the five has changed.
    const auto draft = [this](int cast) {
        return db()
            .scalar(u"SELECT INVOICEBOOKID || ':' || ELOTAG || ':' || SORSZAM || ':' || "
                    "PELDANYSZAM || ':' || VALUTAID FROM SZLAKIF_TMP WHERE INVOICECAST=?"_s,
                    {cast})
            .toString();
    };
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    depositControl<QPushButton>(*page, u"BuNewSzamla"_s)->click();
    // Taken before the deposit draft exists, and compared again after the move. The label's text
    // is kept as well, because the draft could be untouched in the table and still be shown
    // wrongly.
    const QString invoiceDraft = draft(1);
    ASSERT_TRUE(invoiceDraft.startsWith(QString::number(firstBook) + u':'));
    ASSERT_TRUE(invoiceDraft.endsWith(u':' + QString::number(forint)));
    auto *invoiceNumber = depositControl<QLabel>(*page, u"PinvoiceHeader"_s);
    const QString shownInvoiceNumber = invoiceNumber->text();
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    ASSERT_TRUE(draft(2).startsWith(QString::number(firstBook) + u':'));

    auto *books = depositControl<QMenu>(*page, u"PmInvoiceBooks"_s);
    emit books->aboutToShow();
    QAction *euroBook = nullptr;
    for (QAction *action : books->actions())
        if (action->data().toInt() == 9002)
            euroBook = action;
    ASSERT_NE(euroBook, nullptr);
    euroBook->trigger();

    // From book 9002: prefix EU, number 40, 3 copies and currency 9801, so the string is
    // 9002:EU:40:3:9801. On the label the number is filled up to six digits, EU000040.
    EXPECT_EQ(draft(2), u"9002:EU:40:3:%1"_s.arg(euro));
    auto *depositCurrency = depositControl<QComboBox>(*page, u"CbCurrencyList_NewDepositInvoice"_s);
    EXPECT_EQ(depositCurrency->currentText(), u"Euró"_s);
    const QString depositNumber = depositControl<QLabel>(*page, u"LaDepositNumber"_s)->text();
    EXPECT_TRUE(depositNumber.contains(u"EU000040/"_s)) << depositNumber.toStdString();
    EXPECT_EQ(draft(1), invoiceDraft);
    EXPECT_EQ(invoiceNumber->text(), shownInvoiceNumber);
    // Both tabs live on one page and have a currency list each; the deposit's now shows the euro,
    // and this one must not have followed it.
    EXPECT_EQ(depositControl<QComboBox>(*page, u"CbCurrencyList_NewInvoice"_s)->currentText(),
              u"Forint"_s);
}

// With the setting on, a closed cash deposit asks for its cash-in voucher; yes opens the voucher
// window on the deposit invoice with its payable.
TEST_F(DepositTabTest, ACashDepositCloseOpensItsCashInVoucherOnYes)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    NoDepositReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    // The calculator is kept out of the way so that the voucher window is what this close brings
    // up.
    app.MainForm()->config()->SetChangeCalculatorEnabled(false);
    app.MainForm()->config()->SetPenztarbizonylat_After_Szamla(true);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    const int draftId = app.DataForm()->Elo_SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg"_s);
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Szabó Anna', VEVOIRSZ='2000', "
                 "VEVOVAROS='Szentendre', VEVOCIM='Kossuth 3', FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=1000, FELHASZNALHATO=1000, AFA=27 WHERE "
                 "SZAMLAAZO=?"_s,
                 {draftId});
    // Close; no print; the report's credentials not now (none are set up); the voucher.
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo, crYes};

    QString opened, payer, amount;
    // Fires in the first event loop that runs after this point, which is the voucher window's own,
    // inside the click below. It looks once and does not poll; if no modal window is up, opened
    // stays empty and the check on the window's name fails.
    QTimer::singleShot(0, page, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        opened = window->objectName();
        if (auto *name = window->findChild<QLineEdit *>(u"DbeBefizetoNev"_s))
            payer = name->text();
        if (auto *sum = window->findChild<QLineEdit *>(u"DbeBefizOsszeg"_s))
            amount = sum->text();
        // Closing the window is what lets the click return; without it the test would stay in the
        // modal loop. Cancel is enough, since the payer and the amount have been read by then.
        if (auto *cancel = window->findChild<QPushButton *>(u"BuCancel"_s))
            cancel->click();
    });
    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICECAST=2"_s).toInt(), 1);
    EXPECT_EQ(opened, u"ChestCertificateEditForm"_s) << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(payer, u"Szabó Anna"_s);
    QString digits;
    for (const QChar c : amount)
        if (c.isDigit())
            digits += c;
    // 1000 net and 27 % VAT make 1270, so the digits begin with 127 whether or not decimals are
    // shown.
    EXPECT_TRUE(digits.startsWith(u"127"_s)) << amount.toStdString();
}

// A user picks the customer on the deposit tab by typing its name into the look-up, types the
// deposit's price into the grid, sees the totals follow and closes the deposit invoice; the
// supplier button opens the issuer editor, whose saved data go into the deposit draft.
TEST_F(DepositTabTest, ACustomerPickedByNameAndATypedPriceCloseToANumberedDepositInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    NoDepositReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    ownFirm(app);
    // The second customer is there so that the look-up has to choose: with one row in the table, a
    // search that ignored the typed letters would pass as well.
    const int abbey = customer(app, u"Abbey Kft."_s);
    customer(app, u"Zöld Zrt."_s);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    EXPECT_EQ(depositControl<QLineEdit>(*page, u"DbeSupplierAddressType_DepInv"_s)->text(),
              u"utca"_s);
    EXPECT_EQ(depositControl<QLineEdit>(*page, u"DbeSupplierHouseNr_DepInv"_s)->text(), u"5"_s);

    // The name looked up: the panel opens under the deposit tab's name.
    auto *name = depositControl<QLineEdit>(*page, u"DbeCustomerName_DepInv"_s);
    auto *panel = depositControl<QFrame>(*page, u"PaInputValue"_s);
    auto *input = depositControl<QLineEdit>(*page, u"Einput"_s);
    auto *enterText = depositControl<QLabel>(*page, u"PaEnterText"_s);
    ASSERT_TRUE(name && panel && input && enterText);
    name->setFocus();
    // This key opens the look-up and is also its first letter: with "bbe" typed into the panel the
    // search is for "abbe", which finds the name although its first letter is a capital.
    QTest::keyClick(name, Qt::Key_A);
    ASSERT_TRUE(panel->isVisibleTo(page));
    // The look-up panel is shared with the invoice tab and has to be moved under the deposit
    // sheet, otherwise it would open on a tab the user is not looking at.
    EXPECT_TRUE(page->DepositSheet()->isAncestorOf(panel));
    QTest::keyClicks(input, u"bbe"_s);
    EXPECT_EQ(enterText->text(), u"Abbey Kft."_s);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisibleTo(page));
    EXPECT_EQ(depositValue(u"VEVOAZO"_s).toInt(), abbey);
    EXPECT_EQ(depositValue(u"CUSTOMER_HOUSENR"_s), u"3"_s);
    // The same look-up serves the invoice tab, so the choice could end up there; no invoice draft
    // may have come into being through it.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=1"_s).toInt(), 0);
    EXPECT_EQ(name->text(), u"Abbey Kft."_s);
    EXPECT_EQ(depositControl<QLineEdit>(*page, u"DbeCustomerCity_DepInv"_s)->text(),
              u"Szentendre"_s);
    EXPECT_EQ(depositControl<QLineEdit>(*page, u"DbeCustomerHouseNr_DepInv"_s)->text(), u"3"_s);
    EXPECT_EQ(depositControl<QComboBox>(*page, u"DbcCustomerAddressType_DepInv"_s)->currentText(),
              u"utca"_s);
    auto *taxPayer = depositControl<QLabel>(*page, u"PaCustomerTaxPayerType_DepInv"_s);
    EXPECT_FALSE(taxPayer->isHidden());
    EXPECT_EQ(taxPayer->text(), u"[B]"_s);

    // The price typed: the totals follow at once.
    auto *grid = depositControl<TKvDBGridXE>(*page, u"DbgDepositInvoiceItem"_s);
    typePrice(*grid, u"100000"_s);
    // The rate is taken from the line, so the expected gross follows whatever VAT key a new
    // deposit gets. At 27 % it is 100000 * 1.27 = 127000; qRound removes the small error of the
    // floating-point product.
    const double vat = app.DataForm()->Elo_SzlakitT_TMP.fieldByName(u"AFA"_s).asFloat();
    EXPECT_EQ(digits(depositControl<QLabel>(*page, u"PaSumNetto_DepInv"_s)->text()),
              u"100000"_s);
    EXPECT_EQ(digits(depositControl<QLabel>(*page, u"PaSumBrutto_DepInv"_s)->text()),
              QString::number(qRound(100000 * (1 + vat / 100))));

    // The issuer editor from the supplier button writes the saved data into the draft.
    bool issuerShown = false;
    // Set up before the supplier button is clicked, since the click does not return until the
    // issuer editor is closed. The changed house number, 7 instead of 5, is the mark that is then
    // followed into the draft and the tab.
    whenModal(u"UserDataEditForm"_s, [&](QWidget &issuer) {
        issuerShown = true;
        issuer.findChild<QLineEdit *>(u"EdSzallito_Hazszam"_s)->setText(u"7"_s);
        m_dialogs.fallback = crYes; // saved even where the firm's data are not all given
        issuer.findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    depositControl<QPushButton>(*page, u"BuSelectSupplier_DepInv"_s)->click();
    // Set back to no, so that a question the close below is not expected to ask is declined rather
    // than quietly accepted.
    m_dialogs.fallback = crNo;
    EXPECT_TRUE(issuerShown);
    // The draft was made with house number 5, so 7 here means that saving the issuer has rewritten
    // the supplier on the open draft, not just the settings.
    EXPECT_EQ(depositValue(u"PROVIDER_HOUSENR"_s), u"7"_s);
    EXPECT_EQ(depositControl<QLineEdit>(*page, u"DbeSupplierHouseNr_DepInv"_s)->text(), u"7"_s);

    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg a tetőre"_s);
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print
    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0) << m_dialogs.texts().join(u'|').toStdString();
    // Header and line are read together: the customer must be the one picked by name, and the
    // price typed into the grid must stand in both amount columns of the stored line.
    Cursor stored = db().openCursor(
        u"SELECT F.ELOTAG || F.SORSZAM || '/' || F.UTOTAG, F.VEVOAZO, F.VEVONEV, T.EGYSEGAR, "
        "T.FELHASZNALHATO FROM SZLAKIF F JOIN SZLAKIT T ON T.SZAMLAAZO=F.ID WHERE "
        "F.INVOICECAST=2"_s);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.toString(0), u"1/%1"_s.arg(QDate::currentDate().year()));
    EXPECT_EQ(stored.toInt(1), abbey);
    EXPECT_EQ(stored.toString(2), u"Abbey Kft."_s);
    EXPECT_DOUBLE_EQ(stored.toDouble(3), 100000);
    EXPECT_DOUBLE_EQ(stored.toDouble(4), 100000);
}

// A customer typed in has no taxpayer type: the reportable deposit's close says so and opens
// the customer editor; there, or from the customer button, the user sets the type on a new
// customer made of the draft's data, and the close goes through with that customer.
TEST_F(DepositTabTest, ATypedInCustomerGetsItsTaxpayerTypeInTheCustomerEditorAndCloses)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    ThresholdGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    ownFirm(app);
    customer(app, u"Abbey Kft."_s);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);

    // A name nobody has, typed through the look-up, and the address typed into the tab.
    auto *name = depositControl<QLineEdit>(*page, u"DbeCustomerName_DepInv"_s);
    auto *input = depositControl<QLineEdit>(*page, u"Einput"_s);
    ASSERT_TRUE(name && input);
    name->setFocus();
    // The character is passed instead of a key code so that it arrives as a capital: this time the
    // typed text itself becomes the customer's name, while in a search the case made no
    // difference.
    QTest::keyClick(name, 'S');
    QTest::keyClicks(input, u"zabo Anna"_s);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(depositValue(u"VEVONEV"_s), u"Szabo Anna"_s);
    // COALESCE treats a null customer like 0, as both mean that the draft names no stored
    // customer. That the name was taken over without an ID is the starting point for the refusal
    // below.
    EXPECT_EQ(depositValue(u"COALESCE(VEVOAZO,0)"_s).toInt(), 0);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerZip_DepInv"_s), u"2000"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerCity_DepInv"_s), u"Szentendre"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerAddress_DepInv"_s), u"Fő"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerHouseNr_DepInv"_s), u"12"_s);
    typePrice(*depositControl<TKvDBGridXE>(*page, u"DbgDepositInvoiceItem"_s), u"50000"_s);
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg"_s);
    // Kept to show that the refused close and the cancelled editor add no customer.
    const int customersBefore = db().scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt();

    // The close refuses and opens the customer editor on what the draft holds; cancelled here.
    QString offeredName, offeredHouse;
    whenModal(u"CustomerEditForm"_s, [&](QWidget &editor) {
        offeredName = editor.findChild<QLineEdit *>(u"DBEvevo_nev"_s)->text();
        offeredHouse = editor.findChild<QLineEdit *>(u"DbeHouseNr"_s)->text();
        editor.findChild<QPushButton *>(u"BuCancel"_s)->click();
    });
    m_dialogs.confirmationAnswers = {crYes, crNo};
    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();
    EXPECT_EQ(depositDrafts(), 1);
    // The message has to name the missing taxpayer status (adóalanyiság); a draft that merely
    // stayed open could have been refused for another reason.
    EXPECT_TRUE(m_dialogs.texts().join(u'|').contains(u"adóalanyiság"_s))
        << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(offeredName, u"Szabo Anna"_s);
    EXPECT_EQ(offeredHouse, u"12"_s);
    // The refusal comes before a typed-in customer is turned into a record. A close that breaks
    // off later, while the deposit is being stored, does keep the new customer.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), customersBefore);

    // The customer button: the type set, the customer saved and named on the draft.
    whenModal(u"CustomerEditForm"_s, [&](QWidget &editor) {
        auto *payer = editor.findChild<QComboBox *>(u"CobTaxPayerType"_s);
        // Index 0 is stored as TAXPAYERTYPE 0. setCurrentIndex does not emit activated, which
        // stands for a choice made by the user, so the signal is sent by hand; otherwise the
        // editor could take the type as not chosen.
        payer->setCurrentIndex(0);
        emit payer->activated(0);
        editor.findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    depositControl<QPushButton>(*page, u"BuSelectCustomer_DepInv"_s)->click();
    // Looks for the name together with the type, so a customer saved without the chosen type is
    // not found. No row gives 0, which the assertion below turns into a stop, as the rest of the
    // test needs a real ID.
    const int anna =
        db().scalar(u"SELECT ID FROM CUSTOMER WHERE NAME=? AND TAXPAYERTYPE=0"_s, {u"Szabo Anna"_s})
            .toInt();
    ASSERT_GT(anna, 0);
    EXPECT_EQ(depositValue(u"VEVOAZO"_s).toInt(), anna);
    EXPECT_EQ(depositControl<QLabel>(*page, u"PaCustomerTaxPayerType_DepInv"_s)->text(),
              u"[M]"_s);

    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print
    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0) << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF WHERE INVOICECAST=2"_s).toInt(), anna);
    // The close must use the customer saved from the editor. If it treated the draft as typed in
    // again, there would be a second row of the same name.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAME=?"_s, {u"Szabo Anna"_s})
                  .toInt(),
              1);
}

// Discarding the deposit draft while an invoice draft waits beside it leaves the invoice tab
// showing that draft.
TEST_F(DepositTabTest, DiscardingTheDepositDraftLeavesTheOpenInvoiceDraftOnItsTab)
{
    // The invoice draft is made first and given a name, so that there is something to recognise on
    // its tab after the deposit draft has come and gone.
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    depositControl<QPushButton>(*page, u"BuNewSzamla"_s)->click();
    auto *invoiceName = depositControl<QLineEdit>(*page, u"DBEvevonev"_s);
    auto *input = depositControl<QLineEdit>(*page, u"Einput"_s);
    invoiceName->setFocus();
    QTest::keyClick(invoiceName, 'K');
    QTest::keyClicks(input, u"ovacs Bela"_s);
    QTest::keyClick(input, Qt::Key_Return);
    // Confirms that the shared look-up wrote into the invoice draft, before the deposit draft is
    // opened beside it.
    ASSERT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP WHERE INVOICECAST=1"_s).toString(),
              u"Kovacs Bela"_s);
    auto *invoiceEditor = depositControl<QWidget>(*page, u"PaInvoiceEditor"_s);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    EXPECT_TRUE(invoiceEditor->isHidden()); // covered while the deposit is edited
    m_dialogs.confirmationAnswers = {crYes};

    depositControl<QPushButton>(*page, u"BuCancelDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    // The discard may remove the deposit's rows but not those of the other draft, which is kept in
    // the same tables.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=1"_s).toInt(), 1);
    EXPECT_FALSE(invoiceEditor->isHidden());
    // The rows surviving is not enough: the invoice tab was covered during the deposit, so its
    // cover has to go and its editor has to come back with the name still in it and the close
    // button usable.
    EXPECT_TRUE(depositControl<QLabel>(*page, u"PaInvoiceHider"_s)->isHidden());
    EXPECT_EQ(invoiceName->text(), u"Kovacs Bela"_s);
    EXPECT_TRUE(depositControl<QPushButton>(*page, u"BuCloseszamla"_s)->isEnabled());
}

} // namespace

// The deposit's VAT key is picked in the line grid (a double click or Enter in its column; other
// keys are ignored there): the totals follow, Enter moves on, and the deposit invoice is stored
// at that rate.
TEST_F(DepositTabTest, TheDepositsVatKeyIsPickedInTheGridAndStoredWithTheInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    NoDepositReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    ownFirm(app);
    const int abbey = customer(app, u"Abbey Kft."_s);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    auto *name = depositControl<QLineEdit>(*page, u"DbeCustomerName_DepInv"_s);
    auto *input = depositControl<QLineEdit>(*page, u"Einput"_s);
    name->setFocus();
    // One letter is enough here, since a single customer was added and the first match is taken by
    // Enter.
    QTest::keyClick(name, 'A');
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(depositValue(u"VEVOAZO"_s).toInt(), abbey);
    auto *grid = depositControl<TKvDBGridXE>(*page, u"DbgDepositInvoiceItem"_s);
    typePrice(*grid, u"100000"_s);
    auto *gross = depositControl<QLabel>(*page, u"PaSumBrutto_DepInv"_s);
    EXPECT_EQ(digits(gross->text()), u"127000"_s);

    const DataSetModel *model = grid->dataModel();
    int vatColumn = -1;
    // Found by field name, and -1 if the grid has no such column; the assertion below stops the
    // test then, before an index is made from it.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->fieldAt(column)->name() == u"AfaNev"_s)
            vatColumn = column;
    ASSERT_GE(vatColumn, 0);
    const QModelIndex vatCell = model->index(0, vatColumn);
    EXPECT_EQ(vatCell.data().toString(), u"27%"_s);
    grid->setCurrentIndex(vatCell);
    grid->setFocus();
    // The cell is filled by picking and not by typing, so a letter must neither open an editor nor
    // change the key shown.
    QTest::keyClick(grid, Qt::Key_X); // typed: nothing
    EXPECT_EQ(vatCell.data().toString(), u"27%"_s);

    struct Case
    {
        const char *how;
        QString key;
        double rate;
        QString gross;
    };
    // Both rates are applied to the 100000 typed above: 5 % gives 105000 and 18 % gives 118000.
    // The second case starts from the first one's result, so 18 % is the rate that is stored in
    // the end.
    const Case cases[] = {{"double click", u"5%"_s, 5, u"105000"_s},
                          {"Enter", u"18%"_s, 18, u"118000"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        bool picked = false;
        whenModal(u"CodeSelectForm"_s, [&](QWidget &picker) {
            // The picker takes the current row of the shared TaxT data set, so placing that row on
            // the wanted key and pressing Enter is a choice. picked stays false if the window did
            // not come or the key is not in the table.
            picked = app.DataForm()->TaxT.locate(u"NAME"_s, c.key);
            QTest::keyClick(&picker, Qt::Key_Return);
        });
        // Set again for each case, because the Enter that picks a key also moves the selection out
        // of the VAT column.
        grid->setCurrentIndex(vatCell);
        // The label of the case also decides how the picker is opened: rewording "Enter" in the
        // table above would turn that case into a second double click.
        if (QString::fromLatin1(c.how) == u"Enter"_s)
            QTest::keyClick(grid, Qt::Key_Return);
        else
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(vatCell).center());
        EXPECT_TRUE(picked);
        EXPECT_EQ(model->index(0, vatColumn).data().toString(), c.key);
        // The name shown and the rate behind it are separate fields, and the totals need the rate;
        // a changed name with the old rate would leave the gross at its former amount.
        EXPECT_DOUBLE_EQ(app.DataForm()->Elo_SzlakitT_TMP.fieldByName(u"AFA"_s).asFloat(),
                         c.rate);
        EXPECT_EQ(digits(gross->text()), c.gross);
    }
    // The Enter that picked the key moved the selection on: to the value, the last column, and
    // from there Enter goes back to the quantity.
    EXPECT_EQ(grid->currentIndex().column(), vatColumn + 1);
    ASSERT_EQ(vatColumn + 1, model->columnCount() - 1);
    // Enter at the last column does not stop or add a line but goes round to the quantity, as a
    // deposit has one line.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(model->fieldAt(grid->currentIndex().column())->name(), u"MENNYISEG"_s);

    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg"_s);
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print
    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 0) << m_dialogs.texts().join(u'|').toStdString();
    // The line keeps the rate (AFA) and the ID of the VAT key (AFAAZO). Joining TAX through the ID
    // shows that both were changed by the pick; a line with 18 and the ID of the 27 % key would
    // pass a check on the rate alone.
    Cursor stored = db().openCursor(
        u"SELECT T.AFA, X.NAME FROM SZLAKIT T JOIN SZLAKIF F ON F.ID=T.SZAMLAAZO "
        "JOIN TAX X ON X.ID=T.AFAAZO WHERE F.INVOICECAST=2"_s);
    ASSERT_TRUE(stored.next());
    EXPECT_DOUBLE_EQ(stored.toDouble(0), 18);
    EXPECT_EQ(stored.toString(1), u"18%"_s);
}
