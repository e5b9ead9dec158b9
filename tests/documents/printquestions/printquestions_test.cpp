// Every print question of the invoice and document pages in the real main window (offscreen),
// the invoice list's print of several marked invoices among them, asked in its real window on a
// machine without a printer: it offers the preview and the PDF file, lists the program's
// languages with their flags, shows the bilingual box where the document has a bilingual print,
// and its yes writes a readable PDF file of the document, bilingual when the box was ticked,
// with no error or warning shown on the way. The preview window builds the document again in
// the languages chosen in its own lists.

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/printing/documents/pdftext.h"
#include "tests/shell/shelltesting.h"
#include "tests/invoice/editor/passingreportinggate.h"

#include "data/datamodule/tdataform.h"
#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "documents/cashvouchers/ui/toutgoingchestcertificateeditform.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tconfirmationform.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/ui/windowdialogservice.h"
#include "invoice/editor/invoicedepositgate.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "invoice/register/ui/tinvoiceviewform.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What the print question's window showed.
struct QuestionSeen
{
    // Stays false when answerQuestion finds no confirmation window on top; the other fields then
    // keep their defaults, so the tests check this one before they read the rest.
    bool asked = false;
    QString text;
    // In the order of the list. answerQuestion appends here and to languages, so two questions
    // without a reset of m_seen between them would give four entries where two are expected.
    QStringList printerEntries;
    // Read before m_entry changes the selection, so it is the entry the question offered by
    // itself.
    QString chosenEntry;
    int entryPictures = 0; // entries of the printer list drawn with a picture
    // Stays empty when the window hides its language list.
    QStringList languages;
    int flags = 0; // languages drawn with a flag
    // Whether the box could be seen, not whether it was ticked.
    bool bilingualBox = false;
    QString bilingualCaption;
};

