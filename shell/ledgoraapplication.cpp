#include "shell/ledgoraapplication.h"
#include "printing/engine/printers.h"
#include "shell/masterdataneighbours.h"
#include "shell/stockneighbours.h"
#include "shell/listdataneighbours.h"
#include "data/lists/listdatasets.h"
#include "shell/webshopneighbours.h"

#include "data/datamodule/datamodulehalt.h"
#include "data/datamodule/tdataform.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"
#include "webshop/commands/wsstocksender.h"
#include "data/users/userlist.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/programfilesettings.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/installationkeycheck.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tservicedesignform.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/ui/windowdialogservice.h"
#include "shell/core/programidentity.h"
#include "shell/navigation/ui/tmenuform.h"
#include "shell/requests/outerrequestserver.h"
#include "shell/reportneighbours.h"
#include "shell/startlanguage.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/treportform.h"
#include "shell/tmainform.h"
#include "shell/tsplashform.h"

#include <QFileDialog>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

LedgoraApplication *runningApplication = nullptr;

Q_LOGGING_CATEGORY(lcApplication, "ledgora.shell.application")

} // namespace

LedgoraApplication::LedgoraApplication(Options options)
    : PrinterInstalled([] { return !installedPrinterNames().isEmpty(); })
    , m_options(std::move(options))
{
    Q_ASSERT(!runningApplication);
    runningApplication = this;
    LoginedUser.UserId = -1;
    // The services' host comes from this folder's settings file, not from the database.
    ProgramFileSettings::setProgramFolder(m_options.programFolder);
}

LedgoraApplication::~LedgoraApplication()
{
    // No request reaches the windows while they go.
    m_requestServer.reset();
    // A box still being typed into hands its text over while the data it writes to is there.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // The services over the database go first; the main window takes back the settings facade
    // the data module lent it, and gives up the one it made for the user.
    if (m_mainForm) {
        m_mainForm->MenuForm = nullptr;
        m_mainForm->FreeMaintenanceFrame();
    }
    m_menuForm.reset();
    m_userList.reset();
    m_users.reset();
    if (m_mainForm)
        m_mainForm->FreeUserConfig();
    if (m_mainForm)
        m_mainForm->ReleasePageLinks();
    m_listDataSets.reset(); // unhooks the data module's lists
    if (m_dataForm) {
        m_dataForm->setStockDataModule(nullptr);
        m_dataForm->setIncomingCertDraft(nullptr);
        m_dataForm->setWebshopDataModule(nullptr);
        m_dataForm->setProductEnvFeeRows(nullptr);
        m_dataForm->setPrintDataTargets(nullptr);
        m_dataForm->setMasterDataNeighbours(nullptr);
    }
    if (m_stockDataForm)
        m_stockDataForm->DataModuleDestroy();
    m_stockDataForm.reset();
    m_printPreviewForm.reset();
    m_reportForm.reset();
    m_wsDataForm.reset();
    m_dataForm.reset();
    UiEnvironment &environment = uiEnvironment();
    environment.dialogs = nullptr;
    m_windowDialogs.reset();
    ColorSchemeRegistry::setInstance(nullptr);
    m_serviceDesignForm.reset();
    environment.shell = nullptr;
    environment.mainProvider = nullptr;
    environment.language = nullptr;
    m_mainForm.reset();
    m_splash.reset();
    m_upgradeSplash.reset();
    runningApplication = nullptr;
}

LedgoraApplication *LedgoraApplication::instance()
{
    return runningApplication;
}

DialogService &LedgoraApplication::Dialogs() const
{
    return m_options.dialogs ? *m_options.dialogs : *m_windowDialogs;
}

int LedgoraApplication::run()
{
    if (const std::optional<int> handedOver = handOverToRunningProgram())
        return *handedOver;
    try {
        start();
    } catch (const DataModuleHalt &halt) {
        freeSplashForm();
        m_upgradeSplash.reset();
        return halt.exitCode();
    } catch (...) {
        reportStartUpError(std::current_exception());
        return 1;
    }
    if (terminated())
        return exitCode();
    const int code = QApplication::exec();
    return terminated() ? exitCode() : code;
}

void LedgoraApplication::start()
{
    CreateSplashForm();
    CreateWindows();
    freeSplashForm();
    m_upgradeSplash.reset();
}

