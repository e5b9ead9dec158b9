// The goods-receipt page of the real main window, offscreen: a receipt of two lines typed,
// closed with the stock raised and the last purchase price, modified from the list under the
// same number with the stock following, copied into a new draft, marked paid, and deleted with
// the stock given back once; a close refused without the supplier's data; a receipt another
// user modifies is neither claimed nor deleted; the currency chosen converts the lines, and a
// factor typed for the receipt reprices them from the products' last purchase prices; the
// supplier button edits the supplier as a customer, and the supplier is marked new until then.

#include "tests/shell/shelltesting.h"
#include "tests/shell/typednumbercases.h"
#include "tests/documents/goodsreceipts/goodsreceiptpagetesting.h"
#include "tests/documents/editor/documentpagetesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptexportdialog.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "shell/tmainform.h"
#include "shell/pages/duelistwiring.h"
#include "documents/goodsreceipts/ui/tduelistwindow.h"
#include "documents/goodsreceipts/ui/goodsreceiptlistpaint.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptsummarypanel.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/settings/hotkeys.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QTabWidget>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(GoodsReceiptPageTest, AReceiptOfTwoLinesRaisesTheStockIsModifiedCopiedPaidAndDeleted)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s);
    const int cable = addProduct(app, u"Kábel"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetConfirm_ModifyKeszlet(false);
    config.SetBebizAr(true);
    app.PrinterInstalled = false;
    TGoodsReceiptFrame &page = receiptPage(app);
    EXPECT_EQ(app.MainForm()->ActualPage, pgBejovoBizonylat);

    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(control<QLabel>(page, u"LaIncomingCertNumber"_s)->text(),
              u"         000001/"_s + year);
    // Paid in cash, the default mode; by transfer, unpaid and due in 8 days.
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF_TMP"_s), 1);
    EXPECT_TRUE(control<QCheckBox>(page, u"DBCBfizetve"_s)->isChecked());
    control<QComboBox>(page, u"DBCfizmod"_s)->setCurrentText(u"Átutalás"_s);
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF_TMP"_s), 0);
    EXPECT_FALSE(control<QCheckBox>(page, u"DBCBfizetve"_s)->isChecked());
    EXPECT_EQ(db().scalar(u"SELECT FIZHATIDO FROM BEBIZF_TMP"_s).toDate(),
              QDate::currentDate().addDays(8));
    typeSupplier(page);
    typeLine(app, page, u"csav"_s, u"5"_s, u"100"_s);
    typeLine(app, page, u"k"_s, u"2,5"_s, u"40"_s);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP"_s), 2);
    // 5 x 100 + 2.5 x 40 net.
    EXPECT_TRUE(control<QLabel>(page, u"LaNetto"_s)->text().contains(u"600"_s))
        << control<QLabel>(page, u"LaNetto"_s)->text().toStdString();

    m_dialogs.confirmationAnswers = {crYes}; // close
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 1);
    const int receipt = scalar(u"SELECT ID FROM BEBIZF"_s);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM BEBIZF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM BEBIZF"_s), 1);
    EXPECT_DOUBLE_EQ(quantity(bolt), 15);
    EXPECT_DOUBLE_EQ(quantity(cable), 12.5);
    EXPECT_DOUBLE_EQ(
        db().scalar(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?"_s, {bolt}).toDouble(), 100);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 0);
    EXPECT_TRUE(userLogTexts(0).last().endsWith(u"( 000001/"_s + year + u" )"_s))
        << userLogTexts(0).join(u" | "_s).toStdString();
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewIncomingCert"_s)->isEnabled());

    // Unpaid: among the payables, not yet due today; due yesterday it is expired by one day.
    page.CreateDebitList();
    DataSet &debits = app.DataForm()->OutgoingListT;
    ASSERT_EQ(debits.recordCount(), 1);
    EXPECT_FALSE(debits.fieldByName(u"EXPIRED"_s).asBoolean());
    db().execute(u"UPDATE BEBIZF SET FIZHATIDO=?"_s, {QDateTime(QDate::currentDate().addDays(-1),
                                                               QTime(0, 0))});
    control<QComboBox>(page, u"CobDebitFilter"_s)->setCurrentIndex(1);
    page.CreateDebitList();
    ASSERT_EQ(debits.recordCount(), 1);
    EXPECT_TRUE(debits.fieldByName(u"EXPIRED"_s).asBoolean());
    EXPECT_EQ(debits.fieldByName(u"DAY"_s).asInteger(), 1);
    control<QComboBox>(page, u"CobDebitFilter"_s)->setCurrentIndex(0);
    EXPECT_EQ(debits.recordCount(), 0);

    // Modified from the list: the bolt line goes; same id and number, the stock follows.
    page.RefreshIncomingCertList();
    DataSet &list = app.StockDataForm()->BebizlistQ;
    ASSERT_TRUE(list.locate(u"ID"_s, receipt));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuEditBebiz"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP"_s), 2);
    EXPECT_EQ(config.GetModBebiz_ID(), receipt);
    // A modification keeps the stored receipt's book.
    EXPECT_FALSE(control<QPushButton>(page, u"BuChangeIncomingCertBook"_s)->isEnabled());
    DataSet &lines = app.StockDataForm()->BebiztT_TMP;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, bolt));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuDelTetel"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP"_s), 1);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT ID FROM BEBIZF"_s), receipt);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM BEBIZF"_s), 1);
    EXPECT_DOUBLE_EQ(quantity(bolt), 10);
    EXPECT_DOUBLE_EQ(quantity(cable), 12.5);
    EXPECT_EQ(config.GetModBebiz_ID(), -1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s), 1);

    // Paid from the list, and back.
    page.RefreshIncomingCertList();
    ASSERT_TRUE(list.locate(u"ID"_s, receipt));
    control<QPushButton>(page, u"BuFizetve"_s)->click();
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF"_s), 1);

    // A copy is a new draft with the next number; cancelled, nothing stored changes.
    ASSERT_TRUE(list.locate(u"ID"_s, receipt));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuBebizToBebiz"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM BEBIZF_TMP"_s), 2);
    // Paid or not as its payment mode is, whatever the stored receipt's mark was.
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM BEBIZF_TMP"_s),
              scalar(u"SELECT COALESCE(FIZETVE,0) FROM FIZMOD WHERE UPPER(FIZMOD)="
                     "(SELECT UPPER(FIZMOD) FROM BEBIZF_TMP)"_s));
    EXPECT_EQ(config.GetModBebiz_ID(), -1);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelIncomingCert"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 0);

    // The list exported; a folder that does not exist is an error, never a success.
    m_dialogs.shown.clear();
    const QString csv = QDir(folder()).filePath(u"lista.csv"_s);
    EXPECT_TRUE(page.exportToCsv(csv));
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_FALSE(page.exportToCsv(QDir(folder()).filePath(u"nincs/lista.csv"_s)));
    ASSERT_EQ(m_dialogs.shown.size(), 2);
    EXPECT_EQ(m_dialogs.shown[0].type, itOK);
    EXPECT_EQ(m_dialogs.shown[1].type, itError);

    // Deleted: the stock comes back once; a second deletion changes nothing (the deleted receipt
    // stays listed with the deleted ones shown).
    control<QCheckBox>(page, u"ChBdelfilter_IncomingCertList"_s)->setChecked(true);
    control<QPushButton>(page, u"BuRefresh_IncomingCertList"_s)->click();
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(list.locate(u"ID"_s, receipt));
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(page, u"BuDelete"_s)->click();
    }
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM BEBIZF"_s), 3);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM BEBIZF"_s), 2);
    EXPECT_DOUBLE_EQ(quantity(cable), 10);
    EXPECT_DOUBLE_EQ(quantity(bolt), 10);
}

