// The invoice page of the real main window, offscreen: its hook for a new cash-in voucher opens
// the main window's cash-in voucher window on the invoice; the amount typed into it key by key
// is read alike in every language, and text that is no amount is refused in words.

#include "tests/shell/shelltesting.h"
#include "tests/shell/typednumbercases.h"

#include "data/datamodule/tdataform.h"
#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "foundation/db/connection.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing of its own: it gives the two tests a suite name on top of the shell fixture.
class CashVoucherPageTest : public ShellTest
{
};

// The hook does not return while the voucher window is open, so each step on the window is queued
// with a zero timer beforehand and runs inside the window's own event loop. The hook is called
// twice, once ended with OK and once with Cancel, to tell a stored voucher from one that was only
// shown.
TEST_F(CashVoucherPageTest, TheInvoicePagesHookOpensTheCashInVoucherWindowOnTheInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    const int year = QDate::currentDate().year();
    // No other book may stay the default, or the new voucher could be numbered from it instead of
    // book 501.
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    // NUMBER is the last serial used, so 0 makes the first voucher KP000001 and the second
    // KP000002, each followed by a slash and the year from SUFFIX.
    db().execute(u"INSERT INTO CHESTINBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (501, 'Pénztár', 'KP', 1, 0, ?, "
                 "2, 1, 1, 0)"_s,
                 {year});
    // ROUNDTOFIVE is 1 here, which is what turns the amount passed below into a multiple of five.
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID, "
                 "SZAMLATIP, VEVONEV, SZALLITONEV, ROUNDTOFIVE) VALUES (900, 'SZ', 12, ?, 0, 0, 0, "
                 "'Szabó Anna', 'Kovács Kft.', 1)"_s,
                 {year});
    // Taken from the page's own editor, so the test goes through the wiring the main window made
    // and not through a window built for the test.
    const auto &newCashInVoucher = page->Editor().environment().newCashInVoucher;
    ASSERT_TRUE(bool(newCashInVoucher));

    QString opened, number, payer, amount;
    // Must be queued before the hook is called. The lambda writes to locals by reference, which is
    // sound because the hook returns only after the window has closed. If another window or none
    // is active, the strings stay empty and the checks below fail.
    QTimer::singleShot(0, page, [&] {
        auto *window = qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
        if (!window)
            return;
        opened = window->objectName();
        number = window->ui.EdSorszam->text();
        payer = window->ui.DbeBefizetoNev->text();
        amount = window->ui.DbeBefizOsszeg->text();
        window->ui.DbeJogcim->setText(u"Készpénzes számla"_s);
        window->ui.BuOK->click();
    });
    // 1232.4 lies 2.4 above 1230 and 2.6 below 1235, so rounding to five must store 1230.
    newCashInVoucher(0, 900, 1232.4);

    EXPECT_EQ(opened, u"ChestCertificateEditForm"_s);
    EXPECT_EQ(number, u"KP000001/%1"_s.arg(year));
    EXPECT_EQ(payer, u"Szabó Anna"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT JOGCIM FROM BEPENZTARBIZ"_s).toString(),
              u"Készpénzes számla"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ"_s).toDouble(), 1230);
    // Storing the voucher moved the book's counter from 0 to 1.
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM CHESTINBOOKS WHERE ID=501"_s).toInt(), 1);

    // The same window serves the next voucher, which continues the series.
    QString second;
    QTimer::singleShot(0, page, [&] {
        auto *window = qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
        if (!window)
            return;
        second = window->ui.EdSorszam->text();
        window->ui.BuCancel->click();
    });
    // This round ends with Cancel: the number 2 is shown, but the count of stored vouchers stays
    // 1.
    newCashInVoucher(0, 900, 100);
    EXPECT_EQ(second, u"KP000002/%1"_s.arg(year));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s).toInt(), 1);
    // Still one child window after two calls, so the main window keeps its window and does not add
    // one for each voucher.
    EXPECT_EQ(app.MainForm()->findChildren<TChestCertificateEditForm *>().size(), 1);
}

