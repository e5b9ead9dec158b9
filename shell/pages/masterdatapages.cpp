// The master-data work area in the main window: the products, the customers and the master-data
// page, the tree host over the code tables, the categories and the customer groups.
#include "shell/pages/pagewiring.h"
#include "shell/pages/taxnumbercheck.h"
#include "shell/pages/receiptpage.h"
#include "shell/pages/webshopsettingswiring.h"
#include "shell/pages/stockprintwiring.h"
#include "shell/pages/pricelistwiring.h"
#include "shell/pages/productlabelwiring.h"
#include "shell/pages/customerdocumentwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/maintenance/maintenancepages.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/placeholderpageframe.h"
#include "shell/producteditorhost.h"
#include "shell/tmainform.h"

#include "exchange/masterdatacsv/ui/masterdatacsvwindows.h"
#include "masterdata/customers/ui/tcustomergroupforms.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/products/ui/autoproductexporter.h"
#include "masterdata/products/ui/tcategoryserviceframe.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "masterdata/products/ui/tproductsettingsframe.h"
#include "printing/invoice/treportform.h"
#include "printing/labels/ui/tenvelopeprintform.h"
#include "shell/settings/ui/settingspage.h"
#include "shell/settings/ui/settingspageservices.h"
#include "shell/settings/ui/tsettingsframe.h"

#include "data/archive/databasearchive.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "reporting/quilmohandler.h"
#include "reporting/taxnumberlookup.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/wsdataform.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Builds the product list in three steps: the page over both data modules, then its links to the
// main window and the CSV windows, then the register, price-list and label actions, which need the
// finished page. Without either data module the tab gets a placeholder frame instead, since the
// page's constructor takes references to both.
TBaseFrame *makeProductsPage(PageWiring &wiring)
{
    LedgoraApplication &app = wiring.application();
    TDataForm *data = app.DataForm();
    TWSDataForm *ws = app.WSDataForm();
    if (!data || !ws)
        return placeholderPage(u"ProductsFrame"_s);
    // The wiring hands the host to the main window to keep, because the page and its settings
    // lambda both refer to it long after this function has returned.
    MainFormProductHost &host =
        wiring.keep(std::make_unique<MainFormProductHost>(wiring.mainForm(), app));
    TMainForm &main = wiring.mainForm();
    auto *page = new TProductListFrame(*data, *ws, app.Dialogs(), host,
                                       [&host] { return host.settings(); });
    // The links are given in the order in which ProductListLinks declares its members, so
    // reordering that struct would silently cross callbacks of the same signature.
    ProductListLinks links{[&main] { return main.config(); },
                           [&main](int position) { main.OpenSettingsPosition(position); },
                           [&main](bool showMessage, bool automatic) {
                               WebshopRefreshDriver *driver = webshopRefreshDriver(main);
                               // The driver is looked up at each upload, not stored, and -1 goes
                               // back to the page when there is none.
                               return driver ? driver->UploadProducts(showMessage, automatic) : -1;
                           },
                           [&main](bool allData, bool images) {
                               WebshopRefreshDriver *driver = webshopRefreshDriver(main);
                               return driver ? driver->ProductRefresh(true, allData, false, images)
                                             : -1;
                           }};
    // This local ends with the function, so each CSV lambda below captures its own copy. The
    // settings are reached through a callback, which reads main.config() when a window needs them
    // and not while the page is being built.
    const MasterDataCsvWindows csv{*data, *ws, app.Dialogs(), [&main] { return main.config(); }};
    links.exportCsv = [csv](QWidget *parent, const std::function<QString()> &chooseFile) {
        csv.exportProducts(parent, chooseFile);
    };
    links.importCsv = [csv](QWidget *parent, const QString &file, bool webshopEnabled,
                            const TKorvProvider *texts) {
        return csv.importProducts(parent, file, webshopEnabled, texts);
    };
    links.exportCategoriesCsv = [csv](QWidget *parent) { csv.exportCategories(parent); };
    // The links are moved into the page, so every CSV callback has to be set before this point.
    page->setLinks(std::move(links));
    installProductRegisterActions(wiring, *page);
    installPriceListMenu(app, main, *page);
    installProductLabelLinks(app, main, *page);
    return page;
}