TEST_F(GoodsReceiptPageTest, AMissingSupplierRefusesTheCloseAndTheDraftStays)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s);
    TGoodsReceiptFrame &page = receiptPage(app);
    db().execute(u"INSERT INTO INCOMINGCERTBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                 "ISDEFAULT, ISACTIVE) VALUES (9001, 'Második', 'M', 0, ?, 3, 0, 1)"_s,
                 {QDate::currentDate().year()});
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    // The second book from the book menu: its prefix, first number and copies.
    auto *bookButton = control<QPushButton>(page, u"BuChangeIncomingCertBook"_s);
    ASSERT_TRUE(bookButton->isEnabled());
    ASSERT_TRUE(chooseFromMenu(bookButton, 9001));
    EXPECT_EQ(scalar(u"SELECT INCOMINGCERTBOOKID FROM BEBIZF_TMP"_s), 9001);
    EXPECT_EQ(scalar(u"SELECT PELDANYSZAM FROM BEBIZF_TMP"_s), 3);
    EXPECT_TRUE(control<QLabel>(page, u"LaIncomingCertNumber"_s)->text().contains(u"M000001/"_s))
        << control<QLabel>(page, u"LaIncomingCertNumber"_s)->text().toStdString();
    typeSupplier(page);
    type(page, u"DBESzallitoNev"_s, QString());
    typeLine(app, page, u"csav"_s, u"3"_s, u"10"_s);
    // The barcode box raises the line of the product by one piece; an unknown code is said so.
    db().execute(u"UPDATE PRODUCT SET BARCODE='5990001' WHERE ID=?"_s, {bolt});
    app.WSDataForm()->ProductT().refresh();
    auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
    QTest::keyClicks(barcode, u"5990001"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(
        db().scalar(u"SELECT SUM(MENNYISEG) FROM BEBIZT_TMP WHERE CIKKAZO=?"_s, {bolt}).toDouble(),
        4);
    EXPECT_TRUE(barcode->text().isEmpty());
    QTest::keyClicks(barcode, u"0000000"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_EQ(app.MainForm()->InformationBalloon()->message(),
              app.MainForm()->Provider()->GetValue(u"NotItemThisBarcodeInformation"_s));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    EXPECT_DOUBLE_EQ(quantity(bolt), 10);
    EXPECT_TRUE(m_dialogs.requests.isEmpty()); // refused before the question
    // The supplier's tax number checked: without a connection to the authority the balloon at
    // the number says the query failed, never a confirmed number.
    type(page, u"DBESzallitoAdoszam"_s, u"12345676-2-41"_s);
    auto *check = control<QPushButton>(page, u"BuSupplierTaxNumberCheck"_s);
    ASSERT_TRUE(check->isEnabled());
    check->click();
    BalloonWidget *balloon = app.MainForm()->InformationBalloon();
    ASSERT_NE(balloon, nullptr);
    const TKorvProvider &texts = *app.MainForm()->Provider();
    EXPECT_EQ(balloon->title(), texts.GetValue(u"UnsuccessfulQueryCaption"_s) + u'!');
    EXPECT_FALSE(balloon->message().isEmpty());
}

TEST_F(GoodsReceiptPageTest, AReceiptAnotherUserModifiesIsNeitherClaimedNorDeleted)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetConfirm_ModifyKeszlet(false);
    TGoodsReceiptFrame &page = receiptPage(app);
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    typeSupplier(page);
    typeLine(app, page, u"csav"_s, u"4"_s, u"10"_s);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 1);
    const int receipt = scalar(u"SELECT ID FROM BEBIZF"_s);
    // User 9 has it under modification.
    db().execute(u"INSERT INTO DBCONFIG (USERID, CONFIGKEYID, KEYVALUE) SELECT 9, ID, ? FROM "
                 "CONFIGKEY WHERE KEYNAME='ModBebiz_ID'"_s,
                 {QString::number(receipt)});
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM DBCONFIG WHERE USERID=9"_s), 1);

    page.RefreshIncomingCertList();
    DataSet &list = app.StockDataForm()->BebizlistQ;
    ASSERT_TRUE(list.locate(u"ID"_s, receipt));
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuEditBebiz"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 0);
    EXPECT_NE(config.GetModBebiz_ID(), receipt); // no claim of this user is left behind
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().kind, u"Information"_s);
    EXPECT_EQ(m_dialogs.shown.last().type, itWarning);

    ASSERT_TRUE(list.locate(u"ID"_s, receipt));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuDelete"_s)->click();
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM BEBIZF"_s), 0);
    EXPECT_DOUBLE_EQ(quantity(bolt), 14);
}

