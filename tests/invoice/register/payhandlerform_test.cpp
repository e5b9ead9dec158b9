// Settling invoices from the invoice page's list and receivables in the real main window,
// offscreen, on a new installation's database, with the built-in administrator logged in.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"
#include "tests/shell/typednumbercases.h"
#include "tests/printing/documents/pdftext.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tpayhandlerform.h"
#include "invoice/register/ui/timperativetemplateform.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "foundation/ui/tselectform.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/engine/printers.h"
#include "shell/tmainform.h"
#include "tests/support/smtptestserver.h"
#include "tests/support/testcertificates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts the application over a database with two overdue invoices, of which the second is
// cancelled. The tests open the invoice page, press its buttons and work in the modal windows that
// appear, through callbacks queued beforehand. What was stored is then read back with plain SQL,
// so the result does not depend on what the page displays.
class PayHandlerFormTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The invoices need the database that the base fixture sets up, so nothing is inserted
        // after a fatal failure there.
        if (HasFatalFailure())
            return;
        // The currency's ID belongs to the installed data, so it is looked up by its code.
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // id, customer, type: gross 1270 each (1000 + 27% VAT)
        invoice(1, u"Kovács Kft."_s, 0, huf);
        invoice(2, u"Abonyi Bt."_s, 2, huf);
    }

    void invoice(int id, const QString &customer, int type, int currency)
    {
        // Issued 20 days ago and due 8 days later, the invoice is 12 days overdue whenever the
        // test is run.
        const QDate issued = QDate::currentDate().addDays(-20);
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, "
                     u"LEFTSYMBOL, RIGHTSYMBOL, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE) "
                     u"VALUES (?, ?, 'SZ', '2024', ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, 'Átutalás', "
                     u"1, 0, 1, '', 'Ft', 0, 0)"_s,
                     {id, id, 9000 + id, customer, currency, currency, type, issued,
                      QDateTime(issued, QTime(9, 0)), issued, issued.addDays(8)});
        // The reminder tests write e-mail addresses to this row and pick the customer by this id,
        // so the name on the header alone would not do.
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME) VALUES (?, ?)"_s, {9000 + id, customer});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     u"EGYSEGAR, AFA) VALUES (?, ?, 0, 'Termék', 1, 1000, 27)"_s,
                     {100 + id, id});
    }

    // Selects the receivables node as a user would and lets the page react before the panel is
    // searched. CreateCreditList then fills the list, which the buttons' enabled state and the
    // marking rely on.
    TReceivablesPanel &openReceivables(TInvoiceQueryPage &page)
    {
        auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
        tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
        QApplication::processEvents();
        auto *panel = page.findChild<TReceivablesPanel *>();
        panel->CreateCreditList();
        return *panel;
    }
    TInvoiceQueryPage &openQueries(LedgoraApplication &app) { return openInvoiceQueries(app); }
    // A missing control is reported by name and returned as null; EXPECT is used because ASSERT
    // cannot leave a function that returns a value.
    template <typename T>
    static T *control(QWidget &parent, const QString &name)
    {
        T *found = parent.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Clicks the button and works in the settle window it opens; false when none opened.
    static bool inSettleWindow(QPushButton *button, const std::function<void(QWidget &)> &act)
    {
        return inSettleWindowOf([button] { button->click(); }, act);
    }
    // Starts the settle window some other way (a menu item) and works in it.
    static bool inSettleWindowOf(const std::function<void()> &start,
                                 const std::function<void(QWidget &)> &act)
    {
        // Tells the caller whether the expected window really appeared; a question answered with
        // no leaves it false.
        bool opened = false;
        // The settle window is modal, so start() does not return while it is open. The callback is
        // queued first and runs inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            // Without a modal window, or with a different one on top, the callback does nothing
            // and the caller gets false.
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != u"PayHandlerForm"_s)
                return;
            opened = true;
            act(*window);
            // The action may leave the window open, for instance when OK was refused. It is closed
            // here, since start() would otherwise not return and the test would hang.
            if (QApplication::activeModalWidget() == window)
                static_cast<QDialog *>(window)->reject();
        });
        start();
        // If no window opened, the callback is still waiting in the queue. It refers to local
        // variables, so it has to run before this function returns.
        QApplication::processEvents();
        return opened;
    }
    static void addInstalment(QWidget &window, const QString &amount)
    {
        control<QLineEdit>(window, u"EdNewInstalmentValue"_s)->setText(amount);
        control<QPushButton>(window, u"BuAddInstalment"_s)->click();
    }
    // What one invoice looks like in the database. payType is 0 while unsettled, 1 when settled in
    // one sum and 2 when paid by instalments; payments and sum come from the payment rows, not
    // from the header.
    struct Stored
    {
        int payType;
        int paid;
        QDate paidDate;
        int payments;
        double sum;
    };
    // Reads the database directly, so a test can also check in the middle of an open window that
    // nothing has been stored yet.
    Stored stored(int invoice)
    {
        Cursor row = db().openCursor(
            u"SELECT PAYTYPE, FIZETVE, FIZETVEDATUM, (SELECT COUNT(*) FROM INSTALMENT_INVOICE "
            "I WHERE I.INVOICEID=SZLAKIF.ID), (SELECT SUM(PAYVALUE) FROM INSTALMENT_INVOICE I "
            "WHERE I.INVOICEID=SZLAKIF.ID) FROM SZLAKIF WHERE ID=?"_s,
            {invoice});
        EXPECT_TRUE(row.next());
        // The sum over no payment rows is null, not zero, and is turned into 0.0 here.
        return {int(row.toInt(0)), int(row.toInt(1)), row.toDate(2), int(row.toInt(3)),
                row.isNull(4) ? 0.0 : row.toDouble(4)};
    }
};

