// The stock page in the real main window (offscreen): the stock list with its filter, search and
// product editor, the stock correction's question, and a product's movement list.

#include "tests/stock/stockpagetesting.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/tproducteditform.h"
#include "shell/tmainform.h"
#include "stock/stockmovementlist.h"
#include "stock/tstockdataform.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tinventoryviewform.h"
#include "stock/ui/tselectinventoryform.h"
#include "stock/ui/tstockframe.h"
#include "stock/ui/twebshopstocktakingframe.h"
#include <QTableWidget>
#include "stock/ui/tstocksettingsframe.h"
#include "masterdata/products/ui/tproductsettingsframe.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include <QRadioButton>
#include "invoice/editor/ui/tinvoiceframe.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include <QAction>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTableView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using StockPageTesting::StockPageTest;

TEST_F(StockPageTest, TheStockListFiltersSearchesAndOpensTheProductEditor)
{
    const int screw = addProduct(u"Csavar"_s, 12, 5);
    addProduct(u"Anyacsavar"_s, 3, 5);
    addProduct(u"Alátét"_s, -2);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    ASSERT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsStock);
    // Entering the page built the list: all three products.
    EXPECT_EQ(listedNames(page).size(), 3);

    // The negative filter: marked stale until the refresh button builds it.
    page.ui.ChB_MinkeszLista->click();
    page.ui.CoB_KeszletFilter->setCurrentIndex(3);
    EXPECT_TRUE(page.needRefresh());
    EXPECT_EQ(listedNames(page).size(), 3);
    page.ui.BuRefresh->click();
    EXPECT_FALSE(page.needRefresh());
    EXPECT_EQ(listedNames(page), (QStringList{u"Alátét"_s}));
    EXPECT_EQ(mainForm.config()->GetKeszletFilter(), 3);
    EXPECT_TRUE(mainForm.config()->GetUse_KeszletFilter_On_Keszlet());

    // Under the minimum: the missing amount shows for the current product. Neither has a
    // barcode (the default order): they are listed in the order they were recorded.
    page.ui.CoB_KeszletFilter->setCurrentIndex(4);
    page.ui.BuRefresh->click();
    EXPECT_EQ(listedNames(page), (QStringList{u"Anyacsavar"_s, u"Alátét"_s}));
    page.ui.ChB_MinkeszLista->click();
    page.ui.BuRefresh->click();

    // The search box finds by the beginning of the name, case-insensitive, after its timer.
    page.ui.CoB_KeszletOrderBy->setCurrentIndex(1);
    EXPECT_EQ(mainForm.config()->GetOrderBy_On_Keszlet(), 1);
    page.ui.EdSearch_StockList->setText(u"csa"_s);
    page.searchList();
    DataSet &list = app.StockDataForm()->KeszletlistaQ;
    EXPECT_EQ(fieldInt(list, u"ID"_s), screw);
    EXPECT_TRUE(page.ui.EdSearch_StockList->styleSheet().isEmpty());
    EXPECT_EQ(page.ui.EdQuantity->text(), u"12"_s);
    EXPECT_FALSE(page.ui.EdDifference->isVisibleTo(&page));
    page.ui.EdSearch_StockList->setText(u"xyz"_s);
    page.searchList();
    EXPECT_FALSE(page.ui.EdSearch_StockList->styleSheet().isEmpty());

    // The product editor opens on the list's product; its Cancel leaves the list as it was.
    QString shownName;
    QTimer::singleShot(0, [&shownName] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TProductEditForm *>(window);
                editor && editor->isVisible()) {
                shownName = editor->ui.EdName->text();
                editor->reject();
            }
    });
    page.ui.BuStockItemView->click();
    EXPECT_EQ(shownName, u"Csavar"_s);

    // The printed list opens in the preview window with the listed products.
    page.ui.BuStockList->click();
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    EXPECT_TRUE(app.PrintPreviewForm()->Report().pageText(0).contains(u"Csavar"_s));
    // Under the page's filter and order.
    EXPECT_TRUE(app.PrintPreviewForm()->Report().pageText(0).contains(
        mainForm.Provider()->GetValue(u"RendezettsegCaption"_s) + u'=' +
        page.ui.CoB_KeszletOrderBy->currentText()));

    // The stock correction asks first; a no opens nothing.
    m_dialogs.confirmationAnswers.push_back(crNo);
    const qsizetype asked = m_dialogs.requests.size();
    page.ui.BuStockCorrection->click();
    ASSERT_EQ(m_dialogs.requests.size(), asked + 1);
    EXPECT_EQ(m_dialogs.requests.last().text,
              mainForm.Provider()->GetValue(u"StockCorrectionHelpConfirm"_s));
}