// The amount typed key by key into the cash-in voucher window, OK: an amount is stored as
// typed; text that is no amount, or could be two, is refused in words and the window
// stays open with it, nothing stored.
TEST_F(CashVoucherPageTest, TheAmountTypedIntoTheCashInVoucherIsReadAlikeInEveryLanguage)
{
    using namespace typednumbercases;
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    const int year = QDate::currentDate().year();
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    db().execute(u"INSERT INTO CHESTINBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (501, 'Pénztár', 'KP', 1, 0, ?, "
                 "2, 1, 1, 0)"_s,
                 {year});
    // ROUNDTOFIVE is 0 in this test, so the stored amount can be compared with exactly what was
    // typed.
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID, "
                 "SZAMLATIP, VEVONEV, SZALLITONEV, ROUNDTOFIVE) VALUES (900, 'SZ', 12, ?, 0, 0, 0, "
                 "'Szabó Anna', 'Kovács Kft.', 0)"_s,
                 {year});
    const auto &newCashInVoucher = page->Editor().environment().newCashInVoucher;
    ASSERT_TRUE(bool(newCashInVoucher));
    // A default constructed QLocale copies the current default; it is put back after the loop so
    // that later tests do not run in the last language spoken.
    const QLocale kept;
    for (const Language &language : languages) {
        SCOPED_TRACE(language.file);
        speak(*app.MainForm(), language, QStringLiteral(LEDGORA_LANGUAGE_DIR));
        for (const Typed &typed : typedTexts) {
            SCOPED_TRACE(typed.text.toStdString());
            // Vouchers pile up over the rounds, so each round compares the count with the one
            // taken just before it.
            const int before = db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s).toInt();
            // Messages pile up as well; this is the index of the first one that the coming round
            // will add.
            const qsizetype said = m_dialogs.shown.size();
            bool stayedOpen = false;
            QString left;
            QTimer::singleShot(0, page, [&] {
                auto *window =
                    qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
                if (!window)
                    return;
                window->ui.DbeJogcim->setText(u"Befizetés"_s);
                QLineEdit *amount = window->ui.DbeBefizOsszeg;
                amount->setFocus();
                // The field opens filled with the 100 passed to the hook. It is emptied first, so
                // the typed keys make up the whole text.
                amount->selectAll();
                QTest::keyClick(amount, Qt::Key_Delete);
                QTest::keyClicks(amount, typed.text);
                m_dialogs.confirmationAnswers = {crNo}; // no print
                window->ui.BuOK->click();
                // click() runs the OK handler before it returns, so the window still being the
                // active modal one means the amount was refused.
                stayedOpen = QApplication::activeModalWidget() == window;
                left = amount->text();
                // A refused window has to be cancelled here, or the hook below would never return.
                if (stayedOpen)
                    window->ui.BuCancel->click();
            });
            newCashInVoucher(0, 900, 100);
            const int after = db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s).toInt();
            // A voucher of a negative amount is one too (a refund): any amount but 0 is stored.
            if (typed.read) {
                EXPECT_FALSE(stayedOpen);
                // Fatal on purpose: without a new row, MAX(ID) below would read the voucher of an
                // earlier round.
                ASSERT_EQ(after, before + 1);
                EXPECT_DOUBLE_EQ(db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ WHERE ID=(SELECT "
                                             "MAX(ID) FROM BEPENZTARBIZ)"_s)
                                     .toDouble(),
                                 *typed.read);
                continue;
            }
            EXPECT_TRUE(stayedOpen);
            // The refused text is left in the field as typed, neither cleared nor reformatted.
            EXPECT_EQ(left, typed.text);
            EXPECT_EQ(after, before);
            // Guards the index on the next line: with no new message there is no element at that
            // position.
            ASSERT_GT(m_dialogs.shown.size(), said);
            expectRefusal(language, typed.text, m_dialogs.shown[said].text);
        }
    }
    QLocale::setDefault(kept);
}

} // namespace