TEST_F(GoodsReceiptPageTest, TheListFiltersByPaymentAndBookSearchesSuppliersAndMovesAPaymentDate)
{
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    const int year = QDate::currentDate().year();
    db().execute(u"INSERT INTO INCOMINGCERTBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISDEFAULT, "
                 "ISACTIVE) VALUES (9001, 'Második', 'M', 0, ?, 0, 1)"_s,
                 {year});
    const int defaultBook = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    // Paid on 5 March in the default book; unpaid in the second book.
    storedReceipt(7100, u"Nagyker Zrt."_s, defaultBook, 1, u"2024-03-05"_s, 1000);
    storedReceipt(7200, u"Kisker Kft."_s, 9001, 0, QVariant(), 5);
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    DataSet &list = app.StockDataForm()->BebizlistQ;
    ASSERT_EQ(list.recordCount(), 2);

    // The paid ones: the row's payment date under the list, moved by leaving the picker.
    control<QCheckBox>(page, u"ChbTypeFilter_IncomingCertList"_s)->setChecked(true);
    control<QComboBox>(page, u"CobTypeFilter_IncomingCertList"_s)->setCurrentIndex(0);
    auto *refresh = control<QPushButton>(page, u"BuRefresh_IncomingCertList"_s);
    refresh->click();
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 7100);
    // Its gross as money: 2 × 1 000 at 27 %, the thousands grouped.
    EXPECT_EQ(list.fieldByName(u"SUMBRUTTO"_s).displayText(), u"2\u00A0540"_s);
    auto *paidDate = control<QDateEdit>(page, u"DTPfizetvedatum2"_s);
    EXPECT_FALSE(paidDate->isHidden());
    EXPECT_EQ(paidDate->date(), QDate(2024, 3, 5));
    paidDate->setDate(QDate(2024, 3, 8));
    Q_EMIT paidDate->editingFinished();
    EXPECT_EQ(db().scalar(u"SELECT FIZETVEDATUM FROM BEBIZF WHERE ID=7100"_s).toDate(),
              QDate(2024, 3, 8));
    control<QComboBox>(page, u"CobTypeFilter_IncomingCertList"_s)->setCurrentIndex(1);
    refresh->click();
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 7200);
    EXPECT_TRUE(paidDate->isHidden()); // unpaid
    control<QCheckBox>(page, u"ChbTypeFilter_IncomingCertList"_s)->setChecked(false);

    // Ordered by supplier, the search box narrows to the suppliers holding the text.
    control<QComboBox>(page, u"CoBorder_IncomingCertList"_s)->setCurrentIndex(2);
    ASSERT_EQ(list.recordCount(), 2);
    control<QLineEdit>(page, u"EdSearch_IncomingCertList"_s)->setText(u"nagy"_s);
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 7100);

    // The second book chosen from the book menu: remembered, and the list holds its receipt.
    auto *bookButton = control<QPushButton>(page, u"BuBookFilter_IncomingCertList"_s);
    ASSERT_NE(bookButton->menu(), nullptr);
    ASSERT_TRUE(chooseFromMenu(bookButton, 9001));
    EXPECT_EQ(app.MainForm()->config()->GetIncomingCertBookFilter(), 9001);
    EXPECT_TRUE(control<QLabel>(page, u"LaBookFilter_IncomingCertList"_s)
                    ->text()
                    .startsWith(u"Második"_s));
    refresh->click();
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 7200);

    // Exported with "," and the translated captions: the choice is stored, the header holds
    // the captions between markers; a file that cannot be written keeps the window open.
    control<QPushButton>(page, u"BuExport"_s)->click();
    auto *exporting = page.findChild<TGoodsReceiptExportDialog *>(u"IncomingCertExportForm"_s);
    ASSERT_NE(exporting, nullptr);
    exporting->findChild<QComboBox *>(u"CobSeparator"_s)->setCurrentText(u","_s);
    exporting->findChild<QRadioButton *>(u"RbLanguagedFieldNames"_s)->setChecked(true);
    EXPECT_FALSE(exporting->exportTo(QDir(folder()).filePath(u"nincs/lista.csv"_s)));
    EXPECT_TRUE(exporting->isVisible());
    const QString csv = QDir(folder()).filePath(u"lista.csv"_s);
    EXPECT_TRUE(exporting->exportTo(csv));
    EXPECT_EQ(app.MainForm()->config()->GetCSV_separator(), u","_s);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.readLine();
    EXPECT_TRUE(header.startsWith('"')) << header.toStdString();
    EXPECT_TRUE(header.contains("\",\"")) << header.toStdString();
    EXPECT_FALSE(header.contains("Fullsorszam")) << header.toStdString();
    EXPECT_EQ(file.readAll().count('\n'), 1); // the one receipt of the second book
}