// Drives the real print question without a user. A test sets m_tick, m_entry, m_language,
// m_secondLanguage and m_pdfFile, then presses a button that leads to the question; the hook from
// SetUp opens the real window and queues answerQuestion, which copies what the window shows into
// m_seen, makes the choices and clicks yes. The remaining questions are answered from
// m_dialogs.confirmationAnswers, which have to be filled before the button is pressed.
class PrintQuestionTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the folder is used.
        if (HasFatalFailure())
            return;
        // The program's language files beside the program, as installed.
        const QDir shipped(QStringLiteral(LEDGORA_LANGUAGE_DIR));
        // QFile::copy creates no directories, so the target has to exist before the loop; without
        // the files the language lists checked below could not show their three names and flags.
        QDir(folder()).mkpath(u"Language"_s);
        for (const QString &file : shipped.entryList({u"*.lng"_s, u"*.flg"_s}, QDir::Files))
            QFile::copy(shipped.filePath(file), QDir(folder()).filePath(u"Language/"_s + file));
        // A machine without a printer.
        uiEnvironment().printerNames = [] { return QStringList(); };
        // The inner function reads m_pdfFile when a file is asked for, not when it is installed,
        // so a test can name another file before each print within one running application.
        m_adjustOptions = [this](LedgoraApplication::Options &options) {
            options.choosePdfFile = [this](const QString &proposed) {
                m_proposed = proposed;
                return m_pdfFile;
            };
        };
        // The questions with the printer list are asked in their real window and answered
        // there: the bilingual box ticked as the case says, then yes.
        m_dialogs.printQuestion = [this](const ConfirmationRequest &request) {
            // Queued before the window opens, because Confirmation returns only once the question
            // is answered: the zero timer fires in the window's own event loop, when it is already
            // the active modal widget.
            QTimer::singleShot(0, [this] { answerQuestion(); });
            return WindowDialogService().Confirmation(request);
        };
    }
    void TearDown() override
    {
        // The environment is reached through a free function and not through the fixture, so the
        // empty printer list is taken out again here and does not stay behind for the next test.
        uiEnvironment().printerNames = {};
        ShellTest::TearDown();
    }

    // Records first and chooses afterwards, so that m_seen holds the window as it was offered. The
    // yes comes last, while the window is still there to be read.
    void answerQuestion()
    {
        // Another modal window, or none, gives null here; nothing is answered then and asked stays
        // false.
        auto *form = qobject_cast<TConfirmationForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        QuestionSeen &seen = m_seen;
        seen.asked = true;
        seen.text = form->findChild<QLabel *>(u"LaMessage"_s)->text();
        auto *printers = form->findChild<QComboBox *>(u"CoBprinterlist"_s);
        for (int i = 0; i < printers->count(); ++i) {
            seen.printerEntries.append(printers->itemText(i));
            if (!printers->itemIcon(i).isNull())
                ++seen.entryPictures;
        }
        seen.chosenEntry = printers->currentText();
        // The entry is looked up by its caption, so m_entry must be in the program's language, as
        // the tests get it from Provider()->GetValue.
        if (!m_entry.isEmpty())
            printers->setCurrentIndex(printers->findText(m_entry));
        auto *languages = form->findChild<QComboBox *>(u"CobLanguage"_s);
        // A document printed in one language only may hide the list; its hidden contents are not
        // recorded.
        if (languages->isVisible())
            for (int i = 0; i < languages->count(); ++i) {
                seen.languages.append(languages->itemText(i));
                if (!languages->itemIcon(i).isNull())
                    ++seen.flags;
            }
        if (!m_language.isEmpty()) {
            // QComboBox sends activated only when a user picks an entry, not for setCurrentIndex.
            // It is sent by hand after the index is set, so that slots waiting for the user's
            // choice run and already find the new entry current.
            const int chosen = languages->findText(m_language);
            languages->setCurrentIndex(chosen);
            Q_EMIT languages->activated(chosen);
        }
        auto *box = form->findChild<QCheckBox *>(u"ChbEnableSecondLanguage"_s);
        seen.bilingualBox = box->isVisible();
        seen.bilingualCaption = box->text();
        // click() toggles, so it is used only when the box differs from m_tick. This works both
        // ways: a box that comes up ticked is cleared for a case that wants one language. Unlike
        // setChecked, click() also sends the clicked signal.
        if (seen.bilingualBox && box->isChecked() != m_tick)
            box->click();
        // The second language is chosen after the tick, and only for a bilingual print. As with
        // the first list, activated has to be sent by hand.
        if (seen.bilingualBox && m_tick) {
            auto *second = form->findChild<QComboBox *>(u"CobSecondLanguage"_s);
            const int chosen = second->findText(m_secondLanguage);
            second->setCurrentIndex(chosen);
            Q_EMIT second->activated(chosen);
        }
        form->findChild<QPushButton *>(u"BuYes"_s)->click();
    }

    // Brings the sheet to the front and returns the frame found by its object name. The check is
    // an EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a reference.
    template <class Page>
    Page &page(LedgoraApplication &app, const QString &sheet, const QString &name)
    {
        app.MainForm()->tabSheetHandler(true, sheet, true);
        auto *found = app.MainForm()->findChild<Page *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    // The ASSERT ends only this function, and the caller goes on. A disabled button ignores
    // click(), so a press that had no effect shows only in the checks that follow it.
    static void press(QWidget &page, const QString &button)
    {
        auto *found = page.findChild<QPushButton *>(button);
        ASSERT_NE(found, nullptr) << button.toStdString();
        found->click();
    }
    // A null result, such as MAX(ID) of an empty table, becomes 0; that is why callers check a
    // draft's number with ASSERT_GT(draftId, 0).
    int scalar(const QString &sql) { return db().scalar(sql).toInt(); }

    // A draft on the page with the parties and one line of the product with barcode 5990001.
    void typedDraft(QWidget &page, const QString &newButton)
    {
        // The new draft has to exist before the parties and the line are typed into it. The
        // product must be in the database already; the tests that use this helper call addProduct
        // first.
        press(page, newButton);
        DocumentPageTesting::typeParties(page);
        auto *barcode = page.findChild<QLineEdit *>(u"EdBarcodeInput"_s);
        ASSERT_NE(barcode, nullptr);
        // Typed key by key and ended with Return, so the field's own key handling takes the line
        // over as it does for a user; setText alone would send no key events.
        QTest::keyClicks(barcode, u"5990001"_s);
        QTest::keyClick(barcode, Qt::Key_Return);
    }

    // The warnings and errors shown, and every list message.
    QStringList troubles() const
    {
        // List messages and KVShowMessage count whatever their type, while Information counts only
        // as an error or a warning. A plain notice therefore does not fail a test that expects an
        // empty list.
        QStringList found;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            if (shown.kind == u"ListInformation"_s || shown.kind == u"KVShowMessage"_s ||
                (shown.kind == u"Information"_s &&
                 (shown.type == itError || shown.type == itWarning)))
                found.append(shown.text);
        return found;
    }

    // A draft of one line on the invoice page for the customer, closed; the print question
    // answered in its window.
    void closedInvoice(LedgoraApplication &app, TInvoiceFrame &invoices, const QString &customer)
    {
        // The draft is opened with the page's button, but its data is written straight into the
        // draft tables, so no party or product has to be typed. Closing it then leads to the print
        // question, which fills m_seen and, with the PDF entry chosen, writes m_pdfFile.
        invoices.findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        // The draft just opened is taken to be the one with the highest number; 0 means the button
        // made none.
        const int draftId = scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s);
        ASSERT_GT(draftId, 0);
        db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                     "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                     "SZALLITOADOSZAM='12345678-1-41', VEVONEV=?, VEVOIRSZ='2000', "
                     "VEVOVAROS='Szentendre', VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', "
                     "CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, FIZMOD='Átutalás' "
                     "WHERE ID=?"_s,
                     {customer, draftId});
        // One unit at 1000 with 27 percent gives 1000 + 270 = 1270 gross. The test of the amount
        // in words relies on this sum, so its expected words have to change with these numbers.
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                     "EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', "
                     "'db', 1, 1000, 27, 1, 1)"_s,
                     {draftId});
        (void)app;
        // Answers the confirmation of the closing. The print question does not use up this answer,
        // since it goes through the printQuestion hook.
        m_dialogs.confirmationAnswers = {crYes};
        invoices.findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
    }

    // Both gates are handed over by address, so they must live as long as the page may call them;
    // as fixture members they outlast the body of the test.
    PassingReportingGate m_passingGate;
    NoDepositReportGate m_noDepositReport;
    // To be reset before a question whose contents are checked, because asked stays true and the
    // lists keep growing from one question to the next.
    QuestionSeen m_seen;
    // Used only where the question shows the bilingual box; elsewhere it has no effect.
    bool m_tick = false;
    QString m_entry;    // the printer list's entry to choose; empty: the one chosen at first
    QString m_language; // the print language to choose; empty: as offered
    QString m_secondLanguage = u"English"_s; // the second language chosen with the box ticked
    // The answer given whenever the program asks for a PDF file. Tests change it between prints so
    // that they read the file of the right one.
    QString m_pdfFile;
    QString m_proposed;
};

