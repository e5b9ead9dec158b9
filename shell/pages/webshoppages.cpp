// The webshop work area in the main window: the orders page, the refresh driver its transfers go
// through, and the order watch.
#include "shell/pages/pagewiring.h"
#include "shell/pages/orderdocumentwiring.h"
#include "shell/pages/webshopsettingswiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/settings/ui/settingspage.h"
#include "shell/settings/ui/settingspageservices.h"
#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "stock/ui/tstockframe.h"
#include "webshop/refresh/wsorders.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/tfullrefreshlogform.h"
#include "webshop/ui/torderframe.h"
#include "webshop/ui/twatchsettingsframe.h"
#include "webshop/ui/twebshopsettingsframe.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int WebshopRight = 47;

// The refresh driver over the data modules of the session, and the order watch's timer. Made
// with the main window, a child of it; the driver is made when first needed and goes with the
// data modules.
class WebshopParts : public QObject
{
public:
    // The watch's hooks only capture this, so they can be made here before the data modules, the
    // settings or the pages exist: what they need is looked up when they are called.
    WebshopParts(TMainForm &main, LedgoraApplication &app)
        : QObject(&main)
        , m_main(main)
        , m_app(app)
        , m_watch(watchHooks())
    {
        // of() searches by this name, so the two strings must stay equal.
        setObjectName(u"WebshopParts"_s);
        m_timer.setSingleShot(false);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    // Gives null until wireWebshop() has run for this window. The class has no Q_OBJECT macro, so
    // the name alone picks the object out, and no other direct child of the main window may bear
    // it.
    static WebshopParts *of(TMainForm &main)
    {
        return main.findChild<WebshopParts *>(u"WebshopParts"_s, Qt::FindDirectChildrenOnly);
    }

    // The conditions are tested at each call, ahead of the kept driver, so one made earlier is not
    // handed out once a data module or the settings are gone. Callers must be ready for null.
    WebshopRefreshDriver *driver()
    {
        TDataForm *data = m_app.DataForm();
        TWSDataForm *ws = m_app.WSDataForm();
        if (!data || !ws || !m_main.config())
            return nullptr;
        if (!m_driver) {
            WebshopRefreshHooks hooks;
            hooks.proxyAuth = [this](QString &user, QString &password) {
                return m_main.ProxyAuthHandler(user, password);
            };
            hooks.messages = [this](int code, const QString &message) {
                m_main.ShowCommandMessage(code, message);
            };
            hooks.allower = [this](const QString &word) { return m_main.CommandAllower(word); };
            hooks.disabled = [this](const QString &word) { m_main.DisabledCommandHandler(word); };
            // The stock lists are built again when the stock page is entered next.
            hooks.stockMoved = [this] {
                // The cast gives null while a placeholder stands in for the stock page, and then
                // there is nothing to mark.
                if (auto *stock = qobject_cast<TStockFrame *>(m_main.StockFrame))
                    stock->SetNeedRefresh(true);
            };
            hooks.openLog = [this](RefreshLog &log) {
                // The form deletes itself when it is closed and the QPointer then turns null, so
                // closeLog passes over a log that was closed while the refresh was still running.
                m_logForm = new TFullRefreshLogForm(log, &m_main);
                m_logForm->setAttribute(Qt::WA_DeleteOnClose);
                m_logForm->show();
            };
            hooks.closeLog = [this](bool allSucceeded) {
                if (m_logForm)
                    m_logForm->finished(allSucceeded);
            };
            // The settings go in as a function, so the main window's current TConfig is fetched at
            // each use; it must not be null by then.
            m_driver = std::make_unique<WebshopRefreshDriver>(
                *data, *ws, m_app.Dialogs(), *m_main.Provider(),
                [this]() -> TConfig & { return *m_main.config(); }, hooks);
        }
        return m_driver.get();
    }

    // Pointers and references got from driver() end here. The object and its timer stay, and a
    // later driver() call makes a new driver if the data modules and the settings are there.
    void release() { m_driver.reset(); }

    // The watch runs while the setting is on, every OrderWatchFrequency minutes.
    void startWatch()
    {
        // Runs at wiring and again through watchChanged, so it must also stop a timer started by
        // an earlier call.
        TConfig *config = m_main.config();
        if (!config || !config->GetOrderWatching()) {
            m_timer.stop();
            return;
        }
        // The frequency is held between 1 and 240 minutes: 0 gives 60000 ms, 15 gives 900000 and
        // 500 gives 240 * 60000 = 14400000, which fits an int. Starting a running timer begins its
        // interval anew.
        m_timer.start(std::clamp(config->GetOrderWatchFrequency(), 1, 240) * 60000);
    }

    void tick()
    {
        // A tick that finds the window not activated or no driver is dropped, not queued; the
        // timer repeats, so the next interval tries again.
        if (!m_main.fActivated || !driver())
            return;
        m_watch.AutoRefresh(false);
    }

    OrderWatch &watch() { return m_watch; }
    QTimer &timer() { return m_timer; }

private:
    TOrderFrame *ordersPage()
    {
        return qobject_cast<TOrderFrame *>(m_main.OrderFrame);
    }

    // A download must wait while something local would be overwritten or crossed by it.
    bool blocked()
    {
        TDataForm *data = m_app.DataForm();
        TWSDataForm *ws = m_app.WSDataForm();
        // Missing data modules count as blocked, and are tested first because the checks below
        // read through data.
        if (!data || !ws || ws->HasUnsentProduct())
            return true;
        if (data->DataBase.scalar(u"SELECT COUNT(*) FROM WSINVENTORY WHERE CLOSED=0"_s).toInt() > 0)
            return true;
        if (QApplication::activeModalWidget())
            return true; // an editor window is shown
        for (DataSet *draft : {&data->SzlakifT_TMP, &data->Elo_SzlakifT_TMP, &data->SzlevfT_TMP,
                               &data->AjanlfT_TMP}) {
            // A closed data set counts as holding no draft; one row in an open one is enough to
            // block.
            if (draft->isActive() && !draft->isEmpty())
                return true;
        }
        return false;
    }

    int listedOrders()
    {
        // Without a data module the count is 0, the same as for an empty table.
        TDataForm *data = m_app.DataForm();
        return data ? data->DataBase.scalar(u"SELECT COUNT(*) FROM ORDERS"_s).toInt() : 0;
    }

    OrderWatch::Hooks watchHooks()
    {
        OrderWatch::Hooks hooks;
        hooks.blocked = [this] { return blocked(); };
        hooks.listedOrders = [this] { return listedOrders(); };
        hooks.refresh = [this](bool showMessage) {
            // A real orders page does the refresh itself; while a placeholder stands there the
            // driver is asked directly, and without a driver the result is false.
            if (TOrderFrame *page = ordersPage())
                return page->Refresh(showMessage);
            WebshopRefreshDriver *made = driver();
            return made && made->RefreshOrders(showMessage);
        };
        hooks.webshopRight = [this] { return m_app.WebshopEnabled; };
        hooks.playSound = [this] {
            TConfig *config = m_main.config();
            if (!config || !config->GetEnableSound())
                return;
            const QString file = config->GetSoundFile();
            const QString player = QStandardPaths::findExecutable(u"aplay"_s);
            // Started detached, so the window does not wait for the sound to end. Without a
            // regular file or aplay on the path nothing is played.
            if (QFileInfo(file).isFile() && !player.isEmpty())
                QProcess::startDetached(player, {u"-q"_s, file}); // errors ignored
        };
        hooks.askToShowOrders = [this] {
            return m_app.Dialogs().Confirmation(ConfirmationRequest{
                       m_main.Provider()->GetValue(u"IncomingOrderAlertInformation"_s)}) == crYes;
        };
        hooks.showOrders = [this] {
            m_main.tabSheetHandler(true, u"MTsProductOrder"_s, true);
            m_main.showNormal();
            m_main.raise();
        };
        hooks.balloon = [this] {
            ShellBalloon::show(
                &m_main,
                BalloonMessage{QString(),
                               m_main.Provider()->GetValue(u"WarningCaption"_s) + u'!',
                               m_main.Provider()->GetValue(
                                   u"UnsentProductOrOpenWSInventoryInformation"_s),
                               BalloonIcon::Warning});
        };
        return hooks;
    }

    TMainForm &m_main;
    LedgoraApplication &m_app;
    std::unique_ptr<WebshopRefreshDriver> m_driver;
    QPointer<TFullRefreshLogForm> m_logForm;
    OrderWatch m_watch;
    QTimer m_timer;
};

TBaseFrame *makeOrdersPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    WebshopParts *parts = WebshopParts::of(main);
    WebshopRefreshDriver *driver = parts ? parts->driver() : nullptr;
    // A driver that is not null proves that both data modules exist, since driver() tests them
    // first; that is why they are dereferenced below without another test.
    if (!driver)
        return placeholderPage(u"OrderFrame"_s);
    OrderPageServices services{*app.DataForm(), *app.WSDataForm(), app.Dialogs(), *driver};
    // Asked of the database at each call, so the page sees an inventory opened or closed after the
    // page was made.
    services.webshopInventoryOpen = [&app] {
        return app.DataForm()->DataBase
                   .scalar(u"SELECT COUNT(*) FROM WSINVENTORY WHERE CLOSED=0"_s)
                   .toInt() > 0;
    };
    services.toDocument = orderDocumentHook(main);
    services.printOrderSheet = orderSheetPrintHook(main);
    return new TOrderFrame(std::move(services));
}

