// The stock work area in the main window: the stock page with its inventories.
#include "shell/pages/pagewiring.h"
#include "shell/pages/receiptpage.h"
#include "shell/pages/stockprintwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

#include "masterdata/products/ui/tproductlistframe.h"
#include "stock/stockcorrection.h"
#include "stock/tstockdataform.h"
#include "stock/ui/tstockcorrectionform.h"
#include "stock/ui/tinventoryframe.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/stock/stocklistprints.h"
#include "printing/stock/stockreports.h"
#include "stock/ui/tstockframe.h"
#include "stock/ui/tstocksettingsframe.h"
#include "stock/ui/twebshopstocktakingframe.h"
#include "webshop/commands/wsstocksender.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QScopeGuard>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The inventories are pages of the stock page, each with its own pages.
void addInventoryPlaceholders(QWidget *inventory, QWidget *webshopInventory)
{
    // Both placeholders show the same two captions, but each has sheet names of its own, because
    // the two inventories stand side by side on the stock page.
    placeOnSheet(placeholderPage(u"InventoryFrame"_s, u"PcInventory"_s,
                                 {{u"MTsNewInventory", u"NewInventoryCaption"},
                                  {u"MTsInventoryList", u"LeltarListCaption"}}),
                 inventory);
    placeOnSheet(placeholderPage(u"WebshopInventoryFrame"_s, u"PcWebshopInventory"_s,
                                 {{u"MTsNewWebshopInventory", u"NewInventoryCaption"},
                                  {u"MTsWebshopInventoryList", u"LeltarListCaption"}}),
                 webshopInventory);
}

