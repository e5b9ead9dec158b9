// The goods-receipt editor's paid box and payment date, offscreen in the real main window: the
// picker opens only while the box is ticked, both go into the draft at once and come back with
// it, and the closed receipt is paid on that day in the list, the payables and the summary.
#include "tests/documents/goodsreceipts/goodsreceiptpagetesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "printing/engine/ui/tprintpreviewform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

TEST_F(GoodsReceiptPageTest, ThePaidBoxOpensThePaymentDateAndTheReceiptIsPaidOnThatDay)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s);
    app.MainForm()->config()->SetConfirm_ModifyKeszlet(false);
    app.PrinterInstalled = false;
    TGoodsReceiptFrame &page = receiptPage(app);
    auto *paid = control<QCheckBox>(page, u"DBCBfizetve"_s);
    auto *picker = control<QDateTimeEdit>(page, u"DTPfizetve"_s);
    ASSERT_TRUE(paid && picker);
    EXPECT_EQ(paid->text(), page.Provider()->GetValue(u"FizetveCaption"_s));
    EXPECT_FALSE(paid->isEnabled()); // no draft yet

    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    // Whatever the new receipt's paid mark, cleared the picker is shut.
    if (paid->isChecked())
        paid->click();
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF_TMP"_s), 0);
    EXPECT_TRUE(paid->isEnabled());
    EXPECT_FALSE(picker->isEnabled());

    const QDate today = QDate::currentDate();
    paid->click();
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF_TMP"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT FIZETVEDATUM FROM BEBIZF_TMP"_s).toDate(), picker->date());
    ASSERT_TRUE(picker->isEnabled());
    const QDate payday = today.addDays(-3);
    picker->setDate(payday);
    EXPECT_EQ(db().scalar(u"SELECT FIZETVEDATUM FROM BEBIZF_TMP"_s).toDate(), payday);

    // Cleared, the payment date goes; ticked again, the picker's date comes back.
    paid->click();
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF_TMP"_s), 0);
    EXPECT_TRUE(db().scalar(u"SELECT FIZETVEDATUM FROM BEBIZF_TMP"_s).isNull());
    EXPECT_FALSE(picker->isEnabled());
    paid->click();
    EXPECT_EQ(db().scalar(u"SELECT FIZETVEDATUM FROM BEBIZF_TMP"_s).toDate(), payday);

    // As after a restart: the reloaded draft shows both.
    app.StockDataForm()->BebiztT_TMP.close();
    app.StockDataForm()->BebizfT_TMP.close();
    paid->setChecked(false);
    picker->setDate(today);
    page.FindOpenIncomingCert();
    EXPECT_TRUE(paid->isChecked());
    EXPECT_EQ(picker->date(), payday);
    EXPECT_TRUE(picker->isEnabled());

    typeSupplier(page);
    typeLine(app, page, u"csav"_s, u"5"_s, u"100"_s);
    m_dialogs.confirmationAnswers = {crYes}; // close
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT FIZETVEDATUM FROM BEBIZF"_s).toDate(), payday);
    const int receipt = scalar(u"SELECT ID FROM BEBIZF"_s);

    // Not among the payables; the list shows its payment date.
    page.CreateDebitList();
    EXPECT_EQ(app.DataForm()->OutgoingListT.recordCount(), 0);
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    ASSERT_TRUE(app.StockDataForm()->BebizlistQ.locate(u"ID"_s, receipt));
    page.RefreshIncomingCertList();
    auto *listDate = control<QDateEdit>(page, u"DTPfizetvedatum2"_s);
    EXPECT_FALSE(listDate->isHidden());
    EXPECT_EQ(listDate->date(), payday);

    // The summary of the receipts paid in the last five days holds it; unpaid ones it leaves.
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7200, u"Kisker Kft."_s, book, 0, QVariant(), 5);
    page.chooseQueryNode(TGoodsReceiptFrame::SummaryNode);
    control<QCheckBox>(page, u"CBossz_fizetve"_s)->setChecked(true);
    control<QComboBox>(page, u"CoBossz_fizetve"_s)->setCurrentIndex(0); // yes
    control<QDateEdit>(page, u"DTPossz_fizdatum_tol"_s)->setDate(today.addDays(-5));
    control<QDateEdit>(page, u"DTPossz_fizdatum_ig"_s)->setDate(today);
    control<QPushButton>(page, u"BuCreateOsszesites"_s)->click();
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    const QString text = app.PrintPreviewForm()->Report().pageText(0);
    EXPECT_TRUE(text.contains(u"000001/"_s + QString::number(today.year()))) << text.toStdString();
    EXPECT_FALSE(text.contains(u"B007200/2024"_s)) << text.toStdString();
}

