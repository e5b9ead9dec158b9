// The invoice page in the real main window, offscreen, on a new installation's database with the
// built-in administrator logged in.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts the application, works the invoice page through its buttons, grid and key events, and
// checks the outcome in the controls and in the tables: SZLAKIF_TMP and SZLAKIT_TMP for the draft,
// SZLAKIF for closed invoices. A test starts the program, fetches the page, presses BuNewSzamla to
// get a draft and then types, closes or discards. Answers to confirmations are queued in m_dialogs
// before the click that asks for them, because the click runs the whole action. Controls are found
// by object name, so renaming one in the page breaks its lookup here.
class InvoicePageTest : public ShellTest
{
protected:
    // The page; its close passes the online-reporting checks (not the subject here).
    TInvoiceFrame &invoicePage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        // The gate is set on this page's editor. A restart makes a new page, so a test that starts
        // the program twice has to fetch the page through here again.
        page->Editor().close().setReportingGate(&m_reportingGate);
        return *page;
    }
    PassingReportingGate m_reportingGate;
    // Finds a control by object name and by type, so asking for a QWidget also finds a grid. A
    // missing control is reported by its name and null is returned; tests that go on to use the
    // pointer assert it first.
    template <typename T>
    T *control(TInvoiceFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Reads through the fixture's db() and not through the program's data module, so it also works
    // between two starts, when no application exists.
    int drafts() { return db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(); }
    // Writes through the running program's data module, so the application has to be started
    // first. The returned ID is what a draft line should later hold in CIKKAZO.
    int addProduct(LedgoraApplication &app, const QString &name, double price,
                   const QString &barcode)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, 1, 0, 27, 0, 'db', ?)"_s,
            {id, price, barcode});
        data.DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        // As the product editor leaves it after saving.
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
        return id;
    }
    // The column is pasted into the statement and may be an expression; the name is bound as a
    // parameter. A line is found by its name, so the names within one draft should differ.
    QVariant draftLine(const QString &column, const QString &name)
    {
        return db().scalar(u"SELECT %1 FROM SZLAKIT_TMP WHERE CIKKNEV=?"_s.arg(column), {name});
    }
    int draftLines() { return db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(); }
    // The number as the page's header shows it, padded to six digits: in 2030 it would be
    // 000001/2030. The number stored at the close has no padding.
    QString expectedNumber() const
    {
        return u"000001/%1"_s.arg(QDate::currentDate().year());
    }
};

// Every handler of the page is connected to a control that exists when it is connected: Qt
// names each connection it refuses for a missing control.
QStringList g_refusedConnections;
// Qt takes a plain function as its message handler, which cannot carry state of its own, so the
// list and the previous handler are globals.
QtMessageHandler g_previousHandler = nullptr;

void collectRefusedConnections(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    // The wording of the warning QObject::connect prints when the sender or the receiver is null.
    if (message.contains(u"invalid nullptr parameter"_s))
        g_refusedConnections.append(message);
    // Passes the message on, so the usual output of the run is kept while messages are being
    // collected.
    g_previousHandler(type, context, message);
}

TEST_F(InvoicePageTest, EveryHandlerOfThePageIsConnectedToItsControl)
{
    // The list is global and would keep entries from an earlier run of this test in the same
    // process.
    g_refusedConnections.clear();
    // Installed before the start, because the page is built and connected during it. What a tab
    // connects when it is first shown later is outside this check.
    g_previousHandler = qInstallMessageHandler(collectRefusedConnections);
    LedgoraApplication &app = startedAsAdministrator();
    // Put back before any assertion, so the collecting handler does not stay installed for the
    // following tests.
    qInstallMessageHandler(g_previousHandler);
    invoicePage(app);
    EXPECT_TRUE(g_refusedConnections.isEmpty()) << g_refusedConnections.join(u'\n').toStdString();
}

