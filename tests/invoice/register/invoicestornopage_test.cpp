// Cancelling an invoice from the Queries tab of the real main window, offscreen: the storno
// button, the invoice view in cancelling mode with its reason, the questions, and the list
// afterwards; a list that no longer matches the database is refreshed instead.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tinvoiceviewform.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the cancellation through the real main window on two closed and paid invoices of book 1,
// SZ000001/2024 and SZ000002/2024. The tests press the page's BuStorno button and steer the modal
// view from a timer, then compare database, list and log.
class InvoiceStornoPageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // The counter matches the two invoices inserted below, so the next number in this book is
        // 3.
        db().execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', SUFFIX=2024, NUMBER=2 WHERE ID=1"_s);
        // The year has no invoice book now: the supervisor has switched the start's new-year
        // warning off.
        TDbConfig(db(), 0).SetBool(u"NewYearConfirm"_s, true, true);
        for (int id : {1, 2}) {
            db().execute(
                u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
                "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
                "FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, FIZETVEDATUM, LEZARVA, LEFTSYMBOL, "
                "RIGHTSYMBOL, VEVOIRSZ, VEVOVAROS, VEVOCIM, SEPADDR, MEGJEGYZES) VALUES (?, ?, "
                "'SZ', 2024, 0, ?, ?, ?, 0, 1, 1, '2024-01-10', '2024-01-10 09:00:00', "
                "'2024-01-10', '2024-01-18', 'Készpénz', 1, 1, '2024-01-10', 1, '', 'Ft', '1111', "
                "'Budapest', 'Fő utca 1.', 1, 'Eredeti')"_s,
                {id, id, id == 1 ? u"Kovács Kft."_s : u"Abonyi Bt."_s, huf, huf});
            db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                         "EGYSEGAR, AFA) VALUES (?, ?, 0, 'Termék', 1, 10000, 27)"_s,
                         {100 + id, id});
            // Pays the invoice in full: 10000 at 27 % tax is 12700. The cancellation has to mirror
            // this amount.
            db().execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE, PAYDATE) "
                         "VALUES (?, ?, 12700, '2024-01-10')"_s,
                         {200 + id, id});
        }
    }

    TInvoiceQueryPage &openQueries(LedgoraApplication &app)
    {
        // EXPECT is used because a fatal ASSERT can't stand in a function that returns a value.
        EXPECT_NE(app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s), nullptr);
        return openInvoiceQueries(app);
    }

    QStringList informationTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s)
                texts.append(shown.text);
        return texts;
    }
};

