// The cash-in voucher window, offscreen, over a started data module, and the printed voucher.

#include "cashvoucherstesting.h"

#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <exception>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lends the fixture's texts to the user interface for the length of each test. Most tests here
// open the window modally, so they queue their clicks with a zero timer before the call that
// blocks.
class ChestCertificateEditFormTest : public CashVouchersTest
{
protected:
    void SetUp() override
    {
        CashVouchersTest::SetUp();
        uiEnvironment().language = &m_language;
    }
    void TearDown() override
    {
        // The environment outlives the fixture, so the pointer to its language member is cleared
        // before the fixture goes away.
        uiEnvironment().language = nullptr;
        CashVouchersTest::TearDown();
    }
};

// What the window shows is copied out while it is open and checked after it has closed, since the
// visibility of the buttons can only be read while it is on screen.
TEST_F(ChestCertificateEditFormTest, TheWindowShowsTheInvoicesVoucherAndOkStoresIt)
{
    TChestCertificateEditForm window(environment());
    QString shownNumber, shownSource, shownPayer, shownAmount, title;
    // Each flag starts as the opposite of what is expected, so a timer that never reached the
    // window makes the test fail.
    bool okVisible = false, viewOkVisible = true, panelEnabled = false;
    QTimer::singleShot(0, &window, [&] {
        auto *modal = qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        title = modal->windowTitle();
        shownNumber = modal->ui.EdSorszam->text();
        shownSource = modal->ui.DbeSzamlaszam->text();
        shownPayer = modal->ui.DbeBefizetoNev->text();
        shownAmount = modal->ui.DbeBefizOsszeg->text();
        okVisible = modal->ui.BuOK->isVisible();
        viewOkVisible = modal->ui.BuViewOK->isVisible();
        panelEnabled = modal->ui.PaEdit->isEnabled();
        modal->ui.DbeJogcim->setText(u"Számla kiegyenlítése"_s);
        modal->ui.DbePenztarosNev->setText(u"Kiss Éva"_s);
        // Differs from the 1500 passed in, so the stored 1400 can only come from the field.
        modal->ui.DbeBefizOsszeg->setText(u"1400"_s);
        modal->ui.BuOK->click();
    });
    window.NewBePenztarBiz(0, InvoiceId, 1500);

    EXPECT_EQ(title, u"Bevételi pénztárbizonylat"_s);
    EXPECT_EQ(shownNumber, expectedNumber(u"KP"_s, 1));
    EXPECT_EQ(shownSource, expectedNumber(u"SZ"_s, 12));
    EXPECT_EQ(shownPayer, u"Szabó Anna"_s);
    EXPECT_FALSE(shownAmount.isEmpty());
    EXPECT_TRUE(okVisible);
    EXPECT_FALSE(viewOkVisible);
    EXPECT_TRUE(panelEnabled);
    // The label is the caption text from the language with a colon added.
    EXPECT_EQ(window.ui.LaSorszam->text(), u"Sorszám:"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT JOGCIM FROM BEPENZTARBIZ"_s).toString(),
              u"Számla kiegyenlítése"_s);
    EXPECT_EQ(db().scalar(u"SELECT PENZTAROSNEV FROM BEPENZTARBIZ"_s).toString(), u"Kiss Éva"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ"_s).toDouble(), 1400);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM CHESTINBOOKS WHERE ID=?"_s, {BookId}), 1);
}

// Neither a row nor a used serial may remain: the counter stays at 0, so the next voucher would
// still get serial 1.
TEST_F(ChestCertificateEditFormTest, CancelStoresNothing)
{
    TChestCertificateEditForm window(environment());
    QTimer::singleShot(0, &window, [] {
        if (auto *modal =
                qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget()))
            modal->ui.BuCancel->click();
    });
    window.NewBePenztarBiz(0, InvoiceId, 1500);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s), 0);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM CHESTINBOOKS WHERE ID=?"_s, {BookId}), 0);
}