TEST_F(InvoicePageTest, TheInvoicePageHasItsTabsAndNewShowsTheDefaultBooksExpectedNumber)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    auto *tabs = control<QTabWidget>(page, u"PcInvoice"_s);
    // Asserted, because the next lines dereference the widgets at indexes 0 to 2.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->widget(0)->objectName(), u"MTsNewInvoice"_s);
    EXPECT_EQ(tabs->widget(1)->objectName(), u"MTsNewDepositInvoice"_s);
    EXPECT_EQ(tabs->widget(2)->objectName(), u"MTsInvoiceQuery"_s);
    auto *newButton = control<QPushButton>(page, u"BuNewSzamla"_s);
    auto *cancelButton = control<QPushButton>(page, u"BuCancelszamla"_s);
    EXPECT_TRUE(newButton->isEnabled());
    EXPECT_FALSE(cancelButton->isEnabled());

    newButton->click();

    EXPECT_EQ(drafts(), 1);
    // The header shows the number that the draft is expected to get; no invoice has been numbered
    // at this point.
    EXPECT_EQ(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed(), expectedNumber());
    EXPECT_FALSE(newButton->isEnabled());
    EXPECT_TRUE(cancelButton->isEnabled());
    EXPECT_TRUE(app.DataForm()->SzlakifT_TMP.isActive());
}

TEST_F(InvoicePageTest, ADraftLeftByAnEndedProgramIsOfferedAtTheNextStartAndDiscardLeavesNoRow)
{
    // Kept outside the block, since the application, its page and its datasets are gone when the
    // second start has to be compared with the first.
    int draftId = 0;
    {
        LedgoraApplication &app = startedAsAdministrator();
        control<QPushButton>(invoicePage(app), u"BuNewSzamla"_s)->click();
        ASSERT_EQ(drafts(), 1);
        draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
        // The program ends without closing or discarding the draft.
        m_application.reset();
    }
    // The row outlives the program: the draft was stored when New was pressed, not at a later
    // save.
    ASSERT_EQ(drafts(), 1);

    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    DataSet &header = app.DataForm()->SzlakifT_TMP;
    // Nothing was clicked after this start, so the page opened the stored draft by itself. The
    // same ID shows that it is the old row and not a new one.
    ASSERT_TRUE(header.isActive());
    EXPECT_EQ(header.fieldByName(u"ID"_s).asInteger(), draftId);
    EXPECT_EQ(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed(), expectedNumber());
    EXPECT_TRUE(control<QPushButton>(page, u"BuCancelszamla"_s)->isEnabled());

    // New opens no second draft while one is open.
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    EXPECT_EQ(drafts(), 1);

    // Discarding asks first. After the yes the page is back in its state without a draft: dataset
    // closed, New enabled, header empty.
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelszamla"_s)->click();
    EXPECT_EQ(drafts(), 0);
    EXPECT_FALSE(header.isActive());
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewSzamla"_s)->isEnabled());
    EXPECT_TRUE(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed().isEmpty());
}

// Calls the editor through its StoredDocumentPages base, the way a caller that knows only that
// interface would, instead of pressing a button of the page.
TEST_F(InvoicePageTest, TheDataModuleReachesThePageThroughItsLinks)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);

    // Removing every stored document cancels the page's open draft through the link.
    static_cast<StoredDocumentPages &>(page.Editor()).CancelOpenDraft(ctInvoice);
    EXPECT_EQ(drafts(), 0);
    // The editor's idea of the current page has to be the main window's value, or the two would
    // disagree about which page is in front.
    EXPECT_EQ(page.Editor().ActualPage(), app.MainForm()->ActualPage);
}

