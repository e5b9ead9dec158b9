// The cash vouchers in the real main window, offscreen: a cash-in voucher made from the invoice
// list and the cash-in vouchers' list at the query tree's node, the cash-out voucher made from
// the goods-receipt list and the cash-out vouchers' sheet, with void and delete from the lists.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/cashvouchers/ui/tcashvoucherlistpanel.h"
#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "documents/cashvouchers/ui/toutgoingchestcertificateeditform.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/db/connection.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the windows of a running application: a test stores books and documents straight in the
// database, starts the application as administrator, works the widgets, and checks both the lists
// and the tables. The answers to message boxes come from m_dialogs, while the voucher window is
// answered through answerWindow.
class CashVoucherListPageTest : public ShellTest
{
protected:
    int year() const { return QDate::currentDate().year(); }
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // Adds an active book of the current year. FIRSTNUMBER is 1 and the counter 0, so its first
    // voucher gets serial 1. The table name is put into the text with arg because a statement
    // parameter can stand for a value but not for a table.
    void book(const QString &table, int id, const QString &prefix, int strict, int isDefault)
    {
        db().execute(u"INSERT INTO %1 (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, COPIES, "
                     "ISDEFAULT, ISACTIVE, CURRENCYID, STRICTRECONING) VALUES (?, ?, ?, 1, 0, ?, "
                     "2, ?, 1, (SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), ?)"_s.arg(table),
                     {id, prefix + u" tömb"_s, prefix, year(), isDefault, strict});
    }
    // Answers the next modal voucher window: reads its number, types a title and presses OK.
    template <class Window> void answerWindow(QWidget *context, QString &number)
    {
        // Has to be called before the click that opens the window: that click does not return
        // until the window closes, and the timer fires in the window's own event loop. The number
        // is written through a reference, so the caller's string must still exist then. If no
        // window of the expected type is active, the string stays empty and the test's check of
        // the number fails.
        QTimer::singleShot(0, context, [&number] {
            auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
            if (!window)
                return;
            number = window->ui.EdSorszam->text();
            window->ui.DbeJogcim->setText(u"Kifizetés"_s);
            window->ui.BuOK->click();
        });
    }
};