// Runs a table of cases against one application, in the order written, because later cases use
// what earlier ones stored. The list print needs the invoices of the first two, the storno cancels
// the first of them, the correction takes the second, and the delivery and quotation lists print
// the documents closed just before. A case moved, removed or run alone can leave the next ones
// without their document.
TEST_F(PrintQuestionTest, EveryPrintQuestionOffersThePdfFileAndItsBilingualBoxReachesThePrint)
{
    LedgoraApplication &app = startedAsAdministrator();
    DocumentPageTesting::addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    const int year = QDate::currentDate().year();
    // Clears the default mark everywhere first, so that book 501 inserted next is the only default
    // one.
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    db().execute(u"INSERT INTO CHESTINBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (501, 'Pénztár', 'KP', 1, 0, ?, "
                 "2, 1, 1, 0)"_s,
                 {year});
    // Receipt 800 is written directly to the tables and found later by this number, by the goods
    // receipt list and the cash-out voucher. Its partner name is the text both expect in their PDF
    // files.
    db().execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, VEVONEV, "
                 "FIZETVE, ROGZDAT, FIZHATIDO, LEZARVA, MODKESZLET, SZAMLATIP, VALUTAID, "
                 "ALAPVALUTAID, EUROSZORZO, INCOMINGCERTBOOKID, PELDANYSZAM) VALUES (800, 'B', 7, "
                 "?, 'Nagyker Zrt.', 'Saját Bt.', 0, ?, ?, 1, 1, 0, 1, 1, "
                 "1, (SELECT MIN(ID) FROM INCOMINGCERTBOOKS), 1)"_s,
                 {year, QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (801, 800, 'Alátét', 2, 50, 27)"_s);

    // Each page in front while it is worked on, as the user has it.
    const auto deliveryPage = [&]() -> TDeliveryFrame & {
        return page<TDeliveryFrame>(app, u"MTsDelivery"_s, u"DeliveryFrame"_s);
    };
    const auto quotationPage = [&]() -> TQuotationFrame & {
        return page<TQuotationFrame>(app, u"MTsQuotation"_s, u"QuotationFrame"_s);
    };
    // Refreshes the list before the search, so that a note closed by the case before can be found
    // in it, and makes the newest note the current row, the one the page's buttons then work on.
    // Gives false when it is not in the list.
    const auto lastDeliveryNote = [&] {
        deliveryPage().RefreshDeliveryList();
        return app.DataForm()->SzlevlistaQ.locate(u"ID"_s, scalar(u"SELECT MAX(ID) FROM SZLEVF"_s));
    };
    // The same for quotations: the list is built again, then the newest one made current.
    const auto lastQuotation = [&] {
        quotationPage().CreateQuotationList();
        return app.DataForm()->AjanlatlistaQ.locate(u"ID"_s,
                                                    scalar(u"SELECT MAX(ID) FROM AJANLF"_s));
    };

    struct Case
    {
        // Also the name of the case's PDF file, so it has to be valid as a file name and different
        // for each case; with a repeated name the file of an earlier case would pass the check
        // that the file exists.
        const char *name;
        // Does everything up to the answered print question. An ASSERT inside it leaves only this
        // function; the loop then goes on to its own checks, where a question that was not asked
        // ends the test.
        std::function<void()> ask;
        QString bilingualCaptionKey; // empty: one language only
        // Used twice: as the answer to the bilingual box and as the expectation whether English
        // words appear in the file.
        bool tick;
        QString shown;          // a text of the document in its PDF file
        // Left empty it checks nothing, because a QString always contains the empty string.
        QString alsoShown = {}; // another one, when the file holds several documents
    };
    auto &invoicePage = page<TInvoiceFrame>(app, u"MTsInvoice"_s, u"InvoiceFrame"_s);
    // Installed before the first case closes an invoice, as closing goes through this gate.
    invoicePage.Editor().close().setReportingGate(&m_passingGate);
    TConfig &config = *app.MainForm()->config();
    config.SetProviderSepAddr(true);
    config.SetChangeCalculatorEnabled(false);
    config.SetConfirm_ModifyKeszlet(false);
    config.SetSzamla_ModifyKeszlet(false);

    const QList<Case> cases = {
        {"invoice close",
         [&] {
             closedInvoice(app, page<TInvoiceFrame>(app, u"MTsInvoice"_s, u"InvoiceFrame"_s),
                           u"Vevő Kft."_s);
         },
         u"SecondLanguageCaption"_s, true, u"Vevő Kft."_s},
        {"invoice list, marked invoices",
         [&] {
             // Closing the second invoice asks a print question of its own and writes its PDF to
             // the same path as the list print that follows. That first file holds only this
             // customer, so finding the other customer's name as well shows that the list's print
             // replaced it.
             closedInvoice(app, page<TInvoiceFrame>(app, u"MTsInvoice"_s, u"InvoiceFrame"_s),
                           u"Második Bt."_s);
             // Forgets the question asked by the closing; otherwise the printer entries of both
             // questions would add up to four and the check for two would fail.
             m_seen = {};
             app.MainForm()->tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
             // Lets the pending events of the sheet change run before the list is refreshed and
             // gets a key.
             QApplication::processEvents();
             invoicePage.findChild<QPushButton *>(u"BuRefreshInvoiceList"_s)->click();
             auto *grid = invoicePage.findChild<QWidget *>(u"DbgInvoiceList"_s);
             ASSERT_NE(grid, nullptr);
             // Every invoice of the list marked with the keypad's plus.
             QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
             // The button is looked for under the query page only, as findChild on the whole
             // invoice page could return another button of the same name.
             press(*invoicePage.findChild<QWidget *>(u"InvoiceQueryPage"_s), u"BuPrint"_s);
         },
         u"BilingualInvoiceCaption"_s, false, u"Második Bt."_s, u"Vevő Kft."_s},
        {"deposit invoice close",
         [&] {
             // The deposit sheet has a gate of its own; the one given to the invoice editor above
             // does not cover it.
             invoicePage.DepositSheet()->Deposit().setReportingGate(&m_noDepositReport);
             invoicePage.findChild<QPushButton *>(u"BuNewDepositinvoice"_s)->click();
             // Narrowed to INVOICECAST 2, the kind of draft the deposit button has just made, so
             // an ordinary draft with a higher number cannot be taken by mistake.
             const int draftId = scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s);
             ASSERT_GT(draftId, 0);
             invoicePage.findChild<QPlainTextEdit *>(u"DbmItemNote"_s)
                 ->setPlainText(u"Előleg a tetőre"_s);
             db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                          "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                          "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Előleg Kft.', "
                          "VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth 3', "
                          "FIZMOD='Átutalás' WHERE ID=?"_s,
                          {draftId});
             // An update and not an insert as in closedInvoice: the deposit draft brings its line
             // with it, and only the price, the usable amount and the tax are set.
             db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=1000, FELHASZNALHATO=1000, AFA=27 "
                          "WHERE SZAMLAAZO=?"_s,
                          {draftId});
             m_dialogs.confirmationAnswers = {crYes};
             press(*invoicePage.DepositSheet(), u"BuCloseDepositInvoice"_s);
         },
         u"SecondLanguageCaption"_s, false, u"Előleg Kft."_s},
        {"invoice storno",
         [&] {
             auto *queries = invoicePage.findChild<QWidget *>(u"InvoiceQueryPage"_s);
             ASSERT_NE(queries, nullptr);
             // The lowest number of type 0 is the invoice closed by the first case, hence Vevő
             // Kft. in the expected text. Locating it makes it the current row, on which the
             // storno button works.
             ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(
                 u"ID"_s, scalar(u"SELECT MIN(ID) FROM SZLAKIF WHERE SZAMLATIP=0"_s)));
             // The reason typed in the invoice's view, then the cancellation confirmed.
             QTimer::singleShot(0, [] {
                 // Queued before the storno button is pressed, since the press returns only after
                 // the modal view is closed.
                 auto *view = qobject_cast<TInvoiceViewForm *>(QApplication::activeModalWidget());
                 if (!view)
                     return;
                 view->findChild<QPlainTextEdit *>(u"MeStornoMemo"_s)->setPlainText(u"Elírás"_s);
                 view->findChild<QPushButton *>(u"BuStorno"_s)->click();
                 // A view still open after the click is closed here, because its modal loop would
                 // otherwise keep the press from returning and the test would hang.
                 if (view->isVisible())
                     view->close();
             });
             // Its report to the authority is not final yet: cancelled all the same.
             m_dialogs.confirmationAnswers = {crYes, crYes};
             press(*queries, u"BuStorno"_s);
         },
         u"SecondLanguageCaption"_s, true, u"Vevő Kft."_s},
        {"invoice correction close",
         [&] {
             auto *queries = invoicePage.findChild<QWidget *>(u"InvoiceQueryPage"_s);
             ASSERT_NE(queries, nullptr);
             app.MainForm()->tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
             press(*queries, u"BuRefreshInvoiceList"_s);
             // The second invoice is taken, as the storno case has already cancelled the first.
             const int corrected = scalar(
                 u"SELECT MAX(ID) FROM SZLAKIF WHERE SZAMLATIP=0 AND VEVONEV='Második Bt.'"_s);
             ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, corrected));
             // Its report is not final yet: corrected all the same.
             m_dialogs.confirmationAnswers = {crYes, crYes};
             press(*queries, u"BuHelyesbitoszamla"_s);
             // The draft is found by its reference to the corrected invoice and by type 4, so a
             // draft left by another case does not match.
             const int draftId = scalar(
                 u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE SZAMLATIP=4 AND REFERENCEID=%1"_s.arg(
                     corrected));
             ASSERT_GT(draftId, 0);
             // The issuer as the first invoice had it, and the work charged again at 800.
             db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', "
                          "SZALLITOIRSZ='1111', SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                          "SZALLITOADOSZAM='12345678-1-41' WHERE ID=?"_s,
                          {draftId});
             db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, "
                          "MENNYISEG, EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, "
                          "0, 'Munkadíj', 'db', 1, 800, 27, 1, 2)"_s,
                          {draftId});
             m_dialogs.confirmationAnswers = {crYes};
             press(invoicePage, u"BuCloseszamla"_s);
             // Looks in the table of closed invoices: exactly one correction must refer to the
             // original, which shows that the draft was really closed and not only printed.
             EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE SZAMLATIP=4 AND "
                              "REFERENCEID=%1"_s.arg(corrected)),
                       1);
         },
         u"SecondLanguageCaption"_s, true, u"Második Bt."_s, u"Eredeti számla sorszáma"_s},
        {"delivery note close",
         [&] {
             // The note closed here is the one the next three cases print from the list and
             // cancel.
             typedDraft(deliveryPage(), u"BuNewDelivery"_s);
             m_dialogs.confirmationAnswers = {crYes};
             press(deliveryPage(), u"BuCloseDelivery"_s);
         },
         u"BilingualDeliveryCaption"_s, true, u"Szabó Anna"_s},
        {"delivery note list, one language",
         [&] {
             ASSERT_TRUE(lastDeliveryNote());
             press(deliveryPage(), u"BuPrint"_s);
         },
         u"BilingualDeliveryCaption"_s, false, u"Szabó Anna"_s},
        {"delivery note list, two languages",
         [&] {
             // The same note as in the case before, now with the box ticked. Between them the two
             // cases show that the English words come from the box and not from the document
             // itself.
             ASSERT_TRUE(lastDeliveryNote());
             press(deliveryPage(), u"BuPrint"_s);
         },
         u"BilingualDeliveryCaption"_s, true, u"Szabó Anna"_s},
        {"delivery note storno",
         [&] {
             ASSERT_TRUE(lastDeliveryNote());
             m_dialogs.confirmationAnswers = {crYes};
             press(deliveryPage(), u"BuStorno"_s);
         },
         u"SecondLanguageCaption"_s, true, u"Szabó Anna"_s},
        {"quotation close",
         [&] {
             typedDraft(quotationPage(), u"BuNewQuotation"_s);
             m_dialogs.confirmationAnswers = {crYes};
             press(quotationPage(), u"BuCloseQuotation"_s);
         },
         u"BilingualQuotationCaption"_s, true, u"Szabó Anna"_s},
        {"quotation list",
         [&] {
             ASSERT_TRUE(lastQuotation());
             press(quotationPage(), u"BuPrint"_s);
         },
         u"BilingualQuotationCaption"_s, true, u"Szabó Anna"_s},
        {"pro forma list",
         [&] {
             auto *proForma = quotationPage().findChild<QCheckBox *>(u"ChbProForma1"_s);
             ASSERT_NE(proForma, nullptr);
             // click() toggles, so it is sent only when the box is not ticked yet. The quotation
             // is the one printed by the case before; only the expected caption of the bilingual
             // box differs.
             if (!proForma->isChecked())
                 proForma->click();
             ASSERT_TRUE(lastQuotation());
             press(quotationPage(), u"BuPrint"_s);
         },
         u"BilingualProformaInvoiceCaption"_s, true, u"Szabó Anna"_s},
        {"goods receipt close",
         [&] {
             auto &receipts =
                 page<TGoodsReceiptFrame>(app, u"MTsIncomingCert"_s, u"IncomingCertFrame"_s);
             config.SetBebizAr(false); // a receipt without prices
             typedDraft(receipts, u"BuNewIncomingCert"_s);
             m_dialogs.confirmationAnswers = {crYes};
             press(receipts, u"BuCloseIncomingCert"_s);
         },
         {},
         false,
         u"Csavar M6"_s},
        {"goods receipt list",
         [&] {
             auto &receipts =
                 page<TGoodsReceiptFrame>(app, u"MTsIncomingCert"_s, u"IncomingCertFrame"_s);
             receipts.RefreshIncomingCertList();
             // Receipt 800 from the start of the test, not the one closed by the case before, so
             // the expected text is its partner's name and not the product.
             ASSERT_TRUE(app.StockDataForm()->BebizlistQ.locate(u"ID"_s, 800));
             press(receipts, u"BuPrint"_s);
         },
         {},
         false,
         u"Nagyker Zrt."_s},
        {"cash-out voucher",
         [&] {
             // As with the cash-in books, book 701 is to be the only default one for the voucher.
             db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
             db().execute(u"INSERT INTO CHESTOUTBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, "
                          "SUFFIX, COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (701, "
                          "'Kiadás', 'KK', 1, 0, ?, 2, 1, 1, 0)"_s,
                          {year});
             auto &receipts =
                 page<TGoodsReceiptFrame>(app, u"MTsIncomingCert"_s, u"IncomingCertFrame"_s);
             receipts.RefreshIncomingCertList();
             ASSERT_TRUE(app.StockDataForm()->BebizlistQ.locate(u"ID"_s, 800));
             // Queued before the button is pressed, because the voucher's window is modal and the
             // press waits for it. With the frame as context the call is dropped if the frame is
             // gone by then.
             QTimer::singleShot(0, &receipts, [] {
                 auto *window = qobject_cast<TOutgoingChestCertificateEditForm *>(
                     QApplication::activeModalWidget());
                 if (!window)
                     return;
                 // The text is filled in before OK is clicked, as the window is accepted with what
                 // it holds at that moment.
                 window->ui.DbeJogcim->setText(u"Kifizetés"_s);
                 window->ui.BuOK->click();
             });
             m_dialogs.confirmationAnswers = {crYes};
             press(receipts, u"BuOutgoingChestCert"_s);
         },
         {},
         false,
         u"Nagyker Zrt."_s},
        {"cash-in voucher",
         [&] {
             // The invoice the voucher is paid for.
             db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, "
                          "ALAPVALUTAID, SZAMLATIP, VEVONEV, SZALLITONEV, ROUNDTOFIVE) VALUES "
                          "(900, 'SZ', 12, ?, 0, 0, 0, 'Szabó Anna', 'Kovács Kft.', 1)"_s,
                          {year});
             auto &invoices = page<TInvoiceFrame>(app, u"MTsInvoice"_s, u"InvoiceFrame"_s);
             QTimer::singleShot(0, &invoices, [] {
                 auto *window =
                     qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
                 if (!window)
                     return;
                 window->ui.DbeJogcim->setText(u"Készpénzes számla"_s);
                 window->ui.BuOK->click();
             });
             // Called directly through the editor's environment instead of a button; 900 is the
             // number of the invoice inserted above, whose customer name is expected on the
             // voucher.
             invoices.Editor().environment().newCashInVoucher(0, 900, 1000);
         },
         {},
         false,
         u"Szabó Anna"_s},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The state of the last case is cleared before the next one asks: the recorded question,
        // the shown messages and the file name. Without this, troubles() would report an earlier
        // case's messages again.
        m_seen = {};
        m_tick = c.tick;
        m_dialogs.shown.clear();
        m_pdfFile = QDir(folder()).filePath(QString::fromLatin1(c.name) + u".pdf"_s);

        c.ask();

        // Fatal on purpose of order: the remaining checks read what the question showed, and later
        // cases build on this one. The message lists the dialog texts, which tell what came up in
        // place of the question.
        ASSERT_TRUE(m_seen.asked) << m_dialogs.texts().join(u" | "_s).toStdString();
        // No printer: the preview and the PDF file, the PDF file chosen.
        EXPECT_EQ(m_seen.printerEntries.size(), 2)
            << m_seen.printerEntries.join(u" | "_s).toStdString();
        EXPECT_TRUE(m_seen.printerEntries.contains(
            app.MainForm()->Provider()->GetValue(u"InvEdSaveToPdfCaption"_s)));
        // Without a printer the PDF entry must already be chosen, since this test leaves m_entry
        // empty and takes the list as offered.
        EXPECT_EQ(m_seen.chosenEntry,
                  app.MainForm()->Provider()->GetValue(u"InvEdSaveToPdfCaption"_s));
        EXPECT_EQ(m_seen.entryPictures, 2);
        // An empty key marks a document printed in one language; for it only the missing box is
        // checked, not the language list.
        if (c.bilingualCaptionKey.isEmpty()) {
            EXPECT_FALSE(m_seen.bilingualBox);
        } else {
            // The program's languages with their flags, and the bilingual box.
            EXPECT_EQ(m_seen.languages, (QStringList{u"Magyar"_s, u"English"_s, u"Deutsch"_s}))
                << m_seen.languages.join(u", "_s).toStdString();
            EXPECT_EQ(m_seen.flags, 3);
            EXPECT_TRUE(m_seen.bilingualBox);
            EXPECT_EQ(m_seen.bilingualCaption,
                      app.MainForm()->Provider()->GetValue(c.bilingualCaptionKey));
        }
        EXPECT_EQ(troubles(), QStringList());
        // Fatal, because the file is read next.
        ASSERT_TRUE(QFileInfo::exists(m_pdfFile)) << m_pdfFile.toStdString();
        // The pages are joined with line breaks, so a text is found on whichever page it stands,
        // but not when it runs over from one page to the next.
        const QString text = pdfPageTexts(m_pdfFile).join(u'\n');
        EXPECT_TRUE(text.contains(c.shown)) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(c.alsoShown)) << text.left(400).toStdString();
        // The second language's words are there exactly when the box was ticked.
        if (!c.bilingualCaptionKey.isEmpty()) {
            // The print language stays as offered and m_secondLanguage is English by default, so
            // this English word can come only from the second language. The check works both ways:
            // the word missing from a ticked case fails, and so does the word present in an
            // unticked one.
            EXPECT_EQ(text.contains(u"Customer"_s), c.tick) << text.left(400).toStdString();
        }
    }
}

} // namespace

