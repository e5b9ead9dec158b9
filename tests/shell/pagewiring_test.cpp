#include "shelltesting.h"

#include "foundation/ui/tbaseframe.h"
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "shell/navigation/menunavigation.h"
#include "shell/navigation/pagetable.h"
#include "shell/navigation/ui/tmenuform.h"
#include "shell/pages/pagewiring.h"
#include "shell/placeholderpageframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct ExpectedTab
{
    QString sheet;
    QString caption;
    QString frame; // object name of its page
    TBaseFrame *TMainForm::*member;
};

} // namespace

// The work areas' tabs come together in one order, whatever the order of the areas' files.
TEST(WorkAreasTest, TheTabsTakeEveryPositionOnceUnderNamesOfTheirOwn)
{
    const QList<MainTab> tabs = mainTabs();
    QSet<QString> names;
    for (int k = 0; k < tabs.size(); ++k) {
        EXPECT_EQ(tabs[k].position, k) << tabs[k].sheetName.toStdString();
        EXPECT_FALSE(names.contains(tabs[k].sheetName)) << tabs[k].sheetName.toStdString();
        names.insert(tabs[k].sheetName);
    }
    EXPECT_EQ(tabs.size(), 12);
}

TEST_F(ShellTest, EveryWorkAreasPageSitsOnItsTabInTheTabOrder)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    const QList<ExpectedTab> expected{
        {u"MTsInvoice"_s, u"Invoice"_s, u"InvoiceFrame"_s, &TMainForm::InvoiceFrame},
        {u"MTsDelivery"_s, u"Delivery note"_s, u"DeliveryFrame"_s, &TMainForm::DeliveryFrame},
        {u"MTsQuotation"_s, u"Quotation / Proforma"_s, u"QuotationFrame"_s,
         &TMainForm::QuotationFrame},
        {u"MTsIncomingCert"_s, u"Purchase"_s, u"IncomingCertFrame"_s,
         &TMainForm::IncomingCertFrame},
        {u"MTsReceipt"_s, u"ECR receipt"_s, u"ReceiptFrame"_s, &TMainForm::ReceiptFrame},
        {u"MTsProductOrder"_s, u"Webshop orders"_s, u"OrderFrame"_s, &TMainForm::OrderFrame},
        {u"MTsProducts"_s, u"Products"_s, u"ProductsFrame"_s, &TMainForm::ProductsFrame},
        {u"MTsCustomer"_s, u"Customers"_s, u"CustomerFrame"_s, &TMainForm::CustomerFrame},
        {u"MTsStock"_s, u"Stock"_s, u"StockFrame"_s, &TMainForm::StockFrame},
        {u"MTsMaintenance"_s, u"Maintenance"_s, u"MaintenanceFrame"_s,
         &TMainForm::MaintenanceFrame},
        {u"MTsSettings"_s, u"Settings"_s, u"SettingsFrame"_s, &TMainForm::SettingsFrame},
        {u"MTsAdmin"_s, u"Supervisor"_s, u"AdminFrame"_s, &TMainForm::AdminFrame},
    };
    QTabWidget *pages = mainForm.PcMain;
    ASSERT_EQ(pages->count(), expected.size());
    for (int k = 0; k < expected.size(); ++k) {
        const ExpectedTab &tab = expected[k];
        SCOPED_TRACE(tab.sheet.toStdString());
        QWidget *sheet = pages->widget(k);
        EXPECT_EQ(sheet->objectName(), tab.sheet);
        EXPECT_EQ(pages->tabText(k), tab.caption);
        TBaseFrame *frame = mainForm.PageOf(tab.sheet);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(mainForm.*tab.member, frame);
        EXPECT_EQ(frame->objectName(), tab.frame);
        EXPECT_EQ(frame->parentWidget(), sheet);
    }
}

// A step of the tree menu finds its tab sheet: every page with a node is a tab of the main window
// or a page of one of its frames.
TEST_F(ShellTest, EveryPageOfTheTreeMenuHasItsTabSheet)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    const PageTable table;
    for (const PageRow &page : table.pages()) {
        if (page.treeIndex < 0)
            continue;
        // The page that holds the tab sheet is made when asked for.
        EXPECT_NE(mainForm.PageOf(table.mainTabSheetOf(page.tabSheet)), nullptr)
            << page.tabSheet.toStdString();
        EXPECT_NE(mainForm.PcMain->findChild<QWidget *>(page.tabSheet), nullptr)
            << page.tabSheet.toStdString();
    }
}

// The invoice area adds its page to the settings tree that the shell's settings page holds.
TEST_F(ShellTest, AWorkAreasSettingsPageIsMadeByTheSettingsHost)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    ASSERT_NE(mainForm.SettingsPage(), nullptr);
    QWidget *page = mainForm.SettingsPage()->Page(u"Invoice"_s);
    ASSERT_NE(qobject_cast<TInvoiceSettingsFrame *>(page), nullptr);
    EXPECT_TRUE(mainForm.SettingsPage()->isAncestorOf(page));
}

// An area that names a tab no area has, or a tab another page holds, is a wiring fault found at
// the start, not a page that silently goes missing.
TEST_F(ShellTest, APageForAnUnknownOrTakenTabIsRefused)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TBaseFrame *receipt = mainForm.ReceiptFrame;
    PageWiring wiring(mainForm, app);
    PlaceholderPageFrame first(u"ReceiptFrame"_s);
    PlaceholderPageFrame second(u"ReceiptFrame"_s);

    EXPECT_THROW(wiring.setPage(u"MTsNoSuchPage"_s, &first), std::logic_error);
    wiring.setPage(u"MTsReceipt"_s, &first);
    // The main window names the page at once, for the areas wired after it.
    EXPECT_EQ(mainForm.ReceiptFrame, &first);
    EXPECT_EQ(wiring.page(u"MTsReceipt"_s), &first);
    EXPECT_THROW(wiring.setPage(u"MTsReceipt"_s, &second), std::logic_error);
    EXPECT_EQ(mainForm.ReceiptFrame, &first);
    mainForm.ReceiptFrame = receipt;
}

