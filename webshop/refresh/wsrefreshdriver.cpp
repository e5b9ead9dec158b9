/*
 * Downloads webshop data, keeps the local names, stamps and lists in step with it, and reports the
 * outcome. A refresh method typically builds its command with make, hands the transfer to download
 * as a callback and updates the local state only after Success. make has to come before download,
 * because it sets m_messagesWanted, which download reads. Refresh chains the steps under one
 * RefreshLog held in m_log, and whether m_log is set also decides if progress shows in the log or
 * through the dialog service.
 */
#include "webshop/refresh/wsrefreshdriver.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wscategorycommand.h"
#include "webshop/commands/wsproductcommand.h"
#include "webshop/commands/wsusercommand.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWebshopRefresh, "ledgora.webshop.refresh")

namespace {
// The reset value of the product stamps: the next download fetches everything.
const QString ResetStamp = u"1970.01.01"_s;
} // namespace

// The four references are kept, not copied, so their objects must outlive the driver. The settings
// come through a function that is called at each use, so a changed setting counts from the next
// call on.
WebshopRefreshDriver::WebshopRefreshDriver(TDataForm &data, TWSDataForm &ws,
                                           DialogService &dialogs, TKorvProvider &provider,
                                           std::function<TConfig &()> config,
                                           WebshopRefreshHooks hooks)
    : m_data(data)
    , m_ws(ws)
    , m_dialogs(dialogs)
    , m_provider(provider)
    , m_config(std::move(config))
    , m_hooks(std::move(hooks))
{}

WebshopRefreshDriver::~WebshopRefreshDriver() = default;

QString WebshopRefreshDriver::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

WebshopAccount WebshopRefreshDriver::account() const
{
    return webshopServiceAccount(m_config());
}

WebshopAccount WebshopRefreshDriver::userAccount() const
{
    return userServiceAccount(m_config());
}

// Applies the driver's own options to a fresh command. An empty CA file or image folder leaves the
// command's setting as it is.
void WebshopRefreshDriver::prepare(WebshopCommand &command, bool showMessage, bool progress)
{
    if (!m_caFile.isEmpty())
        command.transport().SetCAFile(m_caFile);
    if (!m_imageFolder.isEmpty())
        command.setImageFolder(m_imageFolder);
    // The handler is attached only when a log is open as the command is made.
    if (progress && m_log)
        command.SetDownloadBeginHandler([this](TWorkMode, qint64) {
            // Tested again because the handler can be called later than the test above, when
            // closeLog may have dropped the log.
            if (m_log)
                m_log->advance();
        });
    (void)showMessage;
}

template <class Command>
std::unique_ptr<Command> WebshopRefreshDriver::make(bool showMessage, bool progress)
{
    // Without messages the command gets an empty message handler, while the proxy, allower and
    // disabled handlers are passed on in either case.
    auto command = std::make_unique<Command>(
        m_data, m_ws, m_hooks.proxyAuth, showMessage ? m_hooks.messages : TMessageHandler{},
        m_hooks.allower, m_hooks.disabled);
    prepare(*command, showMessage, progress);
    m_messagesWanted = showMessage;
    return command;
}

// A user name of blanks only counts as no webshop. The name tested is that of account(), also for
// GetStoreData, which then sends the one of userAccount().
bool WebshopRefreshDriver::webshopSetUp() const
{
    return !account().userName.trimmed().isEmpty();
}