namespace {

// Closes a delivery note, opens it in the preview from the list and builds it three ways: in
// Hungarian, in English, then in Hungarian with German. What the preview shows is read from its
// report, and the English export also from the written file.
TEST_F(PrintQuestionTest, ThePreviewBuildsTheDocumentInTheLanguagesChosenInItsOwnLists)
{
    LedgoraApplication &app = startedAsAdministrator();
    DocumentPageTesting::addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    auto &delivery = page<TDeliveryFrame>(app, u"MTsDelivery"_s, u"DeliveryFrame"_s);
    typedDraft(delivery, u"BuNewDelivery"_s);
    // Closing the note asks the print question too; its file is kept apart from the export made
    // later in the test.
    m_pdfFile = QDir(folder()).filePath(u"closed.pdf"_s);
    m_dialogs.confirmationAnswers = {crYes};
    press(delivery, u"BuCloseDelivery"_s);
    ASSERT_TRUE(m_seen.asked);
    // The preview button works on the current row, so the new note is brought into the list and
    // located first.
    delivery.RefreshDeliveryList();
    ASSERT_TRUE(
        app.DataForm()->SzlevlistaQ.locate(u"ID"_s, scalar(u"SELECT MAX(ID) FROM SZLEVF"_s)));
    press(delivery, u"BuPrintPreview"_s);

    TPrintPreviewForm &preview = *app.PrintPreviewForm();
    auto *languages = preview.findChild<QComboBox *>(u"CobLanguage"_s);
    auto *seconds = preview.findChild<QComboBox *>(u"CobSecondLanguage"_s);
    auto *bilingual = preview.findChild<QCheckBox *>(u"ChbSecondLanguage"_s);
    auto *refresh = preview.findChild<QPushButton *>(u"BuRefreshLanguage"_s);
    ASSERT_TRUE(languages && seconds && bilingual && refresh);
    // The program's languages with their flags, the one in use chosen.
    const QStringList names{u"Magyar"_s, u"English"_s, u"Deutsch"_s};
    for (QComboBox *list : {languages, seconds}) {
        // Fatal, because the loop below uses indexes 0 to 2 of the list and of names.
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list->itemText(i), names[i]);
            EXPECT_FALSE(list->itemIcon(i).isNull()) << i;
        }
    }
    EXPECT_EQ(languages->currentText(), u"Magyar"_s);
    // Asks the preview for its report at each call and keeps no text, so after a refresh it gives
    // the first page of the document as built again.
    const auto shown = [&preview] { return preview.Report().pageText(0); };
    EXPECT_TRUE(shown().contains(u"Szállítólevél"_s)) << shown().left(300).toStdString();
    EXPECT_FALSE(shown().contains(u"Delivery note"_s));

    // English chosen: the note is built again in English, and its PDF file is English too.
    languages->setCurrentIndex(1);
    // The choice in the list takes effect with this button, so no activated signal is sent by hand
    // as in answerQuestion.
    refresh->click();
    EXPECT_TRUE(shown().contains(u"Delivery note"_s)) << shown().left(300).toStdString();
    EXPECT_FALSE(shown().contains(u"Szállítólevél"_s));
    const QString english = QDir(folder()).filePath(u"english.pdf"_s);
    // Takes the place of the file dialog for the export. It holds the local name by reference, so
    // the export has to happen while that variable is alive.
    preview.chooseFile = [&english](const QString &) { return english; };
    preview.findChild<QPushButton *>(u"BuPDFExport"_s)->click();
    EXPECT_TRUE(pdfPageTexts(english).join(u'\n').contains(u"Delivery note"_s));
    // The program itself still speaks Hungarian.
    EXPECT_EQ(app.MainForm()->Provider()->GetValue(u"SzallitolevelCaption"_s), u"Szállítólevél"_s);

    // Hungarian with German as the second language: the bilingual note in both.
    languages->setCurrentIndex(0);
    bilingual->click();
    // The second list is usable only once the box is ticked; a choice made in a disabled list
    // would be one no user could make.
    ASSERT_TRUE(seconds->isEnabled());
    // Index 2 is Deutsch, by the order checked against names above.
    seconds->setCurrentIndex(2);
    refresh->click();
    // The same caption in both languages; together they show that the second language was added
    // and did not replace the first.
    EXPECT_TRUE(shown().contains(u"Vevő"_s)) << shown().left(300).toStdString();
    EXPECT_TRUE(shown().contains(u"Kunde"_s)) << shown().left(300).toStdString();
    EXPECT_EQ(troubles(), QStringList());
    preview.close();
}

} // namespace