// Typing into the line grid opens the input panel on the product pick list; the typed name
// chooses a product, Enter writes it into the draft, and text that is no product becomes a
// free-text line.
TEST_F(InvoicePageTest, TypingAProductNameAndEnterPutsTheProductIntoTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    addProduct(app, u"Kábel"_s, 300, u"5990002"_s);
    TInvoiceFrame &page = invoicePage(app);
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    EXPECT_EQ(app.MainForm()->ActualPage, pgInvoice);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);

    auto *items = control<QWidget>(page, u"DbgInvoiceItem"_s);
    auto *panel = control<QFrame>(page, u"PaInputValue"_s);
    auto *input = control<QLineEdit>(page, u"Einput"_s);
    auto *enterText = control<QLabel>(page, u"PaEnterText"_s);
    ASSERT_TRUE(items && panel && input && enterText);
    // isVisibleTo asks whether the panel would show if the page did, so the answer does not depend
    // on the main window being on the screen.
    EXPECT_FALSE(panel->isVisibleTo(&page));

    // The key goes to the grid, not to the input box. It opens the panel and has to arrive in the
    // box as its first letter; "sav" typed after it then makes "csav".
    QTest::keyClick(items, Qt::Key_C);
    ASSERT_TRUE(panel->isVisibleTo(&page));
    EXPECT_EQ(input->text(), u"c"_s);
    QTest::keyClicks(input, u"sav"_s);
    EXPECT_EQ(enterText->text(), u"Csavar M6"_s);
    QTest::keyClick(input, Qt::Key_Return);

    EXPECT_FALSE(panel->isVisibleTo(&page));
    ASSERT_EQ(draftLines(), 1);
    EXPECT_EQ(draftLine(u"CIKKAZO"_s, u"Csavar M6"_s).toInt(), bolt);
    EXPECT_DOUBLE_EQ(draftLine(u"EGYSEGAR"_s, u"Csavar M6"_s).toDouble(), 120);
    // Taking a product also has to release the pick list's filter, since the query belongs to the
    // webshop's data module and not to the panel.
    EXPECT_FALSE(app.WSDataForm()->ProductListQ.filtered());

    // A new line, and a name no product has: a free-text line.
    control<QPushButton>(page, u"BuNewTetel"_s)->click();
    QTest::keyClick(items, Qt::Key_S);
    QTest::keyClicks(input, u"zereles"_s);
    // No product name matches, so the label repeats the typed text, which is what Enter will take.
    EXPECT_EQ(enterText->text(), u"szereles"_s);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(draftLines(), 2);
    EXPECT_EQ(draftLine(u"COALESCE(CIKKAZO, 0)"_s, u"szereles"_s).toInt(), 0);

    // Esc leaves the panel without touching the draft. (After a free-text line the grid stands
    // on its unit: back to the name first.)
    QTest::keyClick(items, Qt::Key_Left);
    // The letter K would find Kábel, so there is a product that Escape has to leave untaken.
    QTest::keyClick(items, Qt::Key_K);
    ASSERT_TRUE(panel->isVisibleTo(&page));
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisibleTo(&page));
    EXPECT_EQ(draftLines(), 2);
}

// The customer pick list titles its columns in the program's language, not by their fields.
TEST_F(InvoicePageTest, TheCustomerPickListTitlesItsColumns)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    // Opens the panel directly with the search text. It is the same PaInputValue frame that
    // product entry uses, this time with customers in its list.
    page.OpenCustomerPanel(u"K"_s);
    auto *panel = control<QFrame>(page, u"PaInputValue"_s);
    ASSERT_TRUE(panel->isVisibleTo(&page));
    // Looked up under the panel and not under the page, so the grid found is the pick list itself.
    auto *grid = panel->findChild<TKvDBGridXE *>(u"DbgInputValue"_s);
    ASSERT_NE(grid, nullptr);
    QStringList titles;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
    // The expected title comes from the program's own texts, so a changed wording does not break
    // the test. The lists are compared whole, so an extra column would fail too.
    const TKorvProvider &texts = *app.MainForm()->Provider();
    // The name alone; the address stands in the details beside the list.
    EXPECT_EQ(titles, QStringList{texts.GetValue(u"NameCaption"_s)});
}