TEST_F(StockPageTest, AProductsMovementsAreListedWithItsRunningStock)
{
    const int screw = addProduct(u"Csavar"_s, 7);
    receiveAndInvoice(screw);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    page.ui.PcStock->setCurrentWidget(page.ui.MTsStockMovement);

    // The query button without a product says so.
    page.ui.BuCreate_keszletmozgas->click();
    EXPECT_EQ(page.movements().keszletmozgasMT.isActive() &&
                  !page.movements().keszletmozgasMT.isEmpty(),
              false);

    page.setProductChooser([screw](const QString &) {
        return std::optional<ChosenStockProduct>({screw, 0, u"Csavar"_s});
    });
    page.ui.BuSelectProduct->click();
    EXPECT_EQ(page.ui.E_Termeknev_Keszletmozgas->text(), u"Csavar"_s);
    TKvDBGridXE *grid = page.ui.DbgStockMove;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(grid->model()->index(0, 1).data().toString().contains(u"(4/2026)"_s));
    EXPECT_EQ(grid->model()->index(1, 5).data().toString(), u"7"_s);

    // The sold quantities tab lists what the invoice sold, the excess inventory what sold less.
    page.ui.PcStock->setCurrentWidget(page.ui.MTsSoldQuantity);
    page.ui.BuRefreshSoldQuantity->click();
    TKvDBGridXE *sold = page.ui.DbgSoldQuantity;
    ASSERT_EQ(sold->model()->rowCount(), 1);
    EXPECT_EQ(sold->model()->index(0, 1).data().toString(), u"Csavar"_s);
    EXPECT_EQ(sold->model()->index(0, 2).data().toString(), u"3"_s);
    page.ui.EdExcessInventoryLimit->setText(u"2"_s);
    page.ui.BuRefreshExcessInventory->click();
    EXPECT_EQ(page.ui.DbgExcessInventory->model()->rowCount(), 0);
    page.ui.EdExcessInventoryLimit->setText(u"3"_s);
    page.ui.BuRefreshExcessInventory->click();
    EXPECT_EQ(page.ui.DbgExcessInventory->model()->rowCount(), 1);
    page.ui.PcStock->setCurrentWidget(page.ui.MTsStockMovement);

    // From the date of an inventory that lists the product: the receipt before it drops out.
    const QDate countDay = QDate::currentDate().addDays(-2);
    const int taken = closedInventory(screw, countDay);
    int offered = -1;
    QTimer::singleShot(0, [&offered] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<TSelectInventoryForm *>(window);
                picker && picker->isVisible()) {
                offered = picker->ui.DbgLeltar->rowCount();
                picker->ui.BuOK->click();
            }
    });
    ASSERT_TRUE(page.ui.BuSelectLeltar->isEnabled());
    page.ui.BuSelectLeltar->click();
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(page.ui.ChB_KeszletmozgasDatum->isChecked());
    EXPECT_EQ(page.ui.DTP_KeszletmozgasDatumTol->date(), countDay);
    EXPECT_EQ(grid->model()->rowCount(), 2); // the inventory and the invoice
    page.ui.ChB_KeszletmozgasDatum->setChecked(false);
    db().execute(u"DELETE FROM LELTART WHERE LELTARAZO=?"_s, {taken});
    db().execute(u"DELETE FROM LELTARF WHERE ID=?"_s, {taken});

    // An opening stock typed before the query runs from there.
    page.ui.E_StartKeszlet->setText(u"2,5"_s);
    page.ui.BuCreate_keszletmozgas->click();
    EXPECT_EQ(grid->model()->index(1, 5).data().toString(), u"9,5"_s);
    EXPECT_TRUE(page.ui.PaFinalKeszlet->text().contains(u"9,5"_s));
    EXPECT_TRUE(page.ui.PaStartKeszlet->text().contains(u"2,5"_s));
}