int WebshopRefreshDriver::download(const QString &captionKey, bool fullRefresh,
                                   const std::function<int()> &run)
{
    // Tested before any progress or log step starts, so this early return has nothing to close.
    // Its NoReply makes callers take the path of a failed download.
    if (!webshopSetUp()) {
        // Nothing to ask: a missing webshop is no communication error.
        if (m_messagesWanted && !m_log) {
            QString notice = text(u"WsNoWebshopSetUpInformation"_s);
            if (notice.isEmpty())
                notice = u"Nincs webáruház beállítva. A webáruház fiókját a Beállítások → "
                         "Webáruház oldalon adhatja meg vagy regisztrálhatja."_s;
            m_dialogs.Information(notice, false, itInformation);
        }
        qCWarning(lcWebshopRefresh) << captionKey << "skipped: no webshop is set up";
        return TCommonCommand::NoReply;
    }
    const QString caption = text(captionKey);
    const bool inLog = fullRefresh && m_log;
    // With fullRefresh set but no log open, neither branch runs and the transfer shows no progress
    // of its own.
    if (inLog)
        m_log->addStep(caption);
    else if (!fullRefresh)
        m_dialogs.StartStaticProgress(caption);
    int result = TCommonCommand::NoReply;
    try {
        // An exception must not leave the progress window standing or the log line marked as
        // running, so both are closed before it is passed on.
        result = run();
    } catch (...) {
        if (!fullRefresh)
            m_dialogs.StopStaticprogress();
        if (inLog)
            m_log->finishStep(false);
        throw;
    }
    if (!fullRefresh)
        m_dialogs.StopStaticprogress();
    if (inLog)
        m_log->finishStep(result == Success);
    if (result != Success)
        qCWarning(lcWebshopRefresh) << caption << "failed with result" << result;
    return result;
}

// Two conditions must hold for the message: the caller wants it and the setting allows it.
// QuietUpload relies on the second one to silence automatic uploads.
void WebshopRefreshDriver::succeeded(bool showMessage, const QString &messageKey)
{
    if (!showMessage || !m_config().GetShowCommunicationInformation())
        return;
    const int delay = m_config().GetShowCommunicationInformationDelay();
    // A delay of 0 or less gives the plain message; a delay of 5, say, is passed on to
    // InformationDelay.
    if (delay <= 0)
        m_dialogs.Information(text(messageKey));
    else
        m_dialogs.InformationDelay(text(messageKey), delay);
}

// Returns true only when this call created the log. That caller alone has to close it, so nested
// refreshes write into the outer log and leave it open.
bool WebshopRefreshDriver::openLog()
{
    if (m_log)
        return false; // the caller runs inside a log already
    m_log = std::make_unique<RefreshLog>(text(u"OKCaption"_s),
                                         text(u"RefreshStepFailedCaption"_s));
    if (m_hooks.openLog)
        m_hooks.openLog(*m_log);
    return true;
}

void WebshopRefreshDriver::closeLog(bool allSucceeded)
{
    // The hook runs before the reset because the window was given a reference to this log, which
    // ends with it.
    if (m_hooks.closeLog)
        m_hooks.closeLog(allSucceeded);
    m_log.reset();
}

// A time of 0 stands for no time and gives an empty text, which ProductRefresh takes as the sign
// to keep its old stamps.
QString WebshopRefreshDriver::stampText(double serverTime)
{
    if (serverTime == 0)
        return {};
    return DateTimeValue::toDateTime(serverTime).toString(u"yyyy.MM.dd hh:mm:ss"_s);
}

bool WebshopRefreshDriver::Refresh()
{
    // Acts as the gate of the full refresh: it runs before the log opens, with messages and the
    // progress window, and a failure ends everything here. SettingsRefresh reads the same data
    // again as a step of the log.
    if (!GetStoreData(true, false))
        return false;
    const bool own = openLog();
    m_log->clear();
    m_log->advance();
    bool all = true;
    try {
        // The call stands left of && so that it runs even when all is already false; with the
        // operands swapped, the first failure would skip the steps after it.
        all = MaintenanceRefresh(false) && all;
        all = SettingsRefresh(false) && all;
        // AllData is true, so both product stamps are reset and the whole catalogue is fetched.
        // Images come along only when the setting asks for them.
        all = ProductRefresh(false, true, true, false) == Success && all;
        all = RefreshShopInfo(false) == Success && all;
    } catch (...) {
        // the log stays as it is, the failed step marked; the window goes with the driver's log
        if (own)
            closeLog(false);
        throw;
    }
    // Called even when some steps failed, since others may have stored new data.
    if (m_hooks.ownerDataChanged)
        m_hooks.ownerDataChanged();
    if (own)
        closeLog(all);
    return all;
}