TEST_F(InvoicePageTest, TheBarcodeBoxAddsAProductOnceAndRaisesItsLineOnTheNextScan)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int cable = addProduct(app, u"Kábel"_s, 300, u"5990002"_s);
    TInvoiceFrame &page = invoicePage(app);
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);

    control<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    auto *box = control<QFrame>(page, u"PaBarcodeInput"_s);
    auto *scan = control<QLineEdit>(page, u"EdBarcodeInput"_s);
    ASSERT_TRUE(box && scan);
    ASSERT_TRUE(box->isVisibleTo(&page));
    // The first round makes the line with quantity 1, the second raises it to 2.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(scan, u"5990002"_s);
        QTest::keyClick(scan, Qt::Key_Return);
        // The box has to empty itself after a hit. Otherwise the next scan would be appended and
        // read as 59900025990002, which no product has.
        EXPECT_TRUE(scan->text().isEmpty());
    }
    ASSERT_EQ(draftLines(), 1);
    EXPECT_EQ(draftLine(u"CIKKAZO"_s, u"Kábel"_s).toInt(), cable);
    EXPECT_DOUBLE_EQ(draftLine(u"MENNYISEG"_s, u"Kábel"_s).toDouble(), 2);

    // A barcode nobody has: the text stays for correcting, the draft as it was.
    QTest::keyClicks(scan, u"123"_s);
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_EQ(scan->text(), u"123"_s);
    EXPECT_EQ(draftLines(), 1);

    // Discarding the draft closes the box.
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelszamla"_s)->click();
    EXPECT_FALSE(box->isVisibleTo(&page));
}

TEST_F(InvoicePageTest, TheNoteTakesThreeLinesAndGoesIntoTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    auto *note = control<QPlainTextEdit>(page, u"DBMnote"_s);
    ASSERT_TRUE(note);
    // Return is pressed after each of the four words, but the note holds three lines. The Return
    // after "three" is refused, so "four" continues the same line, and the last Return adds
    // nothing either.
    for (const QString &line : {u"one"_s, u"two"_s, u"three"_s, u"four"_s}) {
        QTest::keyClicks(note, line);
        QTest::keyClick(note, Qt::Key_Return);
    }
    EXPECT_EQ(note->toPlainText(), u"one\ntwo\nthreefour"_s);
    // The draft is read without any save step, so the note is stored as it is typed. The widget
    // separates lines with a line feed, the database field with carriage return and line feed.
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIF_TMP"_s).toString(),
              u"one\r\ntwo\r\nthreefour"_s);
}

} // namespace

namespace {

TEST_F(InvoicePageTest, CloseTurnsATypedDraftIntoANumberedInvoiceAndEmptiesTheEditor)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    auto *closeButton = control<QPushButton>(page, u"BuCloseszamla"_s);
    // Without a draft there is nothing to close; the button becomes enabled with New and is
    // disabled again once the draft has gone.
    EXPECT_FALSE(closeButton->isEnabled());
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    EXPECT_TRUE(closeButton->isEnabled());
    const int draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    // What the user typed, stored as the editor stores it.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
                 "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
                 "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, "
                 "FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    // A free-text line without a product (CIKKAZO 0), one piece at 1000 with 27 percent VAT. It is
    // written straight into the table, so the page's own line entry plays no part in this test.
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA, AFAAZO) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', 1, 1000, 27, 1)"_s,
                 {draftId});
    app.MainForm()->config()->SetProviderSepAddr(true); // the issuer's address is kept split
    // The answers are used up in the order of the questions, so the order of the list matters.
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock, no print

    closeButton->click();

    EXPECT_EQ(drafts(), 0);
    // The number is stored in parts and joined here without padding, so the first invoice reads
    // 1/year where the header showed 000001/year. In SQL a null part would make the whole text
    // null and fail the comparison.
    EXPECT_EQ(db().scalar(u"SELECT ELOTAG || SORSZAM || '/' || UTOTAG FROM SZLAKIF WHERE "
                          "LEZARVA=1"_s).toString(),
              u"1/%1"_s.arg(QDate::currentDate().year()));
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewSzamla"_s)->isEnabled());
    EXPECT_FALSE(app.DataForm()->SzlakifT_TMP.isActive());
}