namespace {

// The preview window's own controls speak the program's language whatever language the print is
// built in: a delivery note printed in English from the Hungarian program, then built again in
// German from the preview's own list.
TEST_F(PrintQuestionTest, ThePreviewsControlsSpeakTheProgramsLanguageWhateverThePrintsLanguage)
{
    LedgoraApplication &app = startedAsAdministrator();
    DocumentPageTesting::addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    auto &delivery = page<TDeliveryFrame>(app, u"MTsDelivery"_s, u"DeliveryFrame"_s);
    typedDraft(delivery, u"BuNewDelivery"_s);
    // Set before the closing, because answerQuestion reads it while the question is open.
    m_language = u"English"_s;
    // The preview entry instead of the PDF one, so no file is written and m_pdfFile can stay
    // empty.
    m_entry = app.MainForm()->Provider()->GetValue(u"PrintPreviewSzamla"_s);
    m_dialogs.confirmationAnswers = {crYes};
    press(delivery, u"BuCloseDelivery"_s);
    ASSERT_TRUE(m_seen.asked);
    TPrintPreviewForm &preview = *app.PrintPreviewForm();
    ASSERT_TRUE(preview.isVisible());
    const auto shown = [&preview] { return preview.Report().pageText(0); };
    // Fatal, because the captions prove nothing unless the print itself is in another language
    // than the program.
    ASSERT_TRUE(shown().contains(u"Delivery note"_s)) << shown().left(300).toStdString();
    // The captions as the Hungarian language file writes them; each one that differs is listed.
    const auto wrongCaptions = [&preview] {
        // Collects the differing captions instead of stopping at the first, so one failure names
        // them together. It reads the window afresh at each call and is used before and after the
        // document is built again.
        QStringList wrong;
        const auto check = [&wrong](const QString &name, const QString &shown,
                                    const QString &hungarian) {
            if (shown != hungarian)
                wrong.append(name + u": "_s + shown);
        };
        for (const auto &[name, hungarian] : {std::pair{u"BuSinglePage"_s, u"Egész lap"_s},
                                              {u"BuDoublePage"_s, u"Két lap"_s},
                                              {u"BuOriginalSize"_s, u"Eredeti méret"_s},
                                              {u"BuPageWidth"_s, u"Oldalszélesség"_s},
                                              {u"BuPrint"_s, u"Nyomtatás"_s},
                                              {u"BuPDFExport"_s, u"PDF"_s},
                                              {u"BuExport"_s, u"Kép (PNG)"_s},
                                              {u"BuRefreshLanguage"_s, u"Frissítés"_s},
                                              {u"BuClose1"_s, u"Bezár"_s}})
            check(name, preview.findChild<QPushButton *>(name)->text(), hungarian);
        check(u"ChbSecondLanguage"_s,
              preview.findChild<QCheckBox *>(u"ChbSecondLanguage"_s)->text(), u"Második nyelv"_s);
        check(u"title"_s, preview.windowTitle(), u"Nyomtatási kép"_s);
        // This text holds page numbers as well as a word, so it expects a note of exactly one
        // page; a longer note would fail here though the language is right.
        check(u"PaPageCounter"_s, preview.findChild<QLabel *>(u"PaPageCounter"_s)->text(),
              u"oldal: 1/1"_s);
        return wrong;
    };
    EXPECT_EQ(wrongCaptions(), QStringList()) << wrongCaptions().join(u", "_s).toStdString();

    auto *languages = preview.findChild<QComboBox *>(u"CobLanguage"_s);
    languages->setCurrentIndex(languages->findText(u"Deutsch"_s));
    preview.findChild<QPushButton *>(u"BuRefreshLanguage"_s)->click();
    EXPECT_TRUE(shown().contains(u"Lieferschein"_s)) << shown().left(300).toStdString();
    // Checked once more, because building the document in German must not carry that language over
    // to the window's own controls.
    EXPECT_EQ(wrongCaptions(), QStringList()) << wrongCaptions().join(u", "_s).toStdString();
    EXPECT_EQ(troubles(), QStringList());
    preview.close();
}

} // namespace