TEST_F(GoodsReceiptPageTest, TheSummaryKeepsItsDecimalLimitAndPreviewsTheReceiptsWithTheirTotals)
{
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    TConfig &config = *app.MainForm()->config();
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7100, u"Nagyker Zrt."_s, book, 0, QVariant(), 100); // net 200
    storedReceipt(7200, u"Kisker Kft."_s, book, 0, QVariant(), 5);    // net 10
    EXPECT_NE(control<QWidget>(page, u"TREEPaIncomingCertSum"_s), nullptr);
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    page.chooseQueryNode(TGoodsReceiptFrame::SummaryNode);

    // Net amounts from 12.5: the fraction is kept; a limit that is no number is refused in words
    // and stays in its box, the remembered one kept; an emptied box takes that back.
    control<QCheckBox>(page, u"ChBossz_osszeg"_s)->setChecked(true);
    EXPECT_TRUE(config.GetUseOsszLimit_On_Bebiz_Ossz());
    control<QCheckBox>(page, u"CBossz_brutto"_s)->setChecked(false);
    type(page, u"Eossz_osszeg_tol"_s, u"12,5"_s);
    EXPECT_DOUBLE_EQ(config.GetOsszegTol_On_Bebiz_Ossz(), 12.5);
    type(page, u"Eossz_osszeg_ig"_s, u"1000"_s);
    const qsizetype said = m_dialogs.shown.size();
    type(page, u"Eossz_osszeg_ig"_s, u"sok"_s);
    EXPECT_EQ(control<QLineEdit>(page, u"Eossz_osszeg_ig"_s)->text(), u"sok"_s);
    ASSERT_GT(m_dialogs.shown.size(), said);
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"sok"_s))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_DOUBLE_EQ(config.GetOsszegIg_On_Bebiz_Ossz(), 1000);
    type(page, u"Eossz_osszeg_ig"_s, QString());
    EXPECT_EQ(control<QLineEdit>(page, u"Eossz_osszeg_ig"_s)->text(), u"1000"_s);

    auto *create = control<QPushButton>(page, u"BuCreateOsszesites"_s);
    ASSERT_TRUE(create->isEnabled());
    create->click();
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    const QString text = preview->Report().pageText(0);
    EXPECT_TRUE(text.contains(u"B007100/2024"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"B007200/2024"_s)) << text.toStdString();
    const TKorvProvider &texts = *app.MainForm()->Provider();
    EXPECT_TRUE(text.contains(texts.GetValue(u"TotalNettoCaption"_s) + u": "_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"200,00"_s) || text.contains(u"200.00"_s)) << text.toStdString();
    // Titled as the receipts' list, its dates headed as the receipts' issue dates.
    EXPECT_TRUE(text.contains(texts.GetValue(u"BejovoBizListCaption"_s) + u':'))
        << text.toStdString();
    EXPECT_FALSE(text.contains(texts.GetValue(u"OsszegzesCaption"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(texts.GetValue(u"SzlakeltCaption"_s))) << text.toStdString();
    EXPECT_FALSE(text.contains(texts.GetValue(u"BizonylatKelteCaption"_s))) << text.toStdString();
}

TEST_F(GoodsReceiptPageTest, TheDueListAtStartUpShowsOnlyWhenSomethingIsExpiredWithItsCounts)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TConfig &config = *main.config();
    config.SetCreditDebitCheckOnStartUp(true);
    config.SetCreditDebitCheckOnlyExpired(true);
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7100, u"Nagyker Zrt."_s, book, 0, QVariant(), 100);
    // Due today: not expired, so with "only expired" nothing is shown.
    db().execute(u"UPDATE BEBIZF SET FIZHATIDO=?"_s,
                 {QDateTime(QDate::currentDate(), QTime(0, 0))});
    showDueListAtStartUp(main);
    EXPECT_EQ(main.findChild<TDueListWindow *>(u"UnpayableCertListForm"_s), nullptr);

    // Due yesterday: expired; the window comes with the payables' counts.
    storedReceipt(7200, u"Kisker Kft."_s, book, 0, QVariant(), 5);
    db().execute(u"UPDATE BEBIZF SET FIZHATIDO=? WHERE ID=7200"_s,
                 {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0))});
    showDueListAtStartUp(main);
    auto *window = main.findChild<TDueListWindow *>(u"UnpayableCertListForm"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QString piece = main.Provider()->GetValue(u"PieceShortCaption"_s);
    const auto count = [&](const QString &name) {
        return window->findChild<QLabel *>(name)->text();
    };
    EXPECT_EQ(count(u"LaExpiredDebitCount"_s), u" 1 "_s + piece);
    EXPECT_EQ(count(u"LaNotExpiredDebitCount"_s), u" 1 "_s + piece);
    EXPECT_EQ(count(u"LaAllDebitCount"_s), u" 2 "_s + piece);
    DataSet &debits = app.DataForm()->OutgoingListT;
    EXPECT_EQ(debits.recordCount(), 2);
    window->findChild<QComboBox *>(u"CobDebitFilter"_s)->setCurrentIndex(1);
    ASSERT_EQ(debits.recordCount(), 1);
    EXPECT_EQ(debits.fieldByName(u"DAY"_s).asInteger(), 1);

    // The box turns the start-up check off.
    window->findChild<QCheckBox *>(u"ChbCreditDebitCheckOnStartUp"_s)->setChecked(false);
    EXPECT_FALSE(config.GetCreditDebitCheckOnStartUp());
    window->close();
}

