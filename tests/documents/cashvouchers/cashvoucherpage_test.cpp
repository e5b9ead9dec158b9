// The invoice page of the real main window, offscreen: its hook for a new cash-in voucher opens
// the main window's cash-in voucher window on the invoice.

#include "tests/shell/shelltesting.h"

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
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CashVoucherPageTest : public ShellTest
{
};

TEST_F(CashVoucherPageTest, TheInvoicePagesHookOpensTheCashInVoucherWindowOnTheInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    const int year = QDate::currentDate().year();
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    db().execute(u"INSERT INTO CHESTINBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (501, 'Pénztár', 'KP', 1, 0, ?, "
                 "2, 1, 1, 0)"_s,
                 {year});
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID, "
                 "SZAMLATIP, VEVONEV, SZALLITONEV, ROUNDTOFIVE) VALUES (900, 'SZ', 12, ?, 0, 0, 0, "
                 "'Szabó Anna', 'Kovács Kft.', 1)"_s,
                 {year});
    const auto &newCashInVoucher = page->Editor().environment().newCashInVoucher;
    ASSERT_TRUE(bool(newCashInVoucher));

    QString opened, number, payer, amount;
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
    newCashInVoucher(0, 900, 1232.4);

    EXPECT_EQ(opened, u"ChestCertificateEditForm"_s);
    EXPECT_EQ(number, u"KP000001/%1"_s.arg(year));
    EXPECT_EQ(payer, u"Szabó Anna"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT JOGCIM FROM BEPENZTARBIZ"_s).toString(),
              u"Készpénzes számla"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ"_s).toDouble(), 1230);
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
    newCashInVoucher(0, 900, 100);
    EXPECT_EQ(second, u"KP000002/%1"_s.arg(year));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s).toInt(), 1);
    EXPECT_EQ(app.MainForm()->findChildren<TChestCertificateEditForm *>().size(), 1);
}

} // namespace