TEST_F(CashVoucherListPageTest, TheInvoiceListMakesACashInVoucherAndItsListVoidsAndDeletes)
{
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    // The strict default book is the one the new voucher goes into; the second, not strict, holds
    // the earlier voucher that is deleted at the end.
    book(u"CHESTINBOOKS"_s, 501, u"KP"_s, 1, 1);
    book(u"CHESTINBOOKS"_s, 502, u"KN"_s, 0, 0);
    LedgoraApplication &app = startedAsAdministrator();
    // The cash payment mode is asked from the running application's data module, which is why the
    // invoice is inserted after the start and not before it.
    const QString cash = app.DataForm()->GetFirstInCashPaymode();
    db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
                 "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, TELJDAT, FIZHATIDO, "
                 "FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ENVFEEINPRODUCTPRICE, SZALLITONEV) VALUES (900, 12, 'SZ', ?, 0, 'Szabó Anna', "
                 "(SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), (SELECT MIN(ID) FROM "
                 "CURRENCY WHERE ISDEFAULT=1), 0, 1, 1, 'TODAY', 'TODAY', 'TODAY', "
                 "?, 1, 0, 1, '', 'Ft', 1, 'Kovács Kft.')"_s,
                 {year(), cash});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA) VALUES (901, 900, 0, 'Termék', 2, 1000, 27)"_s);
    // An earlier voucher for the same invoice, in the book that is not strict. It brings up the
    // list of existing vouchers when a new one is made, and later it is the one that may be
    // deleted.
    db().execute(u"INSERT INTO BEPENZTARBIZ (ID, CHESTINBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                 "SZAMLAAZO, BEFIZOSSZEG, CERTTYPE, BEFIZDATUM, BEFIZETONEV) VALUES (950, 502, "
                 "'KN', 1, ?, 900, 300, 0, 'TODAY', 'Abonyi Bt.')"_s,
                 {year()});

    auto *frame = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(frame, nullptr);
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    auto *tabs = frame->findChild<QTabWidget *>(u"PcInvoice"_s);
    tabs->setCurrentWidget(frame->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    // Lets the pending show and layout events run, so that the page is in the state a user would
    // see before its list is refreshed.
    QApplication::processEvents();
    TInvoiceQueryPage &page = *frame->QueryPage();
    // The invoice was written behind the application's back, so the list has to be read again
    // before it can be the current row and the button can act on it.
    page.BuRefreshInvoiceListClick();
    auto *create = page.findChild<QPushButton *>(u"BuIncomingChestCert"_s);
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());

    // The invoice already has a voucher: it is listed, the user goes on; the print is declined.
    m_dialogs.confirmationAnswers = {crYes, crNo};
    QString number;
    // Set up before the click, because the click returns when the voucher window has already been
    // answered and closed.
    answerWindow<TChestCertificateEditForm>(frame, number);
    create->click();
    // The voucher goes into the default book KP and gets its first serial, although the invoice
    // already has a voucher numbered in KN.
    EXPECT_EQ(number, u"KP000001/%1"_s.arg(year()));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE CHESTINBOOKID=501"_s), 1);
    // The invoice's gross: 2 x 1000 net and 27% VAT.
    EXPECT_DOUBLE_EQ(
        db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ WHERE CHESTINBOOKID=501"_s).toDouble(),
        2540);
    // Other dialogs may have been shown as well, so the whole record is searched for the one that
    // lists the existing vouchers.
    bool listed = false;
    for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
        listed = listed || shown.kind == u"ListInformation"_s;
    EXPECT_TRUE(listed);

    // The cash voucher node of the query tree lists both.
    auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
    // Choosing the node is enough: it shows the panel and opens the list, and no refresh button is
    // pressed before the records are counted.
    tree->setCurrentItem(tree->topLevelItem(4));
    auto *panel = page.findChild<TCashVoucherListPanel *>(u"TREEPaChestList"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisibleTo(&page));
    // This is the dataset the panel itself shows, so moving its cursor in the test chooses the
    // voucher the panel's buttons act on.
    DataSet &list = app.DataForm()->BepenztarbizlistaQ;
    ASSERT_TRUE(list.isActive());
    EXPECT_EQ(list.recordCount(), 2);

    // The strict book's voucher: only voided.
    ASSERT_TRUE(list.locate(u"CHESTINBOOKID"_s, 501));
    // Called directly after the cursor was moved by code, so that the buttons are set for the new
    // row before they are checked.
    panel->RowChanged();
    EXPECT_FALSE(panel->ui.BuDeleteChest->isEnabled());
    EXPECT_FALSE(panel->ui.BuModifyChest->isEnabled());
    ASSERT_TRUE(panel->ui.BuStornoChest->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    panel->ui.BuStornoChest->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE CHESTINBOOKID=501"_s), 2);
    // The cancelling voucher takes the next serial of its book, 2, and the negated amount of the
    // first.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE CERTTYPE=1 AND SORSZAM=2 AND "
                     "BEFIZOSSZEG=-2540"_s),
              1);
    // The earlier voucher, the voided one and the cancelling one; the panel read its list again by
    // itself after the void.
    EXPECT_EQ(list.recordCount(), 3);
    panel->RowChanged();
    // Holds for whichever row the list stands on after the refresh: void may be enabled on a
    // normal voucher but not on a voided or cancelling one.
    EXPECT_FALSE(panel->ui.BuStornoChest->isEnabled() &&
                 list.fieldByName(u"CERTTYPE"_s).asInteger() != 0);

    // The other book's voucher is deleted.
    ASSERT_TRUE(list.locate(u"ID"_s, 950));
    panel->RowChanged();
    // The opposite of the strict book's voucher: here delete is enabled and void is not.
    ASSERT_TRUE(panel->ui.BuDeleteChest->isEnabled());
    EXPECT_FALSE(panel->ui.BuStornoChest->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    panel->ui.BuDeleteChest->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE ID=950"_s), 0);
    // A deletion adds no cancelling voucher, so the three rows become two.
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_TRUE(userLogTexts(0).contains(u"Bevételi pénztárbizonylat törlés ( KN000001/%1 )"_s
                                             .arg(year())));
}