// Builds the customer page from one bundle of services. The three sources tested first are
// dereferenced in that bundle, so a single missing one means a placeholder. The rights check and
// the report window are instead looked up when a callback runs, so a later login is seen without
// rebuilding the page.
TBaseFrame *makeCustomersPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    TWSDataForm *ws = app.WSDataForm();
    if (!ws || !app.DataForm() || !app.UserServices())
        return placeholderPage(u"CustomerFrame"_s);
    const MasterDataCsvWindows csv{*app.DataForm(), *ws, app.Dialogs(),
                                   [&main] { return main.config(); }};
    auto *page = new TCustomerServiceFrame(CustomerPageServices{
        *ws,
        *app.DataForm(),
        *app.UserServices(),
        app.Dialogs(),
        main,
        [&app] { return AllowedFunctionThisUser(AccessRight::Customers, app.LoginedUser); },
        [&main](TPageType page) { main.ActualPage = page; },
        [&main](const QString &number) { return checkTaxNumber(main, number); },
        [&app](const QList<int> &customerIds, bool labels) {
            // The report window is fetched at each print, and without one the request ends
            // quietly. Three ids choose CustomerList; one id, and also an empty list, choose
            // OneCustomer.
            if (TReportForm *form = app.ReportForm())
                ShowEnvelopePrint(*form, app.Dialogs(),
                                  customerIds.size() > 1 ? AddressSource::CustomerList
                                                         : AddressSource::OneCustomer,
                                  customerIds, labels, nullptr, labelPreview(app));
        },
        customerDocumentHook(main),
        [&main](const QString &number, CustomerAddressDownload &fields) {
            return downloadCustomerAddress(main, number, fields);
        },
        [csv](QWidget *parent, const std::function<QString()> &chooseFile) {
            csv.exportCustomers(parent, chooseFile);
        },
        [csv](QWidget *parent, const QString &file, const TKorvProvider *texts) {
            return csv.importCustomers(parent, file, texts);
        },
    });
    // The page gets the present webshop state once here; later changes reach it through
    // switchMasterDataWebshop.
    page->WebshopGUIHandler(app.WebshopEnabled);
    return page;
}

// The master-data page over the data module, with its pages made and its tree built.
TBaseFrame *makeMaintenancePage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    TDataForm *data = app.DataForm();
    Users *users = app.UserServices();
    if (!data || !users)
        return placeholderPage(u"MaintenanceFrame"_s);

    // Shared ownership lets the maintenance host hold the services for as long as its pages refer
    // to them, since this function's own pointer goes at the return.
    auto services =
        std::make_shared<CodeTableServices>(CodeTableServices{*data, app.Dialogs(), main, *users});
    services->webshopEnabled = [&app] { return app.WebshopEnabled; };
    services->userHasRight = [&app](int right) {
        return AllowedFunctionThisUser(right, app.LoginedUser);
    };
    // A new archive object is made for each run, over the data module captured when the page was
    // built, and the result of ArchiveDatabase goes back to the page that asked.
    services->archiveDatabase = [&main, &app, data] {
        DatabaseArchive archive(*data, main, app.Dialogs(), *main.Provider());
        return archive.ArchiveDatabase(true);
    };
    // After a change in the code tables the product data sets are read again. The webshop module
    // is looked up at each call, so the callback does nothing while it is absent.
    services->productsChanged = [&app] {
        TWSDataForm *webshop = app.WSDataForm();
        if (!webshop)
            return;
        for (DataSet *products :
             {&webshop->ProductT(), &webshop->FilteredProductQ(), &webshop->ProductViewT()}) {
            // Only open data sets are refreshed; a closed one is left closed and reads the new
            // data whenever it is opened.
            if (products->isActive())
                products->refresh();
        }
    };
    installTaxPageRegister(wiring, *services);
    OtherMaintenancePages others;
    // The category, customer-group and webshop pages need the webshop data module. Without it
    // these entries keep their default values, and the maintenance host is still built with the
    // pages that do not depend on it.
    if (TWSDataForm *ws = app.WSDataForm()) {
        others.category = [&main, &app, data, ws](QWidget *parent) -> TBaseSettingsFrame * {
            // A fresh host is filled for each category page, with callbacks for the webshop state
            // and the access right, so both are read when the page asks, while the program folder
            // is fixed at this moment.
            CategoryPageHost host;
            host.webshopEnabled = [&app] { return app.WebshopEnabled; };
            host.accessAllowed = [&app] {
                return AllowedFunctionThisUser(AccessRight::Categories, app.LoginedUser);
            };
            host.programFolder = main.appDir();
            return new TCategoryServiceFrame(*data, *ws, app.Dialogs(), host, parent);
        };
        others.categoryWebshop = [](TBaseSettingsFrame *page, bool enableWebshop) {
            // The cast is unchecked, so this function may only be given the page that
            // others.category made. If that maker returns another type, this line must change with
            // it.
            static_cast<TCategoryServiceFrame *>(page)->WebshopGUIHandler(enableWebshop);
        };
        others.customerGroup = [data, ws](QWidget *parent) -> TBaseSettingsFrame * {
            return new TCustomerGroupServiceFrame(*ws, *data, parent);
        };
        others.webshop = webshopMaintenancePages(main, app);
    }
    // The fee callback answers false while no settings are loaded, because main.config() is tested
    // before GetEnvFeeEnabled is asked.
    auto *host = new TMaintenanceFrame(
        maintenancePages(
            *services, [&main] { return main.config() && main.GetEnvFeeEnabled(); }, others),
        [&app] { return app.WebshopEnabled; });
    // The host takes its share of the services before it loads its settings, so they are held from
    // then on by the object whose pages use them.
    host->keepAlive(services);
    host->LoadSettings();
    // The documents settings page switches the fee and data-erasing-code pages on and off.
    main.OnMaintenanceOptionsChanged = [&main] {
        if (TMaintenanceFrame *maintenance = main.MaintenanceHost())
            maintenance->ReloadSettings();
    };
    return host;
}