// A payment typed key by key into the settle window, "+": an amount is listed as typed; text that
// is no amount, or could be two, is refused in words at the box and stays in it, nothing listed.
// OK stores what was listed.
TEST_F(PayHandlerFormTest, APaymentTypedIsReadAlikeInEveryLanguage)
{
    using namespace typednumbercases;
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    auto *settle = control<QPushButton>(page, u"BuFizetve"_s);
    // Copies the default locale before the languages are switched; it is put back at the end so
    // that later tests do not inherit the last language's number format.
    const QLocale kept;
    // Both totals run on across the languages, because each round adds its payments to the same
    // invoice.
    double sum = 0;
    int payments = 0;
    for (const Language &language : languages) {
        SCOPED_TRACE(language.file);
        speak(*app.MainForm(), language, QStringLiteral(LEDGORA_LANGUAGE_DIR));
        // The settle button works on the current row, so the invoice is located again in each
        // round.
        ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
        ASSERT_TRUE(inSettleWindow(settle, [&](QWidget &window) {
            // The window opens for a payment in one sum; this button brings up the list of
            // instalments.
            control<QPushButton>(window, u"BuPayInstalment"_s)->click();
            auto *amount = control<QLineEdit>(window, u"EdNewInstalmentValue"_s);
            auto *list = control<QTableWidget>(window, u"DbgInstalment"_s);
            for (const Typed &typed : typedTexts) {
                SCOPED_TRACE(typed.text.toStdString());
                BalloonWidget *hint = app.MainForm()->InformationBalloon();
                ASSERT_NE(hint, nullptr);
                // Hidden before each text, so that a balloon found visible later belongs to this
                // text and not to an earlier refusal.
                hint->hide();
                const int rows = list->rowCount();
                // The old content is deleted and the new text typed key by key, so it passes
                // through the box's own key handling, which setText would bypass.
                amount->setFocus();
                amount->selectAll();
                QTest::keyClick(amount, Qt::Key_Delete);
                QTest::keyClicks(amount, typed.text);
                control<QPushButton>(window, u"BuAddInstalment"_s)->click();
                // An entry with a value is expected to be accepted and adds one row; an entry
                // without one must be refused.
                if (typed.read) {
                    EXPECT_EQ(list->rowCount(), rows + 1);
                    sum += *typed.read;
                    ++payments;
                    continue;
                }
                EXPECT_EQ(list->rowCount(), rows);
                EXPECT_EQ(amount->text(), typed.text);
                ASSERT_TRUE(hint->isVisible());
                // An empty box is treated as missing data and has its own message, while any other
                // unreadable text gets the refusal that expectRefusal checks.
                if (typed.text.isEmpty())
                    EXPECT_EQ(hint->message(),
                              app.MainForm()->Language().getvalue(u"MissingDataInformation"_s));
                else
                    expectRefusal(language, typed.text, hint->message());
            }
            control<QPushButton>(window, u"BuOk"_s)->click();
        }));
        // 15,5 + 15,5 + 1 500 + 2,5 + 20 + 20 + 1 015 000 - 3 in each language.
        EXPECT_EQ(stored(1).payments, payments);
        // Amounts are added as floating point numbers, so they are compared within a thousandth.
        EXPECT_NEAR(stored(1).sum, sum, 0.001);
        // The pointer difference gives the language's position in the array: the total is
        // 1016570.5 after the first language and 2033141 after the second.
        EXPECT_NEAR(sum, 1016570.5 * double(&language - languages + 1), 0.001);
    }
    QLocale::setDefault(kept);
}

} // namespace