TEST_F(StockPageTest, AnInventoryOfThreeProductsIsCountedAndClosed)
{
    const int screw = addProduct(u"Csavar"_s, 12);
    const int nut = addProduct(u"Anyacsavar"_s, 3);
    const int washer = addProduct(u"Alátét"_s, 5);
    db().execute(u"UPDATE PRODUCT SET BARCODE='5990001' WHERE ID=?"_s, {washer});
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    page.ui.PcStock->setCurrentWidget(page.ui.MTsInventory);
    auto *inventory = page.findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_FALSE(inventory->ui.BuCloseInventory->isEnabled());

    inventory->ui.BuNewInventory->click();
    DataSet &lines = app.StockDataForm()->LeltartT;
    ASSERT_EQ(lines.recordCount(), 3);
    EXPECT_TRUE(inventory->ui.BuCloseInventory->isEnabled());
    EXPECT_FALSE(inventory->ui.BuNewInventory->isEnabled());
    EXPECT_TRUE(inventory->ui.PaInventoryTitle->text().endsWith(u"000001"_s));

    // Typed: the name search and Enter go to the count cell, where the count is typed.
    TKvDBGridXE *grid = inventory->ui.DbgNewInventory;
    inventory->ui.EdSearchItem->setText(u"anya"_s);
    QTest::keyClick(inventory->ui.EdSearchItem, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 7);
    EXPECT_EQ(fieldInt(lines, u"CIKKAZO"_s), nut);
    EXPECT_TRUE(grid->model()->setData(grid->currentIndex(), u"2"_s, Qt::EditRole));
    lines.post();
    // A barcode reader: the code and its Enter land on the product's count, the box empties.
    inventory->ui.CobSearchSourceList->setCurrentIndex(2);
    inventory->ui.EdSearchItem->setText(u"5990001"_s);
    QTest::keyClick(inventory->ui.EdSearchItem, Qt::Key_Return);
    EXPECT_EQ(fieldInt(lines, u"CIKKAZO"_s), washer);
    EXPECT_TRUE(inventory->ui.EdSearchItem->text().isEmpty());
    EXPECT_TRUE(grid->model()->setData(grid->currentIndex(), u"6,5"_s, Qt::EditRole));
    // Letters leave the count as it was.
    inventory->ui.CobSearchSourceList->setCurrentIndex(0);
    inventory->ui.EdSearchItem->setText(u"csav"_s);
    QTest::keyClick(inventory->ui.EdSearchItem, Qt::Key_Return);
    EXPECT_EQ(fieldInt(lines, u"CIKKAZO"_s), screw);
    grid->model()->setData(grid->currentIndex(), u"tizenegy"_s, Qt::EditRole);
    EXPECT_DOUBLE_EQ(fieldFloat(lines, u"VALOSKESZLET"_s), 12);
    grid->model()->setData(grid->currentIndex(), u"11"_s, Qt::EditRole);
    lines.post();

    // The invoice page's New warns while the inventory is open, when invoices move stock.
    mainForm.config()->SetSzamla_ModifyKeszlet(true);
    auto *invoicePage = qobject_cast<TInvoiceFrame *>(mainForm.PageOf(u"MTsInvoice"_s));
    ASSERT_NE(invoicePage, nullptr);
    const qsizetype before = m_dialogs.shown.size();
    invoicePage->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    bool warned = false;
    for (qsizetype i = before; i < m_dialogs.shown.size(); ++i)
        warned = warned ||
                 m_dialogs.shown.at(i).text == mainForm.Provider()->GetValue(u"Warn_OpenLeltar"_s);
    EXPECT_TRUE(warned);
    db().execute(u"DELETE FROM SZLAKIF_TMP"_s);

    // Closed: the counters are the counted figures, the list shows it, the stock list follows.
    mainForm.tabSheetHandler(true, u"MTsStock"_s, true);
    app.WebshopEnabled = false; // without the webshop: its counts need no upload
    m_dialogs.confirmationAnswers.push_back(crYes);
    inventory->ui.BuCloseInventory->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {screw}).toDouble(),
                     11);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {nut}).toDouble(),
                     2);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {washer}).toDouble(),
                     6.5);
    EXPECT_FALSE(inventory->ui.BuCloseInventory->isEnabled());
    EXPECT_TRUE(inventory->ui.BuNewInventory->isEnabled());
    EXPECT_EQ(app.StockDataForm()->LeltarlistaQ.recordCount(), 1);
    EXPECT_TRUE(inventory->ui.BuStorno->isEnabled());
    DataSet &list = app.StockDataForm()->KeszletlistaQ;
    ASSERT_TRUE(list.locate(u"ID"_s, nut));
    EXPECT_DOUBLE_EQ(fieldFloat(list, u"QUANTITY"_s), 2);
}