TEST_F(CashVoucherListPageTest, TheGoodsReceiptListMakesACashOutVoucherListedOnItsSheet)
{
    db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
    book(u"CHESTOUTBOOKS"_s, 701, u"KK"_s, 1, 1);
    // The supplier's name is what the voucher must show as its recipient. ROUNDTOFIVE is 0 here,
    // so the amount is taken over as it is.
    db().execute(u"INSERT INTO BEBIZF (ID, INCOMINGCERTBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                 "SZAMLATIP, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, SZALLITONEV, VALUTAID, "
                 "ALAPVALUTAID, ROUNDTOFIVE, ROGZDAT, LEFTSYMBOL, RIGHTSYMBOL) VALUES (800, 0, "
                 "'BB', 7, ?, 1, 0, 'Saját Kft.', '1111', 'Budapest', 'Fő utca 1.', "
                 "'Nagyker Zrt.', (SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), (SELECT "
                 "MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), 0, 'TODAY', '', 'Ft')"_s,
                 {year()});
    // One piece at 1000 net with 27% VAT gives the gross of 1270 that the voucher must carry.
    db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (801, 800, 0, 'Áru', 1, 1000, 27)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    auto *frame = app.MainForm()->findChild<TGoodsReceiptFrame *>(u"IncomingCertFrame"_s);
    ASSERT_NE(frame, nullptr);
    frame->RefreshIncomingCertList();
    // The new voucher is made for the list's current receipt, so this makes sure that it is the
    // right one before the button is pressed.
    ASSERT_EQ(frame->CurrentReceipt(), 800);
    auto *create = frame->findChild<QPushButton *>(u"BuOutgoingChestCert"_s);
    ASSERT_NE(create, nullptr);

    m_dialogs.confirmationAnswers = {crYes, crNo};
    QString number;
    // The same helper serves both kinds of voucher, since the two windows use the same names for
    // the number, the title and the OK button.
    answerWindow<TOutgoingChestCertificateEditForm>(frame, number);
    create->click();
    EXPECT_EQ(number, u"KK000001/%1"_s.arg(year()));
    // The print question after the save names the kind of voucher: a cash-out one.
    QStringList printQuestions;
    // The print question is told apart from other confirmations by its offer of a printer list.
    // Comparing the whole list below also shows that it was asked exactly once.
    for (const ConfirmationRequest &request : m_dialogs.requests) {
        if (request.enablePrinterList)
            printQuestions.append(request.text);
    }
    EXPECT_EQ(printQuestions, QStringList{u"Kinyomtatja ezt a kiadási pénztárbizonylatot?"_s});
    Cursor stored = db().openCursor(u"SELECT OSSZEG, ATVEVO, ALAPSZAMLAAZO, JOGCIM, CERTTYPE FROM "
                                    "KIPENZTARBIZ"_s);
    ASSERT_TRUE(stored.next());
    EXPECT_DOUBLE_EQ(stored.toDouble(0), 1270);
    EXPECT_EQ(stored.toString(1), u"Nagyker Zrt."_s);
    EXPECT_EQ(stored.toInt(2), 800);
    // The text typed in by answerWindow, so the value went from the window's field into the stored
    // row.
    EXPECT_EQ(stored.toString(3), u"Kifizetés"_s);
    // Ends the reading before the panel goes on to change the same table.
    stored.close();

    auto *panel = frame->findChild<TCashVoucherListPanel *>(u"PaOutgoingChestList"_s);
    ASSERT_NE(panel, nullptr);
    // Opens the list directly, without going through the query tree.
    panel->CreateChestList();
    ASSERT_EQ(app.DataForm()->KipenztarbizlistaQ.recordCount(), 1);
    // Book 701 was made strict, which is why its voucher can be voided here.
    ASSERT_TRUE(panel->ui.BuStornoChest->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    panel->ui.BuStornoChest->click();
    // The first voucher is marked as voided and a cancelling one with serial 2 is added, so the
    // list below grows from one row to two.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ WHERE CERTTYPE=2"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ WHERE CERTTYPE=1 AND SORSZAM=2"_s), 1);
    EXPECT_EQ(app.DataForm()->KipenztarbizlistaQ.recordCount(), 2);

    // The printed lists of the vouchers and of the receipts open in the preview window.
    ASSERT_TRUE(panel->ui.BuPenztarBizList->isEnabled());
    panel->ui.BuPenztarBizList->click();
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    // The text is taken from the report shown in the preview, so the test checks what would be
    // printed without needing a printer.
    const QString vouchers = app.PrintPreviewForm()->Report().pageText(0);
    EXPECT_TRUE(vouchers.contains(u"Nagyker Zrt."_s)) << vouchers.toStdString();
    // The printed list shows the serial without leading zeros, so the voucher and its cancelling
    // pair are looked for as 1 and 2 before the year.
    EXPECT_TRUE(vouchers.contains(u"1/"_s + QString::number(year()))) << vouchers.toStdString();
    EXPECT_TRUE(vouchers.contains(u"2/"_s + QString::number(year())));
    auto *receipts = frame->findChild<QPushButton *>(u"BuInvoiceList"_s);
    ASSERT_NE(receipts, nullptr);
    ASSERT_TRUE(receipts->isEnabled());
    receipts->click();
    // The preview's report is asked for anew after the second click, since it now has to be the
    // list of receipts.
    const QString receiptList = app.PrintPreviewForm()->Report().pageText(0);
    EXPECT_TRUE(receiptList.contains(u"Nagyker Zrt."_s)) << receiptList.toStdString();
    // The receipt's serial is 7, so a 1 before the year could only be left over from the voucher
    // list. Its absence shows that the new report took the old one's place.
    EXPECT_FALSE(receiptList.contains(u"1/"_s + QString::number(year())));
}

} // namespace