// At the start only the page of the tab in front is made; every other page is made the first
// time its tab is opened, by the tab set or by the tree menu, and only once.
TEST_F(ShellTest, APageIsMadeOnceWhenItsTabIsFirstOpened)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    QTabWidget *pages = mainForm.PcMain;
    ASSERT_EQ(pages->currentWidget(), mainForm.MTsInvoice);
    const auto framesOn = [](QWidget *sheet) {
        return sheet->findChildren<TBaseFrame *>(Qt::FindDirectChildrenOnly).size();
    };
    for (const MainTab &tab : mainTabs()) {
        SCOPED_TRACE(tab.sheetName.toStdString());
        QWidget *sheet = mainForm.*tab.sheet;
        const bool front = sheet == mainForm.MTsInvoice;
        EXPECT_EQ(mainForm.*tab.frame != nullptr, front);
        EXPECT_EQ(framesOn(sheet), front ? 1 : 0);
    }
    EXPECT_EQ(mainForm.SettingsHost, nullptr);
    EXPECT_EQ(mainForm.MaintenanceHost(), nullptr);

    // By the tab set.
    pages->setCurrentWidget(mainForm.MTsProducts);
    TBaseFrame *products = mainForm.ProductsFrame;
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->parentWidget(), mainForm.MTsProducts);
    EXPECT_EQ(products->objectName(), u"ProductsFrame"_s);
    EXPECT_EQ(mainForm.CustomerFrame, nullptr);
    pages->setCurrentWidget(mainForm.MTsInvoice);
    pages->setCurrentWidget(mainForm.MTsProducts);
    EXPECT_EQ(mainForm.ProductsFrame, products);
    EXPECT_EQ(framesOn(mainForm.MTsProducts), 1);
    EXPECT_EQ(mainForm.PageOf(u"MTsProducts"_s), products);

    // By the tree menu: a double-click on the new delivery note's node opens the delivery page
    // at that page of its own.
    MenuNavigation &menu = app.MenuForm()->Navigation();
    const int newDelivery =
        menu.table().GetTreeIndexByPage(menu.table().pageByTabSheet(u"MTsNewDelivery"_s));
    menu.TreeDblClick(newDelivery, newDelivery, false);
    TBaseFrame *delivery = mainForm.DeliveryFrame;
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(pages->currentWidget(), mainForm.MTsDelivery);
    auto *own = delivery->findChild<QTabWidget *>(u"PcDelivery"_s);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->currentWidget()->objectName(), u"MTsNewDelivery"_s);
    // Its caption is translated like the pages made at the start.
    EXPECT_EQ(own->tabText(own->currentIndex()), u"New bill of delivery"_s);
    pages->setCurrentWidget(mainForm.MTsInvoice);
    menu.TreeDblClick(newDelivery, newDelivery, false);
    EXPECT_EQ(mainForm.DeliveryFrame, delivery);
    EXPECT_EQ(framesOn(mainForm.MTsDelivery), 1);
    EXPECT_EQ(mainForm.StockFrame, nullptr);
}

// While the login's page steps run, no page is made: the steps on the tab sheets of a page not
// made yet wait for it, and the page made afterwards has its own tab sheets as they left them.
TEST_F(ShellTest, TheTreeMenusStepsOnAPageNotMadeYetAreDoneWhenItIsMade)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMenuForm &menu = *app.MenuForm();
    QTabWidget pcMain;
    auto *invoice = new QWidget;
    invoice->setObjectName(u"MTsInvoice"_s);
    auto *stock = new QWidget;
    stock->setObjectName(u"MTsStock"_s);
    new QVBoxLayout(stock);
    pcMain.addTab(invoice, u"Invoice"_s);
    pcMain.addTab(stock, u"Stock"_s);
    menu.setPageControl(&pcMain);
    const auto restore = qScopeGuard([&] { menu.setPageControl(app.MainForm()->PcMain); });

    menu.TabSheetHandler(false, u"MTsStockList"_s);
    menu.TabSheetHandler(true, u"MTsStockMovement"_s);
    // The main tab comes forward as it would with the page made.
    EXPECT_EQ(pcMain.currentWidget(), stock);
    pcMain.setCurrentWidget(invoice);

    PlaceholderPageFrame *page =
        placeholderPage(u"StockFrame"_s, u"PcStock"_s,
                        {{u"MTsStockList", u"KeszletListCaption"},
                         {u"MTsStockMovement", u"KeszletMozgasCaption"},
                         {u"MTsExcessInventory", u"ExcessInventoryCaption"}});
    placeOnSheet(page, stock);
    menu.PageMade(u"MTsStock"_s);
    auto *own = page->findChild<QTabWidget *>(u"PcStock"_s);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isTabVisible(0));
    EXPECT_TRUE(own->isTabVisible(1));
    EXPECT_TRUE(own->isTabVisible(2));
    EXPECT_EQ(own->currentWidget()->objectName(), u"MTsStockMovement"_s);
    // Making the page does not bring its tab forward.
    EXPECT_EQ(pcMain.currentWidget(), invoice);
    // The steps are done once.
    own->setTabVisible(0, true);
    menu.PageMade(u"MTsStock"_s);
    EXPECT_TRUE(own->isTabVisible(0));
}