namespace {

// Closes two invoices, marks both in the list and chooses the preview in the print question. The
// preview must hold the pages of both, offer no print button, record no print and leave the marks
// in the list.
TEST_F(PrintQuestionTest, ThePreviewOfSeveralMarkedInvoicesShowsTheirRunsAndKeepsTheMarks)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto &invoices = page<TInvoiceFrame>(app, u"MTsInvoice"_s, u"InvoiceFrame"_s);
    invoices.Editor().close().setReportingGate(&m_passingGate);
    TConfig &config = *app.MainForm()->config();
    config.SetProviderSepAddr(true);
    config.SetChangeCalculatorEnabled(false);
    config.SetConfirm_ModifyKeszlet(false);
    config.SetSzamla_ModifyKeszlet(false);
    // Both closings write to this one file, which is not read; it only gives their print questions
    // a place to save to.
    m_pdfFile = QDir(folder()).filePath(u"closed.pdf"_s);
    closedInvoice(app, invoices, u"Vevő Kft."_s);
    closedInvoice(app, invoices, u"Második Bt."_s);
    // Both invoices were printed when they were closed. The field is set back to 0, so that a
    // value other than 0 at the end can only come from the preview.
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=0"_s);

    app.MainForm()->tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
    QApplication::processEvents();
    invoices.findChild<QPushButton *>(u"BuRefreshInvoiceList"_s)->click();
    auto *grid = invoices.findChild<QWidget *>(u"DbgInvoiceList"_s);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    // The closings have already set asked to true; without the reset the check below would pass
    // even if the list asked nothing.
    m_seen = {};
    // Set only now, so that the two closings before it still took the PDF entry.
    m_entry = app.MainForm()->Provider()->GetValue(u"PrintPreviewSzamla"_s);
    press(*invoices.findChild<QWidget *>(u"InvoiceQueryPage"_s), u"BuPrint"_s);
    ASSERT_TRUE(m_seen.asked);