namespace {

// The list's quick search: by the recipient's first letters in any case in the recipient order,
// by the serial in the number order, not at all in the date order; a miss turns the field red.
TEST_F(CashVoucherListPageTest, TheQuickSearchFollowsTheOrder)
{
    db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
    book(u"CHESTOUTBOOKS"_s, 701, u"KK"_s, 0, 1);
    // Keeps the ID, the serial, the year and the recipient open, so that the rows below differ in
    // just what the search looks at.
    const QString insert = u"INSERT INTO KIPENZTARBIZ (ID, CHESTOUTBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                           "OSSZEG, CERTTYPE, DATUM, ATVEVO) VALUES (?, 701, 'KK', ?, ?, 10, 0, "
                           "'TODAY', ?)"_s;
    // The serials run Zala, Abonyi, Kovács, which is not the alphabetical order. The first row
    // therefore shows which order is in force.
    db().execute(insert, {61, 1, year(), u"Zala Bt."_s});
    db().execute(insert, {62, 2, year(), u"Abonyi Kft."_s});
    db().execute(insert, {63, 3, year(), u"Kovács Zrt."_s});
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    auto *panel = app.MainForm()->findChild<TCashVoucherListPanel *>(u"PaOutgoingChestList"_s);
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->KipenztarbizlistaQ;
    // Index 0 orders by recipient, 1 by number and 2 by date. Choosing one also opens the list,
    // which is why it can be counted at once.
    panel->ui.CobChestOrder->setCurrentIndex(0);
    ASSERT_EQ(list.recordCount(), 3);
    EXPECT_EQ(list.fieldByName(u"ATVEVO"_s).asString(), u"Abonyi Kft."_s); // ordered by recipient
    ASSERT_TRUE(panel->ui.EdSearch_ChestList->isEnabled());
    // Two small letters find Kovács Zrt., the second row in this order, so the search ignores case
    // and moves the list from where it stood.
    panel->ui.EdSearch_ChestList->setText(u"ko"_s);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 63);
    panel->ui.EdSearch_ChestList->setText(u"xy"_s);
    EXPECT_EQ(panel->ui.EdSearch_ChestList->palette().color(QPalette::Base), QColor(255, 138, 117));
    // Empties the field before the order changes, so that the text of the failed search is not
    // carried into the search by number.
    panel->ui.EdSearch_ChestList->clear();

    panel->ui.CobChestOrder->setCurrentIndex(1);
    // In the number order the same field takes a serial: 1 is voucher 61, which comes last in the
    // recipient order.
    panel->ui.EdSearch_ChestList->setText(u"1"_s);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 61);
    panel->ui.CobChestOrder->setCurrentIndex(2);
    EXPECT_FALSE(panel->ui.EdSearch_ChestList->isEnabled());
}