// The cancelling invoice is numbered in a book of this year: the invoice's own while it is
// active and of this year, else the book of its currency (a one-stop-shop book exactly when the
// invoice's is one), else the default book while it is valid, else the menu's first book; the
// user may choose another from the window's book menu, which offers last year's books while this
// year has none. The window's header shows the
// number the copy is stored and logged with.
TEST_F(InvoiceStornoPageTest, TheCancellingInvoiceIsNumberedInABookOfThisYear)
{
    // One row to be put in INVOICEBOOKS. The year is an offset from today's, and euro picks the
    // currency, forint when false.
    struct Book
    {
        int id;
        const char *prefix;
        int year; // 0: this year, -1: last year
        bool active, isDefault, oss, euro;
    };
    struct Case
    {
        const char *name;
        QList<Book> books;
        // The book the invoice to be cancelled was issued in; its prefix and year go into that
        // invoice's number.
        int listedBook;
        int chosenFromMenu; // 0: the book proposed
        int expectedBook;
        QString expectedNumber; // <year> stands for the year of the book
        QStringList menu;       // the menu's book ids when it is used
    };
    // Years are counted from today, so the cases keep their meaning in any year.
    const int thisYear = QDate::currentDate().year();
    const Case cases[] = {
        {"the invoice's book is valid",
         {{1, "SZ", 0, true, true, false, false}, {31, "HU", 0, true, false, false, false}},
         1,
         0,
         1,
         u"SZ000004/<year>"_s,
         {}},
        {"last year's book: the book of its currency",
         {{1, "SZ", -1, true, false, false, false},
          {31, "HU", 0, true, false, false, false},
          {32, "EU", 0, true, true, false, true}},
         1,
         0,
         31,
         u"HU000001/<year>"_s,
         {}},
        {"switched off: the default book, no book in its currency",
         {{1, "SZ", 0, false, false, false, false}, {32, "EU", 0, true, true, false, true}},
         1,
         0,
         32,
         u"EU000001/<year>"_s,
         {}},
        {"a default book of last year: this year's book, never last year's series",
         {{1, "SZ", -1, true, true, false, false}, {32, "EU", 0, true, false, false, true}},
         1,
         0,
         32,
         u"EU000001/<year>"_s,
         {}},
        {"a one-stop-shop book: the currency's one-stop-shop book",
         {{1, "SZ", 0, true, true, false, false},
          {33, "OS", -1, true, false, true, false},
          {31, "HU", 0, true, false, false, false},
          {34, "OT", 0, true, false, true, false}},
         33,
         0,
         34,
         u"OT000001/<year>"_s,
         {}},
        {"another book chosen from the menu",
         {{1, "SZ", 0, true, true, false, false}, {31, "HU", 0, true, false, false, false}},
         1,
         31,
         31,
         u"HU000001/<year>"_s,
         {u"31"_s, u"1"_s}},
        {"no active book this year: last year's books",
         {{1, "SZ", -1, true, true, false, false},
          {31, "HU", -1, true, false, false, false},
          {32, "EU", 0, false, false, false, true}},
         1,
         31,
         31,
         u"HU000001/<year>"_s,
         {u"31"_s, u"1"_s}},
    };
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    // A fixed distance from the forint's id keeps the new currency clear of it.
    const int euro = huf + 1000;
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (?, 'Euró', 'EUR', 0.0025, '', '€', 0, 0)"_s,
                 {euro});
    // Read before the loop, which deletes book 1 along with the others; the books of each case
    // reuse the value.
    const QVariant rounding =
        db().scalar(u"SELECT ROUNDINGMETHODID FROM INVOICEBOOKS WHERE ID=1"_s);
    // Far above the ids the generator gives.
    int invoice = 900000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++invoice;
        // Each case starts from its own books, with no invoice of the cases before.
        db().execute(u"DELETE FROM SZLAKIF WHERE ID>2"_s);
        db().execute(u"DELETE FROM SZLAKIT WHERE SZAMLAAZO>2"_s);
        db().execute(u"DELETE FROM INVOICEBOOKS"_s);
        // Filled from the case's books below: listedYear dates the invoice to be cancelled,
        // expectedYear replaces the placeholder in the expected number.
        int listedYear = thisYear, expectedYear = thisYear;
        QString listedPrefix;
        // The listed book gets counter 3, matching the invoice numbered 3 inserted below, so a
        // copy made there becomes 4. An expected book other than the listed one starts at counter
        // 1 without invoices, so its first copy takes 1.
        for (const Book &book : c.books) {
            // Each book holds three invoices of its year already (the counter says so).
            db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                         "ISACTIVE, ISDEFAULT, OSS, CURRENCYID, ROUNDINGMETHODID) VALUES (?, ?, ?, "
                         "?, ?, 1, ?, ?, ?, ?, ?)"_s,
                         {book.id, u"Tömb "_s + QString::fromLatin1(book.prefix),
                          QString::fromLatin1(book.prefix), book.id == c.listedBook ? 3 : 1,
                          thisYear + book.year, book.active ? 1 : 0, book.isDefault ? 1 : 0,
                          book.oss ? 1 : 0, book.euro ? euro : huf, rounding});
            if (book.id == c.listedBook) {
                listedYear = thisYear + book.year;
                listedPrefix = QString::fromLatin1(book.prefix);
            }
            if (book.id == c.expectedBook)
                expectedYear = thisYear + book.year;
        }
        db().execute(
            u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
            "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
            "FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
            "VEVOIRSZ, VEVOVAROS, VEVOCIM, SEPADDR, MEGJEGYZES) VALUES (?, 3, ?, ?, 0, "
            "'Kovács Kft.', ?, ?, 0, 1, 1, ?, ?, ?, ?, 'Készpénz', ?, 0, 1, '', 'Ft', '1111', "
            "'Budapest', 'Fő utca 1.', 1, 'Eredeti')"_s,
            {invoice, listedPrefix, listedYear, huf, huf, QDate(listedYear, 1, 10),
             QDateTime(QDate(listedYear, 1, 10), QTime(9, 0)), QDate(listedYear, 1, 10),
             QDate(listedYear, 1, 18), c.listedBook});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     "EGYSEGAR, AFA) VALUES (?, ?, 0, 'Termék', 1, 10000, 27)"_s,
                     {invoice * 10, invoice});
        // The rows were written past the page, so the list has to be rebuilt before the new
        // invoice can be found. Locating it makes it the current row, the one the storno button
        // works on.
        page.BuRefreshInvoiceListClick();
        ASSERT_TRUE(list.locate(u"ID"_s, invoice));

        // In the last case book 31 has offset -1, so HU000001 is expected with last year's number
        // after the slash.
        const QString number =
            QString(c.expectedNumber).replace(u"<year>"_s, QString::number(expectedYear));
        // Counted before the click because the log keeps the entries of earlier cases and numbers
        // recur: HU000001 of this year, for example, is expected in two of them.
        const qsizetype logged = userLogTexts(0).filter(u": "_s + number + u" )"_s).size();
        QString proposed, shown;
        QStringList menu;
        // Set anew for each case: one yes for the cancellation, while the fallback answers no to
        // whatever else is asked.
        m_dialogs.confirmationAnswers = {crYes};
        m_dialogs.fallback = crNo;
        // Queued before the click, because the click returns only once the modal view is closed;
        // the timer fires inside the view's own event loop. That also keeps the locals captured by
        // reference alive while it runs.
        QTimer::singleShot(0, [&] {
            auto *view = qobject_cast<TInvoiceViewForm *>(QApplication::activeModalWidget());
            // Without a view the texts stay empty, and the header check after the click fails
            // instead of a null pointer being used here.
            if (!view)
                return;
            auto *header = view->findChild<QLabel *>(u"PinvoiceHeader"_s);
            // Taken before any choice, this is the number of the book proposed by the program.
            proposed = header->text();
            if (c.chosenFromMenu) {
                auto *books = view->findChild<QMenu *>(u"PmInvoiceBooks"_s);
                // The menu is never opened on screen, so the signal that precedes opening is sent
                // by hand before the entries are read.
                emit books->aboutToShow();
                for (QAction *item : books->actions()) {
                    // Each entry carries its book's id as data. The ids are collected in menu
                    // order, and the comparison below checks that order too.
                    menu.append(QString::number(item->data().toInt()));
                    if (item->data().toInt() == c.chosenFromMenu)
                        item->trigger();
                }
            }
            // Read again after a possible choice: this is the number the stored copy and the log
            // entry must carry.
            shown = header->text();
            view->findChild<QPlainTextEdit *>(u"MeStornoMemo"_s)->setPlainText(u"Elírás"_s);
            view->findChild<QPushButton *>(u"BuStorno"_s)->click();
            // A view that refused to cancel would keep its event loop running and hang the test,
            // so it is closed here, with a yes ready for a question on closing.
            if (view->isVisible()) {
                m_dialogs.confirmationAnswers = {crYes};
                view->close();
            }
        });
        page.findChild<QPushButton *>(u"BuStorno"_s)->click();
        // When no book is chosen, the header must not change between opening and cancelling.
        if (!c.chosenFromMenu)
            EXPECT_EQ(proposed, shown);
        // The header puts five spaces before the number.
        EXPECT_EQ(shown, u"     "_s + number);
        // Both lists are empty in the cases that leave the menu alone.
        EXPECT_EQ(menu, c.menu);

        Cursor copy = db().openCursor(
            u"SELECT INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, ROGZDAT, COALESCE(QUILMOINNERSTATUS, "
            "0) FROM SZLAKIF WHERE REFERENCEID=? AND SZAMLATIP=1"_s,
            {invoice});
        // On failure the notices shown to the user are printed, as they may tell why no copy was
        // stored.
        ASSERT_TRUE(copy.next()) << informationTexts().join(u'\n').toStdString();
        EXPECT_EQ(copy.toInt(0), c.expectedBook);
        // Rebuilds the full number from its stored parts: prefix, number padded to six digits,
        // slash, year. SZ and 4 give SZ000004 before the slash.
        EXPECT_EQ(copy.toString(1) + QString::number(copy.toInt(2)).rightJustified(6, u'0') + u'/' +
                      QString::number(copy.toInt(3)),
                  number);
        // The copy is dated today even when its book is one of last year's.
        EXPECT_EQ(copy.toDateTime(4).date(), QDate::currentDate());
        // A one-stop-shop invoice's cancellation is not reported.
        EXPECT_EQ(copy.toInt(5), c.listedBook == 33 ? 27 : 0);
        EXPECT_EQ(userLogTexts(0).filter(u": "_s + number + u" )"_s).size(), logged + 1);
        // The counter must end at the number just used. Prefixes have two letters, so the six
        // characters from position 2 are the digits: SZ000004 gives 4.
        EXPECT_EQ(
            db().scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=?"_s, {c.expectedBook}).toInt(),
            number.mid(2, 6).toInt());
    }
}

