// A goods receipt moving the webshop's quantity, modified: the webshop stand-in on 127.0.0.1
// ends with the receipt's new quantities (the old ones taken back, the new ones added), the
// close's table lock is free before the print runs, and a printer that is not ready is said so
// before the close, which stores the receipt without printing.

#include "tests/documents/goodsreceipts/goodsreceiptpagetesting.h"
#include "tests/webshop/ui/webshopshelltesting.h"

#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/settings/tconfig.h"
#include "shell/tmainform.h"
#include "stock/tstockdataform.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using GoodsReceiptWebshopTest = GoodsReceiptPageTesting::GoodsReceiptPageTestOf<WebshopShellTest>;

// The print after the close, which looks at the cooperative locks of the goods-receipt tables.
struct LockSeeingPrint : GoodsReceiptPrinting
{
    Connection &db;
    explicit LockSeeingPrint(Connection &connection)
        : db(connection)
    {}
    QList<int> printed, locksSeen;
    bool PrintGoodsReceipt(int receiptId, int, bool) override
    {
        printed.append(receiptId);
        locksSeen.append(
            db.scalar(u"SELECT COUNT(*) FROM LOCKTABLE WHERE TABLENAME IN ('BEBIZF','BEBIZT')"_s)
                .toInt());
        return true;
    }
};

TEST_F(GoodsReceiptWebshopTest, AModifiedReceiptLeavesTheWebshopWithItsNewQuantities)
{
    LedgoraApplication &app = startedAsAdministrator();
    TConfig &config = *app.MainForm()->config();
    useStandIn(config);
    app.WebshopEnabled = true;
    config.SetIncomingCertToWebshopQuantity(true);
    config.SetConfirm_ModifyKeszlet(false);
    const int bolt = addProduct(app, u"Csavar M6"_s);
    const int cable = addProduct(app, u"Kábel"_s);
    db().execute(u"UPDATE PRODUCT SET WEBID=101, WSQUANTITY=5 WHERE ID=?"_s, {bolt});
    db().execute(u"UPDATE PRODUCT SET WEBID=102, WSQUANTITY=0 WHERE ID=?"_s, {cable});
    m_service->setQuantity(101, 5);
    m_service->setQuantity(102, 0);
    const auto webshopQuantity = [this](int product) {
        return db().scalar(u"SELECT WSQUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble();
    };
    app.PrinterInstalled = true;
    TGoodsReceiptFrame &page = receiptPage(app);
    LockSeeingPrint print(db());
    page.Editor().setPrinting(&print);
    page.Editor().environment().printerUsable = [](const QString &) { return true; };

    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    typeSupplier(page);
    typeLine(app, page, u"csav"_s, u"4"_s, u"100"_s);
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, print
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 1);
    const int receipt = scalar(u"SELECT ID FROM BEBIZF"_s);
    EXPECT_EQ(scalar(u"SELECT STOCKID FROM BEBIZF"_s), 1);
    EXPECT_DOUBLE_EQ(webshopQuantity(bolt), 9);
    EXPECT_DOUBLE_EQ(m_service->quantity(101), 9);
    EXPECT_DOUBLE_EQ(quantity(bolt), 10); // the program's own stock stays
    // Printed after the commit with the tables' lock already given back.
    EXPECT_EQ(print.printed, QList<int>{receipt});
    EXPECT_EQ(print.locksSeen, QList<int>{0});

    // Modified: the bolt down to 1, the cable added with 3.
    page.RefreshIncomingCertList();
    ASSERT_TRUE(app.StockDataForm()->BebizlistQ.locate(u"ID"_s, receipt));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuEditBebiz"_s)->click();
    ASSERT_EQ(config.GetModBebiz_ID(), receipt);
    DataSet &lines = app.StockDataForm()->BebiztT_TMP;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, bolt));
    lines.edit();
    lines.fieldByName(u"MENNYISEG"_s).setText(u"1"_s);
    lines.post();
    typeLine(app, page, u"k"_s, u"3"_s, u"40"_s);
    // The printer is not ready: said before the close, which stores without printing.
    page.Editor().environment().printerUsable = [](const QString &) { return false; };
    config.SetPrinterName(u"Raktár nyomtató"_s);
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, print
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT ID FROM BEBIZF"_s), receipt);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT WHERE SZAMLAAZO=?"_s, {receipt}), 2);
    EXPECT_DOUBLE_EQ(webshopQuantity(bolt), 6);
    EXPECT_DOUBLE_EQ(webshopQuantity(cable), 3);
    EXPECT_DOUBLE_EQ(m_service->quantity(101), 6);
    EXPECT_DOUBLE_EQ(m_service->quantity(102), 3);
    EXPECT_EQ(print.printed.size(), 1);
    bool told = false;
    for (const auto &shown : std::as_const(m_dialogs.shown))
        told = told || (shown.text.startsWith(
                            page.Provider()->GetValue(u"PrinterNotAvailableWarning"_s)) &&
                        shown.text.endsWith(u"Raktár nyomtató"_s));
    EXPECT_TRUE(told);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LOCKTABLE"_s), 0);
}

} // namespace