// The window opens on the single-sum side with everything offered in advance: the paid box ticked,
// the last bank reference and the last used date. Pressing OK alone must therefore settle the full
// 1270.
TEST_F(PayHandlerFormTest, FromTheListOneSumSettlesTheWholeAmountAndTheListShowsItPaid)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    auto *settle = control<QPushButton>(page, u"BuFizetve"_s);
    ASSERT_TRUE(settle->isEnabled());
    // Set before the window opens, because the certificate number box is filled from it.
    app.MainForm()->config()->SetLastInvoiceInstalmentBankdata(u"K&H 12"_s);
    const QDate payDay = QDate::currentDate().addDays(-2);
    // A date other than today, so that the stored date shows that the remembered one was used.
    app.DataForm()->LastPayedDatum = payDay;

    ASSERT_TRUE(inSettleWindow(settle, [&](QWidget &window) {
        EXPECT_TRUE(control<QFrame>(window, u"PaPayAll"_s)->isVisible());
        EXPECT_FALSE(control<QFrame>(window, u"PaPayInstalment"_s)->isVisible());
        EXPECT_TRUE(control<QCheckBox>(window, u"ChbPayed_All"_s)->isChecked());
        EXPECT_EQ(control<QLineEdit>(window, u"EdCertNumber_All"_s)->text(), u"K&H 12"_s);
        EXPECT_TRUE(window.windowTitle().contains(u"SZ"_s)) << window.windowTitle().toStdString();
        // simplified() reduces any kind of spacing to single blanks, so the check does not depend
        // on which space separates the thousands.
        EXPECT_EQ(control<QLabel>(window, u"PaRemainder"_s)->text().simplified(),
                  (app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s)->Provider()->GetValue(u"PayRemainderCaption"_s) + u": 1 270 Ft"_s));
        control<QPushButton>(window, u"BuOk"_s)->click();
    }));
    // Settling in one sum gives pay type 1 and also writes one payment row with the full amount.
    const Stored after = stored(1);
    EXPECT_EQ(after.payType, 1);
    EXPECT_EQ(after.paid, 1);
    EXPECT_EQ(after.paidDate, payDay);
    EXPECT_EQ(after.payments, 1);
    EXPECT_DOUBLE_EQ(after.sum, 1270);
    // The list was built again: its row now shows the paid date.
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    EXPECT_EQ(list.fieldByName(u"FIZETVE"_s).asInteger(), 1);
}

// The list's pop-up item settles the current row as the button does.
TEST_F(PayHandlerFormTest, TheListMenusSettleItemOpensTheSettleWindowForTheRow)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
    // Called directly in place of opening the menu, before the item's enabled state is read.
    page.InvoiceListPopup();
    QAction *item = page.InvoiceListMenu()->findChild<QAction *>(u"MiFizetve"_s);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // Triggering the item opens the modal window and blocks, so it goes through the same helper as
    // the button.
    ASSERT_TRUE(inSettleWindowOf([item] { item->trigger(); }, [&](QWidget &window) {
        control<QPushButton>(window, u"BuOk"_s)->click();
    }));
    EXPECT_EQ(stored(1).paid, 1);
    EXPECT_EQ(stored(1).payType, 1);
}

// Payments added and the whole amount reached tick the box; Cancel stores none of it; OK does.
TEST_F(PayHandlerFormTest, InstalmentsAreStoredOnlyByOk)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
    auto *settle = control<QPushButton>(page, u"BuFizetve"_s);

    ASSERT_TRUE(inSettleWindow(settle, [&](QWidget &window) {
        control<QPushButton>(window, u"BuPayInstalment"_s)->click();
        EXPECT_TRUE(control<QFrame>(window, u"PaPayInstalment"_s)->isVisible());
        addInstalment(window, u"500"_s);
        // The payment was added to the window's list only, so after Cancel neither a payment row
        // nor a pay type may be found.
        control<QPushButton>(window, u"BuCancel"_s)->click();
    }));
    EXPECT_EQ(stored(1).payments, 0);
    EXPECT_EQ(stored(1).payType, 0);

    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
    ASSERT_TRUE(inSettleWindow(settle, [&](QWidget &window) {
        control<QPushButton>(window, u"BuPayInstalment"_s)->click();
        auto *whole = control<QCheckBox>(window, u"ChbPayed_Instalment"_s);
        // OK without a payment keeps the window open.
        control<QPushButton>(window, u"BuOk"_s)->click();
        // The refused OK leaves the same window on top, and the test goes on working in it.
        EXPECT_EQ(QApplication::activeModalWidget(), &window);
        addInstalment(window, u"500"_s);
        // 500 of 1270 leaves 770 open, so the box stays clear; the next payment of exactly 770
        // ticks it.
        EXPECT_FALSE(whole->isChecked());
        addInstalment(window, u"770"_s);
        EXPECT_TRUE(whole->isChecked());
        EXPECT_EQ(control<QTableWidget>(window, u"DbgInstalment"_s)->rowCount(), 2);
        EXPECT_EQ(stored(1).payments, 0); // nothing stored before OK
        control<QPushButton>(window, u"BuOk"_s)->click();
    }));
    // Instalments are kept as pay type 2, and reaching the full amount also sets the invoice to
    // paid.
    const Stored after = stored(1);
    EXPECT_EQ(after.payType, 2);
    EXPECT_EQ(after.paid, 1);
    EXPECT_EQ(after.payments, 2);
    EXPECT_DOUBLE_EQ(after.sum, 1270);

    // Deleting one payment clears the whole-amount mark; Cancel keeps both payments stored.
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
    // Questions asked from here on, such as one about deleting a payment, are answered with yes.
    m_dialogs.fallback = crYes;
    ASSERT_TRUE(inSettleWindow(settle, [&](QWidget &window) {
        // An invoice that already has instalments opens on that side, and the way back to a single
        // sum is disabled.
        EXPECT_TRUE(control<QFrame>(window, u"PaPayInstalment"_s)->isVisible());
        EXPECT_FALSE(control<QPushButton>(window, u"BuPayAll"_s)->isEnabled());
        auto *whole = control<QCheckBox>(window, u"ChbPayed_Instalment"_s);
        EXPECT_TRUE(whole->isChecked());
        // The delete button works on the selected row, so one is chosen first.
        control<QTableWidget>(window, u"DbgInstalment"_s)->selectRow(0);
        control<QPushButton>(window, u"BuDeleteInstalment"_s)->click();
        EXPECT_FALSE(whole->isChecked());
        control<QPushButton>(window, u"BuCancel"_s)->click();
    }));
    EXPECT_EQ(stored(1).payments, 2);
    EXPECT_EQ(stored(1).paid, 1);
}