    // Both invoices' pages, to be looked at only; nothing is recorded, the marks stay.
    TPrintPreviewForm &preview = *app.PrintPreviewForm();
    EXPECT_TRUE(preview.isVisible());
    QString shown;
    // Goes through the pages, because each invoice starts its own run and the first page can name
    // only one of the customers.
    for (int page = 0; page < preview.Report().pages.size(); ++page)
        shown += preview.Report().pageText(page);
    EXPECT_TRUE(shown.contains(u"Vevő Kft."_s)) << shown.left(300).toStdString();
    EXPECT_TRUE(shown.contains(u"Második Bt."_s)) << shown.left(300).toStdString();
    // isVisible is also false when the window itself is hidden, so this check says something only
    // together with the one above that the preview is visible.
    EXPECT_FALSE(preview.findChild<QPushButton *>(u"BuPrint"_s)->isVisible());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE NYOMTATVA<>0"_s), 0);
    int marked = 0;
    DataSet &list = app.DataForm()->SzlalistQ;
    // Counts the marks in the rows the list has fetched. The list is not refreshed after the
    // preview, so these are the marks set with the plus key: two invoices, two marks.
    for (int row = 0; row < list.fetchedRecordCount(); ++row)
        marked += list.valueAt(row, list.fieldByName(u"SELECTED"_s).index()).toBool() ? 1 : 0;
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(troubles(), QStringList());
    preview.close();
}

} // namespace