TEST_F(CashVoucherListPageTest, TheDayPickerFindsTheDaysFirstVoucherAndTheListsFollowTheRight)
{
    db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
    book(u"CHESTOUTBOOKS"_s, 701, u"KK"_s, 0, 1);
    const QDate today = QDate::currentDate();
    const QString insert = u"INSERT INTO KIPENZTARBIZ (ID, CHESTOUTBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                           "OSSZEG, CERTTYPE, DATUM, ATVEVO) VALUES (?, 701, 'KK', ?, ?, 10, 0, "
                           "?, 'Zala Bt.')"_s;
    // The dates are i - 4 days from today: 61 is three days back, 62 two and 63 one, and there is
    // no voucher for today.
    for (int i = 1; i <= 3; ++i)
        db().execute(insert, {60 + i, i, year(), today.addDays(i - 4)});
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    auto *panel = app.MainForm()->findChild<TCashVoucherListPanel *>(u"PaOutgoingChestList"_s);
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->KipenztarbizlistaQ;
    panel->ui.CobChestOrder->setCurrentIndex(2);
    panel->ui.BuRefreshChestList->click();
    ASSERT_EQ(list.recordCount(), 3);
    // In date order the day picker stands in for the search box.
    EXPECT_TRUE(panel->ui.EdSearch_ChestList->isHidden());
    EXPECT_FALSE(panel->ui.DtpSearch_ChestList->isHidden());
    // Moves the list away from voucher 62 first, whichever way the dates are ordered, so that
    // finding it below is the picker's doing.
    list.last();
    panel->ui.DtpSearch_ChestList->setDate(today.addDays(-2));
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 62);
    // A day without a voucher moves nothing.
    panel->ui.DtpSearch_ChestList->setDate(today.addDays(-10));
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 62);
    panel->ui.CobChestOrder->setCurrentIndex(0);
    EXPECT_FALSE(panel->ui.EdSearch_ChestList->isHidden());
    EXPECT_TRUE(panel->ui.DtpSearch_ChestList->isHidden());

    // A user without the cash-voucher right sees neither the cash-out sheet nor the cash-in node.
    app.MainForm()->PageOf(u"MTsInvoice"_s);
    // The page is asked for with PageOf before the frame is read, because it is made on demand.
    auto *invoice = qobject_cast<TInvoiceFrame *>(app.MainForm()->InvoiceFrame);
    ASSERT_NE(invoice, nullptr);
    QTreeWidgetItem *cashInNode =
        invoice->QueryPage()->findChild<QTreeWidget *>(u"TvQuery"_s)->topLevelItem(4);
    // The cash-out vouchers are the third node of the goods-receipt list tab's query tree.
    auto *receipts = qobject_cast<TGoodsReceiptFrame *>(app.MainForm()->IncomingCertFrame);
    ASSERT_NE(receipts, nullptr);
    QTreeWidgetItem *cashOutNode =
        receipts->findChild<QTreeWidget *>(u"TvQuery"_s)->topLevelItem(2);
    // The node is taken by its position, so its caption is checked against the translation. If the
    // tree is rearranged, the test stops here and does not go on to examine the wrong node.
    ASSERT_EQ(cashOutNode->text(0), receipts->Provider()->GetValue(u"ExpenseVoucherShortCaption"_s));
    auto *tabs = receipts->findChild<QTabWidget *>(u"PcIncomingCert"_s);
    QWidget *listTab = receipts->findChild<QWidget *>(u"MTsIncomingCertQuery"_s);
    // The panel lies within the list tab, so hiding the tab, as at the end of this test, takes the
    // panel away with it.
    ASSERT_TRUE(listTab->isAncestorOf(panel));
    // A reference to the main window's own user, so the changes below reach the code that applies
    // the rights; a copy would have no effect.
    TLoginedUserData &user = app.MainForm()->LoginedUser();
    user.UserId = 5;
    user.Supervisor = false;
    // All 64 rights are granted first and single ones are then taken away, so each result can be
    // put down to one right.
    user.Access = QString(64, u'1');
    user.Access[59] = u'0';
    // Changing the access string does not alter the widgets by itself. The handler has to be
    // called after every change to apply it.
    app.MainForm()->UserTiltFunctionHandler();
    EXPECT_TRUE(cashOutNode->isHidden());
    EXPECT_TRUE(cashInNode->isHidden());
    user.Access[59] = u'1';
    app.MainForm()->UserTiltFunctionHandler();
    EXPECT_FALSE(cashOutNode->isHidden());
    // Right 59 governs the voucher node alone: the tab around it also holds other lists and stays
    // visible.
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(listTab)));
    EXPECT_FALSE(cashInNode->isHidden());
    // Nor without the goods-receipt list right, with the cash-voucher right.
    user.Access[19] = u'0';
    app.MainForm()->UserTiltFunctionHandler();
    // Without right 19 the whole tab goes, and the voucher node with it, even though right 59 is
    // still granted.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(listTab)));
}