// A new installation's issuer address is not split yet: the close says so and opens the issuer
// editor for the draft instead of numbering anything.
TEST_F(InvoicePageTest, AnUnsplitIssuerAddressOpensTheIssuerEditorAndClosesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    // Set explicitly, because this setting decides whether the close goes on or turns to the
    // issuer editor.
    app.MainForm()->config()->SetProviderSepAddr(false);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    QString opened;
    // The editor opens as a modal window inside click(), which does not return until it is closed.
    // The timer is queued beforehand and fires in that window's event loop, where it notes the
    // class and closes it. If no modal window is up, the name stays empty and the check below
    // fails.
    QTimer::singleShot(0, &page, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });

    control<QPushButton>(page, u"BuCloseszamla"_s)->click();

    EXPECT_EQ(opened, u"TUserDataEditForm"_s);
    // Asserted before first() is used, which needs a list that is not empty.
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.first().text.contains(u"szállítónál még nincs megoldva"_s));
    // The refusal keeps the draft for another try, and no row reaches the table of closed
    // invoices.
    EXPECT_EQ(drafts(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
}

// The customer's address is not split yet: the close says so and opens the customer editor on
// the draft's customer.
TEST_F(InvoicePageTest, AnUnsplitCustomerAddressOpensTheCustomerEditorAndClosesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    // The issuer's side has to pass, or the close would stop there and not get to the customer.
    app.MainForm()->config()->SetProviderSepAddr(true);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    const int customer = app.DataForm()->GetNewID();
    // SEPADDR 0 marks this customer's address as not split, the condition under test.
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR) VALUES (?, 'Régi Bt.', 1, "
                 "0)"_s,
                 {customer});
    const int draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    db().execute(u"UPDATE SZLAKIF_TMP SET VEVOAZO=?, VEVONEV='Régi Bt.' WHERE ID=?"_s,
                 {customer, draftId});
    // The row was changed by SQL behind the open dataset, so the dataset has to read it again to
    // know the draft's customer.
    app.DataForm()->SzlakifT_TMP.refresh();
    QString opened;
    // As with the issuer, queued before the click, because the modal editor holds up click() until
    // something closes it.
    QTimer::singleShot(0, &page, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });

    control<QPushButton>(page, u"BuCloseszamla"_s)->click();

    EXPECT_EQ(opened, u"TCustomerEditForm"_s);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.first().text.contains(u"vevőnél még nincs megoldva"_s));
    EXPECT_EQ(drafts(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
}

TEST_F(InvoicePageTest, AnEInvoiceIntoAFolderThatCannotBeWrittenClosesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    QTemporaryDir dir;
    // A path inside the temporary folder that is not created, so it cannot be written to on any
    // machine, whatever the user's rights.
    const QString missing = dir.filePath(u"gone"_s);
    app.MainForm()->config()->SetEInvoiceEnabled(1);
    // Both settings are made before the draft is opened, so the e-invoice is available with a
    // storage folder that does not exist.
    app.MainForm()->config()->SetEInvoiceStorage(missing);
    app.MainForm()->config()->SetProviderSepAddr(true); // the issuer's address is kept split
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    const int draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    // The draft is complete in itself, so the folder is what is left to stop the close.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
                 "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
                 "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, "
                 "FIZMOD='Készpénz', INVOICECAST=1, SZAMLATIP=0 WHERE ID=?"_s,
                 {draftId});
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA, AFAAZO) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', 1, 1000, 27, 1)"_s,
                 {draftId});
    // Close; the print question's e-invoice button (beside remote delivery).
    m_dialogs.confirmationAnswers = {crYes, crRetry};

    control<QPushButton>(page, u"BuCloseszamla"_s)->click();

    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // The last message is compared whole, with the path filled in, so the user learns which folder
    // is meant.
    EXPECT_EQ(m_dialogs.shown.last().text, u"Az e-számla könyvtár (%1) nem írható!"_s.arg(missing));
    EXPECT_EQ(drafts(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
    // The draft must not be left marked as closed by the attempt that failed, besides still being
    // there.
    EXPECT_EQ(db().scalar(u"SELECT LEZARVA FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId}).toInt(), 0);
}

} // namespace

namespace {

// The shown text of a line grid's cell, by the field's name.
QString shownCell(TKvDBGridXE &grid, int row, const QString &field)
{
    const DataSetModel *model = grid.dataModel();
    // Searches by field name, because the position of a column is not fixed. The text comes from
    // the display role, formatted as the user sees it. When no column matches, the returned text
    // names the field, so a failed comparison shows what was looked for.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->fieldAt(column)->name().compare(field, Qt::CaseInsensitive) == 0)
            return model->index(row, column).data(Qt::DisplayRole).toString();
    return u"no column %1"_s.arg(field);
}

// Drops separators, spaces and currency signs so that a formatted amount can be compared. Decimals
// stay in the result: "1 500,00" gives 150000, so callers compare only the leading digits.
QString digitsOf(const QString &text)
{
    QString only;
    for (const QChar c : text)
        if (c.isDigit())
            only += c;
    return only;
}

// A free-text line typed into the grid (a name no product has, then its unit price) and a
// product line: a draft left when the program ends comes back at the next start with the unit
// prices that were typed, in the grid as in the totals.
TEST_F(InvoicePageTest, ALeftoverDraftComesBackWithTheUnitPricesOfItsLines)
{
    {
        LedgoraApplication &app = startedAsAdministrator();
        addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
        TInvoiceFrame &page = invoicePage(app);
        app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        control<QPushButton>(page, u"BuNewSzamla"_s)->click();
        ASSERT_EQ(drafts(), 1);
        auto *items = control<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
        auto *input = control<QLineEdit>(page, u"Einput"_s);
        ASSERT_TRUE(items && input);

        QTest::keyClick(items, Qt::Key_C);
        QTest::keyClicks(input, u"sav"_s);
        QTest::keyClick(input, Qt::Key_Return);
        control<QPushButton>(page, u"BuNewTetel"_s)->click();
        QTest::keyClick(items, Qt::Key_S);
        QTest::keyClicks(input, u"zereles"_s);
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_EQ(draftLines(), 2);
        // Its unit price, typed into the grid's price cell.
        const DataSetModel *model = items->dataModel();
        // The minus one stays if the field has no column, and the assertion after the loop then
        // stops the test before an index is built from it.
        int priceColumn = -1;
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->fieldAt(column)->name() == u"Egysegar_Origin"_s)
                priceColumn = column;
        ASSERT_GE(priceColumn, 0);
        // Rows count from zero, so row 1 is the second line, the free-text one; the product stands
        // in row 0.
        items->setCurrentIndex(model->index(1, priceColumn));
        // A typed digit opens the cell's editor, a line edit that is a child of the grid's
        // viewport and is looked for there.
        QTest::keyClick(items, Qt::Key_1);
        auto *cell = items->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(cell, nullptr);
        // The editor may already hold the digit that opened it. With everything selected the next
        // keys replace it; otherwise the price could become 11500.
        cell->selectAll();
        QTest::keyClicks(cell, u"1500"_s);
        QTest::keyClick(cell, Qt::Key_Return);
        // Saves the line into the draft, so the price is in the table and not only in the grid
        // when the program ends.
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        // The price typed under Egysegar_Origin is stored in EGYSEGAR, so the column in the table
        // and the field shown in the grid are checked separately.
        EXPECT_DOUBLE_EQ(draftLine(u"EGYSEGAR"_s, u"szereles"_s).toDouble(), 1500);
        EXPECT_EQ(draftLine(u"COALESCE(CIKKAZO, 0)"_s, u"szereles"_s).toInt(), 0);
        EXPECT_EQ(digitsOf(shownCell(*items, 1, u"Egysegar_Origin"_s)).left(4), u"1500"_s);
        // The program ends without closing or discarding the draft.
        m_application.reset();
    }
    ASSERT_EQ(drafts(), 1);

    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    auto *items = control<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_NE(items, nullptr);
    // Both lines are in the grid straight after the start, with no click on the page.
    ASSERT_EQ(items->dataModel()->rowCount(), 2);
    // The prices are compared over their own length, three digits for 120 and four for 1500,
    // because decimals may follow. With one piece in each line they add up to the 1620 checked
    // below.
    for (const auto &[row, price] : {std::pair{0, u"120"_s}, std::pair{1, u"1500"_s}}) {
        SCOPED_TRACE(row);
        const QString shown = shownCell(*items, row, u"Egysegar_Origin"_s);
        EXPECT_EQ(digitsOf(shown).left(price.size()), price) << shown.toStdString();
        EXPECT_FALSE(shownCell(*items, row, u"Ertek"_s).isEmpty());
    }
    // The totals agree: 1620 net.
    EXPECT_TRUE(digitsOf(control<QLabel>(page, u"PaSumNetto"_s)->text()).startsWith(u"1620"_s))
        << control<QLabel>(page, u"PaSumNetto"_s)->text().toStdString();
}

} // namespace

namespace {

// The close's online-reporting checks find a quantity unit or a pay mode without the tax
// authority's code; answered yes, the maintenance page comes forward at that entry, and nothing
// is closed.
TEST_F(InvoicePageTest, AMissingAuthorityCodeOpensTheMaintenancePageAtItsEntry)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    // The page's own reporting checks run here.
    auto *page = mainForm.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    // Gets the close past the check of the issuer's address, so that it reaches the reporting
    // checks.
    mainForm.config()->SetProviderSepAddr(true);
    TMaintenanceFrame *maintenance = mainForm.MaintenancePage();
    ASSERT_NE(maintenance, nullptr);
    // The unit and the pay mode that the installation brings serve as the matched half of each
    // case; the rows added below are the unmatched half.
    const int piece = db().scalar(u"SELECT ID FROM ME WHERE ME='db'"_s).toInt();
    const int cash = db().scalar(u"SELECT ID FROM FIZMOD WHERE FIZMOD='Készpénz'"_s).toInt();
    const int box = app.DataForm()->GetNewID();
    db().execute(u"INSERT INTO ME (ID, ME) VALUES (?, 'karton')"_s, {box});
    const int cheque = app.DataForm()->GetNewID();
    db().execute(u"INSERT INTO FIZMOD (ID, FIZHAT, FIZETVE, INSPECIE, FIZMOD) VALUES "
                 "(?, 8, 0, 0, 'Csekk')"_s,
                 {cheque});
    // Each case combines one new row with one existing row, so a single code is missing and the
    // entry that opens can be traced to it.
    const struct
    {
        const char *name;
        int unitId, payModeId;
        QString payMode, entry;
    } cases[] = {
        {"a unit without its code", box, cash, u"Készpénz"_s, u"QuantityUnit"_s},
        {"a pay mode without its code", piece, cheque, u"Csekk"_s, u"Paymode"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Another entry is in front, and another tab.
        mainForm.selectSettingsEntry(3);
        // Starting from the invoice tab, with another settings entry chosen, makes the change to
        // the maintenance page and to the right entry visible in both rounds.
        mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        control<QPushButton>(*page, u"BuNewSzamla"_s)->click();
        ASSERT_EQ(drafts(), 1);
        const int draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
        // The pay mode is given by name and by ID; the ID points to the row whose code is looked
        // for.
        db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                     "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                     "SZALLITOADOSZAM='12345678-1-41', PROVIDER_ADDRESSTYPE='utca', "
                     "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', "
                     "VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', "
                     "EUROSZORZO=1, VEVOAZO=0, FIZMOD=?, FIZMODID=? WHERE ID=?"_s,
                     {c.payMode, c.payModeId, draftId});
        // MEID ties the line to the case's unit. The tax row is looked up by its rate instead of a
        // fixed ID, so the VAT is not what the check trips over.
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     "EGYSEGAR, AFA, AFAAZO, MEID) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', 1, "
                     "1000, 27, (SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27), ?)"_s,
                     {draftId, c.unitId});
        m_dialogs.confirmationAnswers = {crYes}; // do the matching now
        m_dialogs.shown.clear();

        control<QPushButton>(*page, u"BuCloseszamla"_s)->click();

        EXPECT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsMaintenance);
        // Asserted, because the name is read through this pointer in the next line.
        ASSERT_NE(maintenance->SettingControllFrame()->ActiveFrame(), nullptr);
        EXPECT_EQ(maintenance->SettingControllFrame()->ActiveFrame()->Name(), c.entry);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
        EXPECT_EQ(drafts(), 1);
        // The next round needs a page without a draft, since New opens no second one. The close
        // brought the maintenance page to the front, so the invoice tab is fetched back before the
        // draft is discarded, which asks a question of its own.
        m_dialogs.confirmationAnswers = {crYes};
        mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        control<QPushButton>(*page, u"BuCancelszamla"_s)->click();
        ASSERT_EQ(drafts(), 0);
    }
}