// Invoice 2 has type 2. With no as the answer the window does not open at all; with yes it opens,
// and the helper closes it again without storing anything.
TEST_F(PayHandlerFormTest, ACancelledInvoiceIsSettledOnlyWhenTheUserSaysSo)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 2));
    auto *settle = control<QPushButton>(page, u"BuFizetve"_s);
    m_dialogs.fallback = crNo;
    EXPECT_FALSE(inSettleWindow(settle, [](QWidget &) {}));
    ASSERT_FALSE(m_dialogs.requests.isEmpty());
    // The expected text is taken from the invoice frame's own provider, so the test holds in
    // whichever language is active.
    EXPECT_EQ(m_dialogs.requests.last().text,
              app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s)->Provider()->GetValue(u"PayStornoInvoiceConfirmation"_s));
    m_dialogs.fallback = crYes;
    EXPECT_TRUE(inSettleWindow(settle, [](QWidget &) {}));
    EXPECT_EQ(stored(2).payType, 0);
}

// Another workstation cancels the invoice while the settle window is open: OK asks before the
// cancelled invoice is settled; a no stores nothing and says so, a yes stores the payment.
TEST_F(PayHandlerFormTest, AnInvoiceCancelledWhileTheWindowIsOpenIsSettledOnlyWhenTheUserSaysSo)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    auto *settle = control<QPushButton>(page, u"BuFizetve"_s);
    const QString question =
        app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s)->Provider()->GetValue(
            u"PayStornoInvoiceConfirmation"_s);
    // The order matters: no leaves the invoice unpaid for the second round, while a yes would
    // leave it settled.
    for (const int answer : {crNo, crYes}) {
        SCOPED_TRACE(answer);
        // Takes back the cancellation of the previous round. The list is refreshed after it, so
        // that the window opens without a question and the one counted below can only come from
        // OK.
        db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=0 WHERE ID=1"_s);
        page.BuRefreshInvoiceListClick();
        ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
        m_dialogs.requests.clear();
        m_dialogs.shown.clear();
        // Holds a single answer, matching the one question expected in the round.
        m_dialogs.confirmationAnswers = {answer};
        bool closed = false;
        ASSERT_TRUE(inSettleWindow(settle, [&](QWidget &window) {
            // Committed by the other workstation meanwhile.
            db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=1"_s);
            control<QPushButton>(window, u"BuOk"_s)->click();
            // Noted inside the callback, since the helper closes a window left open and the
            // difference could not be seen afterwards.
            closed = !window.isVisible();
        }));
        EXPECT_TRUE(closed);
        ASSERT_EQ(m_dialogs.requests.size(), 1);
        // When the provider has no caption for the question, the built-in Hungarian wording is
        // expected.
        EXPECT_EQ(m_dialogs.requests.first().text,
                  question.isEmpty() ? u"Rögzíti a sztornó számla kiegyenlítését?"_s : question);
        // Only information messages are collected. A no must produce exactly one, a yes none.
        QStringList told;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s)
                told.append(shown.text);
        EXPECT_EQ(stored(1).paid, answer == crYes ? 1 : 0);
        EXPECT_EQ(stored(1).payments, answer == crYes ? 1 : 0);
        EXPECT_EQ(told.size(), answer == crYes ? 0 : 1) << told.join(u'\n').toStdString();
        // The list was built again: it shows the invoice cancelled.
        ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 1));
        EXPECT_EQ(app.DataForm()->SzlalistQ.fieldByName(u"SZAMLATIP"_s).asInteger(), 2);
    }
}

// From the receivables: the invoice is settled through the list and leaves the receivables.
TEST_F(PayHandlerFormTest, FromTheReceivablesTheSettledInvoiceLeavesTheList)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
    QApplication::processEvents();
    auto *panel = page.findChild<TReceivablesPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->CreateCreditList();
    // An id of at least 1 means that the list has a current row to settle.
    ASSERT_GE(panel->list().currentInvoiceId(), 1);
    // Remembered before paying, because the rebuilt list will stand on another row or on none.
    const int invoice = panel->list().currentInvoiceId();
    auto *pay = control<QPushButton>(*panel, u"BuPayCredit"_s);
    ASSERT_TRUE(pay->isEnabled());
    ASSERT_TRUE(inSettleWindow(pay, [&](QWidget &window) {
        control<QPushButton>(window, u"BuOk"_s)->click();
    }));
    EXPECT_EQ(stored(invoice).paid, 1);
    EXPECT_NE(panel->list().currentInvoiceId(), invoice);
}