void wireWebshop(PageWiring &wiring)
{
    // Made first, because the pages below reach the driver through it. The lambdas outlive this
    // call, so they hold the main window, the application and the parts, but not wiring.
    auto *parts = new WebshopParts(wiring.mainForm(), wiring.application());
    parts->startWatch();
    LedgoraApplication &app = wiring.application();
    wiring.addSettingsPage(
        u"WatchSettings"_s,
        [parts, &app](const SettingsPageServices &host, QWidget *parent) -> TBaseSettingsFrame * {
            TWatchSettingsFrame::Services services;
            // host is held by reference, so it must outlive the page that reads its settings
            // through it.
            services.config = [&host]() -> TConfig & { return host.config(); };
            services.allowed = [&app] { return app.WebshopEnabled; };
            services.watchChanged = [parts] { parts->startWatch(); };
            return new TWatchSettingsFrame(std::move(services), parent);
        });
    TMainForm &main = wiring.mainForm();
    wiring.addSettingsPage(
        u"Webshop"_s,
        [&main, &app](const SettingsPageServices &host,
                      QWidget *parent) -> TBaseSettingsFrame * {
            // Looked up when the page is made, not at wiring, so the data module may come into
            // being between the two.
            TWSDataForm *ws = app.WSDataForm();
            if (!ws)
                return new TPlaceholderSettingsFrame(host, u"Webshop"_s, parent);
            TWebshopSettingsFrame::Services services{
                *ws, [&main] { return webshopRefreshDriver(main); },
                [&app] { return app.WebshopEnabled; }};
            completeWebshopSettings(services, host, main);
            return new TWebshopSettingsFrame(std::move(services), parent);
        });
    wireWebshopSettingsPages(wiring);
}