TEST_F(StockPageTest, TheStockSettingsPageStoresItsOptionsAndTheReadersFollow)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &stockPage = openStockPage(mainForm);
    mainForm.OpenSettingsPosition(12);
    TSettingsFrame &host = *mainForm.SettingsPage();
    ASSERT_EQ(host.SettingControllFrame()->ActiveFrame()->Name(), u"Stock"_s);
    auto *page =
        qobject_cast<TStockSettingsFrame *>(host.SettingControllFrame()->ActiveFrame()->Frame());
    ASSERT_NE(page, nullptr);
    TConfig &config = *mainForm.config();
    EXPECT_TRUE(page->ui.RB_SzamlaModKeszlet->isChecked());

    // The delivery-note radio: the invoice one goes off, both keys are stored.
    page->ui.RB_SzlevModKeszlet->click();
    EXPECT_FALSE(config.GetSzamla_ModifyKeszlet());
    EXPECT_TRUE(config.GetSzlev_ModifyKeszlet());
    EXPECT_FALSE(page->ui.LaInvoice->isEnabled());
    EXPECT_TRUE(page->ui.LaDelivery->isEnabled());
    // Asking greys the radios, enables the "already moved" option and makes all entries active.
    EXPECT_FALSE(page->ui.ChbStockMovementCheckAfterCertToCert->isEnabled());
    page->ui.ChB_ConfirmKeszletMod->click();
    EXPECT_TRUE(config.GetConfirm_ModifyKeszlet());
    EXPECT_FALSE(page->ui.RB_SzamlaModKeszlet->isEnabled());
    EXPECT_TRUE(page->ui.ChbStockMovementCheckAfterCertToCert->isEnabled());
    EXPECT_TRUE(page->ui.LaInvoice->isEnabled());

    // The check mode reaches the data module at once; a new inventory opens as chosen.
    page->ui.CobMinZeroStockCheckMode->setCurrentIndex(1);
    emit page->ui.CobMinZeroStockCheckMode->activated(1);
    EXPECT_EQ(config.GetMinZeroStockCheckMode(), 1);
    EXPECT_EQ(app.DataForm()->fMinZeroStockCheckMode, 1);
    emit page->ui.CoB_OpenLeltarKeszlet->activated(1);
    EXPECT_EQ(config.GetOpenLeltar_Keszlet(), 1);

    // Gross values of the movement list: the stock page shows them at once.
    EXPECT_TRUE(stockPage.ui.PaStockPriceSumContainer->isHidden());
    page->ui.ChbBruttoPriceInStockMovement->click();
    EXPECT_TRUE(config.GetBruttoPriceInStockMovement());
    EXPECT_FALSE(stockPage.ui.PaStockPriceSumContainer->isHidden());

    // Without right 34 the page is covered.
    app.LoginedUser.Supervisor = false;
    app.LoginedUser.Access = QString(64, u'1');
    app.LoginedUser.Access[34] = u'0';
    page->UserTiltHandler();
    EXPECT_FALSE(page->AccessAllowed());
}