// The reminder e-mails of the receivables page go to the SMTP test server on 127.0.0.1, over
// STARTTLS with the login; each is recorded once it went out and its row loses its mark.
TEST_F(PayHandlerFormTest, RemindersOfTheMarkedRowsGoOutOverTheConfiguredServer)
{
    // Invoices 1 and 3 belong to the two customers that get an address, which accounts for the two
    // messages expected further down.
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    invoice(3, u"Zala Zrt."_s, 0, huf);
    db().execute(u"UPDATE CUSTOMER SET EMAIL='penzugy@kovacs.hu' WHERE ID=9001"_s);
    db().execute(u"UPDATE CUSTOMER SET EMAIL='zala@zala.hu' WHERE ID=9003"_s);
    // The server's certificate is issued by an authority made for this test. SSL_CERT_FILE makes
    // OpenSSL accept that authority, and it is set before the application starts and connects.
    TestCertificateAuthority authority;
    QTemporaryDir folder;
    const QString caFile = folder.filePath(u"ca.pem"_s);
    authority.writeCertificate(caFile);
    qputenv("SSL_CERT_FILE", caFile.toLocal8Bit());
    SmtpTestServer::Options options;
    // The server is given the same user name and password that the settings carry later, so the
    // login can succeed.
    options.user = "konyvelo";
    options.password = "jelszo";
    SmtpTestServer smtp(authority.issueServerCertificate(), options);

    LedgoraApplication &app = startedAsAdministrator();
    TReceivablesPanel &panel = openReceivables(openQueries(app));
    auto *one = control<QPushButton>(panel, u"BuSendImperativeEmail"_s);
    auto *marked = control<QPushButton>(panel, u"BuSendImperativeEmails"_s);
    ASSERT_TRUE(marked->isEnabled());
    // No server set: nothing is asked or sent.
    m_dialogs.fallback = crYes;
    // Even with yes as the standing answer no request may be recorded, which shows that the
    // missing server is noticed before the question.
    one->click();
    EXPECT_TRUE(m_dialogs.requests.isEmpty());

    TConfig &config = *app.MainForm()->config();
    config.SetImperative_Email_SMTP(u"127.0.0.1"_s);
    // The port is read from the running server instead of being fixed in the test.
    config.SetImperative_Email_Port(smtp.port());
    config.SetImperative_Email_SMTP_TLS(true);
    config.SetImperative_Email_SMTP_Authentication(true);
    config.SetImperative_Email_SMTP_Username(u"konyvelo"_s);
    config.SetImperative_Email_SMTP_Password(u"jelszo"_s);
    config.SetImperative_Email_Sender_Address(u"szamla@ceg.hu"_s);
    // Nothing marked: told at the button, nothing sent.
    marked->click();
    EXPECT_TRUE(m_dialogs.requests.isEmpty());

    // The plus sign marks the rows of the list, which the button for several reminders works
    // through.
    panel.list().ChangeCreditListSelection(u'+');
    marked->click();
    // The variable applies to the whole process, so it is removed once the messages are out.
    qunsetenv("SSL_CERT_FILE");
    // One question covers the whole batch, not one for each message.
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    const QList<SmtpReceived> received = smtp.messages();
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0].overTls);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s).toInt(), 2);
    // Besides the SENTIMPERATIVES row, the invoice header keeps a count of its own.
    EXPECT_EQ(db().scalar(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=3"_s).toInt(), 1);
    // Built again, each row counts the reminders sent for its invoice.
    DataSet &rows = panel.list().rows();
    int counted = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        // CERTID holds the invoice's id, which SENTIMPERATIVES stores as VOUCHERID, so each row
        // can be compared with the database.
        const int id = int(rows.fieldByName(u"CERTID"_s).asInteger());
        const int sent = int(rows.fieldByName(u"SENTIMPERATIVE"_s).asInteger());
        EXPECT_EQ(sent, db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE VOUCHERID=?"_s,
                                    {id})
                            .toInt())
            << id;
        counted += sent;
    }
    // Guards against an empty or unchanged list, for which the comparison in the loop would prove
    // little.
    EXPECT_EQ(counted, 2);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, itOK) << m_dialogs.shown.last().text.toStdString();

    // The page of sent reminders lists them once refreshed; one deleted goes from it.
    TInvoiceQueryPage &page = *app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s)
                                   ->QueryPage();
    auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::SentRemindersNode));
    QApplication::processEvents();
    auto *sentPanel = control<QWidget>(page, u"TREEPaImperatives"_s);
    ASSERT_TRUE(sentPanel->isVisible());
    // Selecting the page is not enough here; the list is filled by its refresh button.
    control<QPushButton>(*sentPanel, u"BuRefreshImperativeList"_s)->click();
    EXPECT_EQ(app.DataForm()->ImperativeListQ.recordCount(), 2);
    // The standing answer is still yes, so a question about the deletion would be confirmed. Both
    // the list and the table must then be down to one.
    control<QPushButton>(*sentPanel, u"BuDeleteImperative"_s)->click();
    EXPECT_EQ(app.DataForm()->ImperativeListQ.recordCount(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s).toInt(), 1);
}