TEST_F(InvoiceStornoPageTest, TheStornoButtonCancelsTheListedInvoiceWithTheReasonGiven)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    auto *storno = page.findChild<QPushButton *>(u"BuStorno"_s);
    ASSERT_NE(storno, nullptr);
    // The counterpart of the last check: enabled for a normal invoice, disabled once it is
    // cancelled.
    ASSERT_TRUE(storno->isEnabled());

    // The issuer's name has changed since the invoice was issued.
    app.MainForm()->config()->SetSzallito_nev(u"Új Név Kft."_s);
    // The cancellation is confirmed; no output is chosen.
    m_dialogs.confirmationAnswers = {crYes};
    // Answers every question after the scripted yes, so the output questions are declined.
    m_dialogs.fallback = crNo;
    // Tells the outcomes apart: empty if no view came up, "view" if it closed after the storno
    // button, "still open" if it had to be closed by the test.
    QString window;
    QTimer::singleShot(0, [&window] {
        auto *view = qobject_cast<TInvoiceViewForm *>(QApplication::activeModalWidget());
        if (!view)
            return;
        window = u"view"_s;
        view->findChild<QPlainTextEdit *>(u"MeStornoMemo"_s)->setPlainText(u"Hibás ár"_s);
        view->findChild<QPushButton *>(u"BuStorno"_s)->click();
        if (view->isVisible()) {
            window = u"still open"_s;
            view->close();
        }
    });
    // Blocks until the view is closed; the timer above has done its work by the time this returns.
    storno->click();
    EXPECT_EQ(window, u"view"_s);

    // The original becomes type 2, while the copy is found as type 1 with REFERENCEID pointing to
    // the original.
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID=1"_s).toInt(), 2);
    Cursor copy = db().openCursor(u"SELECT ID, SORSZAM, MEGJEGYZES, RENDELESSZAM, SZALLITONEV "
                                  "FROM SZLAKIF WHERE REFERENCEID=1 AND SZAMLATIP=1"_s);
    ASSERT_TRUE(copy.next());
    const int copyId = int(copy.toInt(0));
    // Book 1 stood at 2, so the copy gets number 3.
    EXPECT_EQ(copy.toInt(1), 3);
    // The reason typed in the view takes the place of the original's remark, 'Eredeti'.
    EXPECT_EQ(copy.toString(2), u"Hibás ár"_s);
    // The copy names the invoice it cancels by its full number in RENDELESSZAM.
    EXPECT_EQ(copy.toString(3), u"SZ000001/2024"_s);
    // The copy carries the issuer's present name, taken from the settings changed above.
    EXPECT_EQ(copy.toString(4), u"Új Név Kft."_s);
    // The original's payment of 12700 is booked back on the copy with the opposite sign.
    EXPECT_EQ(db().scalar(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s, {copyId})
                  .toDouble(),
              -12700);
    EXPECT_EQ(userLogTexts(0).filter(u"SZ000001/2024  |  "_s).size(), 1);
    // The list was built again: the copy is listed, and the cancelled invoice cannot be
    // cancelled again.
    EXPECT_TRUE(list.locate(u"ID"_s, copyId));
    // The check before moved the list to the copy. The button follows the current row, so the
    // original has to be located again before the states are set.
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    page.SetListActionStates();
    EXPECT_FALSE(storno->isEnabled());
}