TEST_F(StockPageTest, AWebshopStockTakingMovesUnitsAndTakesTheStockOnceThoughItsSendingFails)
{
    const int screw = addProduct(u"Csavar"_s, 5);
    db().execute(u"UPDATE PRODUCT SET WSPRODUCT=1, WEBID=77, WSQUANTITY=1 WHERE ID=?"_s, {screw});
    addProduct(u"Bolti"_s, 4);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    page.ui.PcStock->setCurrentWidget(page.ui.MTsWebshopInventory);
    auto *taking = page.findChild<TWebshopStockTakingFrame *>();
    ASSERT_NE(taking, nullptr);
    EXPECT_FALSE(taking->ui.BuClose->isEnabled());
    taking->ui.BuNew->click();
    ASSERT_EQ(taking->ui.DbgLines->rowCount(), 1);
    EXPECT_EQ(taking->ui.DbgLines->item(0, 0)->text(), u"Csavar"_s);
    taking->ui.EdQuantity->setText(u"3"_s);
    taking->ui.BuAdd->click();
    taking->ui.BuRemove->click(); // an empty box: one unit back
    EXPECT_EQ(taking->ui.DbgLines->item(0, 2)->text(), u"2"_s);
    EXPECT_EQ(taking->ui.DbgLines->item(0, 1)->text(), u"3"_s);

    // No webshop account: the sending fails, the stock is taken once and the document waits.
    m_dialogs.confirmationAnswers = {crYes};
    taking->ui.BuClose->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {screw}).toDouble(),
                     3);
    EXPECT_TRUE(taking->ui.BuClose->isEnabled());
    EXPECT_FALSE(taking->ui.BuAdd->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    taking->ui.BuClose->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {screw}).toDouble(),
                     3);
    EXPECT_EQ(db().scalar(u"SELECT CLOSED FROM WSINVENTORY"_s).toInt(), 2);
}