// The tabs behind the invoice editor are made when first shown, not with the page: after the
// login neither is there; shown, each has its controls, the hooks of the other areas included,
// and works.
TEST_F(InvoicePageTest, TheDepositAndQueriesTabsAreMadeWhenFirstShownAndThenWork)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    // The flags and the lookups by object name have to agree: neither tab's contents exist yet,
    // not even hidden.
    EXPECT_FALSE(page.DepositSheetMade());
    EXPECT_FALSE(page.QueryPageMade());
    EXPECT_EQ(page.findChild<QWidget *>(u"InvoiceDepositSheet"_s), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>(u"InvoiceQueryPage"_s), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>(u"DbgInvoiceList"_s), nullptr);
    // The invoice tab's deposit button is the invoice editor's own.
    EXPECT_NE(control<QPushButton>(page, u"BuSelectDeposit"_s), nullptr);

    auto *tabs = control<QTabWidget>(page, u"PcInvoice"_s);
    // Switched on the tab widget itself, as a click on the tab would do it; the query tab below is
    // reached through the main window's handler. Either way has to make the contents.
    tabs->setCurrentWidget(control<QWidget>(page, u"MTsNewDepositInvoice"_s));
    QApplication::processEvents();
    EXPECT_TRUE(page.DepositSheetMade());
    // Showing one tab must not make the other.
    EXPECT_FALSE(page.QueryPageMade());
    auto *newDeposit = control<QPushButton>(page, u"BuNewDepositinvoice"_s);
    ASSERT_NE(newDeposit, nullptr);
    EXPECT_FALSE(newDeposit->text().isEmpty()); // its caption from the language
    EXPECT_NE(control<TKvDBGridXE>(page, u"DbgDepositInvoiceItem"_s), nullptr);
    // Shows that the handlers were connected too: the button makes a draft with INVOICECAST 2, and
    // the close button becomes available for it.
    newDeposit->click();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), 1);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCloseDepositInvoice"_s)->isEnabled());

    app.MainForm()->tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
    QApplication::processEvents();
    // Asserted, because the grid and the buttons used below are made together with this tab.
    ASSERT_TRUE(page.QueryPageMade());
    EXPECT_EQ(tabs->currentWidget()->objectName(), u"MTsInvoiceQuery"_s);
    auto *grid = control<TKvDBGridXE>(page, u"DbgInvoiceList"_s);
    ASSERT_NE(grid, nullptr);
    // The accounting exports' menu, hooked on by another area when the tab was made.
    EXPECT_NE(page.findChild<QWidget *>(u"BuAccountingExport"_s), nullptr);
    control<QPushButton>(page, u"BuRefreshInvoiceList"_s)->click();
    EXPECT_TRUE(app.DataForm()->SzlalistQ.isActive());
    // Compares addresses: the grid has to show the data module's own query and not another one
    // with the same rows.
    EXPECT_EQ(grid->dataSet(), &app.DataForm()->SzlalistQ);
    // Asked again, the same contents.
    EXPECT_EQ(page.QueryPage(), page.findChild<QWidget *>(u"InvoiceQueryPage"_s));
}

} // namespace