// The product settings page of the settings tree, with the automatic product export.
void wireMasterData(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    wiring.addSettingsPage(
        u"Products"_s,
        [&main, &app](const SettingsPageServices &host, QWidget *parent) -> TBaseSettingsFrame * {
            TWSDataForm *ws = app.WSDataForm();
            if (!ws)
                return new TPlaceholderSettingsFrame(host, u"Products"_s, parent);
            // The settings callback refers to the host's services object, which therefore has to
            // outlive the page.
            ProductSettingsServices services{*ws, host.dialogs,
                                             [&host]() -> TConfig & { return host.config(); }};
            services.accessAllowed = [&app] {
                return AllowedFunctionThisUser(AccessRight::ProductSettings, app.LoginedUser);
            };
            services.mainFormActive = [&main] { return main.fActivated; };
            // This may create the exporter on first use, and it can be null, for instance once the
            // pages have been released.
            services.exporter = main.ProductExporter();
            services.showBalloon = host.showBalloon;
            // priceListPrint may return an empty function. Then printPriceList stays unset, which
            // lets the page tell that there is nothing to print with.
            if (auto print = priceListPrint(app, main))
                services.printPriceList = [print] { print(true); };
            return new TProductSettingsFrame(std::move(services), parent);
        });
}

// The master-data host passes the user's rights on to its pages.
void applyMasterDataRights(TMainForm &main)
{
    if (TMaintenanceFrame *host = main.MaintenanceHost())
        host->UserTiltHandler();
}

// Passes a change of the webshop switch to the pages that exist. The cast gives null both for a
// customer page not made yet and for the placeholder, so either is skipped; a page made later
// reads the state while it is built.
void switchMasterDataWebshop(TMainForm &main, bool enabled)
{
    if (auto *customers = qobject_cast<TCustomerServiceFrame *>(main.CustomerFrame))
        customers->WebshopGUIHandler(enabled);
    if (TMaintenanceFrame *host = main.MaintenanceHost())
        host->WebshopGUIHandler(enabled);
}

} // namespace

// Creates the exporter on first request and returns the same one afterwards. Once the pages are
// released no new one is made, so a late caller gets the existing exporter or null. Null also
// comes back while the webshop data module is missing, and the next call tries again.
AutoProductExporter *TMainForm::ProductExporter()
{
    if (m_productExporter || m_pagesReleased)
        return m_productExporter;
    TWSDataForm *ws = m_application.WSDataForm();
    if (!ws)
        return nullptr;
    m_productExporter = new AutoProductExporter(
        {*ws, m_application.Dialogs(),
         [this]() -> TConfig & {
             // The callback returns a reference and so cannot report missing settings by a null;
             // it throws instead. StartAutomaticProductExport tests config() before it gets this
             // far.
             if (!config())
                 throw std::logic_error("the product export runs without settings");
             return *config();
         },
         [this] { return fActivated; }},
        this);
    return m_productExporter;
}

void TMainForm::StartAutomaticProductExport()
{
    if (!config())
        return;
    const bool on = config()->GetAPE_Enabled();
    // Off, the export is made only when the settings page asks for it.
    if (AutoProductExporter *exporter = on ? ProductExporter() : m_productExporter.data())
        exporter->Switch(on);
}