// One window goes through both attempts: the first OK is refused by the database, the second
// succeeds after only the title has been changed. That the payer typed before the failure is in
// the stored row shows that the data survived it.
TEST_F(ChestCertificateEditFormTest, AFailedSaveIsToldAndTheWindowStaysOpenWithTheTypedData)
{
    db().execute(u"CREATE EXCEPTION E_WINDOW_REFUSED 'voucher refused'"_s);
    // Refuses just this one title, so the same voucher can be saved once the title is changed,
    // without dropping the trigger.
    db().execute(u"CREATE TRIGGER T_WINDOW_REFUSE FOR BEPENZTARBIZ BEFORE INSERT AS BEGIN "
                 "IF (NEW.JOGCIM = 'Refused') THEN EXCEPTION E_WINDOW_REFUSED; END"_s);
    QStringList errors;
    // Collects the error instead of letting it be shown. The handler holds a reference to a local
    // list, so it is taken off again right after the window closes.
    setExceptionHandler([&errors](QWidget *, std::exception_ptr error) {
        errors.append(exceptionText(error));
    });
    TChestCertificateEditForm window(environment());
    bool openAfterFailure = false;
    QString keptPayer, keptTitle;
    QTimer::singleShot(0, &window, [&] {
        auto *modal = qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        modal->ui.DbeJogcim->setText(u"Refused"_s);
        modal->ui.DbeBefizetoNev->setText(u"Nagy Péter"_s);
        // The failure ends up in the handler above and click() returns normally, so the next lines
        // can look at the window that is still open.
        modal->ui.BuOK->click();
        openAfterFailure = modal->isVisible();
        keptPayer = modal->ui.DbeBefizetoNev->text();
        keptTitle = modal->ui.DbeJogcim->text();
        modal->ui.DbeJogcim->setText(u"Számla kiegyenlítése"_s);
        modal->ui.BuOK->click();
    });
    window.NewBePenztarBiz(0, InvoiceId, 1500);
    setExceptionHandler({});

    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(u"voucher refused"_s)) << errors.first().toStdString();
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(keptPayer, u"Nagy Péter"_s);
    EXPECT_EQ(keptTitle, u"Refused"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s), 1);
    // Looks the row up by serial 1: the failed attempt did not use up a number.
    EXPECT_EQ(db().scalar(u"SELECT BEFIZETONEV FROM BEPENZTARBIZ WHERE SORSZAM=1"_s).toString(),
              u"Nagy Péter"_s);
    // After the successful save nothing waits to be written and the voucher's dataset is closed.
    EXPECT_EQ(window.Vouchers().voucher().pendingCount(), 0);
    EXPECT_FALSE(window.Vouchers().voucher().isActive());
}

TEST_F(ChestCertificateEditFormTest, ADecimalAmountIsShownAndStoredInTheProgramsNumberFormat)
{
    // A workstation with "." decimals and "," thousands.
    const QLocale before;
    // The window's fields and the fake main window must agree on the format, so the default locale
    // is set first and the number format is then derived from it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_mainWindow.numberFormat = NumberFormat::fromLocale(QLocale());
    struct Case
    {
        QString typed; // empty: left as shown
        double stored;
    };
    // The first case saves the shown 12.5 untouched, which checks that the shown text reads back
    // as the same number. In the last, the comma is a thousands separator, so 1,234.5 is stored as
    // 1234.5.
    const Case cases[] = {{QString(), 12.5}, {u"7.25"_s, 7.25}, {u"1,234.5"_s, 1234.5}};
    for (const Case &c : cases) {
        // Keeps one voucher at most in the table, so the SELECT without a condition below reads
        // the one from this round.
        db().execute(u"DELETE FROM BEPENZTARBIZ"_s);
        TChestCertificateEditForm window(environment());
        QString shown;
        QTimer::singleShot(0, &window, [&] {
            auto *modal =
                qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
            if (!modal)
                return;
            shown = modal->ui.DbeBefizOsszeg->text();
            if (!c.typed.isEmpty())
                modal->ui.DbeBefizOsszeg->setText(c.typed);
            modal->ui.BuOK->click();
        });
        window.NewBePenztarBiz(0, InvoiceId, 12.5);
        EXPECT_EQ(shown, u"12.5"_s) << c.typed.toStdString();
        EXPECT_DOUBLE_EQ(db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ"_s).toDouble(),
                         c.stored)
            << c.typed.toStdString();
    }
    QLocale::setDefault(before);
}