TEST_F(GoodsReceiptPageTest, TheDocumentDateMovesTheDueDateByThePaymentModesDays)
{
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    auto *issued = control<QDateTimeEdit>(page, u"DTBbebiz_szlakelt"_s);
    auto *due = control<QDateTimeEdit>(page, u"DTPfizhat"_s);
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    const int days = scalar(u"SELECT FIZHAT FROM FIZMOD WHERE FIZMOD='Átutalás'"_s);
    ASSERT_GT(days, 0);
    control<QComboBox>(page, u"DBCfizmod"_s)->setCurrentText(u"Átutalás"_s);

    const QDate day = QDate::currentDate().addDays(-20);
    issued->setDate(day);
    EXPECT_EQ(db().scalar(u"SELECT ROGZDAT FROM BEBIZF_TMP"_s).toDate(), day);
    EXPECT_EQ(db().scalar(u"SELECT FIZHATIDO FROM BEBIZF_TMP"_s).toDate(), day.addDays(days));
    EXPECT_EQ(due->date(), day.addDays(days));

    // A mode no longer in the table: due on the document date itself.
    db().execute(u"DELETE FROM FIZMOD WHERE FIZMOD='Átutalás'"_s);
    issued->setDate(day.addDays(1));
    EXPECT_EQ(db().scalar(u"SELECT FIZHATIDO FROM BEBIZF_TMP"_s).toDate(), day.addDays(1));
    EXPECT_EQ(due->date(), day.addDays(1));
}

TEST_F(GoodsReceiptPageTest, EnterWalksTheHeadFromThePaymentModeToTheLines)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s);
    TGoodsReceiptFrame &page = receiptPage(app);
    auto *payMode = control<QComboBox>(page, u"DBCfizmod"_s);
    auto *fulfilment = control<QDateTimeEdit>(page, u"DTPteljdate"_s);
    auto *issued = control<QDateTimeEdit>(page, u"DTBbebiz_szlakelt"_s);
    auto *due = control<QDateTimeEdit>(page, u"DTPfizhat"_s);
    auto *lines = control<TKvDBGridXE>(page, u"DbgIncomingCertItem"_s);
    const auto focused = [&page] { return page.window()->focusWidget(); };

    // Without a draft the fields are shut and Enter moves nothing.
    QTest::keyClick(payMode, Qt::Key_Return);
    EXPECT_NE(focused(), fulfilment);

    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    typeLine(app, page, u"csav"_s, u"5"_s, u"100"_s);
    payMode->setFocus();
    QTest::keyClick(payMode, Qt::Key_Return);
    EXPECT_EQ(focused(), fulfilment);
    QTest::keyClick(fulfilment, Qt::Key_Return);
    EXPECT_EQ(focused(), issued);
    QTest::keyClick(issued, Qt::Key_Enter);
    EXPECT_EQ(focused(), due);
    QTest::keyClick(due, Qt::Key_Return);
    EXPECT_EQ(focused(), lines);
    ASSERT_TRUE(lines->currentIndex().isValid());
    EXPECT_EQ(lines->columns().at(lines->currentIndex().column()).fieldName, u"CIKKNEV"_s);
}

} // namespace
