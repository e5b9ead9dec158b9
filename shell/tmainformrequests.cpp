// The main window's side of the requests of other programs of the same user and of the command
// line: the page messages, the invoice import request with its guards, the bringing forward.

#include "shell/tmainform.h"

#include "shell/ledgoraapplication.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/requests/outerrequests.h"
#include "shell/settings/settingstree.h"

#include "data/users/users.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tsettingcontrollframe.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcRequests, "ledgora.shell.mainform.requests")

struct PageMessage
{
    int message;
    int function; // the user function index that must be allowed
    const char16_t *sheet;
    bool settingsTree; // the node is one of the settings tree, else of the master-data tree
    int node;          // -1: none
};

constexpr PageMessage pageMessages[] = {
    {2000, 6, u"MTsSettings", true, SettingsTree::ProgramPosition},
    {2001, 6, u"MTsSettings", true, SettingsTree::HotkeyPosition},
    {2100, 38, u"MTsProducts", false, -1},
    {2500, 7, u"MTsMaintenance", false, 0},
    {2501, 7, u"MTsMaintenance", false, 4},
};

constexpr int RestoreMessage = 4000;
constexpr int ImportFromParameterMessage = 3000;

} // namespace

void TMainForm::setupOuterRequests()
{
    TiOuterMessageStarter_InvoiceImport = new QTimer(this);
    TiOuterMessageStarter_InvoiceImport->setObjectName(u"TiOuterMessageStarter_InvoiceImport"_s);
    TiOuterMessageStarter_InvoiceImport->setSingleShot(true);
    TiOuterMessageStarter_InvoiceImport->setInterval(500);
    connect(TiOuterMessageStarter_InvoiceImport, &QTimer::timeout, this, [this] {
        runGuarded(this, [this] {
            TiOuterMessageStarter_InvoiceImport->stop();
            fOM_MessageReceiverBusy = false;
            StartInvoiceImport(fOM_InvoiceImportTmpPath, true);
        });
    });
}

int TMainForm::OuterRequestHandler(const OuterRequest &request)
{
    // A program that is closing takes no request: a second start waits until it has ended.
    if (m_application.terminated() || ExitOnProgressSemafor || m_closing)
        return OuterRequests::Closing;
    // Until the login and the start-up checks are done the window takes no request.
    if (!fActivated)
        return OuterRequests::Busy;
    // What opens a page runs after the answer: the sender does not wait for the page.
    const auto later = [this](std::function<void()> work) {
        QTimer::singleShot(0, this, [this, work = std::move(work)] { runGuarded(this, work); });
    };
    switch (request.kind) {
    case OuterRequest::Kind::Import:
        return OuterMessageListener(request.identifier, request.file);
    case OuterRequest::Kind::CommandLine:
        // A second start of the program: an import is answered as a request, anything else
        // (a page, or nothing) brings this program forward.
        if (request.arguments.value(0) == u"-invoiceimport"_s)
            return RunCommandLine(request.arguments);
        later([this, arguments = request.arguments] {
            RunCommandLine(arguments);
            ProgramRestoreAndBringToFrontMessageHandler();
        });
        return OuterRequests::Done;
    case OuterRequest::Kind::Message:
        break;
    }
    if (request.message == ImportFromParameterMessage)
        return InvoiceImportFromParameterMessageHandler();
    if (request.message == RestoreMessage) {
        later([this] { ProgramRestoreAndBringToFrontMessageHandler(); });
        return OuterRequests::Done;
    }
    for (const PageMessage &page : pageMessages) {
        if (page.message == request.message) {
            later([this, message = page.message] { PageMessageHandler(message); });
            return OuterRequests::Done;
        }
    }
    return OuterRequests::WrongRequest;
}