void LedgoraApplication::CreateSplashForm()
{
    m_startLanguage = StartLanguage::load(m_options.programFolder);
    m_splash = std::make_unique<TSplashForm>();
    if (m_startLanguage)
        m_splash->SetLoadInfoText(
            StartLanguage::translated(m_startLanguage.get(), u"Ablakok inicializálása"_s));
    m_upgradeSplash = std::make_unique<TUpgradeSplashForm>();
    m_upgradeSplash->SetLoadInfoText(
        StartLanguage::translated(m_startLanguage.get(), u"Adatbázis upgrade..."_s));
    // The window system maps and exposes the window only from its events; the start-up has no
    // loop yet and waits for none: each step takes what has come.
    m_splash->showOnScreen();
    m_splash->AddProgress(1);
    emit splashCreated(m_splash.get());
}

namespace {

// Stops the start, with the message for the administrator, when the key does not belong to the
// database. A database that no key was bound to yet (made before the install step sealed its
// databases) takes the key only when the administrator confirms it.
// Returns true when the administrator confirmed the key for an unbound database that cannot be
// bound yet (older than the settings table, which its upgrade makes): it is bound after the
// upgrade.
bool verifyInstallationKey(Connection &db, DialogService &dialogs, const InstallationKey &key,
                           const QString &keyFile, const InstallationKeyCheck::Texts &texts)
{
    // The proof is read once; again only after the administrator bound the key.
    InstallationKeyCheck::Standing standing = InstallationKeyCheck::standing(db, key);
    if (standing.verdict == InstallationKeyCheck::Verdict::Unbound) {
        ConfirmationRequest question;
        question.text = InstallationKeyCheck::bindingQuestion(keyFile, texts);
        question.confirmationType = ctWarning;
        question.focusedButton = 2;
        if (dialogs.Confirmation(question) == crYes) {
            try {
                InstallationKeyCheck::seal(db, key);
            } catch (const DbError &) {
                if (InstallationKeyCheck::verdict(db, key) ==
                    InstallationKeyCheck::Verdict::Unbound)
                    return true;
                throw;
            }
            standing = InstallationKeyCheck::standing(db, key);
        }
    }
    if (const std::optional<QString> refusal =
            InstallationKeyCheck::refusal(db, key, keyFile, standing, texts)) {
        db.close();
        // The system's box sizes itself to the text and bears the program's title.
        dialogs.KVShowMessage(ProgramIdentity::applicationTitle(), *refusal, mtError);
        throw DataModuleHalt(1);
    }
    return false;
}

} // namespace