TEST_F(StockPageTest, ThePrintButtonsOfTheStockPagesPreviewWhatThePagesShow)
{
    const int screw = addProduct(u"Csavar"_s, 7);
    addProduct(u"Alátét"_s, 5);
    receiveAndInvoice(screw);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TKorvProvider &texts = *mainForm.Provider();
    TStockFrame &page = openStockPage(mainForm);
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    const auto shown = [&app] {
        const PreparedReport &report = app.PrintPreviewForm()->Report();
        QString all;
        for (int i = 0; i < report.pages.size(); ++i)
            all += report.pageText(i);
        return std::pair{report.name, all};
    };

    // The movements of the chosen product, with its opening and closing stock.
    page.ui.PcStock->setCurrentWidget(page.ui.MTsStockMovement);
    page.setProductChooser([screw](const QString &) {
        return std::optional<ChosenStockProduct>({screw, 0, u"Csavar"_s});
    });
    page.ui.BuSelectProduct->click();
    ASSERT_TRUE(page.ui.BuStockMoveList->isEnabled());
    page.ui.BuStockMoveList->click();
    auto [name, text] = shown();
    EXPECT_EQ(name, u"FRkeszletmozgas"_s);
    EXPECT_TRUE(text.contains(u"Csavar"_s));
    EXPECT_TRUE(text.contains(texts.GetValue(u"FinalKeszletCaption"_s) + u": "_s))
        << text.toStdString();
    // The wide lists open as a whole page under the stock lists' source, the short ones at 100 %.
    EXPECT_EQ(app.PrintPreviewForm()->InitialSource(), 6);
    EXPECT_NE(app.PrintPreviewForm()->ZoomRate(), 1.0);

    // The sold quantities and the excess inventory under their filter lines.
    page.ui.PcStock->setCurrentWidget(page.ui.MTsSoldQuantity);
    page.ui.BuRefreshSoldQuantity->click();
    page.ui.BuSoldQuantityPrint->click();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRsoldquantity"_s);
    EXPECT_EQ(app.PrintPreviewForm()->InitialSource(), 0);
    EXPECT_EQ(app.PrintPreviewForm()->ZoomRate(), 1.0);
    EXPECT_TRUE(text.contains(u"Csavar"_s));
    EXPECT_TRUE(text.contains(texts.GetValue(u"TypeCaption"_s) + u": "_s +
                              page.ui.CobSoldQuantityType->currentText()))
        << text.toStdString();
    page.ui.PcStock->setCurrentWidget(page.ui.MTsExcessInventory);
    page.ui.EdExcessInventoryLimit->setText(u"3"_s);
    page.ui.BuRefreshExcessInventory->click();
    page.ui.BuExcessInventoryPrint->click();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRexcessinventory"_s);
    EXPECT_TRUE(text.contains(texts.GetValue(u"LimitCaption"_s) + u": 3"_s)) << text.toStdString();

    // The count sheet of a new inventory goes to the preview, also without a printer (the
    // preview prints it and saves it as a PDF file).
    page.ui.PcStock->setCurrentWidget(page.ui.MTsInventory);
    auto *inventory = page.findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    inventory->ui.BuNewInventory->click();
    app.PrinterInstalled = false;
    const qsizetype beforeSheet = m_dialogs.shown.size();
    app.PrintPreviewForm()->ShowReport(PreparedReport{});
    inventory->ui.BuPrintInventory->click();
    EXPECT_EQ(shown().first, u"FRleltar"_s);
    EXPECT_EQ(m_dialogs.shown.size(), beforeSheet);
    app.PrinterInstalled = true;
    inventory->ui.ChB_PrintGepiKeszlet_On_Leltar->setChecked(true);
    inventory->ui.BuPrintInventory->click();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRleltar"_s);
    EXPECT_TRUE(text.contains(u"Alátét"_s) && text.contains(u"Csavar"_s)) << text.toStdString();
    // The book quantities are left blank, as the box asks.
    for (const ReportObject *book :
         app.PrintPreviewForm()->Report().pages.first().findAll(u"C_GEPIKESZLET"_s))
        EXPECT_TRUE(book->text.isEmpty()) << book->text.toStdString();

    // Closed, the inventory is offered for print; then the list of inventories.
    app.WebshopEnabled = false;
    m_dialogs.confirmationAnswers.push_back(crYes);
    m_dialogs.confirmationAnswers.push_back(crNo);
    inventory->ui.BuCloseInventory->click();
    ASSERT_EQ(app.StockDataForm()->LeltarlistaQ.recordCount(), 1);
    EXPECT_EQ(m_dialogs.shown.last().text, texts.GetValue(u"PrintLeltarConfirm"_s));
    app.PrinterInstalled = false;
    inventory->ui.BuInventoryList->click();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRleltarlista"_s);
    EXPECT_TRUE(text.contains(texts.GetValue(u"LeltarListCaption"_s) + u':')) << text.toStdString();

    // The popup's view item shows the inventory's lines in its window; the Storno button asks
    // in that window and makes the cancelling copy.
    const auto inWindow = [](const std::function<void(TInventoryViewForm &)> &work) {
        QTimer::singleShot(0, [work] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *view = qobject_cast<TInventoryViewForm *>(window);
                    view && view->isVisible())
                    work(*view);
        });
    };
    int viewedLines = -1;
    inWindow([&viewedLines](TInventoryViewForm &view) {
        viewedLines = view.ui.DbgLines->model()->rowCount();
        EXPECT_FALSE(view.ui.BuStorno->isVisible());
        view.ui.BuOK->click();
    });
    inventory->ui.PmInventory->actions().first()->trigger();
    EXPECT_EQ(viewedLines, 2);
    ASSERT_TRUE(inventory->ui.BuStorno->isEnabled());
    m_dialogs.confirmationAnswers.push_back(crYes);
    inWindow([](TInventoryViewForm &view) { view.ui.BuStorno->click(); });
    inventory->ui.BuStorno->click();
    EXPECT_EQ(m_dialogs.shown.last().text, texts.GetValue(u"StornoLeltarConfirm"_s));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM LELTARF WHERE LELTARTIP=1"_s).toInt(), 1);
    EXPECT_EQ(app.StockDataForm()->LeltarlistaQ.recordCount(), 2);
    EXPECT_FALSE(inventory->ui.BuStorno->isEnabled());

    // A closed webshop stock-taking: its sheet in the preview; straight to the printer only
    // once a printer is there and the user says yes.
    closedWebshopStockTaking(screw);
    page.ui.PcStock->setCurrentWidget(page.ui.MTsWebshopInventory);
    auto *taking = page.findChild<TWebshopStockTakingFrame *>();
    ASSERT_NE(taking, nullptr);
    taking->CreateInventoryList();
    ASSERT_EQ(taking->ui.DbgList->rowCount(), 1);
    taking->ui.BuPrintPreview->click();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRwsleltar"_s);
    EXPECT_TRUE(text.contains(texts.GetValue(u"OtherSorszamCaption"_s) + u": 4."_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Csavar"_s) && text.contains(u"5,5"_s) && text.contains(u"2,25"_s) &&
                text.contains(u"3,75"_s))
        << text.toStdString();
    // Without a printer the print shows the sheet in the preview, with no message.
    const qsizetype asked = m_dialogs.shown.size();
    app.PrintPreviewForm()->ShowReport(PreparedReport{});
    taking->ui.BuPrint->click();
    EXPECT_EQ(m_dialogs.shown.size(), asked);
    EXPECT_EQ(shown().first, u"FRwsleltar"_s);
    app.PrinterInstalled = true;
    m_dialogs.confirmationAnswers.push_back(crNo);
    taking->ui.BuPrint->click();
    EXPECT_EQ(m_dialogs.shown.size(), asked + 1);
    EXPECT_EQ(m_dialogs.shown.last().text, texts.GetValue(u"PrintLeltarConfirm"_s));
    app.PrinterInstalled = false;

    // The price list of the product settings page, of every listed product.
    mainForm.config()->SetPriceListColumns(u"110001"_s);
    mainForm.OpenSettingsPosition(SettingsTree::ProductsPosition);
    auto *settings = mainForm.findChild<TProductSettingsFrame *>(u"ProductSettingsFrame"_s);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->ui.BuPrintPriceList->isEnabled());
    settings->ui.BuPrintPriceList->click();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRpricelist"_s);
    EXPECT_TRUE(text.contains(u"Csavar"_s) && text.contains(u"Alátét"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"db"_s)) << text.toStdString(); // the unit's flag is off
    EXPECT_EQ(app.PrintPreviewForm()->ZoomRate(), 1.0);

    // The products page's menu: the price list of the selected rows only.
    auto *products = qobject_cast<TProductListFrame *>(mainForm.PageOf(u"MTsProducts"_s));
    ASSERT_NE(products, nullptr);
    products->RefreshList();
    DataSet &rows = *products->ui.DbgProductList->dataSet();
    ASSERT_TRUE(rows.locate(u"ID"_s, screw));
    products->ui.DbgProductList->setCurrentRowSelected(true);
    auto *selected = products->ui.PmProduct->findChild<QAction *>(u"MiPriceListSelected"_s);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->shortcut(), QKeySequence(u"Alt+L"_s));
    selected->trigger();
    std::tie(name, text) = shown();
    EXPECT_EQ(name, u"FRpricelist"_s);
    EXPECT_TRUE(text.contains(u"Csavar"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Alátét"_s)) << text.toStdString();
    auto *every = products->ui.PmProduct->findChild<QAction *>(u"MiPriceListAll"_s);
    ASSERT_NE(every, nullptr);
    every->trigger();
    EXPECT_TRUE(shown().second.contains(u"Alátét"_s));
}

TEST_F(StockPageTest, TheCountGridShowsWhichLinesWereCounted)
{
    const int screw = addProduct(u"Csavar"_s, 12);
    addProduct(u"Anyacsavar"_s, 3);
    LedgoraApplication &app = startedAsAdministrator();
    TStockFrame &page = openStockPage(*app.MainForm());
    page.ui.PcStock->setCurrentWidget(page.ui.MTsInventory);
    auto *inventory = page.findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    inventory->ui.BuNewInventory->click();
    DataSet &lines = app.StockDataForm()->LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, screw));
    lines.edit();
    lines.fieldByName(u"VALOSKESZLET"_s).setAsFloat(11);
    lines.post();
    ASSERT_GE(fieldInt(lines, u"USERID"_s), 0);

    // The count cell's colour in the middle of each row's cell: Anyacsavar first, by name.
    TKvDBGridXE *grid = inventory->ui.DbgNewInventory;
    grid->resize(1200, 300);
    grid->clearFocus();
    const auto countColour = [grid](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 7));
        const QImage shot = grid->viewport()->grab().toImage();
        return QColor(shot.pixel(cell.left() + 3, cell.center().y()));
    };
    EXPECT_EQ(countColour(1), QColor(0xB9, 0xE2, 0xB8)); // Csavar, counted
    EXPECT_EQ(countColour(0), QColor(Qt::white));
}