// On a desktop without a printer the cancellation's print question still offers the preview and
// the PDF file (they need none); with neither chosen the invoice is cancelled all the same.
TEST_F(InvoiceStornoPageTest, WithoutAPrinterThePrintQuestionOffersThePreviewAndThePdfFile)
{
    LedgoraApplication &app = startedAsAdministrator();
    // Set before the page is opened and the button pressed, so the whole run sees a desktop
    // without a printer.
    app.PrinterInstalled = false;
    TInvoiceQueryPage &page = openQueries(app);
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 2));
    m_dialogs.confirmationAnswers = {crYes};
    m_dialogs.fallback = crNo;
    QTimer::singleShot(0, [] {
        auto *view = qobject_cast<TInvoiceViewForm *>(QApplication::activeModalWidget());
        if (!view)
            return;
        view->findChild<QPlainTextEdit *>(u"MeStornoMemo"_s)->setPlainText(u"Elírás"_s);
        view->findChild<QPushButton *>(u"BuStorno"_s)->click();
        // Ends the modal loop if the view stayed open; otherwise the click below would never
        // return.
        if (view->isVisible())
            view->close();
    });
    page.findChild<QPushButton *>(u"BuStorno"_s)->click();

    // Points into the recorded requests, so it holds only while no further question is recorded.
    const ConfirmationRequest *printQuestion = nullptr;
    for (const ConfirmationRequest &request : m_dialogs.requests)
        if (!request.previewEntry.isEmpty() || request.enablePrinterList)
            printQuestion = &request;
    ASSERT_NE(printQuestion, nullptr) << "no print question was asked";
    EXPECT_FALSE(printQuestion->previewEntry.isEmpty());
    EXPECT_FALSE(printQuestion->pdfEntry.isEmpty());
    // Declining preview and PDF must not undo the cancellation: the original is still type 2.
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID=2"_s).toInt(), 2);
}