// Builds the stock page and sets the two inventory frames on its sheets. Each frame gets a struct
// of callbacks instead of the main form, and the callbacks look up the application's state when
// they run, so a later login or settings change is seen. The order matters: a struct must be
// complete before it is moved into its frame, what the inventory shares with the stock page is
// copied before that move, and what needs the finished page comes after it.
TBaseFrame *makeStockPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    TDataForm *data = app.DataForm();
    TWSDataForm *ws = app.WSDataForm();
    TStockDataForm *stock = app.StockDataForm();
    // The real frames hold references to these three data modules, so a page with the same tabs
    // and no function stands in when one of them is missing. Code that casts StockFrame to
    // TStockFrame then gets null and skips its work.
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
    // UserId -1 passes every right without a lookup; for another user the rights of the current
    // LoginedUser decide at each call.
    services.allowed = [&app](int right) {
        return app.LoginedUser.UserId == -1 || AllowedFunctionThisUser(right, app.LoginedUser);
    };
    // This is not the negation of allowed: it asks a separate table of prohibitions through
    // TiltFunctionThisUser, and neither UserId -1 nor a supervisor is ever denied here. A page may
    // therefore need both answers.
    services.denied = [&app](int right) {
        return app.LoginedUser.UserId != -1 && !app.LoginedUser.Supervisor &&
               TiltFunctionThisUser(right, app.LoginedUser);
    };
    services.webshopEnabled = [&app] { return app.WebshopEnabled; };
    services.mainFormActive = [&main] { return main.fActivated; };
    // The product editor is the products page's one editor.
    services.editProduct = [&main](int productId) {
        // The cast gives null when the products page is absent or of another type, and the edit
        // then counts as not done. Only mrOk reports true, so a cancelled editor returns false.
        auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s));
        return products && products->ProductEditForm().execExisting(productId) == mrOk;
    };
    services.chooseExportFile = [&main](const QString &title, const QString &proposed) {
        QString file = QFileDialog::getSaveFileName(&main, title, proposed, u"CSV file (*.csv)"_s);
        // A cancelled dialog gives an empty name, which must stay empty and not become ".csv".
        // Otherwise the ending is added only where there is none: "stock" becomes "stock.csv",
        // while "stock.txt" and "stock.2" keep what was typed.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += u".csv"_s;
        return file;
    };
    // The lists' reports open in the preview window, from which they print.
    const auto preview = [&main, &app](std::function<PreparedReport()> build) {
        // The form is looked up at each print and nothing happens without it. It gets the build
        // function as well as a first finished report, so build can run more than once and
        // whatever it captures must stay valid after this call returns.
        TPrintPreviewForm *form = app.PrintPreviewForm();
        if (!form)
            return;
        const auto generate = [build](bool, int) { return build(); };
        form->InitialPreview(6, true, false, generate, false);
        form->ShowReport(build());
    };
    // The texts are looked up anew at each call, so a report takes the language in force when it
    // is printed and not the one in force when the page was made.
    const auto reportTexts = [&main] {
        TKorvProvider &texts = *main.Provider();
        return QHash<QString, QString>{{u"Sum"_s, texts.GetValue(u"SummaCaption"_s)},
                                       {u"Storno"_s, texts.GetValue(u"StornoCaption"_s)},
                                       {u"Cancelled"_s, texts.GetValue(u"SztornozottCaption"_s)},
                                       {u"Number"_s, texts.GetValue(u"OtherSorszamCaption"_s)},
                                       {u"Date"_s, texts.GetValue(u"DatumCaption"_s)},
                                       {u"Note"_s, texts.GetValue(u"NoteCaption"_s)}};
    };
    services.printStockList = [preview, reportTexts, stock, &main, &app](TStockFrame &page) {
        QHash<QString, QString> texts = reportTexts();
        // The caption is put together from the boxes at the click and copied into the build
        // function, so changing a filter box later does not alter the heading of an open preview.
        // The rows are different: they are read from KeszletlistaQ whenever the report is built.
        texts.insert(u"Filter"_s,
                     stockListCaption(page.ui.ChB_MinkeszLista->isChecked(),
                                      page.ui.CoB_KeszletFilter->currentText(),
                                      page.ui.CoB_KeszletOrderBy->currentText(),
                                      [&main](const QString &key) {
                                          return main.Provider()->GetValue(key);
                                      }));
        preview([texts, stock, &main, webshop = app.WebshopEnabled] {
            StockReport report = StockReport::stockList(stock->KeszletlistaQ);
            report.texts = texts;
            report.translate = [&main](const QString &key) {
                return main.Provider()->GetValue(key);
            };
            report.webshop = webshop;
            return report.prepare();
        });
    };
    // Returns true only when the form closes with mrOk. The correction is declared before the form
    // that works on it, so it is also destroyed after it; keep that order.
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
    // From the count grid the editor serves the inventory page: the line it waits in takes the
    // written product.
    inventory.editProduct = [&main, edit = services.editProduct](int productId) {
        // The guard puts the former page back on every way out, whether the editor is accepted,
        // cancelled or throws. Without it the program would go on treating the inventory as the
        // current page.
        const TPageType page = main.ActualPage;
        main.ActualPage = pgLeltar;
        const auto back = qScopeGuard([&main, page] { main.ActualPage = page; });
        return edit(productId);
    };
    // This has to come before the next line: the page takes over the struct as it stands, and a
    // print callback set afterwards would only change the emptied local one. From then on services
    // must not be read, which is why the inventory's copies are taken above.
    wireStockListPrints(app, main, services);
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
    // Needs the finished page, so it can only be set here. It rebuilds the stock list at once when
    // the inventory reports a change.
    inventory.stockChanged = [page] { page->CreateKeszletList(); };
    // The product editor's new product, as the products page writes it.
    inventory.newProduct = [&main, ws] {
        auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s));
        // 0 means that no product was made, either because the products page is absent or because
        // the editor was left without mrOk.
        if (!products || products->ProductEditForm().execNew() != mrOk)
            return 0;
        // The id is taken from the record the editor leaves current in ProductT, before the list
        // is refreshed, so the result does not depend on what the refresh does to the tables.
        const int id = fieldInt(ws->ProductT(), u"ID"_s);
        products->RefreshList();
        return id;
    };
    // A closed inventory's report, valued as the settings ask.
    const auto inventoryReport = [reportTexts, stock, data, &main, &app](int inventoryId) {
        // The outer call fixes the inventory's id and the inner one prepares the report. The data
        // is loaded again at each build because the two print queries are shared: a report of
        // another inventory built in between would otherwise leave its own rows in them.
        return [reportTexts, stock, data, &main, &app, inventoryId] {
            stock->GetLeltarPrintData(inventoryId);
            StockReport report =
                StockReport::inventory(stock->Qprint_leltar_fej, stock->Qprint_leltar_tetel);
            report.texts = reportTexts();
            report.translate = [&main](const QString &key) {
                return main.Provider()->GetValue(key);
            };
            report.gross = data->fUnitPriceInBrutto;
            report.webshop = app.WebshopEnabled;
            // Without a configuration this is false, so the report is still made, just not by last
            // cost.
            report.byLastCost = main.config() && main.config()->GetLastInitCostSumOnInventory();
            return report.prepare();
        };
    };
    // The same build serves both ways. The straight print passes a report form to its build
    // function, which this report does not use, so a small lambda drops the argument.
    inventory.printInventory = [preview, inventoryReport, &app, &main](int inventoryId,
                                                                       bool toPreview) {
        const auto build = inventoryReport(inventoryId);
        if (toPreview)
            preview(build);
        else
            printInventoryStraight(app, main, [build](TReportForm &) { return build(); });
    };
    // The final true makes this print quiet: on a machine without a printer nothing opens, whereas
    // printInventory called with toPreview false falls back to the preview there.
    inventory.printClosed = [inventoryReport, &app, &main](int inventoryId) {
        const auto build = inventoryReport(inventoryId);
        printInventoryStraight(app, main, [build](TReportForm &) { return build(); }, true);
    };
    // As with the stock page, the print callbacks must be in the struct before it is moved into
    // the frame on the next line.
    wireInventoryPrints(app, main, inventory);
    auto *inventoryPage = new TInventoryFrame(std::move(inventory));
    placeOnSheet(inventoryPage, page->sheet(u"MTsInventory"_s));
    // Called last, once the frame has its services and its place on the sheet.
    inventoryPage->LoadInventoryState();
    // The webshop's stock-taking works on the same data modules. Its unit names come from the
    // stock module's counters, and product names are asked for in the default language's locale.
    WebshopStockTakingServices taking{
        .data = *data,
        .dialogs = app.Dialogs(),
        .counters = [stock] { return stock->counters(); },
        .productName = [data, ws](int productId) {
            return ws->GetProductNameByID(productId, data->GetDefaultLanguageLocale());
        },
        .send = [sender = std::make_shared<WebshopStockSender>(
                     *data, *ws, app.Dialogs(), *main.Provider(),
                     [&main]() -> TConfig & { return *main.config(); })](
                    const QList<QPair<int, double>> &moved) { return sender->send(moved); },
        .unsentProducts = [ws] { return ws->HasUnsentProduct(); },
        .closed = [stock] { stock->StockListNeedRefresh = true; },
        .print = webshopStockTakingPrint(app, main)};
    placeOnSheet(new TWebshopStockTakingFrame(std::move(taking)),
                 page->sheet(u"MTsWebshopInventory"_s));
    return page;
}