TEST_F(StockPageTest, AProductWrittenFromTheOpenInventoryJoinsItAsALine)
{
    addProduct(u"Csavar"_s, 12);
    LedgoraApplication &app = startedAsAdministrator();
    TStockFrame &page = openStockPage(*app.MainForm());
    page.ui.PcStock->setCurrentWidget(page.ui.MTsInventory);
    auto *inventory = page.findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_FALSE(inventory->ui.BuNewItem->isEnabled());
    inventory->ui.BuNewInventory->click();
    ASSERT_TRUE(inventory->ui.BuNewItem->isEnabled());
    DataSet &lines = app.StockDataForm()->LeltartT;
    ASSERT_EQ(lines.recordCount(), 1);

    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TProductEditForm *>(window);
                editor && editor->isVisible()) {
                editor->ui.EdName->setText(u"Létra"_s);
                QTest::keyClicks(editor->ui.EdNetPrice, u"100"_s);
                QTest::mouseClick(editor->ui.BuOk, Qt::LeftButton);
            }
    });
    m_dialogs.confirmationAnswers.push_back(crYes); // save it
    inventory->ui.BuNewItem->click();
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(fieldText(lines, u"CIKKNEV"_s), u"Létra"_s);
    const int product =
        db().scalar(u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE NAME='Létra'"_s).toInt();
    EXPECT_EQ(fieldInt(lines, u"CIKKAZO"_s), product);

    // Cancelled in the editor: no line.
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TProductEditForm *>(window);
                editor && editor->isVisible())
                QTest::mouseClick(editor->ui.BuCancel, Qt::LeftButton);
    });
    inventory->ui.BuNewItem->click();
    EXPECT_EQ(lines.recordCount(), 2);
}

