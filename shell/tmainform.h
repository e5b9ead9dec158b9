#pragma once

#include "data/datamodule/databaseoutage.h"
#include "data/datamodule/documentrounding.h"
#include "foundation/shared/mainparams.h"
#include "foundation/shared/shellservices.h"
#include "foundation/ui/tbaseform.h"
#include "shell/login/sessionsettings.h"
#include "shell/info/taboutform.h"
#include "shell/reportingcredentialshost.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BalloonWidget;
class DataSet;
class DbError;
class TRegisterMonitor;
struct OuterRequest;
class InvoiceQuilmoReporting;
class ProgramQuilmoSoftware;
class SettingsQuilmoProxy;
class TInvoiceOutputHost;
class TSettingsFrame;
class THelpForm;
class AutoProductExporter;
class LedgoraApplication;
class PageNavigation;
class ServerWatch;
class QComboBox;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QFrame;
class QTabWidget;
class QTimer;
class QToolButton;
class QUrl;
class TBaseFrame;
class TConfig;
class TKorvLanguage;
class TKorvProvider;
class UserSession;
class UserSessionHost;
class PageWiring;
struct WorkArea;
struct OpenDrafts;
struct TLoginedUserData;

// The main window: the page control with the work areas, the life cycle of the program from its
// first activation (login, pages, start-up checks) to the one exit routine, the error report,
// and the small services every part of the program asks of it (balloon hints, combo lists,
// address and search texts, the lock owner name, the settings facade of the logged-in user). It
// is the shell that the data module and the lower layers call through ShellServices.
//
// One instance exists while the program runs; the application object owns it and the data
// modules it works with.
class TMaintenanceFrame;

class TMainForm : public TBaseForm, public ShellServices, public DocumentRounding
{
    Q_OBJECT
    // The settings facade in use, its one owner (declared before the view of it).
    SessionSettings m_settings;

public:
    explicit TMainForm(LedgoraApplication &application, QWidget *parent = nullptr);

    // The rounding of each kind of document (fRDS_…; a kind never set has the base one) and of
    // the base method (fRDS_BASE), as the data module reads and sets it.
    TRoundDataStorage RoundData(TMainCertificateType kind) const override;
    TRoundDataStorage BaseRoundData() const override { return fRDS_BASE; }
    void SetRounding(TMainCertificateType kind, const TRoundingMethodData &method) override;
    // The rounding method becomes the base rounding (fRDS_BASE): the start and the rounding
    // page's change of the default method. The kinds a book has set keep their own.
    void SetBaseRounding(const TRoundingMethodData &method);
    ~TMainForm() override;

    LedgoraApplication &Application() const { return m_application; }
    // The logged-in user of the application (UserId -1: nobody).
    TLoginedUserData &LoginedUser() const;

    // Life cycle.

    // The one-time start work: language, pages, login and the start-up checks. True when it ran
    // and the login succeeded; false when it had run already or the login failed (it then runs
    // again at the next activation).
    bool FirstActivation();
    // Applies the stored geometry, or the first-run geometry when none is stored.
    void RestoreWindowPosition();
    // Ends the program: 0 normal (may be refused while work is open: silent abort), 2 forced
    // (the process ends with exit code 1), 3 login cancelled, 4 after starting the upgrade.
    void ExitProgram(int ExitType);
    // The start-up version check: asks the upgrade service unless asked within 10 minutes; a
    // supervisor may hand the upgrade over to the upgrade program (tmainformversion.cpp).
    void CheckForNewProgramVersion();
    void DeleteLeftoverUpgradeFile();
    // No active invoice book of this year and the new year not yet confirmed: a user who is not
    // a supervisor is told that only a supervisor can open the year.
    void NewYearCheck();
    void LoadStartSettings();
    void ShowAdminTab();
    void SaveLastUsedTab();
    // Wires the work areas (each area's wiring in shell/pages) and makes the page of the tab in
    // front; every other page is made when its tab is first opened or it is asked for (PageOf).
    void CreatePageFrames();
    // The page of the main tab sheet of that name, made and placed on its sheet now if it was not
    // yet; null before CreatePageFrames, for an unknown name, or after the page was freed.
    TBaseFrame *PageOf(const QString &tabSheetName);
    // The settings page, made if it was not yet (see PageOf).
    TSettingsFrame *SettingsPage();
    // The master-data page, made if it was not yet (see PageOf).
    TMaintenanceFrame *MaintenancePage();
    // Frees the master-data page, whose grids show the data module's datasets: the application
    // calls it before the data module goes.
    void FreeMaintenanceFrame();
    // Online reporting: the invoice page's reporting (none before the pages exist), the
    // logged-in user's credentials and settings given to it, and the run after the login.
    InvoiceQuilmoReporting *QuilmoReporting() const { return m_quilmoReporting; }
    // After the login: a user without a reporting login is asked to set it.
    void QuilmoLoginReminder();
    // The e-invoices still waiting for their upload are uploaded (after the login).
    void UploadWaitingEInvoices();
    void RefreshQuilmoCredentials();
    void QuilmoStartupRun();