TEST(GoodsReceiptListLook, UnpaidIsBoldDeletedWinsAndTheStockAndCurrencyColumnsShowMarks)
{
    const QColor unpaid(216, 79, 20);
    const GoodsReceiptListCellPaint open = goodsReceiptListCellPaint(u"SZALLITONEV"_s, 0, 0, 1, 0, unpaid);
    EXPECT_EQ(open.pen, unpaid);
    EXPECT_TRUE(open.bold);
    const GoodsReceiptListCellPaint paid = goodsReceiptListCellPaint(u"SZALLITONEV"_s, 0, 1, 1, 0, unpaid);
    EXPECT_FALSE(paid.pen.isValid());
    EXPECT_FALSE(paid.bold);
    const GoodsReceiptListCellPaint deleted =
        goodsReceiptListCellPaint(u"SZALLITONEV"_s, 3, 0, 2, 0, unpaid);
    EXPECT_EQ(deleted.pen, toQColor(Colors::clSilver));
    EXPECT_TRUE(deleted.strikeOut);
    EXPECT_FALSE(deleted.bold);
    for (const auto &[move, marked] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}}) {
        const GoodsReceiptListCellPaint stock =
            goodsReceiptListCellPaint(u"MODKESZLET"_s, 0, 1, move, 0, unpaid);
        EXPECT_FALSE(stock.textShown);
        EXPECT_EQ(!stock.mark.isEmpty(), marked) << move;
    }
    EXPECT_NE(goodsReceiptListCellPaint(u"MODKESZLET"_s, 0, 1, 1, 0, unpaid).mark,
              goodsReceiptListCellPaint(u"MODKESZLET"_s, 0, 1, 2, 0, unpaid).mark);
    EXPECT_TRUE(goodsReceiptListCellPaint(u"EXPORTSZAMLA"_s, 0, 1, 0, 0, unpaid).mark.isEmpty());
    EXPECT_FALSE(goodsReceiptListCellPaint(u"EXPORTSZAMLA"_s, 0, 1, 0, 1, unpaid).mark.isEmpty());

    // The balloons: the stock moved up, given back, given back by a deletion; nothing else.
    EXPECT_EQ(goodsReceiptCellHint(u"MODKESZLET"_s, 0, 1, 0)->textKey, u"IncomingCertStockUpHint"_s);
    EXPECT_EQ(goodsReceiptCellHint(u"MODKESZLET"_s, 0, 2, 0)->textKey, u"IncomingCertStockBackHint"_s);
    EXPECT_EQ(goodsReceiptCellHint(u"MODKESZLET"_s, 3, 2, 0)->textKey,
              u"IncomingCertDeletedStockBackHint"_s);
    EXPECT_FALSE(goodsReceiptCellHint(u"MODKESZLET"_s, 0, 0, 0));
    EXPECT_EQ(goodsReceiptCellHint(u"EXPORTSZAMLA"_s, 0, 0, 1)->titleKey,
              u"ForeignExchangeCertificateCaption"_s);
    EXPECT_FALSE(goodsReceiptCellHint(u"EXPORTSZAMLA"_s, 0, 0, 0));
    EXPECT_FALSE(goodsReceiptCellHint(u"SZALLITONEV"_s, 0, 1, 1));
}