TEST_F(StockPageTest, TheNameCellsEditorButtonOpensTheLinesProductAndTheLineTakesTheNewName)
{
    const int screw = addProduct(u"Csavar"_s, 12);
    LedgoraApplication &app = startedAsAdministrator();
    TStockFrame &page = openStockPage(*app.MainForm());
    page.ui.PcStock->setCurrentWidget(page.ui.MTsInventory);
    auto *inventory = page.findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    TKvDBGridXE *grid = inventory->ui.DbgNewInventory;
    QPushButton *button = inventory->ui.BuGridCellButton;
    ASSERT_NE(button, nullptr);
    inventory->ui.BuNewInventory->click();
    DataSet &lines = app.StockDataForm()->LeltartT;
    ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, screw));

    // Offered on the name cell only.
    const int row = grid->dataModel()->currentRow();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    EXPECT_TRUE(button->isHidden());
    grid->setCurrentIndex(grid->model()->index(row, 1));
    EXPECT_FALSE(button->isHidden());

    // Renamed in the editor: the line shows the new name and stays counted as it was.
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TProductEditForm *>(window);
                editor && editor->isVisible()) {
                editor->ui.EdName->setText(u"Facsavar"_s);
                QTest::mouseClick(editor->ui.BuOk, Qt::LeftButton);
            }
    });
    m_dialogs.confirmationAnswers.push_back(crYes);
    button->click();
    EXPECT_EQ(lines.state(), DataSetState::Browse);
    EXPECT_EQ(fieldInt(lines, u"CIKKAZO"_s), screw);
    EXPECT_EQ(fieldText(lines, u"CIKKNEV"_s), u"Facsavar"_s);

    // Cancelled: the line is given back unchanged.
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TProductEditForm *>(window);
                editor && editor->isVisible())
                QTest::mouseClick(editor->ui.BuCancel, Qt::LeftButton);
    });
    button->click();
    EXPECT_EQ(lines.state(), DataSetState::Browse);
    EXPECT_EQ(fieldText(lines, u"CIKKNEV"_s), u"Facsavar"_s);

    // Closed inventory: no button.
    m_dialogs.confirmationAnswers.push_back(crYes);
    m_dialogs.confirmationAnswers.push_back(crNo);
    inventory->ui.BuCloseInventory->click();
    EXPECT_TRUE(button->isHidden());
}