namespace {

// The amount in words is written in the languages the print is built in, chosen in the print
// question or in the preview, while the program and its settings keep theirs.
TEST_F(PrintQuestionTest, TheAmountInWordsFollowsThePrintLanguagesChosenForThePrint)
{
    // Three invoices of the same amount are printed with different languages: English alone,
    // Hungarian with German, and a third in the preview, where the languages are changed twice
    // more. In each step the words of the chosen languages must be there and, in most steps, those
    // of a language not chosen must be missing.
    LedgoraApplication &app = startedAsAdministrator();
    auto &invoices = page<TInvoiceFrame>(app, u"MTsInvoice"_s, u"InvoiceFrame"_s);
    invoices.Editor().close().setReportingGate(&m_passingGate);
    TConfig &config = *app.MainForm()->config();
    config.SetProviderSepAddr(true);
    config.SetChangeCalculatorEnabled(false);
    config.SetConfirm_ModifyKeszlet(false);
    config.SetSzamla_ModifyKeszlet(false);
    // Kept to compare with later, as neither the question's choice nor the preview's may change
    // the program's language.
    const QString language = config.GetLanguage();
    // closedInvoice bills 1000 at 27 percent, so 1270 gross. The Hungarian and German words cover
    // only the 270, which leaves open how the thousand is written before it; the English words are
    // the whole sum.
    const QString hungarianWords = u"kettőszázhetven"_s; // of the gross 1270
    const QString englishWords = u"one thousand two hundred seventy"_s;
    const QString germanWords = u"zweihundertsiebzig"_s;

    // English chosen in the question's language list.
    m_language = u"English"_s;
    m_pdfFile = QDir(folder()).filePath(u"english.pdf"_s);
    closedInvoice(app, invoices, u"Vevő Kft."_s);
    ASSERT_TRUE(m_seen.asked);
    QString text = pdfPageTexts(m_pdfFile).join(u'\n');
    EXPECT_TRUE(text.contains(englishWords)) << text.toStdString();
    // No second language was ticked, so Hungarian words here would mean that the amount was
    // written in the program's language instead of the print's.
    EXPECT_FALSE(text.contains(hungarianWords)) << text.toStdString();
    EXPECT_EQ(config.GetLanguage(), language);

    // Hungarian with German beside it.
    m_seen = {};
    // Named outright, because the member still holds English from the first part and an empty one
    // would only take what the question offers.
    m_language = u"Magyar"_s;
    m_tick = true;
    m_secondLanguage = u"Deutsch"_s;
    m_pdfFile = QDir(folder()).filePath(u"bilingual.pdf"_s);
    closedInvoice(app, invoices, u"Második Bt."_s);
    ASSERT_TRUE(m_seen.asked);
    text = pdfPageTexts(m_pdfFile).join(u'\n');
    EXPECT_TRUE(text.contains(hungarianWords)) << text.toStdString();
    EXPECT_TRUE(text.contains(germanWords)) << text.toStdString();
    EXPECT_FALSE(text.contains(englishWords)) << text.toStdString();

    // The preview of the next one, Hungarian with German beside it as the question chose, then
    // English beside Hungarian, then English alone, chosen in the preview's own lists.
    m_seen = {};
    // The language, the tick and the second language stay as set for the invoice before, so the
    // preview opens in Hungarian with German beside it.
    m_entry = app.MainForm()->Provider()->GetValue(u"PrintPreviewSzamla"_s);
    closedInvoice(app, invoices, u"Harmadik Kft."_s);
    ASSERT_TRUE(m_seen.asked);
    TPrintPreviewForm &preview = *app.PrintPreviewForm();
    ASSERT_TRUE(preview.isVisible());
    auto *languages = preview.findChild<QComboBox *>(u"CobLanguage"_s);
    auto *seconds = preview.findChild<QComboBox *>(u"CobSecondLanguage"_s);
    auto *bilingual = preview.findChild<QCheckBox *>(u"ChbSecondLanguage"_s);
    auto *refresh = preview.findChild<QPushButton *>(u"BuRefreshLanguage"_s);
    ASSERT_TRUE(languages && seconds && bilingual && refresh);
    // Joins the pages, because the amount in words need not stand on the first one.
    const auto shown = [&preview] {
        QString all;
        for (int page = 0; page < preview.Report().pages.size(); ++page)
            all += preview.Report().pageText(page);
        return all;
    };
    EXPECT_TRUE(shown().contains(hungarianWords)) << shown().toStdString();
    EXPECT_TRUE(shown().contains(germanWords)) << shown().toStdString();
    languages->setCurrentIndex(languages->findText(u"Magyar"_s));
    // The box may already be ticked by the choice made in the question, and a click would then
    // clear it.
    if (!bilingual->isChecked())
        bilingual->click();
    ASSERT_TRUE(bilingual->isChecked());
    seconds->setCurrentIndex(seconds->findText(u"English"_s));
    refresh->click();
    EXPECT_TRUE(shown().contains(hungarianWords)) << shown().toStdString();
    EXPECT_TRUE(shown().contains(englishWords)) << shown().toStdString();
    // The German words of the first build must be gone: the document is built anew and not added
    // to.
    EXPECT_FALSE(shown().contains(germanWords)) << shown().toStdString();
    // Clears the box again, so that the next build has English as its only language.
    bilingual->click();
    languages->setCurrentIndex(languages->findText(u"English"_s));
    refresh->click();
    EXPECT_TRUE(shown().contains(englishWords)) << shown().toStdString();
    EXPECT_FALSE(shown().contains(hungarianWords)) << shown().toStdString();
    // The settings are not rewritten by the preview's choice.
    EXPECT_EQ(config.GetLanguage(), language);
    // Still the German file, although the preview last used English as the second language.
    EXPECT_EQ(config.GetSecondLanguage(), u"KVI_germany.lng"_s);
    EXPECT_EQ(troubles(), QStringList());
    preview.close();
}

} // namespace