void LedgoraApplication::CreateWindows()
{
    Title = ProgramIdentity::applicationTitle();

    setSplashText(u"Főablak létrehozása"_s);
    // The key comes with the program folder (the install step or the connection-file tool wrote
    // it, or the administrator copied it): the program never makes one.
    const QString keyFile =
        QDir(m_options.programFolder).filePath(QString::fromUtf16(InstallationKey::FileName));
    m_installationKey = InstallationKey::open(keyFile);
    m_mainForm = std::make_unique<TMainForm>(*this);
    m_mainForm->LoadStartLanguage();
    // What the start tells the administrator about the key speaks the language its windows do.
    const InstallationKeyCheck::Texts keyTexts = [this](const QString &key) {
        return m_mainForm->Provider()->GetValue(key);
    };
    listenForRequests();
    // The data module talks to the user from its first step: the colour scheme and the message
    // windows come right after the main window that holds the language.
    fillUiEnvironment();
    setProgress(2);
    if (!m_installationKey) {
        Dialogs().KVShowMessage(ProgramIdentity::applicationTitle(),
                                InstallationKeyCheck::missingKey(keyFile, keyTexts), mtError);
        throw DataModuleHalt(1);
    }

    setSplashText(u"Adatbázis megnyitás"_s);
    m_dataForm = std::make_unique<TDataForm>(*m_mainForm, Dialogs(), *m_mainForm->Provider(),
                                             *m_installationKey);
    m_dataForm->setDocumentRounding(m_mainForm.get());
    bool bindAfterUpgrade = false;
    m_dataForm->connected = [this, keyFile, keyTexts, &bindAfterUpgrade] {
        bindAfterUpgrade = verifyInstallationKey(m_dataForm->DataBase, Dialogs(),
                                                 *m_installationKey, keyFile, keyTexts);
    };
    m_masterDataNeighbours = std::make_unique<MainFormMasterDataNeighbours>(*m_mainForm, *this);
    m_dataForm->setMasterDataNeighbours(m_masterDataNeighbours.get());
    m_dataForm->setCurrencyListPages(m_masterDataNeighbours.get());
    m_dataForm->DataModuleCreate();
    m_dataForm->connected = [this, keyFile, keyTexts] {
        verifyInstallationKey(m_dataForm->DataBase, Dialogs(), *m_installationKey, keyFile,
                              keyTexts);
    };
    if (bindAfterUpgrade)
        InstallationKeyCheck::seal(m_dataForm->DataBase, *m_installationKey);
    InstallationKeyCheck::storeWhenMissing(m_dataForm->DataBase, *m_installationKey);
    m_wsDataForm =
        std::make_unique<TWSDataForm>(*m_dataForm, *m_mainForm, Dialogs(), *m_mainForm->Provider());
    m_dataForm->setWebshopDataModule(m_wsDataForm.get());
    m_dataForm->setProductEnvFeeRows(m_wsDataForm.get());
    m_wsNeighbours = std::make_unique<MainFormWebshopNeighbours>(*m_mainForm, *this);
    m_wsDataForm->setNeighbours(m_wsNeighbours.get());
    m_wsDataForm->DataModuleCreate();
    m_reportEnvironment = std::make_unique<MainFormReportEnvironment>(*m_mainForm, *this);
    m_reportForm = std::make_unique<TReportForm>(*m_dataForm, *m_reportEnvironment);
    m_dataForm->setPrintDataTargets(m_reportForm.get());
    m_printPreviewForm = std::make_unique<TPrintPreviewForm>();
    m_printPreviewForm->printLanguages = {
        [this] { return m_mainForm->languageNames(); },
        [this](int index) { return m_mainForm->languageFlagPath(index); },
        [this] { return m_mainForm->CurrentPrintLanguageIndex(); },
        [this] {
            return m_mainForm->GetIndexByLanguage(m_mainForm->config()->GetSecondLanguage());
        },
        [this](int language, int second) {
            return m_mainForm->UsePreviewLanguages(language, second);
        },
    };
    m_stockDataForm = std::make_unique<TStockDataForm>(
        *m_dataForm, *m_wsDataForm, *m_mainForm, *m_mainForm, Dialogs(), *m_mainForm->Provider());
    m_stockNeighbours = std::make_unique<MainFormStockNeighbours>(*m_mainForm, *this);
    m_stockDataForm->setNeighbours(m_stockNeighbours.get());
    m_stockDataForm->WebshopInventoryUpload =
        [sender = WebshopStockSender(*m_dataForm, *m_wsDataForm, Dialogs(), *m_mainForm->Provider(),
                                     [this]() -> TConfig & { return *m_mainForm->config(); })](
            int inventoryId) mutable { return sender.sendCounted(inventoryId); };
    m_dataForm->setStockDataModule(m_stockDataForm.get());
    m_dataForm->setIncomingCertDraft(m_stockDataForm.get());
    m_stockDataForm->DataModuleCreate();
    // The register lists' calculated fields and texts (the online-report status among them).
    m_listNeighbours = std::make_unique<MainFormListNeighbours>(*m_mainForm, m_dataForm->DataBase);
    m_listDataSets = std::make_unique<ListDataSets>(*m_dataForm, *m_mainForm, Dialogs(),
                                                    *m_mainForm->Provider(), *m_listNeighbours);
    m_users = std::make_unique<Users>(m_dataForm->DataBase, *m_mainForm, Dialogs(),
                                      *m_mainForm->Provider(), LoginedUser, m_clock);
    m_userList = std::make_unique<UserList>(
        m_dataForm->DataBase, Dialogs(), *m_mainForm->Provider(), LoginedUser, *m_installationKey);
    setProgress(3);

    m_menuForm = std::make_unique<TMenuForm>(*m_mainForm, LoginedUser);
    m_menuForm->setPageControl(m_mainForm->PcMain);
    m_mainForm->MenuForm = m_menuForm.get();
    setProgress(97);
    setProgress(100);

    setSplashText(u"Betöltés kész, kezdőoldal indítása"_s);
    m_mainForm->show();
}

QString LedgoraApplication::requestSocketPath() const
{
    QString error;
    const std::optional<QString> folder = OuterRequests::socketFolder(&error);
    if (!folder) {
        qCWarning(lcApplication) << "No private folder for the program's socket:" << error;
        return {};
    }
    return OuterRequests::socketPath(*folder, m_options.programFolder);
}

