#pragma once

#include "data/users/userclock.h"
#include "data/users/users.h"
#include "foundation/settings/installationkey.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DialogService;
class TDataForm;
class TMainForm;
class TMenuForm;
class TPrintPreviewForm;
class TReportForm;
class MainFormReportEnvironment;
class TServiceDesignForm;
class TAdminForm;
class TSplashForm;
class TWSDataForm;
class TStockDataForm;
class MainFormStockNeighbours;
class MainFormListNeighbours;
class ListDataSets;
class TUpgradeSplashForm;
class TKorvLanguage;
class UserList;
class OuterRequestServer;

// A yes/no found out the first time it is read and kept from then on; set outright, it is never
// found out. For what the start need not ask (whether a printer is installed asks the print
// system, which the login window never uses).
class FlagReadWhenUsed
{
public:
    explicit FlagReadWhenUsed(std::function<bool()> findOut)
        : m_findOut(std::move(findOut))
    {}
    FlagReadWhenUsed &operator=(bool value)
    {
        m_value = value;
        return *this;
    }
    operator bool() const
    {
        if (!m_value)
            m_value = m_findOut();
        return *m_value;
    }

private:
    std::function<bool()> m_findOut;
    mutable std::optional<bool> m_value;
};

// The program: it owns the one instance of every window and data module the program block makes
// (main window, data module, message windows, start-up windows), the logged-in user and the
// program-wide flags, and runs the start-up order and the message loop. Code reaches the single
// instances through it; tests make their own application on a temporary program folder.
class MainFormMasterDataNeighbours;
class MainFormWebshopNeighbours;

class TCommonCommand;

class LedgoraApplication : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // The program's folder: its database, connection file, languages and pictures.
        QString programFolder;
        // The command line after the program's name.
        QStringList arguments;
        // The message windows; null: the program's own.
        DialogService *dialogs = nullptr;
        // Stands in for the login window; null: the main window's login.
        std::function<bool(TMainForm &mainForm)> login;
        // Starts the program file again with these arguments (the administration window's
        // restart); null: the running program file is started detached.
        std::function<bool(const QStringList &arguments)> restartProgram;
        // Shows the online-reporting information window (title, text, seconds before it may be
        // closed, the function button's caption); true when closed with the function button.
        // Null: the program's own window.
        std::function<bool(const QString &title, const QString &text, int closeDelay,
                           const QString &functionButton)>
            reportingInformation;
        // Whether the first activation asks the upgrade service for a newer version (the
        // program does; tests that do not look at it do not).
        bool checkNewVersion = false;
        // Set on the clients of the maker's services (the upgrade and the order service) before
        // they ask (tests trust their service's CA).
        std::function<void(TCommonCommand &command)> prepareServiceCommand;
        // Asks where a document's PDF file goes (the proposed path first); empty: not written.
        // Null: the save-file window.
        std::function<QString(const QString &proposed)> choosePdfFile;
    };

    explicit LedgoraApplication(Options options);
    ~LedgoraApplication() override;
    LedgoraApplication(const LedgoraApplication &) = delete;
    LedgoraApplication &operator=(const LedgoraApplication &) = delete;

    // The application of this process while it exists.
    static LedgoraApplication *instance();

    // The program block: start-up window, the windows and data modules in their order, the main
    // window shown (its first activation runs the login), then the message loop unless the
    // program was ended on the way. Returns the process's exit code.
    int run();
    // The start-up without the message loop. A data-module refusal throws DataModuleHalt; other
    // start-up errors throw as they come.
    void start();

    const Options &options() const { return m_options; }
    TMainForm *MainForm() const { return m_mainForm.get(); }
    TDataForm *DataForm() const { return m_dataForm.get(); }
    TWSDataForm *WSDataForm() const { return m_wsDataForm.get(); }
    // The report window and the print preview: the invoice page prints through
    // InvoicePrint(*ReportForm()) and previews with ShowInvoicePreview(*PrintPreviewForm(), ...).
    TReportForm *ReportForm() const { return m_reportForm.get(); }
    TPrintPreviewForm *PrintPreviewForm() const { return m_printPreviewForm.get(); }
    TStockDataForm *StockDataForm() const { return m_stockDataForm.get(); }
    // The data module's register lists (receivables and payables); null before the start.
    ListDataSets *ListDataSetsOf() const { return m_listDataSets.get(); }
    TMenuForm *MenuForm() const { return m_menuForm.get(); }
    Users *UserServices() const { return m_users.get(); }
    // The user accounts as the users page and the password windows edit them.
    UserList *UserListServices() const { return m_userList.get(); }
    DialogService &Dialogs() const;
    const InstallationKey &installationKey() const { return *m_installationKey; }
    bool hasInstallationKey() const { return m_installationKey.has_value(); }
    TServiceDesignForm *ServiceDesignForm() const { return m_serviceDesignForm.get(); }
    TSplashForm *SplashForm() const { return m_splash.get(); }
    // The socket on which other programs of this user reach the running program; null when it
    // could not listen (no private folder for it, or another program of this installation runs).
    OuterRequestServer *RequestServer() const { return m_requestServer.get(); }
    // The socket of this installation; empty when there is no private folder for it.
    QString requestSocketPath() const;
    TUpgradeSplashForm *UpgradeSplashForm() const { return m_upgradeSplash.get(); }

    // The logged-in user; UserId -1 while nobody is.
    TLoginedUserData LoginedUser;
    // Program-wide flags.
    // Whether the print system knows a printer: asked at the first read (printing, the printer
    // settings), not at the start.
    FlagReadWhenUsed PrinterInstalled;
    bool WebshopEnabled = false; // the logged-in user has right 47
    bool OwnSpecial = false;     // the settings hold "KorvanaOwnSpecial"
    bool FillCityByZipActive = true;
    // The application title (the main window's caption, untrimmed).
    QString Title;

    // Where a document's PDF file goes, proposed as that path; empty when declined.
    QString ChoosePdfFile(const QString &proposed) const;

    // Runs the login window (or what stands in for it); true when a user logged in.
    bool login();
    // Closes and frees the start-up window when it is still there.
    void freeSplashForm();
    // The start-up window's status line; one of the start-up's own lines is shown in the
    // language this user loaded last on this computer.
    void setSplashText(const QString &text);
    // A line the data module hands over in Hungarian, in the start-up window's language.
    QString startText(const QString &hungarian) const;
    // The language the start-up window speaks while it is there; null when none was kept.
    const TKorvLanguage *startLanguage() const { return m_startLanguage.get(); }

    // Ends the message loops with the process exit code; a start-up still running ends before
    // the message loop begins.
    void terminate(int exitCode);
    bool terminated() const { return m_exitCode.has_value(); }
    int exitCode() const { return m_exitCode.value_or(0); }