// The goods-receipt page's cash-out voucher sheet ("Kiad. pb.") lists, each time it is shown,
// what the database holds: a voucher another workstation wrote meanwhile is there. Its print
// question offers the preview and the PDF file without a printer.
TEST_F(CashVoucherListPageTest, TheCashOutSheetReadsItsListAfreshWhenShown)
{
    db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
    book(u"CHESTOUTBOOKS"_s, 701, u"KK"_s, 0, 1);
    const QString insert = u"INSERT INTO KIPENZTARBIZ (ID, CHESTOUTBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                           "OSSZEG, CERTTYPE, DATUM, ATVEVO) VALUES (?, 701, 'KK', ?, ?, 10, 0, "
                           "'TODAY', ?)"_s;
    db().execute(insert, {61, 1, year(), u"Zala Bt."_s});
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    auto *panel = app.MainForm()->findChild<TCashVoucherListPanel *>(u"PaOutgoingChestList"_s);
    ASSERT_NE(panel, nullptr);
    // Its node of the query tree chosen, as the user clicks it.
    auto *frame = app.MainForm()->findChild<TGoodsReceiptFrame *>(u"IncomingCertFrame"_s);
    ASSERT_NE(frame, nullptr);
    // The list tab has to be in front and its third node chosen, or the panel would exist without
    // being visible and would not count as shown.
    frame->findChild<QTabWidget *>(u"PcIncomingCert"_s)->setCurrentIndex(1);
    auto *tree = frame->findChild<QTreeWidget *>(u"TvQuery"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_GE(tree->topLevelItemCount(), 3);
    tree->setCurrentItem(tree->topLevelItem(2));
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    DataSet &list = app.DataForm()->KipenztarbizlistaQ;
    ASSERT_TRUE(list.isActive());
    // The list is open and holds one row before the second voucher is written, so the later count
    // of two cannot come from a first opening.
    ASSERT_EQ(list.recordCount(), 1);

    db().execute(insert, {62, 2, year(), u"Abonyi Kft."_s}); // written at another desk
    // Leaving for the invoice page and coming back is the one thing done here. No refresh is
    // pressed, so the new row can only come from the list being read again when it is shown.
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    QApplication::processEvents();
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_TRUE(list.locate(u"ID"_s, 62));

    // Its print question offers the preview and the PDF file, printer or not.
    app.PrinterInstalled = false;
    // Drops the requests recorded so far, so that the one counted below is the print question.
    m_dialogs.requests.clear();
    // Declines the question: the test is about what it offers, not about printing.
    m_dialogs.fallback = crNo;
    ASSERT_TRUE(panel->ui.BuPrintpenztarbiz->isEnabled());
    panel->ui.BuPrintpenztarbiz->click();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_FALSE(m_dialogs.requests.first().previewEntry.isEmpty());
    EXPECT_FALSE(m_dialogs.requests.first().pdfEntry.isEmpty());
}

// The refresh returns to the voucher shown, one in the middle of a long list, opening the list
// at it; a voucher gone meanwhile leaves the list on its first row.
TEST_F(CashVoucherListPageTest, TheRefreshReturnsToTheVoucherShownOrToTheFirstWhenItIsGone)
{
    db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
    book(u"CHESTOUTBOOKS"_s, 701, u"KK"_s, 0, 1);
    // Prepared once and executed for each of the 400 rows, which spares preparing the same text
    // every time.
    Statement insert = db().prepare(
        u"INSERT INTO KIPENZTARBIZ (ID, CHESTOUTBOOKID, ELOTAG, SORSZAM, UTOTAG, OSSZEG, "
        "CERTTYPE, DATUM, ATVEVO) VALUES (?, 701, 'KK', ?, ?, 10, 0, ?, ?)"_s);
    // Ids run from 1000 to 1399 with serials 1 to 400, so voucher 1200 has serial 201 and lies in
    // the middle of the number order.
    for (int i = 0; i < 400; ++i)
        insert.execute({1000 + i, i + 1, year(),
                        QDateTime(QDate::currentDate().addDays(-i), QTime(0, 0)),
                        u"Partner %1"_s.arg(i)});
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    auto *panel = app.MainForm()->findChild<TCashVoucherListPanel *>(u"PaOutgoingChestList"_s);
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->KipenztarbizlistaQ;
    panel->ui.CobChestOrder->setCurrentIndex(1); // by number
    ASSERT_TRUE(list.isActive());
    // The refresh is to come back to this row, so the list is put there first.
    ASSERT_TRUE(list.locate(u"ID"_s, 1200));

    panel->ui.BuRefreshChestList->click();
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 1200);
    // Fewer rows fetched than stored shows that the list was opened at the voucher; reading on
    // from the first row until it was found is not what is wanted in a long list.
    EXPECT_LT(list.fetchedRecordCount(), 400);
    // One step forward and two back show that the rows on both sides join up without a gap or a
    // repeat, although the list was opened in the middle.
    list.next();
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 1201);
    list.prior();
    list.prior();
    // The list is left standing on this voucher, which is the one deleted next.
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 1199);

    db().execute(u"DELETE FROM KIPENZTARBIZ WHERE ID=1199"_s);
    panel->ui.BuRefreshChestList->click();
    // Voucher 1199 cannot be found again, so the list falls back to the first in number order, id
    // 1000 with serial 1, and not to a neighbour of the deleted one.
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 1000);
    EXPECT_EQ(list.recordCount(), 399);
}