// The template button opens the reminder window; closing it stores the templates and the
// e-mail settings, the password sealed.
TEST_F(PayHandlerFormTest, TheReminderWindowStoresTemplatesAndSettingsWhenItCloses)
{
    LedgoraApplication &app = startedAsAdministrator();
    TReceivablesPanel &panel = openReceivables(openQueries(app));
    auto *templates = control<QPushButton>(panel, u"SetImperative"_s);
    ASSERT_TRUE(templates->isEnabled());
    bool opened = false;
    // Queued before the click, because the window is modal and click() does not return until it
    // closes.
    QTimer::singleShot(0, templates, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != u"ImperativeTemplateForm"_s)
            return;
        opened = true;
        EXPECT_EQ(control<QLineEdit>(*window, u"EdEmailSubject"_s)->text(),
                  u"Fizetési felszólítás"_s);
        control<QLineEdit>(*window, u"EdEmailSubject"_s)->setText(u"Felszólítás #szamlaszam#"_s);
        auto *body = control<QPlainTextEdit>(*window, u"MeEmailContent"_s);
        body->setPlainText(u"Tisztelt !"_s);
        QTextCursor cursor = body->textCursor();
        // Position 9 lies after the eight letters and the space of "Tisztelt ", just before the
        // exclamation mark.
        cursor.setPosition(9);
        body->setTextCursor(cursor);
        control<QPushButton>(*window, u"BuEmailTokencegnev"_s)->click();
        // The button inserts #cegnev#, eight characters, at the cursor and leaves the cursor
        // behind it, at 17.
        EXPECT_EQ(body->textCursor().position(), 9 + 8);
        // The blanks around the host name are there to be trimmed: the settings must return it
        // without them.
        control<QLineEdit>(*window, u"EdSMTPHost"_s)->setText(u" smtp.ceg.hu "_s);
        control<QCheckBox>(*window, u"ChbSMTPAuthentication"_s)->setChecked(true);
        auto *password = control<QLineEdit>(*window, u"EdSMTPPassword"_s);
        password->setText(u"Titkos-Jelszo-9"_s);
        // setText clears the modified flag of a line edit. It is set by hand so that the box looks
        // as if a user had typed in it.
        password->setModified(true);
        control<QPushButton>(*window, u"BuClose1"_s)->click();
    });
    templates->click();
    QApplication::processEvents();
    // Without this check, a window that did not open would show up only as confusing differences
    // in the stored values.
    ASSERT_TRUE(opened);
    EXPECT_EQ(db().scalar(u"SELECT SUBJECT FROM IMPERATIVE_EMAIL_TEMPLATES"_s).toString(),
              u"Felszólítás #szamlaszam#"_s);
    EXPECT_EQ(db().scalar(u"SELECT CONTENT FROM IMPERATIVE_EMAIL_TEMPLATES"_s).toString(),
              u"Tisztelt #cegnev#!"_s);
    TConfig &config = *app.MainForm()->config();
    EXPECT_EQ(config.GetImperative_Email_SMTP(), u"smtp.ceg.hu"_s);
    EXPECT_TRUE(config.GetImperative_Email_SMTP_Authentication());
    // The getter returns the password in readable form, while the loop below proves that neither
    // settings table contains it that way.
    EXPECT_EQ(config.GetImperative_Email_SMTP_Password(), u"Titkos-Jelszo-9"_s);
    // CONTAINING finds the text anywhere in the value and ignores case, so a password embedded in
    // a longer entry would be found as well.
    for (const QString &table : {u"DBCONFIG"_s, u"CONFIGKEY"_s})
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM "_s + table +
                              u" WHERE KEYVALUE CONTAINING 'Titkos-Jelszo'"_s)
                      .toInt(),
                  0);
}

// The paid date of a paid invoice in the list's footer: a change is remembered as the next
// offered date, and leaving the field stores it and builds the list again.
TEST_F(PayHandlerFormTest, ThePaidDateOfTheListIsStoredWhenTheFieldIsLeft)
{
    const QDate paidOn = QDate::currentDate().addDays(-3);
    // Written before the application starts, so the list reads the invoice as already paid.
    db().execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM=?, PAYTYPE=1 WHERE ID=1"_s, {paidOn});
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    auto *field = control<QWidget>(page, u"PaPaidDate"_s);
    auto *date = control<QDateEdit>(page, u"DTPfizetvedatum2"_s);
    // The date field belongs to paid invoices: it is hidden on the unpaid row and appears with the
    // stored date when the list moves to the paid one.
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    EXPECT_FALSE(field->isVisible());
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(date->date(), paidOn);

    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Changing the date alone updates the remembered date, before the field has been left.
    date->setDate(tomorrow);
    EXPECT_EQ(app.DataForm()->LastPayedDatum, tomorrow);
    // setDate does not send this signal; sending it by hand has the effect of leaving the field.
    Q_EMIT date->editingFinished();
    EXPECT_EQ(db().scalar(u"SELECT FIZETVEDATUM FROM SZLAKIF WHERE ID=1"_s).toDate(), tomorrow);
    // The rebuilt list need not stand on the same row, so the invoice is located again before it
    // is read.
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    EXPECT_EQ(list.fieldByName(u"FIZETVEDATUM"_s).asDateTime().date(), tomorrow);
}