bool WebshopRefreshDriver::MaintenanceRefresh(bool ShowLogForm)
{
    const bool own = ShowLogForm && openLog();
    if (own)
        m_log->clear();
    bool all = true;
    // The steps run in the order of this list, without messages and with FullRefresh true, so each
    // takes a line in the log when one is open.
    const std::function<int()> steps[] = {
        [&] { return RefreshCategory(false, 0, true); },
        [&] { return RefreshManufacturer(false, true); },
        [&] { return RefreshCurrency(false, true); },
        [&] { return RefreshTax(false, true); },
        [&] { return RefreshShipping(false, true); },
        [&] { return RefreshPayment(false, true); },
        [&] { return RefreshLanguage(false, true); },
        [&] { return RefreshProductOption(false, true); },
    };
    for (const auto &step : steps)
        all = step() == Success && all;
    if (own)
        closeLog(all);
    return all;
}

bool WebshopRefreshDriver::SettingsRefresh(bool ShowLogForm)
{
    const bool own = ShowLogForm && openLog();
    if (own)
        m_log->clear();
    const bool done = GetStoreData(false, true);
    if (own)
        closeLog(done);
    return done;
}

int WebshopRefreshDriver::ProductRefresh(bool ShowMessage, bool AllData, bool FullRefresh,
                                         bool RefreshImages)
{
    // The reset is stored before the transfer. If the download then fails, the stamps stay at
    // 1970.01.01 and the next refresh starts from there as well.
    if (AllData) {
        m_ws.SetProductSyncDate(ResetStamp);
        m_ws.SetProductImageSyncDate(ResetStamp);
    }
    auto command = make<TProductCommand>(ShowMessage);
    // Ticks the progress window for records only outside a log; inside one, the bar moves through
    // the handler set in prepare.
    command->RecordProgressHandler = [this] {
        if (!m_log)
            m_dialogs.UpdateStaticProgress();
    };
    // Read once, so that the product, image and deadline requests all go to the same account.
    const WebshopAccount shop = account();
    const int result = download(u"ProductFrameCaption"_s, FullRefresh, [&] {
        // The three requests form a chain: the first failure skips the rest and becomes the result
        // of the whole download.
        int r = command->GetProduct(shop, m_ws.GetProductSyncDate(), AllData);
        if (r == Success && (RefreshImages || m_config().GetProductImagesRefresh()))
            r = command->GetProductImage(shop, m_ws.GetProductImageSyncDate());
        if (r == Success)
            r = command->GetDeliveryDeadline(shop);
        return r;
    });
    if (result != Success)
        return result; // the stamps stay: the next refresh fetches the same changes again
    // The stamp comes from the server's clock, not from this computer's, so a local clock that is
    // wrong does not shift the range of the next incremental download.
    const QString stamp = stampText(command->GetResponseDate());
    if (!stamp.isEmpty()) {
        m_ws.SetProductSyncDate(stamp);
        m_ws.SetProductImageSyncDate(stamp);
    } else {
        qCWarning(lcWebshopRefresh) << "the product reply named no server time; stamps kept";
    }
    succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    m_ws.RefreshProductListQuery(false);
    if (m_hooks.productsRefreshed)
        m_hooks.productsRefreshed();
    return result;
}