// The list's group button opens the Queries tab's group menu (shared with the tab's other lists):
// it ticks the list's group box, and a group chosen there is stored and shown on the list.
TEST_F(CashVoucherListPageTest, TheGroupMenuTicksTheGroupFilterAndStoresTheChosenGroup)
{
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME) VALUES (5, 'Nagyker')"_s);
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME) VALUES (6, 'Kisker')"_s);
    LedgoraApplication &app = startedAsAdministrator();
    // The list is a node of the invoice page's Queries tab, made when asked for.
    TInvoiceQueryPage *page =
        qobject_cast<TInvoiceFrame *>(app.MainForm()->PageOf(u"MTsInvoice"_s))->QueryPage();
    ASSERT_NE(page, nullptr);
    auto *panel = app.MainForm()->findChild<TCashVoucherListPanel *>(u"TREEPaChestList"_s);
    ASSERT_NE(panel, nullptr);
    // Builds the list with the group filter off, which clears the need for a refresh. The checks
    // after the click then show what the click alone changed.
    panel->CreateChestList();
    ASSERT_FALSE(panel->NeedRefresh());
    ASSERT_FALSE(panel->ui.ChbGroupFilter_ChestList->isChecked());
    panel->ui.ImGroupFilterPopUp_ChestList->click();
    QMenu *menu = page->CustomerGroupFilterMenu();
    ASSERT_NE(menu, nullptr);
    // The menu stays open without holding up the click, so the test can look at it and use its
    // actions.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(panel->ui.ChbGroupFilter_ChestList->isChecked());
    EXPECT_TRUE(panel->NeedRefresh());
    // The actions are named after the group's id, so a group is found without relying on its
    // caption or its place in the menu.
    auto *wholesale = menu->findChild<QAction *>(u"MiCustomerGroup_5"_s);
    ASSERT_NE(wholesale, nullptr);
    // One action for each of the two stored groups and nothing else.
    EXPECT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(wholesale->isChecked());
    // The opening of the menu has already asked for a refresh. Building the list again clears
    // that, so the same flag checked further down can only come from the choice of a group.
    panel->CreateChestList();
    wholesale->trigger();
    menu->hide();
    // The choice is stored in the configuration, not just in the panel, which lets the tab's other
    // lists share it.
    EXPECT_EQ(app.MainForm()->config()->GetCustomerGroupFilterID(), 5);
    EXPECT_EQ(panel->ui.LaGroupFilter_ChestList->text(), u"Nagyker"_s);
    EXPECT_TRUE(panel->NeedRefresh());
    // The tick marks are set when the menu is about to open, so the signal is sent by hand instead
    // of showing the menu again. The action is then looked up by name once more, which holds even
    // if the menu fills itself anew.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(menu->findChild<QAction *>(u"MiCustomerGroup_5"_s)->isChecked());
}

} // namespace