// The receivables' envelope button opens the envelope and address-label window.
TEST_F(PayHandlerFormTest, TheEnvelopeButtonOfTheReceivablesOpensTheEnvelopeWindow)
{
    LedgoraApplication &app = startedAsAdministrator();
    TReceivablesPanel &panel = openReceivables(openQueries(app));
    auto *envelope = control<QPushButton>(panel, u"BuEnvelopeFromCredits"_s);
    ASSERT_TRUE(envelope->isEnabled());
    QString opened;
    QTimer::singleShot(0, envelope, [&] {
        // Any modal window is accepted and closed. If the wrong one opened, the test fails with
        // its name instead of hanging.
        if (QWidget *window = QApplication::activeModalWidget()) {
            opened = window->objectName();
            static_cast<QDialog *>(window)->reject();
        }
    });
    envelope->click();
    QApplication::processEvents();
    EXPECT_EQ(opened, u"EnvelopePrintForm"_s);
}

// The letter buttons of the receivables: the marked rows' letters go to the printer and are
// recorded; a print that fails records nothing and says so.
TEST_F(PayHandlerFormTest, ReminderLettersOfTheMarkedRowsArePrintedAndRecorded)
{
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    // Added before the update below, so that the new customer is set active together with the
    // other two.
    invoice(3, u"Zala Zrt."_s, 0, huf);
    db().execute(u"UPDATE CUSTOMER SET ACTIVEITEM=1"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TReceivablesPanel &panel = openReceivables(openQueries(app));
    auto *one = control<QPushButton>(panel, u"BuPrintImperativePmail"_s);
    auto *marked = control<QPushButton>(panel, u"BuPrintImperativePmails"_s);
    ASSERT_TRUE(one->isEnabled());
    ASSERT_TRUE(marked->isEnabled());
    QStringList printed;
    bool refuse = true;
    // Takes the place of real printing. The function reads refuse through a reference, so changing
    // the variable later switches the same hook from failing to recording.
    panel.reminders().setLetterPrint([&](const ReminderLetterContent &letter) {
        if (refuse)
            throw PrinterNotAvailable(QString());
        printed.append(letter.content);
    });
    m_dialogs.fallback = crYes;
    one->click();
    EXPECT_TRUE(printed.isEmpty());
    // The failed letter leaves no trace in the table: a reminder is recorded after its print, not
    // before.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s).toInt(), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, itError);

    refuse = false;
    panel.list().ChangeCreditListSelection(u'+');
    marked->click();
    EXPECT_EQ(printed.size(), 2);
    // Printed letters are stored with IMPERATIVETYPE 2.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES WHERE IMPERATIVETYPE=2"_s).toInt(),
              2);
    EXPECT_EQ(db().scalar(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=3"_s).toInt(), 1);

    // The sent list's customer filter: ticked, the customer is chosen in the selection window
    // and the refreshed list holds only that customer's letter.
    TInvoiceQueryPage &page = *app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s)
                                   ->QueryPage();
    auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::SentRemindersNode));
    QApplication::processEvents();
    auto *sentPanel = control<QWidget>(page, u"TREEPaImperatives"_s);
    control<QPushButton>(*sentPanel, u"BuRefreshImperativeList"_s)->click();
    EXPECT_EQ(app.DataForm()->ImperativeListQ.recordCount(), 2);
    // Ticking the filter opens a modal selection window, so the choice is queued first. If
    // customer 9003 is not found, the window is rejected so that the click can return.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TSelectForm *>(QApplication::activeModalWidget());
        if (form && form->DbgSelect()->dataSet()->locate(u"ID"_s, 9003))
            form->BuOkClick();
        else if (form)
            form->reject();
    });
    // click() acts like the user's mouse and sets off the handler that opens the selection.
    control<QCheckBox>(*sentPanel, u"ChbImperativesCustomerFilter"_s)->click();
    EXPECT_EQ(control<QLineEdit>(*sentPanel, u"EdImperativesCustomerFilter"_s)->text(),
              u"Zala Zrt."_s);
    // The filter takes effect on the next refresh, which is why the list is read again before
    // counting.
    control<QPushButton>(*sentPanel, u"BuRefreshImperativeList"_s)->click();
    ASSERT_EQ(app.DataForm()->ImperativeListQ.recordCount(), 1);
    EXPECT_EQ(app.DataForm()->ImperativeListQ.fieldByName(u"CUSTOMERID"_s).asInteger(), 9003);
}