    // Error report and event log.

    // The application's exception handler: event-log entry, then the report the user can copy.
    // A user's cancellation passes silently; a data-module halt ends the program.
    void KVExceptionHandler(QWidget *Sender, std::exception_ptr E);
    QString GetUptimeText() const;
    QString GetOSVersionText() const;
    // The Firebird client library's version as "major.minor"; "<n/a>" when it has none.
    QString CheckFBEngine() const;

    // Balloon hints. icon: 0 information, 1 warning, 2 error, 4 none; other values keep the
    // previous one. A width below 200 means the standard 600.
    void ShowInformationBalloon(const QString &Title, const QString &Text, QWidget *Control,
                                int Icon);
    void ShowInformationBalloon(const QString &Title, const QStringList &Lines, QWidget *Control,
                                int Icon);
    void ShowInformationBalloon(const QString &Title, const QStringList &Lines, QWidget *Control,
                                int Icon, int Width);
    void ShowInformationBalloon(const QString &Title, const QString &Text, QWidget *Control,
                                int Icon, int Width);
    void ShowInformationBalloonPos(const QString &Title, const QString &Text, int X, int Y,
                                   int Icon);
    void ShowInformationBalloonPos(const QString &Title, const QStringList &Lines, int X, int Y,
                                   int Icon);
    void ShowInformationBalloonPos(const QString &Title, const QStringList &Lines, int X, int Y,
                                   int Icon, int Width);
    void ShowInformationBalloonPos(const QString &Title, const QString &Text, int X, int Y,
                                   int Icon, int Width);
    void SetInformationBalloonDesign(const QFont &Font, TColor BackgroundColor);
    // Close mode is the balloon's own calculation; TimeOut the least time it stays (ms).
    void SetInformationBalloonFunctions(int TimeOut);
    void CloseInformationBalloon();
    BalloonWidget *InformationBalloon() const { return m_balloon; }
    // The 3000 ms guard against repeating a balloon.
    bool GetBalloonHintSemafor() const;
    void SetBalloonHintSemafor();

    // Printing guards.

    // Refuses printing without an installed printer: a message, then a silent abort.
    void CheckPrintersExists();
    void CheckPrinterIsOK(const QString &PrinterName);

    // Combo lists, each filled with the translated texts of its keys.
    void CreateInvoiceOrderList(QComboBox *List);
    void CreateOrderList(QComboBox *List, bool CustomerSide, bool WithFulfilmentDate);
    void CreateYesNoList(QComboBox *List);
    void CreateTimeShareList(QComboBox *List);
    void CreateSzlatipList(QComboBox *List);
    void CreateDepositInvTypeList(QComboBox *List);
    void CreateSzempontList(QComboBox *List);
    void CreateDiagramTypeList(QComboBox *List);
    void CreateKeszletOrderList(QComboBox *List);
    void CreateRoundZoneList(QComboBox *List);

    // Languages.

    TKorvLanguage &Language() const { return *m_language; }
    TKorvLanguage &SecondLanguage() const { return *m_secondLanguage; }
    void LoadLanguage();
    // Before the database tells the user's language: the start-up language (the one this user
    // loaded last on this computer, else the program's Hungarian), so that the messages and
    // questions before the login speak it rather than the built-in English texts.
    void LoadStartLanguage();
    static bool IsValidNewLanguage(const QString &FileName);
    void InitSecondLanguage(const QString &FileName);
    QString GetAsSecondLanguage(const QString &Key) const;
    // The language files the texts and the second-language texts come from now: the print
    // languages while a print or preview is built, otherwise the stored settings.
    QString TextsLanguageFile() const;
    QString SecondLanguageFile() const;
    QString GetRPLanguageID() const;
    // The language file at that position of the language page's list ("KVI_hungarian.lng" for a
    // position not in it), and the position of a file (0 when it is not there).
    QString GetFilenameByIndex(int Index) const;
    int GetIndexByLanguage(const QString &FileName) const;
    // Switches the texts to the print language chosen in the print question (the active print
    // language index among the language files) when it is not the program's language, or, with
    // force, reloads it anyway; ResetPrinterLanguage switches back to the language in use before.
    // The stored language setting never changes for a print.
    void SetPrinterLanguage(bool force);
    void ResetPrinterLanguage();
    // The print language the texts are in now (its index among the language files).
    int CurrentPrintLanguageIndex() const;
    // Switches the texts to the print language of that index and, with a second index of 0 or
    // more, loads that second language, for the time a preview builds its report; answers what
    // brings back the languages in use before.
    std::function<void()> UsePreviewLanguages(int Language, int SecondLanguage);