TEST(GoodsReceiptListLook, AnExpiredDueRowTakesTheColourOfItsKind)
{
    const DueListColours colours{Qt::red, Qt::blue, Qt::green, Qt::magenta};
    EXPECT_FALSE(dueListRowColour(false, 1, false, false, colours).isValid());
    EXPECT_EQ(dueListRowColour(true, 1, false, false, colours), QColor(Qt::red));
    EXPECT_EQ(dueListRowColour(true, 1, true, false, colours), QColor(Qt::blue));
    EXPECT_EQ(dueListRowColour(true, 1, true, true, colours), QColor(Qt::green));
    EXPECT_EQ(dueListRowColour(true, 4, false, false, colours), QColor(Qt::magenta));
    EXPECT_FALSE(dueListRowColour(true, 7, false, false, colours).isValid());
}

TEST_F(GoodsReceiptPageTest, TheListCountsItsRowsAndTellsWhatAStockMarkMeans)
{
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7100, u"Nagyker Zrt."_s, book, 1, u"2024-03-05"_s, 100);
    storedReceipt(7200, u"Kisker Kft."_s, book, 0, QVariant(), 5);
    storedReceipt(7300, u"Harmadik Bt."_s, book, 0, QVariant(), 7);
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    DataSet &list = app.StockDataForm()->BebizlistQ;
    ASSERT_EQ(list.recordCount(), 3);
    auto *counter = control<QLabel>(page, u"PaRecordCount"_s);
    EXPECT_EQ(counter->text(), u"# 3 / 3"_s); // built on its last row
    auto *grid = control<TKvDBGridXE>(page, u"DBGIncomingCertList"_s);
    list.first();
    Q_EMIT grid->clicked(grid->model()->index(0, 10));
    EXPECT_EQ(counter->text(), u"# 3 / 1"_s);
    // The stock column of a receipt that raised the stock says so in a balloon.
    const QString said = page.Provider()->GetValue(u"IncomingCertStockUpHint"_s);
    BalloonWidget *balloon = app.MainForm()->InformationBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->message(), said);
}

// A long list: once the database has counted in the background, the counter shows the list's
// receipts and the current one's number, without the list being read.
TEST_F(GoodsReceiptPageTest, TheCounterOfALongListShowsItsRowsWithoutReadingThem)
{
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    for (int i = 1; i <= 150; ++i)
        storedReceipt(10000 + 10 * i, u"Szállító %1"_s.arg(i), book, 0, QVariant(), 10);
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    DataSet &list = app.StockDataForm()->BebizlistQ;
    auto *counter = control<QLabel>(page, u"PaRecordCount"_s);
    ASSERT_TRUE(list.canFetchMore());
    page.finishRowCount(); // counted in the background (taken now if not yet)
    EXPECT_EQ(counter->text(), u"# 150 / 150"_s);
    list.moveBy(-10);
    auto *grid = control<TKvDBGridXE>(page, u"DBGIncomingCertList"_s);
    Q_EMIT grid->clicked(grid->model()->index(0, 1));
    EXPECT_EQ(counter->text(), u"# 150 / 140"_s);
    EXPECT_LE(list.fetchedRecordCount(), 100);
    EXPECT_EQ(list.recordCount(), 150);
    EXPECT_EQ(list.recNo(), 140);
}

TEST_F(GoodsReceiptPageTest, TheDueListKeyShowsTheWindowWhosePrintButtonsPreviewTheLists)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    main.config()->SetCreditDebitCheckOnlyExpired(false);
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7100, u"Nagyker Zrt."_s, book, 0, QVariant(), 100);
    main.StartFunctionsByHotkey(Hotkeys::CreditsDebits);
    auto *window = main.findChild<TDueListWindow *>(u"UnpayableCertListForm"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto *print = window->findChild<QPushButton *>(u"BuPrintOutgoing"_s);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    print->click();
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    const QString payables = app.PrintPreviewForm()->Report().pageText(0);
    EXPECT_TRUE(payables.contains(u"Nagyker Zrt."_s)) << payables.toStdString();
    window->close();

    // The goods-receipt page's payables list prints the same report.
    TGoodsReceiptFrame &page = receiptPage(app);
    page.CreateDebitList();
    auto *pagePrint = control<QPushButton>(page, u"ColorButton6"_s);
    ASSERT_TRUE(pagePrint->isEnabled());
    app.PrintPreviewForm()->close();
    pagePrint->click();
    EXPECT_TRUE(app.PrintPreviewForm()->Report().pageText(0).contains(u"Nagyker Zrt."_s));
}