// The letter tab's preview shows the letter as the window holds it, unsaved, filled with the
// current row's values.
TEST_F(PayHandlerFormTest, TheLetterPreviewUsesTheWindowsUnsavedText)
{
    LedgoraApplication &app = startedAsAdministrator();
    TReceivablesPanel &panel = openReceivables(openQueries(app));
    // The preview is filled from the current row, so invoice 1 is made current before the window
    // opens.
    ASSERT_TRUE(panel.list().rows().locate(u"CERTID"_s, 1));
    auto *templates = control<QPushButton>(panel, u"SetImperative"_s);
    bool opened = false;
    QTimer::singleShot(0, templates, [&] {
        auto *window = qobject_cast<TImperativeTemplateForm *>(QApplication::activeModalWidget());
        if (!window)
            return;
        opened = true;
        EXPECT_TRUE(control<QPushButton>(*window, u"BuPreviewPmail"_s)->isEnabled());
        control<QLineEdit>(*window, u"EdPmailTitle"_s)->setText(u"Felszólítás"_s);
        control<QPlainTextEdit>(*window, u"MePmailContent"_s)
            ->setPlainText(u"Kérjük, rendezze a(z) #szamlaszam# számlát!"_s);
        // Nothing has been saved at this point, so the returned title and text can only come from
        // the edit boxes.
        const ReminderLetterContent letter = window->PreviewLetter();
        EXPECT_EQ(letter.title, u"Felszólítás"_s);
        // The token is replaced by the full invoice number: prefix SZ, serial 1 padded to six
        // digits and the year after a slash.
        EXPECT_EQ(letter.content, u"Kérjük, rendezze a(z) SZ000001/2024 számlát!"_s);
        // The window is closed here because templates->click() is waiting for it.
        window->reject();
    });
    templates->click();
    EXPECT_TRUE(opened);
}

// On a machine without a printer the letter's question offers the preview and the PDF file:
// the preview shows the letter and records nothing, the PDF file holds it and records it.
TEST_F(PayHandlerFormTest, WithoutAPrinterTheReminderLetterIsPreviewedOrWrittenToAPdfFile)
{
    uiEnvironment().printerNames = [] { return QStringList(); };
    // Resets the printer list even when a failed ASSERT leaves the test early, so later tests are
    // not left without printers.
    const auto restore = qScopeGuard([] { uiEnvironment().printerNames = {}; });
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"letter.pdf"_s);
    // Must be set before the application is started, since the options are adjusted during the
    // start. The chosen file name is returned without opening a file dialog.
    m_adjustOptions = [&file](LedgoraApplication::Options &options) {
        options.choosePdfFile = [&file](const QString &) { return file; };
    };
    LedgoraApplication &app = startedAsAdministrator();
    TReceivablesPanel &panel = openReceivables(openQueries(app));
    auto *letter = control<QPushButton>(panel, u"BuPrintImperativePmail"_s);
    // The letter button works on the current row, and the checks below look for this customer's
    // name.
    ASSERT_TRUE(panel.list().rows().locate(u"NEV"_s, u"Kovács Kft."_s));
    const TKorvProvider &texts = *app.MainForm()->Provider();

    // One answer for one question: the dialog is told to take the preview entry.
    m_dialogs.confirmationAnswers = {crPreview};
    letter->click();
    ASSERT_FALSE(m_dialogs.requests.isEmpty());
    // A reference into the list of requests, so it is read before the next click can add another
    // one.
    const ConfirmationRequest &question = m_dialogs.requests.last();
    EXPECT_TRUE(question.enablePrinterList);
    EXPECT_EQ(question.previewEntry, texts.GetValue(u"PrintPreviewShortCaption"_s));
    EXPECT_EQ(question.pdfEntry, texts.GetValue(u"InvEdSaveToPdfCaption"_s));
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    ASSERT_FALSE(app.PrintPreviewForm()->Report().pages.isEmpty());
    EXPECT_TRUE(app.PrintPreviewForm()->Report().pageText(0).contains(u"Kovács Kft."_s))
        << app.PrintPreviewForm()->Report().pageText(0).toStdString();
    // A preview is not a sent reminder, so the table is still empty.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s).toInt(), 0);

    // The row is located again, so that the second letter is for the same customer whatever the
    // preview did to the list.
    ASSERT_TRUE(panel.list().rows().locate(u"NEV"_s, u"Kovács Kft."_s));
    m_dialogs.confirmationAnswers = {crPdf};
    letter->click();
    ASSERT_TRUE(QFileInfo::exists(file));
    // The text is read back from the written file, which shows that the letter's content reached
    // the PDF and not just that a file exists.
    const QStringList pages = pdfPageTexts(file);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.first().contains(u"Kovács Kft."_s)) << pages.first().toStdString();
    // The one record comes from the PDF file, since the count was still zero after the preview.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s).toInt(), 1);
    for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
        EXPECT_NE(shown.type, itError) << shown.text.toStdString();
}
