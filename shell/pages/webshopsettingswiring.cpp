// The webshop's pages in the settings tree and in the master-data tree.
#include "shell/pages/webshopsettingswiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/pages/pagewiring.h"
#include "shell/placeholderpageframe.h"
#include "shell/settings/ui/settingspage.h"
#include "shell/settings/ui/settingspageservices.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/twebshoplistpages.h"
#include "webshop/ui/twebshopsettingspages.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

namespace {

// Takes the data module by reference, so the caller must have ruled out null. The driver is passed
// as a lookup, not as a pointer, because it can be released and made again while a page lives.
WebshopSettingsPageServices pageServices(TMainForm &main, LedgoraApplication &app,
                                         TWSDataForm &ws)
{
    WebshopSettingsPageServices services{ws, [&main] { return webshopRefreshDriver(main); }};
    services.allowed = [&app] { return app.WebshopEnabled; };
    services.showHelp = [&main](const QString &topic) { main.ShowHelpTopic(topic); };
    return services;
}

} // namespace

// Only registers the two pages; the lambdas run later, when a page is made. Each then looks for
// the webshop data module and falls back to a placeholder under the same key if there is none.
void wireWebshopSettingsPages(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    wiring.addSettingsPage(
        u"OwnerdataSettings"_s,
        [&main, &app](const SettingsPageServices &host, QWidget *parent) -> TBaseSettingsFrame * {
            TWSDataForm *ws = app.WSDataForm();
            if (!ws)
                return new TPlaceholderSettingsFrame(host, u"OwnerdataSettings"_s, parent);
            return new TOwnerDataSettingsFrame(pageServices(main, app, *ws), parent);
        });
    wiring.addSettingsPage(
        u"WebshopLog"_s,
        [&main, &app](const SettingsPageServices &host, QWidget *parent) -> TBaseSettingsFrame * {
            TWSDataForm *ws = app.WSDataForm();
            if (!ws)
                return new TPlaceholderSettingsFrame(host, u"WebshopLog"_s, parent);
            // The key WebshopLog leads to the language list frame; the placeholder above must
            // carry the same key.
            return new TWebshopLanguageListFrame(pageServices(main, app, *ws), parent);
        });
}

// Adds to the data module, the driver lookup and the right already set by wireWebshop(). The
// settings and the dialogs are reached through host, which must therefore outlive the page.
void completeWebshopSettings(TWebshopSettingsFrame::Services &services,
                             const SettingsPageServices &host, TMainForm &main)
{
    services.config = [&host]() -> TConfig & { return host.config(); };
    services.dialogs = &host.dialogs;
    // Both functions work on the main window's own flag, so the page and the window share one
    // state and no copy has to be kept in step.
    services.refreshAllData = [&main] { return main.fResfreshAllData; };
    services.setRefreshAllData = [&main](bool all) { main.fResfreshAllData = all; };
    services.showHelp = [&main](const QString &topic) { main.ShowHelpTopic(topic); };
}

QList<MaintenancePage> webshopMaintenancePages(TMainForm &main, LedgoraApplication &app)
{
    TDataForm *data = app.DataForm();
    TWSDataForm *ws = app.WSDataForm();
    // Without both data modules the tree gets no webshop node at all, unlike the settings pages,
    // which show a placeholder.
    if (!data || !ws)
        return {};
    // Held by value in the page lambdas below, since these run after this function has returned.
    // It keeps the data module pointers found now, so the list must not be used after those
    // modules are gone.
    const auto listServices = [&main, &app, data, ws] {
        WebshopListPageServices services{*data, *ws, app.Dialogs(),
                                         [&main] { return webshopRefreshDriver(main); }};
        services.userHasRight = [&app](int right) {
            // Checked against the user logged in at the time of the call, not the one present when
            // the list was built.
            return AllowedFunctionThisUser(right, app.LoginedUser);
        };
        return services;
    };
    QList<MaintenancePage> pages{
        {u"Webshop"_s, {}, u"WebShopCaption"_s,
         [&main, &app, ws](QWidget *parent) -> TBaseSettingsFrame * {
             return new TWebshopMaintenanceFrame(pageServices(main, app, *ws), parent);
         }},
        {u"Manufacturer"_s, u"Webshop"_s, u"ManufacturerCaption"_s,
         [listServices](QWidget *parent) -> TBaseSettingsFrame * {
             return new TManufacturerSettingsFrame(listServices(), parent);
         }},
        {u"Shipping"_s, u"Webshop"_s, u"ShippingMethodCaption"_s,
         [listServices](QWidget *parent) -> TBaseSettingsFrame * {
             return new TShippingServiceFrame(listServices(), parent);
         }},
        {u"Payment"_s, u"Webshop"_s, u"PaymentMethodWebshopCaption"_s,
         [listServices](QWidget *parent) -> TBaseSettingsFrame * {
             return new TPaymentServiceFrame(listServices(), parent);
         }},
    };
    // Done in one loop so that a page added to the list above is marked too.
    for (MaintenancePage &page : pages)
        page.webshopPage = true;
    return pages;
}
