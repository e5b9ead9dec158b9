// The shell's own pages in the main window: the settings tree, with the pages the work areas add
// to it, and the supervisor's page.
#include "shell/pages/pagewiring.h"
#include "shell/pages/utilswiring.h"

#include "shell/admin/ui/tadminframe.h"
#include "shell/admin/ui/tnetworkadminpanel.h"
#include "shell/admin/admintasks.h"
#include "shell/admin/opinioncommand.h"
#include "shell/admin/ui/topinionform.h"
#include "shell/ledgoraapplication.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/settingspageservices.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "shell/users/ui/userpageservices.h"

#include "masterdata/customers/ui/tuserdataeditform.h"
#include "printing/engine/printers.h"

#include "data/archive/databasearchive.h"
#include "data/datamodule/tdataform.h"
#include "data/users/userlist.h"
#include "data/users/users.h"
#include "foundation/shared/mainparams.h"
#include "foundation/ui/hinttiming.h"
#include "foundation/ui/uienvironment.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tstockframe.h"
#include "stock/ui/twebshopstocktakingframe.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Builds the callbacks through which the settings pages reach the program. Most of them hold main
// or app by reference and read the state when called, so both must outlive the pages. The data
// form must exist already, since it is dereferenced at once.
SettingsPageServices settingsServices(TMainForm &main, LedgoraApplication &app)
{
    TDataForm &data = *app.DataForm();
    SettingsPageServices services{data, main, app.Dialogs(), app.LoginedUser,
                                  app.installationKey()};
    services.loadLanguage = [&main] { main.LoadLanguage(); };
    services.webshopEnabled = [&app] { return app.WebshopEnabled; };
    services.openDrafts = [&main] { return main.OpenDocumentDrafts(); };
    services.printerNames = [] { return installedPrinterNames(); };
    services.defaultPrinter = [] { return GetDefaultPrinter(); };
    services.printerChangedOnStart = [&main] { main.fChangePrinterOnStart = true; };
    services.defaultRoundingChanged = [&main](const TRoundingMethodData &method) {
        main.SetBaseRounding(method);
    };
    services.reloadMaintenance = [&main] {
        // The hook is optional and is tested before the call.
        if (main.OnMaintenanceOptionsChanged)
            main.OnMaintenanceOptionsChanged();
    };
    services.colorChanged = [&main](const QString &key, int color) {
        // The keys are compared exactly, so the spelling NeedRefeshColor belongs to the key; an
        // unknown key changes nothing.
        if (key == u"DiscountColor"_s)
            main.DiscountColor = TColor(color);
        else if (key == u"NeedRefeshColor"_s)
            main.NeedRefeshColor = TColor(color);
        else if (key == u"ImageBackgroundColor"_s)
            main.ImageBackgroundColor = TColor(color);
    };
    services.newsletterPageChanged = [&main] { main.ShowNewsletterPanel(); };
    services.applyStyle = [](const QString &styleName) {
        // A style this system does not have falls back to the plain one.
        if (!TMainForm::SetProgramStyle(styleName))
            HintTiming::setApplicationStyle(u"Windows"_s);
    };
    services.styleColorsChanged = [&main](const TStyleColorData &colors) {
        // The stock page and the two frames inside it may not exist yet. Those found are
        // recoloured; a missing stock page ends the call, since the other two are searched for
        // among its children.
        auto *stock = qobject_cast<TStockFrame *>(main.StockFrame);
        if (!stock)
            return;
        stock->SetColorByStyle(colors);
        if (auto *inventory = stock->findChild<TInventoryFrame *>())
            inventory->SetColorByStyle(colors);
        if (auto *taking = stock->findChild<TWebshopStockTakingFrame *>())
            taking->SetColorByStyle(colors);
    };
    services.showBalloon = [&main](const QString &title, const QString &text, QWidget *control,
                                   int icon) {
        main.ShowInformationBalloon(title, text, control, icon);
    };
    services.startProgram = [](const QString &program) {
        // The program is started without arguments and runs on independently of this one; the
        // result tells whether it could be started.
        return QProcess::startDetached(program, {});
    };
    services.exitProgram = [&main](int exitType) { main.ExitProgram(exitType); };
    services.frameEntered = [&main] { main.ActualPage = pgSettings; };
    services.openSettingsPosition = [&main](int position) { main.OpenSettingsPosition(position); };
    services.otherLoggedInUsers = [&app] {
        // Filled in by CheckLoginedUsers. Without user services the list stays empty, which looks
        // the same to the caller as nobody else being logged in.
        QStringList users;
        if (Users *accounts = app.UserServices())
            accounts->CheckLoginedUsers(users, false);
        return users;
    };
    // The capture stores the data form's address, so the callback does not lean on the local name
    // data after this function has returned.
    services.archiveDatabase = [&main, &app, dataForm = &data] {
        DatabaseArchive archive(*dataForm, main, app.Dialogs(), *main.Provider());
        return archive.ArchiveDatabase(true);
    };
    services.openOpinion = [&main, &app] {
        // The callbacks start empty and are set below, before opinion is moved into the form. The
        // form itself lives on the stack, and exec keeps this call waiting until it is closed.
        TOpinionForm::Services opinion{*main.config(), app.Dialogs(), {}, {}};
        opinion.showBalloon = [&main](const QString &title, const QString &text,
                                      QWidget *control) {
            main.ShowInformationBalloon(title, text, control, 1);
        };
        opinion.prepareCommand = [&app](TOpinionCommand &command) {
            // The preparation step is optional; without one the command is left as it came.
            if (app.options().prepareServiceCommand)
                app.options().prepareServiceCommand(command);
        };
        TOpinionForm form(*main.Provider(), std::move(opinion), &main);
        form.exec();
    };
    services.fillCityByZipChanged = [&app](bool fill) { app.FillCityByZipActive = fill; };
    wireUtilsExchange(services, main);
    services.openIssuerData = [&main, &app, dataForm = &data] {
        TUserDataEditForm issuer(*dataForm, main, app.Dialogs(), &main);
        issuer.exec();
    };
    return services;
}

