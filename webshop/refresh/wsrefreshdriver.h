#pragma once

#include "foundation/net/tcommoncommand.h"
#include "foundation/net/thttps.h"
#include "webshop/refresh/wsrefreshlog.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DialogService;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;
class WebshopCommand;
struct WebshopAccount;

// What the windows above the driver do for it.
struct WebshopRefreshHooks
{
    // The command handlers of the main window (the message handler only for the calls that
    // show their failures).
    TProxyAuthHandler proxyAuth;
    TMessageHandler messages;
    TCommandAllower allower;
    TDisabledCommandHandler disabled;
    // The full-refresh log window appears over the log, and goes (allSucceeded: every step
    // succeeded; otherwise the window may stay until the user closes it).
    std::function<void(RefreshLog &log)> openLog;
    std::function<void(bool allSucceeded)> closeLog;
    // The category tree pages, the owner data page and the product list show the new data.
    std::function<void()> categoriesRefreshed;
    std::function<void()> ownerDataChanged;
    std::function<void()> productsRefreshed;
    // The stock lists show the stock again (the webshop may have moved it).
    std::function<void()> stockMoved;
};

// The single entry points through which the pages start a webshop transfer: each makes the
// command with the main window's handlers and the settings' account, shows progress and the
// outcome, and refreshes what shows the result. Also the full refresh, under a log that marks
// each step with its real outcome, and the sync stamps of the incremental product download.
class WebshopRefreshDriver
{
public:
    WebshopRefreshDriver(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                         TKorvProvider &provider, std::function<TConfig &()> config,
                         WebshopRefreshHooks hooks = {});
    ~WebshopRefreshDriver();

    // The CA file the connections trust instead of the program's, and the image folder.
    void setCAFile(const QString &caFile) { m_caFile = caFile; }
    void setImageFolder(const QString &folder) { m_imageFolder = folder; }

    // The full refresh; true when every step succeeded. Each step runs whatever the outcome of
    // the one before, except that nothing runs when the store data cannot be read.
    bool Refresh();
    // Every code table and the catalogue structure; true when all succeeded.
    bool MaintenanceRefresh(bool ShowLogForm);
    bool SettingsRefresh(bool ShowLogForm);
    // The product download (incremental from PRODUCT_SYNC_DATE; everything with AllData), the
    // images when asked or set, the delivery deadlines; on success both product stamps take
    // the server time of the last reply. Returns the command result.
    int ProductRefresh(bool ShowMessage, bool AllData, bool FullRefresh, bool RefreshImages);
    int RefreshCategory(bool ShowMessage, int JumpToCategoryID, bool FullRefresh);
    int RefreshManufacturer(bool ShowMessage, bool FullRefresh);
    int RefreshCurrency(bool ShowMessage, bool FullRefresh);
    int RefreshTax(bool ShowMessage, bool FullRefresh);
    int RefreshLanguage(bool ShowMessage, bool FullRefresh);
    int RefreshPayment(bool ShowMessage, bool FullRefresh);
    int RefreshShipping(bool ShowMessage, bool FullRefresh);
    int RefreshProductOption(bool ShowMessage, bool FullRefresh);
    int GetLanguages(bool ShowMessages, bool FullRefresh);
    bool GetStoreData(bool ShowMessages, bool FullRefresh);
    int RefreshShopInfo(bool ShowMessage);
    int SetShopInfo(bool ShowMessage, const QString &SOwner, const QString &SOwnerEmail,
                    const QString &STaxNr, const QString &SZip, const QString &SCity,
                    const QString &SAddress);
    int UploadTax(bool ShowMessage, bool IsAutoUpload);
    int UploadCurrency(bool ShowMessage, bool IsAutoUpload);
    int UploadProductOption(bool ShowMessage, bool IsAutoUpload);
    // The new, changed and withdrawn webshop products up; the product list is reread keeping
    // its row. A failure leaves every mark for the next attempt.
    int UploadProducts(bool ShowMessage, bool IsAutoUpload);
    // The first upload of every currency and VAT key to a new webshop, as new rows.
    void RegisterSync();

    // Orders (wsorderrefresh.cpp). The download: the pending status changes sent first, new and
    // changed orders, the status list, then the incremental product refresh and the stock lists;
    // true when it all succeeded (with messages: the changes still pending listed after).
    bool RefreshOrders(bool ShowMessage);
    // A status change on the webshop with its notification mail; the local status changes
    // only when the webshop took it. True on success.
    bool SaveOrderStatus(int OrderID, int StatusID, bool SendMail, const QString &MailBody);
    // The invoiced status for an order whose invoice was closed, with that status's template
    // as the mail; nothing (false) when the order or such a status is not there.
    bool SetInvoicedStatus(int OrderID);
    // The status changes the webshop has not taken yet (an invoice's close keeps its order's
    // invoiced status pending until the webshop takes it): each order with its pending status's
    // name and the buyer's invoice name.
    struct PendingStatus
    {
        int orderId = 0;
        int statusId = 0;
        QString statusName;
        QString customer;
    };
    QList<PendingStatus> PendingStatuses();
    // Each pending change sent again with its status's template; how many the webshop took.
    // Every order download starts with it.
    int SendPendingStatuses();
    // The changes still pending, in a list window; nothing when none is.
    void ShowPendingStatuses();
    // The order deleted on the webshop and here; then the incremental product refresh, and the
    // stock lists rebuilt when the webshop had moved the order's stock. True on success.
    bool DeleteOrder(int OrderID);
    // The highest order id held (0 when none).
    int GetLastOrderID();

    // The account service (wsaccountcalls.cpp), each with the main window's message handler.
    // A new account: its password comes to the user by e-mail, so none is sent.
    int RegisterUser(const QString &UserName, const QString &Email, const QString &WebShopName);
    // Whether the service takes this user name and password (GET_USERINFO with them).
    int CheckLogin(const QString &UserName, const QString &Password);
    // The settings' account's password changed; the setting takes the new one on success.
    int ChangePassword(const QString &CurrentPassword, const QString &NewPassword);
    int LostPassword(const QString &UserName, const QString &Email);

    // The log of the full refresh running now; null outside one.
    RefreshLog *log() const { return m_log.get(); }

    // The stamp text of a server time ("yyyy.MM.dd hh:mm:ss"); empty for no time.
    static QString stampText(double serverTime);

private:
    static constexpr int Success = TCommonCommand::Success;

    template <class Command>
    std::unique_ptr<Command> make(bool showMessage, bool progress = true);
    void prepare(WebshopCommand &command, bool showMessage, bool progress);
    WebshopAccount account() const;
    WebshopAccount userAccount() const;
    // The common frame of a download: progress or a log line, the run, the outcome.
    // Without a webshop account nothing is asked: the user is told where to set one up (when the
    // command last made shows messages) and the download fails.
    int download(const QString &captionKey, bool fullRefresh, const std::function<int()> &run);
    bool webshopSetUp() const;
    void succeeded(bool showMessage, const QString &messageKey);
    QString text(const QString &key) const;
    bool openLog();
    bool SendStatusWithTemplate(int OrderID, int status);
    void closeLog(bool allSucceeded);

    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    std::function<TConfig &()> m_config;
    WebshopRefreshHooks m_hooks;
    QString m_caFile, m_imageFolder;
    std::unique_ptr<RefreshLog> m_log;
    bool m_messagesWanted = false; // the last command made shows its messages
};