int TMainForm::OuterMessageListener(int identifier, const QString &file)
{
    if (fOM_MessageReceiverBusy)
        return OuterRequests::Busy;
    fOM_MessageReceiverBusy = true;
    int answer = OuterRequests::WrongRequest;
    // Only an accepted request keeps the receiver busy, until its import starts.
    const auto release = qScopeGuard([this, &answer] {
        if (answer != OuterRequests::Accepted)
            fOM_MessageReceiverBusy = false;
    });
    if (identifier != 0)
        return answer = OuterRequests::WrongRequest;
    if (fOM_InvoiceImportInProgress || (InvoiceImport.windowOpen && InvoiceImport.windowOpen()))
        return answer = OuterRequests::ImportRunning;
    if (!InvoiceImport.importFile)
        return answer = OuterRequests::ImportUnavailable;
    if (!InvoiceImport.allowed || !InvoiceImport.allowed()) {
        qCWarning(lcRequests) << "An invoice import request was refused: the user may not import";
        return answer = OuterRequests::AccessDenied;
    }
    if (Users *users = m_application.UserServices();
        users && users->CheckLock(u"SZLAIMPORT"_s).Locked)
        return answer = OuterRequests::ImportLocked;
    QString path;
    answer = OuterRequests::checkImportFile(fAppDir, file, &path);
    if (answer != OuterRequests::Accepted) {
        qCWarning(lcRequests) << "An invoice import request was refused with" << answer;
        return answer;
    }
    fOM_InvoiceImportTmpPath = path;
    TiOuterMessageStarter_InvoiceImport->start();
    return answer;
}

bool TMainForm::PageMessageHandler(int message)
{
    const PageMessage *page = nullptr;
    for (const PageMessage &row : pageMessages) {
        if (row.message == message)
            page = &row;
    }
    if (!page)
        return false;
    const TLoginedUserData &user = LoginedUser();
    if (user.UserId != -1 && !user.Supervisor && TiltFunctionThisUser(page->function, user)) {
        ShowInformationBalloon(text(u"WarningCaption"_s) + u'!', text(u"AccessDeniedInformation"_s),
                               PaUsername, 1);
        return true;
    }
    const QString sheet = QString::fromUtf16(page->sheet);
    tabSheetHandler(true, sheet, true);
    if (page->node < 0)
        return true;
    if (page->settingsTree) {
        OpenSettingsPosition(page->node);
    } else if (TMaintenanceFrame *host = MaintenancePage()) {
        host->SettingControllFrame()->SetSelected(page->node);
    }
    return true;
}

int TMainForm::InvoiceImportFromParameterMessageHandler()
{
    // The file another program of this user left in the user's own settings.
    QSettings store(u"Korvana"_s, u"Ledgora"_s);
    const QString file = store.value(u"INVOICE_IMPORT_FROM_PARAMETER"_s).toString();
    return OuterMessageListener(0, file);
}

void TMainForm::ProgramRestoreAndBringToFrontMessageHandler()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::StartInvoiceImport(const QString &file, bool restore)
{
    if (!InvoiceImport.importFile) {
        qCWarning(lcRequests) << "The program has no invoice import; not imported:" << file;
        return;
    }
    if (restore)
        ProgramRestoreAndBringToFrontMessageHandler();
    // An open import window is brought forward; a second import would lose its work.
    if (InvoiceImport.windowOpen && InvoiceImport.windowOpen()) {
        if (InvoiceImport.showOpenWindow)
            InvoiceImport.showOpenWindow();
        return;
    }
    fOM_InvoiceImportInProgress = true;
    const auto done = qScopeGuard([this] { fOM_InvoiceImportInProgress = false; });
    InvoiceImport.importFile(file);
}

int TMainForm::RunCommandLine(const QStringList &arguments)
{
    const QString first = arguments.value(0);
    if (first == u"-invoiceimport"_s) {
        const QString file = arguments.value(1);
        if (file.trimmed().isEmpty())
            return OuterRequests::FileMissing;
        return OuterMessageListener(0, file);
    }
    if (first == u"-ww"_s) {
        bool number = false;
        const int message = arguments.value(1).toInt(&number);
        if (number && m_application.WebshopEnabled)
            PageMessageHandler(message);
        return OuterRequests::Done;
    }
    return OuterRequests::Done;
}