signals:
    // The start-up window exists and shows its first state.
    void splashCreated(TSplashForm *splash);
    // The administration window of the start-up is prepared and about to be shown modally.
    void adminFormCreated(TAdminForm *form);

private:
    void CreateSplashForm();
    void CreateWindows();
    void setProgress(int percent);
    void reportStartUpError(std::exception_ptr error);
    void fillUiEnvironment();
    // One program per installation: a start while another runs hands its command line over to
    // it and ends with the exit code given back; nullopt when no other program answers. A start
    // while the other one closes waits for it to end (at most ClosingWaitMs), then goes on.
    std::optional<int> handOverToRunningProgram();
    static constexpr int ClosingWaitMs = 60 * 1000;
    void listenForRequests();

    Options m_options;
    UserClock m_clock;
    std::optional<InstallationKey> m_installationKey;
    std::unique_ptr<TSplashForm> m_splash;
    std::unique_ptr<TUpgradeSplashForm> m_upgradeSplash;
    // The start-up window's language while it shows; null: its built-in texts.
    std::unique_ptr<TKorvLanguage> m_startLanguage;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TServiceDesignForm> m_serviceDesignForm;
    std::unique_ptr<DialogService> m_windowDialogs;
    std::unique_ptr<MainFormMasterDataNeighbours> m_masterDataNeighbours; // outlives the module
    std::unique_ptr<TDataForm> m_dataForm;
    std::unique_ptr<MainFormWebshopNeighbours> m_wsNeighbours; // outlives the webshop module
    std::unique_ptr<TWSDataForm> m_wsDataForm;
    std::unique_ptr<MainFormReportEnvironment> m_reportEnvironment;
    std::unique_ptr<TReportForm> m_reportForm; // outlives the data module's link to it
    std::unique_ptr<TPrintPreviewForm> m_printPreviewForm;
    std::unique_ptr<MainFormStockNeighbours> m_stockNeighbours; // outlives the stock module
    std::unique_ptr<TStockDataForm> m_stockDataForm;
    std::unique_ptr<MainFormListNeighbours> m_listNeighbours; // outlives the list datasets
    std::unique_ptr<ListDataSets> m_listDataSets;
    std::unique_ptr<Users> m_users;
    std::unique_ptr<UserList> m_userList;
    std::unique_ptr<TMenuForm> m_menuForm;
    std::optional<int> m_exitCode;
    std::unique_ptr<OuterRequestServer> m_requestServer;
};