// The customer and supplier blocks' tax-number check at the tax authority, through the program's reporting
// connection.
namespace {

// Joins the lookup to the main window's reporting connection and translations. Both pointers are
// read once here, so the callers make a new lookup for each request rather than keep one that
// could hold an outdated connection.
TaxNumberLookup taxNumberLookup(TMainForm &main)
{
    InvoiceQuilmoReporting *reporting = main.QuilmoReporting();
    TKorvProvider *provider = main.Provider();
    return TaxNumberLookup(
        [reporting](const QString &taxNumber) {
            // A missing connection is answered as a communication error, so the lookup handles it
            // like a failed query and needs no separate case.
            if (!reporting) {
                TTaxPayerData none;
                none.CommunicationError = true;
                return none;
            }
            return reporting->handler().GetTaxPayerData(taxNumber);
        },
        [provider](const QString &key) { return provider ? provider->GetValue(key) : QString(); });
}

// Turns the lookup's message into the customer page's own type. An icon of 0 gives no warning flag
// and any other value gives one. For None the kind is left at its default; a new kind in the
// lookup needs its own case here.
CustomerTaxCheckMessage shownTaxMessage(const TaxNumberMessage &message)
{
    CustomerTaxCheckMessage shown;
    shown.title = message.title;
    shown.text = message.text;
    shown.warning = message.icon != 0;
    switch (message.kind) {
    case TaxNumberMessage::Kind::Balloon:
        shown.kind = CustomerTaxCheckMessage::Kind::Balloon;
        break;
    case TaxNumberMessage::Kind::WarningWindow:
        shown.kind = CustomerTaxCheckMessage::Kind::WarningWindow;
        break;
    case TaxNumberMessage::Kind::ErrorWindow:
        shown.kind = CustomerTaxCheckMessage::Kind::ErrorWindow;
        break;
    case TaxNumberMessage::Kind::None:
        break;
    }
    return shown;
}

} // namespace

CustomerTaxCheckMessage checkTaxNumber(TMainForm &main, const QString &number)
{
    return shownTaxMessage(taxNumberLookup(main).VerifyTaxNumberOnline(number, false, true));
}

// Downloads into a working copy and writes it back only when the lookup reports that it filled the
// fields. Otherwise the caller's fields stay exactly as they were, while the message is returned
// in both cases.
CustomerAddressDownloadResult downloadCustomerAddress(TMainForm &main, const QString &number,
                                                      CustomerAddressDownload &fields)
{
    // Without loaded settings the lookup runs with the defaults of AddressDownloadSettings.
    AddressDownloadSettings settings;
    if (TConfig *config = main.config()) {
        settings.OverwriteAllData = config->GetQUILMO_CustomerAddressDownload_OverwriteAllData();
        settings.UppercaseAllData = config->GetQUILMO_CustomerAddressDownload_UppercaseAllData();
        settings.AllWordsFirstUppercase =
            config->GetQUILMO_CustomerAddressDownload_AllWordsFirstUppercase();
        settings.FillName = config->GetQUILMO_CustomerAddressDownload_FillName();
    }
    // The copy starts with the customer's present data, so the lookup receives it together with
    // the overwrite setting. Values are matched by position, here and in the copy back: a field
    // added to either struct must go into both lists at the same place.
    CustomerAddressFields shaped{fields.Name,     fields.CountryCode, fields.Zip,
                                 fields.City,     fields.Address,     fields.AddressType,
                                 fields.HouseNr,  fields.Building,    fields.StairwayNr,
                                 fields.Floor,    fields.DoorNr};
    const TaxNumberLookup::DownloadResult result =
        taxNumberLookup(main).DownloadTaxPayerAddress(number, settings, shaped);
    if (result.filled)
        fields = {shaped.Name,    shaped.CountryCode, shaped.Zip,        shaped.City,
                  shaped.Address, shaped.AddressType, shaped.HouseNr,    shaped.Building,
                  shaped.StairwayNr, shaped.Floor,    shaped.DoorNr};
    return {result.filled, shownTaxMessage(result.message)};
}

// Describes the area as data: the makers are only named here, and each runs when its page is first
// needed. The positions count across the tabs of all areas, which is why 8 may be absent between 7
// and 9. The sheet names are the keys by which PageWiring::setPage finds a tab, so they must match
// it exactly.
WorkArea masterDataArea()
{
    return {.tabs = {{.position = 6,
                      .sheetName = u"MTsProducts"_s,
                      .captionKeys = {u"ProductsCaption"_s},
                      .sheet = &TMainForm::MTsProducts,
                      .frame = &TMainForm::ProductsFrame,
                      .make = makeProductsPage},
                     {.position = 7,
                      .sheetName = u"MTsCustomer"_s,
                      .captionKeys = {u"CustomersCaption"_s},
                      .sheet = &TMainForm::MTsCustomer,
                      .frame = &TMainForm::CustomerFrame,
                      .make = makeCustomersPage},
                     {.position = 9,
                      .sheetName = u"MTsMaintenance"_s,
                      .captionKeys = {u"MaintenanceCaption"_s},
                      .sheet = &TMainForm::MTsMaintenance,
                      .frame = &TMainForm::MaintenanceFrame,
                      .make = makeMaintenancePage}},
            .wire = wireMasterData,
            .applyUserRights = applyMasterDataRights,
            .switchWebshop = switchMasterDataWebshop};
}