// Builds the settings tree's host from two sets of services, adds the pages the work areas
// registered, and then loads the settings. The data form and both user services are dereferenced
// without a test, so they must exist before this page is made.
TBaseFrame *makeSettingsPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    SettingsPageServices services = settingsServices(main, app);
    // Both sets of services get the address of the same credentials, which stay with the wiring.
    // They are set before the frame is constructed from the services.
    services.reportingCredentials = &wiring.reportingCredentials();
    UserPageServices userServices{*app.UserListServices(),
                                  *app.UserServices(),
                                  app.DataForm()->DataBase,
                                  app.installationKey(),
                                  main,
                                  app.Dialogs(),
                                  app.LoginedUser,
                                  [&app] { return app.WebshopEnabled; }};
    userServices.reportingCredentials = &wiring.reportingCredentials();
    auto *host = new TSettingsFrame(services, userServices);
    // The registered pages go in before LoadSettings, so the host knows them by the time it loads.
    for (const auto &[name, make] : wiring.settingsPages())
        host->AddPage(name, make);
    // From here on applySettingsRights and switchSettingsWebshop reach the host; it is set before
    // loading so that code running during the load finds it too.
    main.SettingsHost = host;
    host->LoadSettings();
    return host;
}

TBaseFrame *makeAdminPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    auto *frame =
        new TAdminFrame([&main] { main.OpenSettingsPosition(SettingsTree::UsersPosition); });
    // The supervisor's page is made without a data form as well, but then has no network panel.
    if (TDataForm *data = app.DataForm()) {
        auto *panel = new TNetworkAdminPanel(data->DataBase, app.Dialogs(), *main.config(),
                                             *main.Provider());
        panel->readOldSettings = [&main, data](const QString &file) {
            return AdminTasks::copyOldSettings(*data, *main.config(), file);
        };
        // The texts for the log's events are read from the Language folder under the program's
        // directory, once, when the page is made.
        panel->eventTexts = UserLogTexts::read(QDir(main.appDir()).filePath(u"Language"_s));
        // The panel's applyTexts goes along as a callback, so the frame can have the texts set
        // without knowing the panel's type.
        frame->addPanel(panel, [panel] { panel->applyTexts(); });
    }
    return frame;
}

// SettingsHost is null until the settings page is made, so a change of rights before that is
// passed over here.
void applySettingsRights(TMainForm &main)
{
    if (main.SettingsHost)
        main.SettingsHost->UserTiltHandler();
}

// As with the rights, the switch reaches the page only if it has been made.
void switchSettingsWebshop(TMainForm &main, bool enabled)
{
    if (main.SettingsHost)
        main.SettingsHost->WebshopGUIHandler(enabled);
}

} // namespace

// Describes the two tabs without creating them: the sheet and frame entries are member pointers
// that tell the shell where in TMainForm each tab's objects belong, and make is the function that
// builds the page. Designated initializers must follow the order in which WorkArea declares its
// members.
WorkArea settingsArea()
{
    return {.tabs = {{.position = 10,
                      .sheetName = u"MTsSettings"_s,
                      .captionKeys = {u"SettingsFrameCaption"_s},
                      .sheet = &TMainForm::MTsSettings,
                      .frame = &TMainForm::SettingsFrame,
                      .make = makeSettingsPage},
                     {.position = 11,
                      .sheetName = u"MTsAdmin"_s,
                      .captionKeys = {u"SupervisorCaption"_s},
                      .sheet = &TMainForm::MTsAdmin,
                      .frame = &TMainForm::AdminFrame,
                      .make = makeAdminPage}},
            .applyUserRights = applySettingsRights,
            .switchWebshop = switchSettingsWebshop};
}