TEST_F(InvoiceStornoPageTest, AListOlderThanTheDatabaseIsRefreshedInsteadOfCancelling)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    // Located before the update below, so the list keeps the old type 0 for the row while the
    // database says 2.
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    // Another workstation cancelled it meanwhile.
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=2"_s);
    bool windowOpened = false;
    // Notes any modal window and closes it at once, so that a view opened by mistake fails the
    // test instead of blocking it.
    QTimer::singleShot(0, [&windowOpened] {
        if (QWidget *window = QApplication::activeModalWidget()) {
            windowOpened = true;
            window->close();
        }
    });
    page.findChild<QPushButton *>(u"BuStorno"_s)->click();
    // With no modal window there is no event loop during the click, so the timer is still waiting.
    // It has to run here, before the flag is read and while the captured local exists.
    QApplication::processEvents();
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(informationTexts().contains(
        u"A kiválasztott számla típusa eltérő az adatbázisban és a számlalistában! "
        "Automatikusan le fog futni egy listafrissítés!"_s));
    // No copy refers to invoice 2, so the click stopped before anything was stored.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE REFERENCEID=2"_s).toInt(), 0);
    // The refreshed list shows it cancelled.
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    // The test itself never reloads the list, so the new type can only come from the refresh the
    // click started.
    EXPECT_EQ(list.fieldByName(u"SZAMLATIP"_s).asInteger(), 2);
}

} // namespace