    // Addresses, search texts and names.

    static QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                                  const QString &HouseNumber, const QString &LotNumber,
                                  const QString &District, const QString &Building,
                                  const QString &Stairway, const QString &Floor,
                                  const QString &Door, bool HungarianStyle);
    static QString ConcateCity(const QString &City, const QString &District);
    static QString GetFilterTextToSearch(const QString &FieldName, const QString &SearchText);
    static QString GetCleanedWindowsUsername();
    static QString GetCleanedComputerName();
    QString GetLockName() const;
    static QString GetMD5HashString(const QString &Text);
    // The date as "yyyyMMdd".
    static QString GetDateString(const QDate &Date);
    // The number format of the totals without thousands separators ("0", "0.0" ... "0.0000"),
    // by the invoice's total decimals for an invoice, else by the base rounding's; decimals
    // outside 0 to 4 count as the nearest of them.
    QString GetActualRoundFormatStringWithoutThS(TMainCertificateType Kind) const;
    // The logged-in user has an online-reporting technical login.
    bool TechnicalUserIsExists() const;

    // Settings-backed values.
    QString GetEInvoiceDirectory() const;
    bool GetEnvFeeEnabled() const;
    bool GetDRSAllowed() const { return true; }
    bool GetDRSEnabled() const;
    bool GetOpenedPLUListening() const { return false; }

    // The automatic progress window.
    void ProgressStart(const QString &Caption);
    void ProgressStop();

    // The settings facade of the logged-in user; user 0's (the data module's) until the login.
    // A view of m_settings, which owns it.
    const SettingsView Config{m_settings};
    // Frees the facade made for a user and makes one for userId (0: the global view).
    TConfig &RecreateConfig(int userId);
    // Frees the facade made for a user; Config goes back to the data module's.
    void FreeUserConfig();

    // Page navigation and login (defined with the tree menu and the login window).
    void HideAdminTab();
    void UserTiltFunctionHandler();
    // The master-data tree host with its pages (tmainformmaintenance.cpp); null while the page
    // frames are not made.
    TMaintenanceFrame *MaintenanceHost() const;
    void WebshopGUIHandler(bool EnableWebshop);
    void OpenLastUsedTab();
    void ShowOpenDocumentPages();
    // The unfinished drafts the data modules hold open now.
    OpenDrafts OpenDocumentDrafts() const;
    void CheckOpenedTabList();
    void BuTreeMenuClick();
    void PcMainChange();
    bool Login();
    void ChangeUser();
    // Puts away the logged-in user's unfinished drafts (posted and closed; they stay stored).
    void CloseUserDrafts();
    void ReloadUserSettings(bool Skip, bool StyleTimer);
    // Makes the page that was in front when the pages were wired (the invoice page of a new
    // installation), at the first login right after the login window: the login window needs no
    // page, and every step after it that works with the page finds it made.
    void makeStartPage();

    // Outside requests and the command line (tmainformrequests.cpp).

    // The invoice import window as requests and the command line start it; empty while the
    // program has no invoice import (requests are then answered OuterRequests::ImportUnavailable).
    struct InvoiceImportStart
    {
        std::function<bool()> windowOpen;     // an import window is open
        std::function<void()> showOpenWindow; // brings it forward
        // A new import window takes the file in and is shown modally.
        std::function<void(const QString &file)> importFile;
        // Whether the logged-in user may import invoices (requests are otherwise answered
        // OuterRequests::AccessDenied).
        std::function<bool()> allowed;
    };
    InvoiceImportStart InvoiceImport;
    // A request of another program of this user (the application's socket): its answer. Before
    // the first activation has finished every request is answered busy.
    int OuterRequestHandler(const OuterRequest &request);
    // An invoice import request: 1 busy, 2 not an import, 100 accepted (the import starts from
    // the 500 ms timer), 101 an import runs, 102 the import table is locked, 103 no import in
    // this program, 104 no such file, 105 a file outside the import folder.
    int OuterMessageListener(int identifier, const QString &file);
    // The page messages 2000, 2001, 2100, 2500 and 2501; false for another number.
    bool PageMessageHandler(int message);
    int InvoiceImportFromParameterMessageHandler();
    void ProgramRestoreAndBringToFrontMessageHandler();
    void StartInvoiceImport(const QString &file, bool restore);
    // "-invoiceimport <file>" and "-ww <message>": the program's own at its first activation, or
    // a second start's handed over; the answer as for a request.
    int RunCommandLine(const QStringList &arguments);
    QString fOM_InvoiceImportTmpPath;
    QTimer *TiOuterMessageStarter_InvoiceImport = nullptr;

    // Function keys (tmainformhotkeys.cpp).

    // A key F1 to F12 (a Qt key code) pressed in the main window: the user's function of the key
    // starts. The key still reaches the focused control.
    void ShortCutHandler(int key);
    // Runs one function (Hotkeys::Id). For 2000 ms after one, only the help runs (the guard).
    void StartFunctionsByHotkey(int id);
    void HotkeyTimerTimer();
    // With an archive folder set: the database archived there, once the user confirms.
    void SaveDatabaseByHotkey();
    bool fHotkeySemafor = false;
    QTimer *HotkeyTimer = nullptr;
    // The help: the general topic of the program's help pages.
    void BuHelpClick();
    // Opens a topic of the help pages ("page.html#anchor") in the program's help window (one,
    // kept open beside the main window), in the program's language where the folder has it; a
    // page that is not there is said so, with the path looked in.
    void ShowHelpTopic(const QString &topic);
    THelpForm *HelpForm() const;

    // The window's frame: the header's picture and buttons, the popup menu, the user panel, the
    // style and the icon set (tmainformframe.cpp).

    QLabel *ImMainForm = nullptr;
    QPushButton *BuHelp = nullptr;
    QPushButton *BuAbout = nullptr;
    QMenu *PmMain = nullptr;
    QAction *MiTreeMenu = nullptr;
    QAction *MiUserInfo = nullptr;
    QAction *MiChangeUser = nullptr;
    QAction *MiAbout = nullptr;
    QAction *MiSystemCheck = nullptr;
    QAction *MiHelp = nullptr;
    QAction *MiNewsletter = nullptr;
    QAction *MiQuickTip = nullptr;
    QAction *MiClose = nullptr;
    // Applies the chosen style once the user's settings are loaded (1000 ms).
    QTimer *StyleChangeTimer = nullptr;
    // The user entries show only while the user panel does.
    void PmMainPopup();
    // Opens the popup menu at a point of the screen.
    void ShowMainMenu(const QPoint &globalPosition);
    // The user panel and the menu's user entry: the logged-in user's data, with the change of
    // user.
    void PaUsernameClick();
    // The about window, modal.
    void BuAboutClick();
    void MiSystemCheckClick();
    // The window back at 100,100 in 1024 x 768, not maximized, and stored so.
    void DefaultWindowPosition();
    // Clicks the page's button of that name when it is there and enabled; false otherwise.
    static bool clickEnabled(QWidget *page, const QString &buttonName);
    QAction *MiDefaultPosition = nullptr;
    // The header's newsletter panel and button (tmainformnewsletter.cpp): shown while the
    // subscription page is set ("NewsletterPageURL", empty by default) and the user has not
    // closed the panel ("ShowNewsletterButton").
    QFrame *PaNewsLetter = nullptr;
    QLabel *LaNewsLetter = nullptr;
    QToolButton *ImNewsLetterClick = nullptr;
    QPushButton *BuNewsletter = nullptr;
    // The subscription page as the setting holds it; empty when none or when it is no web page.
    QUrl NewsletterPage() const;
    // The panel and the button follow the two settings.
    void ShowNewsletterPanel();
    // The button and the label: the subscription page in the browser.
    void BuNewsletterClick();
    // The panel's close picture: the panel goes, for good ("ShowNewsletterButton" false).
    void ImNewsLetterClickClick();
    // The mouse over the label: the newsletter's description in a balloon, at most every 3 s.
    void LaNewsLetterMouseMove(const QPoint &globalPosition);
    // The system's sleep: before it the connection and the data modules' tables are closed,
    // after it they are opened again (three attempts); each step is written to the event log.
    static constexpr int PowerSuspend = 4;
    static constexpr int PowerResumeSuspend = 7;
    void PowerManagerBroadcast(int event);
    void watchSystemSleep();
    void watchAttachment();
    // Attaches again and carries on what the lost attachment held: the login mark, the writes the
    // windows kept. Throws DbError when the server cannot be reached.
    void attachAgain(TDataForm &data);
    int reconnectPauseMs = 1000;
    // The database server could not be reached (it stopped, the network broke): true when the
    // error says so. The user is told once, in words, that the work on screen is kept; the
    // window is left as it is and the connection is tried again every reattachIntervalMs.
    bool ServerUnreachable(std::exception_ptr error);
    // One attempt to attach again while the server is unreachable; once it answers, the work
    // goes on with a new attachment (the login mark renewed) and the user is told so. An
    // attempt the server turns away (the database shut down, the login or the connection's
    // encryption refused, too many attachments) is said once in its own words, and the
    // attempts go on.
    void ReattachDatabase();
    bool DatabaseServerUnreachable() const { return m_serverUnreachable; }
    int reattachIntervalMs = 5000;
    // From the login on, whatever message is open, the attachment is checked every
    // attachmentCheckIntervalMs (and at once when the server's watch sees a change): one that a
    // server restart dropped is made again at once (the login mark renewed), so the next action
    // works and other workstations see the user as attached; a server still away, or one that
    // stopped answering, is said as above (or, with tellWhenAway false, only noted, for the exit
    // to say). True when the attachment stands (again).
    // A database on a server is watched from threads of the program's own (ServerWatch), so the
    // window never waits for a server that does not answer: the question is asked every
    // serverPingIntervalMs, and a server silent for serverAnswerLimitMs is taken for away (the
    // program's attachment cut off, so that what waits on it ends, and what the window does
    // meanwhile is refused at once). No attempt to attach again is made while it stays silent.
    bool CheckAttachment(bool tellWhenAway = true);
    int attachmentCheckIntervalMs = 10000;
    void setAttachmentCheckInterval(int milliseconds);
    int serverPingIntervalMs = 2000;
    int serverAnswerLimitMs = 6000;
    // The about window's declaration data and its balloons and file choice.
    TAboutForm::Declaration AboutDeclaration();
    void MiChangeUserClick();
    // "What's this": the help cursor while checked.
    void MiQuickTipClick();
    // The style of the user's settings ("UseCustomStyle", "StyleName"); a style that does not
    // exist falls back to the program's own, stored so. The icons follow a dark or light style.
    void ApplyStyle();
    // Sets the application's style by its stored name ("(01) Korvana" is the program's own);
    // false when there is no such style.
    static bool SetProgramStyle(const QString &name);
    void ChangeIcons(bool darkBackground);
    bool WhiteIcons() const { return m_whiteIcons; }
    void StyleChangeTimerTimer();
    // The desktop's colours changed: without a style of the user's own, the colour scheme
    // follows them.
    void SysColorChangeHandler();
    // The index of the last page whose caption is the sheet's caption; -1 when none.
    int GetPageIndexByCaption(const QWidget *sheet) const;

    // The webshop service's commands and the tray monitor (tmainformcallbacks.cpp).

    // The demo account may not send the commands that change the account; every other command
    // is allowed. (The service itself must refuse them too: this only spares the request.)
    bool CommandAllower(const QString &CommandString) const;
    // The webshop account ("Username") is "demo" in any case, or empty.
    bool GetIsDemo() const;
    void DisabledCommandHandler(const QString &CommandString);
    // No proxy login is asked from the user here: false.
    bool ProxyAuthHandler(QString &UserName, QString &Password);
    // The outcome of a command: nothing for 0 and -1, the server's text as a warning for 30, the
    // code's message as an error otherwise.
    void ShowCommandMessage(int CmdResult, const QString &CommandMessage);
    void RefreshProgressHandler();
    void IncProgressHandler();
    void ChangeProgressCaption(const QString &Caption);
    // The tray monitor's folder: the value "Location" of the user's "Korvana/Brellum" settings;
    // empty when there is none.
    static QString GetMonitorDir();
    void SysTrayModifyFrequency();
    // Writes the program's section into the tray monitor's ini file when that file exists.
    void WriteMonitorIni();

    // The tree menu; null until the application has made it.
    PageNavigation *MenuForm = nullptr;

    // Working fields.
    QString fAppDir;
    QString fSysTrayDir;
    QString fImageDir;
    QString ComputerName;
    bool fActivated = false;
    bool m_suspended = false;
    bool m_serverUnreachable = false;
    // Why the database cannot be used: each is said once an outage, in its own words.
    using Outage = DatabaseOutage::Kind;
    QString outageText(Outage outage, const DbError &error) const;
    // The outage noted (and the attempts started); said when tell and not yet said (true then).
    bool databaseAway(const DbError &error, bool tell, bool kept = false);
    // An action refused while the outage lasts, said in a balloon in the words of the outage
    // (kept: the change it saved waits in the window and is written once the server answers).
    void actionRefusedMeanwhile(bool kept);
    // The writes a refused action left waiting: the new rows and deletions go (they did not
    // happen, as the user is told); a change of a row stays in the window, to be written once the
    // server answers again. True when the action left such a change.
    bool takeBackRefusedWrites();
    // The datasets of the data modules, whose waiting writes the return or the exit handles.
    QList<DataSet *> allDataSets() const;
    // The changes that wait in the windows for the server, in words: where each is (the invoice
    // draft's header, the delivery note draft's lines, other data) and how many.
    QStringList unwrittenChanges() const;
    QString unwrittenAtExitMessage(const QStringList &changes) const;
    // One attempt to attach again; true once attached (the outage over).
    bool reattachOnce(TDataForm &data, bool tell);
    // Whose login mark the new attachment carries: the user's, unless another program took the
    // user's login meanwhile, which is said and the program ended (exit type 2) without taking it.
    void renewLoginAfterAttaching();
    // The watch of a database on a server, made once the user is logged in.
    void watchServer(TDataForm &data);
    void serverWatchChanged();
    bool serverSilent() const;
    std::unique_ptr<ServerWatch> m_serverWatch;
    // The watch's counts when the program's attachment was last asked.
    quint64 m_lostAttachmentsSeen = 0;
    quint64 m_reattachmentsSeen = 0;
    bool m_loggedIn = false; // the attachment is checked from the login on
    QSet<int> m_outagesSaid;
    Outage m_outage = Outage::Unreachable; // the last outage's kind
    // The posts of changed rows that wait in the windows for the server (keptChanges()) when
    // last looked at: a refused action that adds one kept its change.
    quint64 m_keptChanges = 0;
    quint64 keptChanges() const;
    bool m_outageMessageShown = false; // the outage's message is up
    bool m_unwrittenAtExit = false; // something the exit should have written could not be
    QTimer *m_reattachTimer = nullptr;
    QTimer *m_attachmentTimer = nullptr;
    bool fShowed = false;
    QElapsedTimer fProgramUptimeStart;
    bool FirstResize = true;
    bool AutoResizeSemafor = false;
    bool ExitOnProgressSemafor = false;
    bool m_closing = false; // the window's close is under way
    bool fOM_MessageReceiverBusy = false;
    bool fOM_InvoiceImportInProgress = false;
    // The program's date format: the short format with "/" for the separator, and the separator.
    QChar DateSeparatorOrg;
    QChar TimeSeparatorOrg;
    QString DateFormatOrg;
    QString LongDateFormatOrg;
    double fDPIFactor = 1.0;
    int ActImportSzamlaID = -1;
    int ActImportQuotationID = -1;
    int ActualInvoiceReceiptID = 0;
    int ActualDeliveryReceiptID = 0;
    TPageType ActualPage = pgInvoice;
    bool LoadSettingsSemafor = false;
    int fActualProductSearchBy = 0;
    quint8 fNewSearchMethod = 0;
    bool fProductFilter = false;
    bool NeedSecondLanguage = false;
    bool ProductListNeedRefresh = false;
    bool StornoSemafor = false;
    bool PrintingInProgress = false;
    bool SzamlaToSzamlaSemafor = false;
    bool QuotationToCertSemafor = false;
    bool DeliveryToCertSemafor = false;
    bool fFirstStartExists = false;
    bool fResfreshAllData = false;
    bool fChangePrinterOnStart = false;
    bool ImageQuery = true;
    QString SelectedDeliveryIDs;
    QString SelectedQuotationIDs;
    int PrintLanguageIndex_Active = 0;
    int PrintLanguageIndex_Default = 0;
    // The program's language file while the texts are in the print language; empty otherwise.
    QString LanguageBeforePrint;
    // The list colours of the settings "DiscountColor", "NeedRefeshColor" and
    // "ImageBackgroundColor", read at the start and after every login.
    TColor DiscountColor = 40704;
    TColor NeedRefeshColor = 15304494;
    TColor ImageBackgroundColor = 16777215;

    // The page control and its tab sheets (object names as the members).
    QTabWidget *PcMain = nullptr;
    QWidget *MTsInvoice = nullptr;
    QWidget *MTsDelivery = nullptr;
    QWidget *MTsQuotation = nullptr;
    QWidget *MTsIncomingCert = nullptr;
    QWidget *MTsReceipt = nullptr;
    QWidget *MTsProductOrder = nullptr;
    QWidget *MTsProducts = nullptr;
    QWidget *MTsCustomer = nullptr;
    QWidget *MTsStock = nullptr;
    QWidget *MTsMaintenance = nullptr;
    QWidget *MTsSettings = nullptr;
    QWidget *MTsAdmin = nullptr;
    // The page frames, each null until its page is made (PageOf), then kept until the program
    // ends.
    TBaseFrame *InvoiceFrame = nullptr;
    // Unhooks the pages from the data module before it goes.
    void ReleasePageLinks();
    TBaseFrame *DeliveryFrame = nullptr;
    TBaseFrame *QuotationFrame = nullptr;
    TBaseFrame *IncomingCertFrame = nullptr;
    TBaseFrame *ReceiptFrame = nullptr;
    TBaseFrame *OrderFrame = nullptr;
    TBaseFrame *ProductsFrame = nullptr;
    TBaseFrame *CustomerFrame = nullptr;
    TBaseFrame *StockFrame = nullptr;
    TBaseFrame *SettingsFrame = nullptr;
    TBaseFrame *MaintenanceFrame = nullptr;
    TBaseFrame *AdminFrame = nullptr;
    // The settings page (the same frame as SettingsFrame); null until it is made.
    TSettingsFrame *SettingsHost = nullptr;
    // The printer the report window prints on (the user's "PrinterName").
    QString ReportPrinterName;
    // Set by the master-data host: the document options that show or hide master-data pages
    // changed, and its tree must follow.
    std::function<void()> OnMaintenanceOptionsChanged;
    // Brings the settings page forward at that position of its tree.
    void OpenSettingsPosition(int position);
    // The program's automatic product export (its timer runs whichever page shows), made when
    // first asked for: by the first login when the export is on, or by the product settings
    // page. Null without the webshop data module or once the pages are released.
    AutoProductExporter *ProductExporter();
    // After the first login: the export's timer runs exactly when "APE_Enabled" is set.
    void StartAutomaticProductExport();
    // The tree-menu button and the user panel of the header.
    QPushButton *BuTreeMenu = nullptr;
    QLabel *PaUsername = nullptr;
    // The cash-register monitor with its popup menu (the last register error kept by the link).
    TRegisterMonitor *PaECRMonitor = nullptr;

    // ShellServices.
    QString appDir() const override { return fAppDir; }
    QString computerName() const override { return ComputerName; }
    QString cleanedUserName() const override;
    QString lockName() const override { return GetLockName(); }
    QString firstArgument() const override;
    int argumentCount() const override;
    TConfig *config() const override { return Config.get(); }
    void setConfig(TConfig *config) override;
    void setSplashText(const QString &text) override;
    void initAdminForm(bool needConnectionFile, bool needDatabaseUpgrade, const QString &database,
                       const QString &password) override;
    void exitProgram(int exitType) override { ExitProgram(exitType); }
    void logSystemEvent(int kind, const QString &text, const QString &source) override;
    double dpiFactor() const override { return fDPIFactor; }
    void setPrintLanguageIndexActive(int index) override { PrintLanguageIndex_Active = index; }
    void setNeedSecondLanguage(bool need) override { NeedSecondLanguage = need; }
    void initSecondLanguage(const QString &fileName) override { InitSecondLanguage(fileName); }
    // The language page's list: the language files of the program's Language folder.
    QStringList languageNames() const override;
    int languageIndex() const override;
    int indexOfLanguage(const QString &fileName) const override
    {
        return GetIndexByLanguage(fileName);
    }
    QString languageFileName(int index) const override { return GetFilenameByIndex(index); }
    QString languageFlagPath(int index) const override;
    // The report window prints every document on this printer (TReportForm.SetPrinter); the
    // main window keeps its name.
    void setReportPrinter(const QString &printerName) override;
    bool printerInstalled() const override;
    // The name of the style in use, as the style page lists it.
    QString activeStyleName() const override;
    void tabSheetHandler(bool show, const QString &tabSheetName, bool activate) override;
    // Opens the master-data page's position (its tab is brought forward by the caller).
    void selectSettingsEntry(int index) override;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormResize() override;
    void FormClose(TCloseAction &action) override;
    // Whether the window may close: the pending online reports are tried first.
    bool FormCloseQuery();
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    // The timers of the outside requests (tmainformrequests.cpp).
    void setupOuterRequests();
    // The function keys' guard and the keys' filter (tmainformhotkeys.cpp).
    void setupHotkeys();
    // The header's picture and buttons, the popup menu, the style timer (tmainformframe.cpp).
    void buildFrame(QHBoxLayout *header);
    void buildNewsletter(QHBoxLayout *header);
    // The header's pictures (tree menu, help, about, newsletter), once; the login's end makes them.
    void makeHeaderPictures();
    void makeNewsletterPictures();
    void ProviderNeedSetFrame();
    bool m_whiteIcons = false;
    bool m_headerPicturesMade = false;
    void ProviderNeedSet();
    void ProviderNeedDefaults();
    // Behind a language file: the built-in texts of the keys it has no line of its own for.
    void ProviderNeedDefaultsBehindFile();
    // The texts of a language file of the program's Language folder (the built-in ones without it).
    void loadLanguageFile(const QString &fileName);
    // The language file of that bare name in the program's Language folder; empty for a name with
    // a path (a setting reaching elsewhere) or one that is no file there. Both languages load so.
    QString ownLanguageFile(const QString &fileName) const;
    // The locale of the program's language: the default one, Qt's translation, every window.
    void useProgramLocale(const QLocale &locale);
    void storeGeometry();
    void showBalloon(const QString &title, const QString &text, const QPoint &globalAnchor,
                     int icon, int width);
    QString text(const QString &key) const;
    // The key's text, or the fallback when the language has none.
    QString textOr(const QString &key, const QString &fallback) const;
    void fillList(QComboBox *list, const QStringList &keys);
    // Registers, translates, colours and places a page made now, and gives it the user's rights
    // and the webshop switch the other pages of its area had.
    void placeMadePage(TBaseFrame *frame, QWidget *sheet, const WorkArea &area);
    // Ends the hold on making pages and makes the page of the tab in front.
    void makeFrontPageAfterHold();

    LedgoraApplication &m_application;
    TRoundDataStorage fRDS_BASE;
    std::map<TMainCertificateType, TRoundDataStorage> m_documentRounding;
    TKorvLanguage *m_language = nullptr;
    // The built-in texts' lines as they were first installed, while the language is theirs alone.
    QStringList m_defaultTexts;
    TKorvLanguage *m_secondLanguage = nullptr;
    TKorvProvider *m_secondProvider = nullptr;
    // While a language file loads, the built-in texts go in behind its own.
    bool m_defaultsBehindLanguageFile = false;
    bool m_firstActivationRunning = false;
    // The login sequence's owner and the main window's side of it, made at the first login.
    UserSession &session();
    std::unique_ptr<UserSessionHost> m_sessionHost;
    std::unique_ptr<UserSession> m_session;
    BalloonWidget *m_balloon = nullptr;
    QTimer *m_balloonHintSemafor = nullptr;
    int m_balloonTimeOut = 5000;
    int m_balloonIcon = 1;
    // The work areas' wiring reaches the parts below and keeps its own parts here.
    friend class PageWiring;
    bool m_pagesCreated = false;
    std::unique_ptr<PageWiring> m_wiring; // the areas' wiring, which makes the pages
    // While set, bringing a tab forward makes no page: the login's page steps bring many
    // forward in turn, and the one in front at the end is made.
    bool m_holdPages = false;
    // The tab in front when the pages were wired: its page is made after the first login.
    QString m_startPage;
    // Set once the pages are unhooked from the data module (or the window goes): no page is
    // made after it.
    bool m_pagesReleased = false;
    // What the areas' pages were last given: the user's rights, and the webshop switch.
    bool m_userRightsApplied = false;
    std::optional<bool> m_webshopSwitched;
    // The reporting requests' software data and proxy; the reporting is owned by the invoice page.
    std::unique_ptr<ProgramQuilmoSoftware> m_quilmoSoftware;
    std::unique_ptr<SettingsQuilmoProxy> m_quilmoProxy;
    QPointer<TInvoiceOutputHost> m_invoiceOutput; // the invoice page's outputs
    InvoiceQuilmoReporting *m_quilmoReporting = nullptr;
    // The main window's language text of a key; empty when it has none.
    QString languageText(const QString &key) const;
    // The reporting client as the pages that store the technical user reach it.
    ReportingCredentialsHost m_reportingCredentials{
        [this] { return m_quilmoReporting; }, [this] { RefreshQuilmoCredentials(); },
        [this](const QString &key, const QString &) { return languageText(key); }};
    // What the work areas made for their pages (hosts of their interfaces), kept while the
    // window lives.
    std::vector<std::shared_ptr<void>> m_areaParts;
    QPointer<AutoProductExporter> m_productExporter;
    QPointer<THelpForm> m_helpForm;
};