// Works on the window without its modal loop: PrepareNew and show() return at once, so the test
// can change the book and check the result step by step.
TEST_F(ChestCertificateEditFormTest, ABookChangeRenumbersAndWarnsOfAnotherCurrency)
{
    insertCurrency(77, u"Euró"_s, u"EUR"_s, 400, u"€"_s, QString());
    insertBook(u"CHESTINBOOKS"_s, 502, u"Euró pénztár"_s, u"EP"_s, 0, thisYear(),
               {{u"CURRENCYID"_s, 77}, {u"STRICTRECONING"_s, 1}});
    // The book's counter is 0 but serial 4 is already stored, so the 5 expected below follows from
    // the stored vouchers and not from the counter.
    insertVoucher(10, 502, u"EP"_s, 4, thisYear());
    TChestCertificateEditForm window(environment());
    QStringList balloons;
    // Takes the place of the real balloon and notes the control, the title and the text of each
    // one.
    window.balloon = [&balloons](QWidget *control, const QString &title, const QString &text) {
        balloons.append(control->objectName() + u'|' + title + u'|' + text);
    };
    window.PrepareNew(0, InvoiceId, 1500);
    window.show();
    EXPECT_TRUE(window.LastBalloonText().isEmpty());
    EXPECT_FALSE(window.ui.ImStrictReconing->isVisibleTo(&window));

    QComboBox *books = window.ui.DbcChestInBookID;
    // Selecting by the book's id, not by position, keeps the test independent of the order in the
    // list. The change of index is what sets off the renumbering and the warning.
    books->setCurrentIndex(books->findData(502));

    EXPECT_EQ(window.ui.EdSorszam->text(), expectedNumber(u"EP"_s, 5));
    EXPECT_TRUE(window.ui.ImStrictReconing->isVisibleTo(&window));
    // The mark names what it marks, whole beside the number.
    EXPECT_FALSE(window.ui.ImStrictReconing->toolTip().isEmpty());
    EXPECT_EQ(window.ui.ImStrictReconing->text(), u"§ "_s + window.ui.ImStrictReconing->toolTip());
    // The label must be at least as wide as its text, or the mark would be cut off.
    EXPECT_GE(window.ui.ImStrictReconing->width(),
              window.ui.ImStrictReconing->fontMetrics().horizontalAdvance(
                  window.ui.ImStrictReconing->text()));
    ASSERT_EQ(balloons.size(), 1);
    // The title is the warning caption from the language with an exclamation mark added, and the
    // balloon belongs to the amount field.
    EXPECT_EQ(balloons.first(), u"DbeBefizOsszeg|Figyelem!|A kiválasztott tömb pénzneme eltérő!"_s);
    // The voucher keeps the invoice's currency.
    EXPECT_EQ(window.Vouchers().voucher().fieldByName(u"CURRENCYID"_s).asInteger(), forintId());

    // Back to the forint book: renumbered from it, the warning gone.
    books->setCurrentIndex(books->findData(BookId));
    // Nothing was stored in between, so the forint book offers serial 1 again.
    EXPECT_EQ(window.ui.EdSorszam->text(), expectedNumber(u"KP"_s, 1));
    EXPECT_TRUE(window.LastBalloonText().isEmpty());
    // No button ended this voucher, so the test finishes it itself before the window goes out of
    // scope.
    window.Vouchers().Finish();
}

// A stored voucher is opened for reading: the edit panel is disabled and the view's own OK button
// stands in place of the saving one. The count at the end shows that closing it adds no row.
TEST_F(ChestCertificateEditFormTest, TheViewShowsTheStoredVoucherReadOnly)
{
    insertVoucher(10, BookId, u"KP"_s, 3, thisYear(), InvoiceId, 1500);
    TChestCertificateEditForm window(environment());
    bool panelEnabled = true, okVisible = true, viewOkVisible = false;
    QString number, bookName, amount;
    QTimer::singleShot(0, &window, [&] {
        auto *modal = qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        panelEnabled = modal->ui.PaEdit->isEnabled();
        okVisible = modal->ui.BuOK->isVisible();
        viewOkVisible = modal->ui.BuViewOK->isVisible();
        number = modal->ui.EdSorszam->text();
        bookName = modal->ui.PaBookName->text();
        amount = modal->ui.PaBefizOsszeg->text();
        modal->ui.BuViewOK->click();
    });
    window.ViewBePenztarBiz(10, false);
    EXPECT_FALSE(panelEnabled);
    EXPECT_FALSE(okVisible);
    EXPECT_TRUE(viewOkVisible);
    EXPECT_EQ(number, expectedNumber(u"KP"_s, 3));
    // The panels pad their text to keep it off the edge: one space before the book's name, two
    // after the amount.
    EXPECT_EQ(bookName, u" Pénztár"_s);
    EXPECT_TRUE(amount.endsWith(u"  "_s));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s), 1);
}

TEST_F(ChestCertificateEditFormTest, AnEditSavedWithOkStoresTheChangeAndTheBookNumber)
{
    insertVoucher(10, BookId, u"KP"_s, 3, thisYear(), InvoiceId, 1500);
    // Sets the counter beyond the edited voucher: serial 3 is saved again while 9 is the last one
    // issued, and the save must not pull the counter back to 3.
    db().execute(u"UPDATE CHESTINBOOKS SET NUMBER=9 WHERE ID=?"_s, {BookId});
    TChestCertificateEditForm window(environment());
    QString number;
    QTimer::singleShot(0, &window, [&] {
        auto *modal = qobject_cast<TChestCertificateEditForm *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        number = modal->ui.EdSorszam->text();
        modal->ui.DbeKasszaAzon->setText(u"K2"_s);
        modal->ui.BuOK->click();
    });
    window.Tag = 1;
    EXPECT_TRUE(window.EditBePenztarBiz(10));
    window.Tag = 0;
    // When editing, the field holds the bare serial and the year, with no prefix or leading zeros,
    // unlike the full number in the new and view modes.
    EXPECT_EQ(number, u"3/%1"_s.arg(thisYear()));
    EXPECT_EQ(db().scalar(u"SELECT KASSZAAZONOSITO FROM BEPENZTARBIZ WHERE ID=10"_s).toString(),
              u"K2"_s);
    // The book's counter, already past the edited voucher, stays at the last issued serial.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM CHESTINBOOKS WHERE ID=?"_s, {BookId}), 9);
    // There is no voucher with this id. No timer is queued to close a window, so the call has to
    // return false without opening one.
    EXPECT_FALSE(window.EditBePenztarBiz(12345));
}

} // namespace