void releaseWebshop(TMainForm &main)
{
    // The order page goes first, since its services refer to the driver that parts->release()
    // destroys. A placeholder fails the cast and needs no release.
    if (auto *page = qobject_cast<TOrderFrame *>(main.OrderFrame))
        page->release();
    if (WebshopParts *parts = WebshopParts::of(main))
        parts->release();
}

} // namespace

// Null before the area is wired or while driver() lacks what it needs. Ask again at each use
// instead of keeping the pointer, which releaseWebshop() makes invalid.
WebshopRefreshDriver *webshopRefreshDriver(TMainForm &mainForm)
{
    WebshopParts *parts = WebshopParts::of(mainForm);
    return parts ? parts->driver() : nullptr;
}

WorkArea webshopArea()
{
    // mainTabs() sorts by position, so the 5 places the tab, not the area's rank in workAreas().
    // The frame member named here is the one ordersPage() and releaseWebshop() read.
    return {.tabs = {{.position = 5,
                      .sheetName = u"MTsProductOrder"_s,
                      .captionKeys = {u"WSOrdersCaption"_s},
                      .sheet = &TMainForm::MTsProductOrder,
                      .frame = &TMainForm::OrderFrame,
                      .make = makeOrdersPage}},
            .wire = wireWebshop,
            .release = releaseWebshop};
}
