// The print buttons of the stock page's tabs follow their lists: off while the list is empty,
// on once it holds rows (and a press reaches the print), off again once it is built empty.

#include "tests/stock/stockpagetesting.h"

#include "foundation/db/connection.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "shell/tmainform.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tstockframe.h"
#include "stock/ui/twebshopstocktakingframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using StockPageTesting::StockPageTest;

namespace {

struct ListPrintCase
{
    const char *name;
    QPushButton *button;
    std::function<void()> fill;  // the list built with rows through the page's controls
    std::function<void()> empty; // the list built again with nothing to list
    QString report;              // the start of the print's report name, as the preview shows it
};

void setChecked(QCheckBox *box, bool on)
{
    if (box->isChecked() != on)
        box->click();
}

} // namespace

TEST_F(StockPageTest, EachPrintButtonIsOnExactlyWhileItsListHoldsRows)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    // Without a printer the straight prints show their sheets in the preview too.
    app.PrinterInstalled = false;
    app.WebshopEnabled = false;
    auto *inventory = page.findChild<TInventoryFrame *>();
    auto *taking = page.findChild<TWebshopStockTakingFrame *>();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(taking, nullptr);

    int screw = 0;
    const QDate longAgo(2001, 1, 1);
    const auto listInventories = [&](bool withRows) {
        setChecked(inventory->ui.CBdatumhatar, !withRows);
        inventory->ui.DTP_tol->setDate(longAgo);
        inventory->ui.DTP_ig->setDate(longAgo.addDays(1));
        inventory->ui.BuRefresh->click();
    };
    // The webshop stock-takings are listed again when a new one is started and dropped.
    const auto listStockTakings = [&] {
        taking->ui.BuNew->click();
        m_dialogs.confirmationAnswers.push_back(crYes);
        taking->ui.BuCancel->click();
    };
    const std::vector<ListPrintCase> cases{
        {"stock list", page.ui.BuStockList,
         [&] {
             setChecked(page.ui.ChB_MinkeszLista, false);
             page.ui.BuRefresh->click();
         },
         [&] {
             // Negative stock only: every product is in stock.
             setChecked(page.ui.ChB_MinkeszLista, true);
             page.ui.CoB_KeszletFilter->setCurrentIndex(3);
             page.ui.BuRefresh->click();
         },
         u"FRkeszletlista"_s},
        {"stock movements", page.ui.BuStockMoveList,
         [&] {
             page.setProductChooser([&screw](const QString &) {
                 return std::optional<ChosenStockProduct>({screw, 0, u"Csavar"_s});
             });
             page.ui.BuSelectProduct->click();
         },
         [&] {
             // A period long before the product's documents.
             setChecked(page.ui.ChB_KeszletmozgasDatum, true);
             page.ui.DTP_KeszletmozgasDatumTol->setDate(longAgo);
             page.ui.DTP_KeszletmozgasDatumIg->setDate(longAgo.addDays(1));
             page.ui.BuCreate_keszletmozgas->click();
         },
         u"FRkeszletmozgas"_s},
        {"sold quantities", page.ui.BuSoldQuantityPrint,
         [&] {
             page.ui.CobSoldQuantityType->setCurrentIndex(0);
             page.ui.BuRefreshSoldQuantity->click();
         },
         [&] {
             // Services only: there are none.
             page.ui.CobSoldQuantityType->setCurrentIndex(2);
             page.ui.BuRefreshSoldQuantity->click();
         },
         u"FRsoldquantity"_s},
        {"excess inventory", page.ui.BuExcessInventoryPrint,
         [&] {
             page.ui.CobExcessInventoryType->setCurrentIndex(1);
             page.ui.EdExcessInventoryLimit->setText(u"3"_s);
             page.ui.BuRefreshExcessInventory->click();
         },
         [&] {
             page.ui.CobExcessInventoryType->setCurrentIndex(2);
             page.ui.BuRefreshExcessInventory->click();
         },
         u"FRexcessinventory"_s},
        {"inventory list", inventory->ui.BuInventoryList, [&] { listInventories(true); },
         [&] { listInventories(false); }, u"FRleltarlista"_s},
        {"inventory preview", inventory->ui.BuPrintPreview, [&] { listInventories(true); },
         [&] { listInventories(false); }, u"FRLeltarFull"_s},
        {"inventory print", inventory->ui.BuPrint, [&] { listInventories(true); },
         [&] { listInventories(false); }, u"FRLeltarFull"_s},
        {"count sheet", inventory->ui.BuPrintInventory,
         [&] { inventory->ui.BuNewInventory->click(); },
         [&] {
             m_dialogs.confirmationAnswers.push_back(crYes);
             inventory->ui.BuCancelInventory->click();
         },
         u"FRleltar"_s},
        {"webshop stock-taking preview", taking->ui.BuPrintPreview, listStockTakings,
         [&] {
             db().execute(u"DELETE FROM WSINVENTORY WHERE CLOSED=1"_s);
             listStockTakings();
         },
         u"FRwsleltar"_s},
        {"webshop stock-taking print", taking->ui.BuPrint, listStockTakings, listStockTakings,
         u"FRwsleltar"_s},
    };

    // An empty database: every list is empty as the page opens, and every print is off.
    for (const ListPrintCase &c : cases)
        EXPECT_FALSE(c.button->isEnabled()) << c.name;

    screw = addProduct(u"Csavar"_s, 7);
    addProduct(u"Alátét"_s, 5);
    receiveAndInvoice(screw);
    // A closed inventory of the screw two days ago, and a closed webshop stock-taking.
    closedInventory(screw, QDate::currentDate().addDays(-2));
    closedWebshopStockTaking(screw);

    // Built with rows: on, and a press reaches the print.
    for (const ListPrintCase &c : cases) {
        c.fill();
        EXPECT_TRUE(c.button->isEnabled()) << c.name;
        app.PrintPreviewForm()->ShowReport(PreparedReport{});
        c.button->click();
        const QString printed = app.PrintPreviewForm()->Report().name;
        EXPECT_TRUE(printed.startsWith(c.report)) << c.name << ": " << printed.toStdString();
    }

    // Built again with nothing to list: off again.
    for (const ListPrintCase &c : cases) {
        c.empty();
        EXPECT_FALSE(c.button->isEnabled()) << c.name;
    }
}