TEST_F(GoodsReceiptPageTest, TheSummaryPicksAProductAndASupplierInTheSelectionWindow)
{
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (301, 'Nagyker Zrt.', 1)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    const int bolt = addProduct(app, u"Csavar M6"_s);
    if (app.WSDataForm()->ProductViewT().isActive())
        app.WSDataForm()->ProductViewT().refresh();
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7100, u"Nagyker Zrt."_s, book, 0, QVariant(), 100);
    storedReceipt(7200, u"Kisker Kft."_s, book, 0, QVariant(), 5);
    db().execute(u"UPDATE BEBIZF SET VEVOAZO=301 WHERE ID=7100"_s);
    db().execute(u"UPDATE BEBIZT SET CIKKAZO=? WHERE SZAMLAAZO=7200"_s, {bolt});
    auto *summary = page.findChild<TGoodsReceiptSummaryPanel *>(u"TREEPaIncomingCertSum"_s);
    ASSERT_NE(summary, nullptr);
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    page.chooseQueryNode(TGoodsReceiptFrame::SummaryNode);
    int opened = 0;

    // The supplier box asks for the supplier: the summary holds its receipt only.
    DocumentPageTesting::answerSelectWindow(301, opened);
    control<QCheckBox>(page, u"CBossz_vevo"_s)->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(control<QLineEdit>(page, u"Eossz_vevo"_s)->text(), u"Nagyker Zrt."_s);
    EXPECT_EQ(summary->filter().supplierId, 301);
    ASSERT_TRUE(summary->CreateSummary());
    ASSERT_EQ(summary->rows().recordCount(), 1);
    EXPECT_EQ(summary->rows().fieldByName(u"ID"_s).asInteger(), 7100);

    // A cancelled product choice leaves nothing chosen: the summary cannot be made.
    auto *product = control<QCheckBox>(page, u"CBossz_cikk"_s);
    DocumentPageTesting::answerSelectWindow(0, opened);
    product->click();
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(control<QPushButton>(page, u"BuCreateOsszesites"_s)->isEnabled());
    EXPECT_FALSE(summary->CreateSummary());
    DocumentPageTesting::answerSelectWindow(bolt, opened);
    control<QPushButton>(page, u"BBossz_selectcikk"_s)->click();
    EXPECT_EQ(control<QLabel>(page, u"LaOssz_me"_s)->text(), u"(db)"_s);
    EXPECT_EQ(summary->filter().productId, bolt);
    // Product and supplier together: no receipt holds both.
    EXPECT_FALSE(summary->CreateSummary());
    control<QCheckBox>(page, u"CBossz_vevo"_s)->click();
    ASSERT_TRUE(summary->CreateSummary());
    ASSERT_EQ(summary->rows().recordCount(), 1);
    EXPECT_EQ(summary->rows().fieldByName(u"ID"_s).asInteger(), 7200);
}

TEST_F(GoodsReceiptPageTest, TheChosenCurrencyConvertsTheLinesAndATypedFactorRepricesFromCosts)
{
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TConfig &config = *app.MainForm()->config();
    config.SetBebizAr(true);
    config.SetValutaMegjegyzes(true);
    config.SetRecalcValuesByOriginalPrice_AfterChangeFactor(true);
    const int bolt = addProduct(app, u"Csavar M6"_s);
    db().execute(u"UPDATE PRODUCT SET LASTINITIALCOST=2000 WHERE ID=?"_s, {bolt});
    const QString forint =
        db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ISDEFAULT=1"_s).toString();
    TGoodsReceiptFrame &page = receiptPage(app);
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    typeLine(app, page, u"csav"_s, u"2"_s, u"4000"_s);
    typeLine(app, page, u"Fuvar"_s, u"1"_s, u"1000"_s);
    const auto price = [this](const QString &name) {
        return db()
            .scalar(u"SELECT EGYSEGAR FROM BEBIZT_TMP WHERE CIKKNEV=?"_s, {name})
            .toDouble();
    };
    ASSERT_DOUBLE_EQ(price(u"Fuvar"_s), 1000);
    auto *currency = control<QComboBox>(page, u"CbCurrencyList_NewIncomingCert"_s);
    auto *factorButton = control<QPushButton>(page, u"BuChangeSzorzo"_s);

    // The default currency's factor is not typed over.
    control<QLineEdit>(page, u"DBSzorzo"_s)->setText(u"0.5"_s);
    factorButton->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM BEBIZF_TMP"_s).toDouble(), 1);
    EXPECT_DOUBLE_EQ(price(u"Fuvar"_s), 1000);

    // Into euros and back: every line converted, the rate shown and kept in the note.
    currency->setCurrentText(u"Euró"_s);
    EXPECT_EQ(scalar(u"SELECT VALUTAID FROM BEBIZF_TMP"_s), 9801);
    EXPECT_DOUBLE_EQ(price(u"Csavar M6"_s), 10);
    EXPECT_DOUBLE_EQ(price(u"Fuvar"_s), 2.5);
    EXPECT_EQ(control<QLineEdit>(page, u"Ebebiz_szorzo"_s)->text(), u"400"_s);
    EXPECT_EQ(control<QLabel>(page, u"Lbebiz_Szorzo1"_s)->text(), u"1 Euró = x "_s + forint);
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM BEBIZF_TMP"_s).toString(),
              u"1 Euró = 400 "_s + forint);
    currency->setCurrentText(forint);
    EXPECT_DOUBLE_EQ(price(u"Csavar M6"_s), 4000);
    EXPECT_DOUBLE_EQ(price(u"Fuvar"_s), 1000);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM BEBIZF_TMP"_s).toDouble(), 1);

    // A factor typed for this receipt: the product's line from its last purchase price, the
    // free-text line as it was; the currency table keeps its factor.
    currency->setCurrentText(u"Euró"_s);
    control<QLineEdit>(page, u"DBSzorzo"_s)->setText(u"0.004"_s);
    factorButton->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM BEBIZF_TMP"_s).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(price(u"Csavar M6"_s), 8);
    EXPECT_DOUBLE_EQ(price(u"Fuvar"_s), 2.5);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT CVALUE FROM CURRENCY WHERE ID=9801"_s).toDouble(),
                     0.0025);
    EXPECT_EQ(control<QLineEdit>(page, u"Ebebiz_szorzo"_s)->text(), u"250"_s);
    // A factor of 0 is refused with every line as it was.
    control<QLineEdit>(page, u"DBSzorzo"_s)->setText(u"0"_s);
    factorButton->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM BEBIZF_TMP"_s).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(price(u"Csavar M6"_s), 8);
}