std::optional<int> LedgoraApplication::handOverToRunningProgram()
{
    const QString path = requestSocketPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QStringList arguments = m_options.arguments;
    // The running program has its own working folder.
    if (arguments.value(0) == u"-invoiceimport"_s && !arguments.value(1).trimmed().isEmpty())
        arguments[1] = QFileInfo(arguments[1].trimmed()).absoluteFilePath();
    const OuterRequest request = OuterRequest::commandLine(arguments);
    std::optional<int> answer = sendOuterRequest(path, request);
    // A program that is closing takes nothing over: this start waits until it has ended (or
    // takes the request after all, its close refused), and then starts by itself. A start never
    // ends without a window of its own or of the running program.
    QDeadlineTimer closing(ClosingWaitMs);
    while (answer == OuterRequests::Closing && !closing.hasExpired()) {
        QThread::msleep(200);
        answer = QFileInfo::exists(path) ? sendOuterRequest(path, request) : std::nullopt;
    }
    if (!answer || *answer == OuterRequests::Closing)
        return std::nullopt;
    if (*answer == OuterRequests::Done || *answer == OuterRequests::Accepted)
        return 0;
    std::fprintf(stderr,
                 "Ledgora is already running and refused this start's command line (answer "
                 "%d).\n",
                 *answer);
    return 1;
}

void LedgoraApplication::listenForRequests()
{
    const QString path = requestSocketPath();
    if (path.isEmpty())
        return;
    auto server = std::make_unique<OuterRequestServer>([this](const OuterRequest &request) {
        return m_mainForm ? m_mainForm->OuterRequestHandler(request) : int(OuterRequests::Busy);
    });
    QString error;
    switch (server->listen(path, &error)) {
    case OuterRequestServer::Listen::Listening:
        m_requestServer = std::move(server);
        break;
    case OuterRequestServer::Listen::OtherProgramRunning:
        qCWarning(lcApplication) << "Another program of this installation takes the requests.";
        break;
    case OuterRequestServer::Listen::Failed:
        qCWarning(lcApplication) << "The program's socket cannot listen:" << error;
        break;
    }
}

void LedgoraApplication::fillUiEnvironment()
{
    UiEnvironment &environment = uiEnvironment();
    environment.language = &m_mainForm->Language();
    environment.mainProvider = m_mainForm->Provider();
    environment.shell = m_mainForm.get();
    environment.printerUsable = [](const QString &name) { return PrinterIsOkByName(name); };

    m_serviceDesignForm = std::make_unique<TServiceDesignForm>();
    ColorSchemeRegistry::setInstance(m_serviceDesignForm->ColorDesigner());
    m_serviceDesignForm->SetInformationBalloonDesign = [this](const QFont &font, TColor color) {
        m_mainForm->SetInformationBalloonDesign(font, color);
    };

    if (!m_options.dialogs)
        m_windowDialogs = std::make_unique<WindowDialogService>();
    environment.dialogs = &Dialogs();
}

QString LedgoraApplication::ChoosePdfFile(const QString &proposed) const
{
    if (m_options.choosePdfFile)
        return m_options.choosePdfFile(proposed);
    return QFileDialog::getSaveFileName(m_mainForm.get(), QString(), proposed, u"PDF (*.pdf)"_s);
}

bool LedgoraApplication::login()
{
    if (m_options.login)
        return m_options.login(*m_mainForm);
    return m_mainForm->Login();
}

void LedgoraApplication::freeSplashForm()
{
    m_splash.reset();
    m_startLanguage.reset();
}

void LedgoraApplication::setSplashText(const QString &text)
{
    if (m_splash)
        m_splash->SetLoadInfoText(StartLanguage::translated(m_startLanguage.get(), text));
}

QString LedgoraApplication::startText(const QString &hungarian) const
{
    return StartLanguage::translated(m_startLanguage.get(), hungarian);
}

void LedgoraApplication::setProgress(int percent)
{
    if (m_splash)
        m_splash->AddProgress(percent);
}

void LedgoraApplication::terminate(int exitCode)
{
    if (!m_exitCode)
        m_exitCode = exitCode;
    QApplication::exit(*m_exitCode);
}

void LedgoraApplication::reportStartUpError(std::exception_ptr error)
{
    // The button speaks the start-up language (Hungarian unless this user chose another).
    const QString close =
        StartLanguage::text(m_startLanguage.get(), u"CloseCaption"_s, u"Bezárás"_s);
    freeSplashForm();
    m_upgradeSplash.reset();
    if (m_mainForm) {
        m_mainForm->KVExceptionHandler(nullptr, error);
        return;
    }
    // Before the main window there is no report window, no language and no event-log writer
    // of the main window: the system's message box says what stopped the start.
    QMessageBox box(QMessageBox::Critical, ProgramIdentity::applicationTitle(),
                    exceptionText(error), QMessageBox::Close);
    box.button(QMessageBox::Close)->setText(close);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

#include "moc_ledgoraapplication.cpp"