int WebshopRefreshDriver::RefreshCategory(bool ShowMessage, int JumpToCategoryID, bool FullRefresh)
{
    auto command = make<TCategoryCommand>(ShowMessage);
    const int result = download(u"CategoryCaption"_s, FullRefresh,
                                [&] { return command->GetCategory(account(), {}); });
    if (result != Success)
        return result;
    // HASCHILD is worked out anew for the whole table: a category becomes 1 when some row names it
    // as PARENTID, otherwise 0. It has to precede the refresh of the data sets below, or they
    // would show the old values.
    m_data.DataBase.execute(u"UPDATE CATEGORY CAT SET HASCHILD=CASE WHEN EXISTS (SELECT ID FROM "
                            "CATEGORY C WHERE C.PARENTID=CAT.ID) THEN 1 ELSE 0 END"_s);
    m_ws.SetCategorySyncDate(
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    for (DataSet *shown : {&m_ws.ProductFilterCategoryT, &m_ws.ProductCategoryTreeT,
                           &m_ws.CategoryT}) {
        // Closed data sets are left closed.
        if (shown->isActive())
            shown->refresh();
    }
    // Follows the refresh so that a category that has just arrived can be found; an id of 0 means
    // no jump.
    if (JumpToCategoryID > 0 && m_ws.CategoryT.isActive())
        m_ws.CategoryT.locate(u"ID"_s, JumpToCategoryID);
    if (m_hooks.categoriesRefreshed)
        m_hooks.categoriesRefreshed();
    return result;
}

bool WebshopRefreshDriver::GetStoreData(bool ShowMessages, bool FullRefresh)
{
    auto command = make<TUserCommand>(ShowMessages);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    const int result = download(u"StoreSettingsFrameCaption"_s, FullRefresh, [&] {
        return command->GetUserInfo(user.url, user.userName, user.password);
    });
    if (result != Success)
        return false;
    // The command's fields are read only after Success, so a failed request leaves the stored
    // names and URL as they were.
    m_ws.SetStoreName(command->PWebShopName);
    m_ws.SetUserRealName(command->PUserName);
    m_ws.SetUserEmail(command->PEmail);
    m_ws.SetURL(command->PURL);
    return true;
}

int WebshopRefreshDriver::RefreshShopInfo(bool ShowMessage)
{
    // Bypasses download: there is no account test and no progress window, and the false keeps its
    // transfers from ticking the log's bar.
    auto command = make<TUserCommand>(ShowMessage, false);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    // No progress window; inside a full refresh the step has its line in the log.
    const bool inLog = m_log != nullptr;
    if (inLog)
        m_log->addStep(text(u"WSOwnerSettingsCaption"_s));
    int result = TCommonCommand::NoReply;
    try {
        result = command->GetShopInfo(user.url, user.userName, user.password);
    } catch (...) {
        if (inLog)
            m_log->finishStep(false);
        throw;
    }
    if (inLog)
        m_log->finishStep(result == Success);
    if (result != Success)
        return result;
    m_ws.SetStoreOwnerName(command->POwner);
    m_ws.SetStoreOwnerTaxNumber(command->PTaxNumber);
    m_ws.SetStoreOwnerEmail(command->POwnerEmail);
    m_ws.SetStoreOwnerZip(command->POwnerZip);
    m_ws.SetStoreOwnerCity(command->POwnerCity);
    m_ws.SetStoreOwnerAddress(command->POwnerAddress);
    succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::SetShopInfo(bool ShowMessage, const QString &SOwner,
                                      const QString &SOwnerEmail, const QString &STaxNr,
                                      const QString &SZip, const QString &SCity,
                                      const QString &SAddress)
{
    auto command = make<TUserCommand>(ShowMessage, false);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    const int result = command->SetShopInfo(user.url, user.userName, user.password, SOwner,
                                            SOwnerEmail, STaxNr, SZip, SCity, SAddress);
    // The local owner data changes only once the webshop has accepted it, so a refused change
    // leaves both sides as they were.
    if (result != Success)
        return result;
    m_ws.SetStoreOwnerName(SOwner);
    m_ws.SetStoreOwnerEmail(SOwnerEmail);
    m_ws.SetStoreOwnerTaxNumber(STaxNr);
    m_ws.SetStoreOwnerZip(SZip);
    m_ws.SetStoreOwnerCity(SCity);
    m_ws.SetStoreOwnerAddress(SAddress);
    succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    if (m_hooks.ownerDataChanged)
        m_hooks.ownerDataChanged();
    return result;
}