TEST_F(GoodsReceiptPageTest, TheSupplierButtonMakesTheTypedSupplierACustomerAndEditsItAfter)
{
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    auto *newSupplier = control<QLabel>(page, u"LaCustomerAsNew"_s);
    EXPECT_TRUE(newSupplier->isHidden());
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    // A typed supplier is not yet a customer: marked new.
    EXPECT_FALSE(newSupplier->isHidden());
    typeSupplier(page);
    const int customersBefore = scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s);
    const auto answerEditor = [](QString &shownName, const QString &city) {
        QTimer::singleShot(0, [&shownName, city] {
            QWidget *editor = QApplication::activeModalWidget();
            ASSERT_NE(editor, nullptr);
            shownName = editor->findChild<QLineEdit *>(u"DBEvevo_nev"_s)->text();
            if (!city.isEmpty()) {
                auto *edit = editor->findChild<QLineEdit *>(u"DBEvevo_varos"_s);
                edit->setText(city);
                Q_EMIT edit->textEdited(city);
            }
            editor->findChild<QPushButton *>(u"BuOK"_s)->click();
        });
    };
    QString shown;
    answerEditor(shown, {});
    control<QPushButton>(page, u"BuSelectVevo"_s)->click();
    EXPECT_EQ(shown, u"Nagyker Zrt."_s);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s), customersBefore + 1);
    const int supplier = scalar(u"SELECT MAX(ID) FROM CUSTOMER WHERE NAME='Nagyker Zrt.'"_s);
    EXPECT_EQ(scalar(u"SELECT VEVOAZO FROM BEBIZF_TMP"_s), supplier);
    EXPECT_TRUE(newSupplier->isHidden());
    // Again: the editor over that customer; its new city goes into the receipt.
    answerEditor(shown, u"Debrecen"_s);
    control<QPushButton>(page, u"BuSelectVevo"_s)->click();
    EXPECT_EQ(shown, u"Nagyker Zrt."_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s), customersBefore + 1);
    EXPECT_EQ(db().scalar(u"SELECT SZALLITOVAROS FROM BEBIZF_TMP"_s).toString(), u"Debrecen"_s);
    EXPECT_EQ(control<QLineEdit>(page, u"DBESzallitoVaros"_s)->text(), u"Debrecen"_s);
    EXPECT_TRUE(newSupplier->isHidden());
}

// The summary's net amount limit, a filter, typed key by key and left with Enter: a number is
// remembered as typed; text that is no number, or could be two, is refused in words and stays in
// the box, the remembered limit kept; an emptied box takes that back.
TEST_F(GoodsReceiptPageTest, TheSummarysLimitTypedIsReadAlikeInEveryLanguage)
{
    using namespace typednumbercases;
    LedgoraApplication &app = startedAsAdministrator();
    TGoodsReceiptFrame &page = receiptPage(app);
    TConfig &config = *app.MainForm()->config();
    control<QTabWidget>(page, u"PcIncomingCert"_s)->setCurrentIndex(1);
    page.chooseQueryNode(TGoodsReceiptFrame::SummaryNode);
    control<QCheckBox>(page, u"ChBossz_osszeg"_s)->setChecked(true);
    auto *limit = control<QLineEdit>(page, u"Eossz_osszeg_tol"_s);
    const QLocale kept;
    for (const Language &language : languages) {
        SCOPED_TRACE(language.file);
        speak(*app.MainForm(), language, QStringLiteral(LEDGORA_LANGUAGE_DIR));
        for (const Typed &typed : typedTexts) {
            SCOPED_TRACE(typed.text.toStdString());
            config.SetOsszegTol_On_Bebiz_Ossz(7);
            const qsizetype said = m_dialogs.shown.size();
            limit->setFocus();
            limit->selectAll();
            QTest::keyClick(limit, Qt::Key_Delete);
            QTest::keyClicks(limit, typed.text);
            QTest::keyClick(limit, Qt::Key_Return);
            if (typed.read) {
                EXPECT_DOUBLE_EQ(config.GetOsszegTol_On_Bebiz_Ossz(), *typed.read);
                EXPECT_EQ(m_dialogs.shown.size(), said);
            } else if (typed.text.isEmpty()) {
                EXPECT_EQ(limit->text(), u"7"_s);
                EXPECT_DOUBLE_EQ(config.GetOsszegTol_On_Bebiz_Ossz(), 7);
            } else {
                EXPECT_EQ(limit->text(), typed.text);
                EXPECT_DOUBLE_EQ(config.GetOsszegTol_On_Bebiz_Ossz(), 7);
                ASSERT_GT(m_dialogs.shown.size(), said);
                expectRefusal(language, typed.text, m_dialogs.shown.last().text);
            }
        }
    }
    QLocale::setDefault(kept);
}

} // namespace
