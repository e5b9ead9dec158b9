// The stock work area in the main window: the stock page with its inventories.
#include "shell/pages/pagewiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

#include "masterdata/products/ui/tproductlistframe.h"
#include "stock/stockcorrection.h"
#include "stock/tstockdataform.h"
#include "stock/ui/tstockcorrectionform.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tstockframe.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/wsdataform.h"

#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The inventories are pages of the stock page, each with its own pages.
void addInventoryPlaceholders(QWidget *inventory, QWidget *webshopInventory)
{
    placeOnSheet(placeholderPage(u"InventoryFrame"_s, u"PcInventory"_s,
                                 {{u"MTsNewInventory", u"NewInventoryCaption"},
                                  {u"MTsInventoryList", u"LeltarListCaption"}}),
                 inventory);
    placeOnSheet(placeholderPage(u"WebshopInventoryFrame"_s, u"PcWebshopInventory"_s,
                                 {{u"MTsNewWebshopInventory", u"NewInventoryCaption"},
                                  {u"MTsWebshopInventoryList", u"LeltarListCaption"}}),
                 webshopInventory);
}

TBaseFrame *makeStockPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    TDataForm *data = app.DataForm();
    TWSDataForm *ws = app.WSDataForm();
    TStockDataForm *stock = app.StockDataForm();
    if (!data || !ws || !stock) {
        PlaceholderPageFrame *page =
            placeholderPage(u"StockFrame"_s, u"PcStock"_s,
                            {{u"MTsStockList", u"KeszletListCaption"},
                             {u"MTsStockMovement", u"KeszletMozgasCaption"},
                             {u"MTsExcessInventory", u"ExcessInventoryCaption"}});
        addInventoryPlaceholders(
            page->addTabSheet(u"PcStock"_s, u"MTsInventory"_s, u"InventoryCaption"_s),
            page->addTabSheet(u"PcStock"_s, u"MTsWebshopInventory"_s,
                              u"WebshopInventoryCaption"_s));
        return page;
    }
    StockPageServices services{*stock, *data, *ws, app.Dialogs()};
    services.config = [&main] { return main.config(); };
    services.allowed = [&app](int right) {
        return app.LoginedUser.UserId == -1 || AllowedFunctionThisUser(right, app.LoginedUser);
    };
    services.denied = [&app](int right) {
        return app.LoginedUser.UserId != -1 && !app.LoginedUser.Supervisor &&
               TiltFunctionThisUser(right, app.LoginedUser);
    };
    services.webshopEnabled = [&app] { return app.WebshopEnabled; };
    services.mainFormActive = [&main] { return main.fActivated; };
    // The product editor is the products page's one editor.
    services.editProduct = [&main](int productId) {
        auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s));
        return products && products->ProductEditForm().execExisting(productId) == mrOk;
    };
    services.correctStock = [&main, &app, data, ws, stock] {
        StockCorrection correction(*stock, *data, *ws, app.Dialogs(), *main.Provider());
        TConfig *config = main.config();
        if (!config)
            return false;
        TStockCorrectionForm form(correction, *config, app.Dialogs(), *main.Provider(), &main);
        return form.exec() == mrOk;
    };
    InventoryPageServices inventory{*stock, app.Dialogs()};
    inventory.allowed = services.allowed;
    inventory.denied = services.denied;
    auto *page = new TStockFrame(std::move(services));

    inventory.config = [&main] { return main.config(); };
    inventory.userId = [&app] { return int(app.LoginedUser.UserId); };
    inventory.userName = [&app](int userId) {
        Users *users = app.UserServices();
        return users ? users->GetUserNameByUserId(userId) : QString();
    };
    inventory.webshopEnabled = [&app] { return app.WebshopEnabled; };
    inventory.chooseExportFile = [&main](const QString &title) {
        QString file =
            QFileDialog::getSaveFileName(&main, title, QString(), u"CSV file (csv) (*.csv)"_s);
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += u".csv"_s;
        return file;
    };
    inventory.stockChanged = [page] { page->CreateKeszletList(); };
    auto *inventoryPage = new TInventoryFrame(std::move(inventory));
    placeOnSheet(inventoryPage, page->sheet(u"MTsInventory"_s));
    inventoryPage->LoadInventoryState();
    placeOnSheet(placeholderPage(u"WebshopInventoryFrame"_s, u"PcWebshopInventory"_s,
                                 {{u"MTsNewWebshopInventory", u"NewInventoryCaption"},
                                  {u"MTsWebshopInventoryList", u"LeltarListCaption"}}),
                 page->sheet(u"MTsWebshopInventory"_s));
    return page;
}

void releaseStock(TMainForm &main)
{
    if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame)) {
        if (auto *inventory = page->findChild<TInventoryFrame *>())
            inventory->release();
        page->release();
    }
}

void applyStockRights(TMainForm &main)
{
    if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame)) {
        page->UserTiltHandler();
        if (auto *inventory = page->findChild<TInventoryFrame *>())
            inventory->UserTiltHandler();
    }
}

void switchStockWebshop(TMainForm &main, bool enabled)
{
    if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame)) {
        page->WebshopGUIHandler(enabled);
        if (auto *inventory = page->findChild<TInventoryFrame *>())
            inventory->WebshopGUIHandler(enabled);
    }
}

} // namespace

WorkArea stockArea()
{
    return {.tabs = {{.position = 8,
                      .sheetName = u"MTsStock"_s,
                      .captionKeys = {u"StockCaption"_s},
                      .sheet = &TMainForm::MTsStock,
                      .frame = &TMainForm::StockFrame,
                      .make = makeStockPage}},
            .release = releaseStock,
            .applyUserRights = applyStockRights,
            .switchWebshop = switchStockWebshop};
}