void wireStock(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    wireCashRegisterSettings(wiring);
    wiring.addSettingsPage(
        u"Stock"_s,
        [&main](const SettingsPageServices &host, QWidget *parent) -> TBaseSettingsFrame * {
            StockSettingsServices services;
            // The callbacks keep references to the host and its user and data, so these must
            // outlive the settings frame.
            services.config = [&host]() -> TConfig & { return host.config(); };
            const TLoginedUserData &user = host.loginedUser;
            services.allowed = [&user](int right) {
                return user.UserId == -1 || AllowedFunctionThisUser(right, user);
            };
            services.webshopEnabled = host.webshopEnabled;
            TDataForm &data = host.data;
            // Writes the mode straight into the data module's field, so code reading that field
            // sees it without a restart. The field has 16 bits, so modes must fit into qint16.
            services.checkModeChanged = [&data](int mode) {
                data.fMinZeroStockCheckMode = qint16(mode);
            };
            services.movementListChanged = [&main] {
                // Looks at the existing StockFrame and does not ask for the page, so a settings
                // change acts only on a real stock page already made.
                if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame))
                    page->SetStockMovementList();
            };
            return new TStockSettingsFrame(services, parent);
        });
}

void releaseStock(TMainForm &main)
{
    // The inventory is released before the stock page that contains it. A page not yet made, or a
    // placeholder, fails the cast and has nothing to release.
    if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame)) {
        if (auto *inventory = page->findChild<TInventoryFrame *>())
            inventory->release();
        page->release();
    }
}

void applyStockRights(TMainForm &main)
{
    // Runs whether or not the stock page exists; only the rights handling below depends on it.
    startRegisterAfterLogin(main);
    if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame)) {
        page->UserTiltHandler();
        if (auto *inventory = page->findChild<TInventoryFrame *>())
            inventory->UserTiltHandler();
    }
}

void switchStockWebshop(TMainForm &main, bool enabled)
{
    // The inventory frame is a child with its own webshop controls, so the switch must be passed
    // on to it separately.
    if (auto *page = qobject_cast<TStockFrame *>(main.StockFrame)) {
        page->WebshopGUIHandler(enabled);
        if (auto *inventory = page->findChild<TInventoryFrame *>())
            inventory->WebshopGUIHandler(enabled);
    }
}

} // namespace

WorkArea stockArea()
{
    // The frame member named here is the one the release, rights and webshop functions above read,
    // so the two must stay the same.
    return {.tabs = {{.position = 8,
                      .sheetName = u"MTsStock"_s,
                      .captionKeys = {u"StockCaption"_s},
                      .sheet = &TMainForm::MTsStock,
                      .frame = &TMainForm::StockFrame,
                      .make = makeStockPage}},
            .wire = wireStock,
            .release = releaseStock,
            .applyUserRights = applyStockRights,
            .switchWebshop = switchStockWebshop};
}
