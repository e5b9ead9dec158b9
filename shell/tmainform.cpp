#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "invoice/einvoice/invoiceoutput.h"
#include "data/users/users.h"
#include "foundation/db/serverwatch.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/defaulttexts.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/dateboxformats.h"
#include "foundation/ui/filedialoglocale.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/hinttiming.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/products/ui/autoproductexporter.h"
#include "shell/core/mainformservices.h"
#include "shell/core/programidentity.h"
#include "shell/core/systemeventlog.h"
#include "shell/ledgoraapplication.h"
#include "shell/login/usersession.h"
#include "shell/navigation/pagenavigation.h"
#include "shell/pages/duelistwiring.h"
#include "shell/pages/pagewiring.h"
#include "shell/requests/outerrequests.h"
#include "shell/settings/languagefiles.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "reporting/ui/tquilmoinformationform.h"
#include "shell/quilmoshellproviders.h"
#include "stock/registers/ui/tregistermonitor.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QFileInfo>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcMainForm, "ledgora.shell.mainform")

// The tab sheet of the page control with that object name; null when none.
QWidget *tabSheet(const QTabWidget &pages, const QString &name)
{
    for (int k = 0; k < pages.count(); ++k) {
        if (pages.widget(k)->objectName() == name)
            return pages.widget(k);
    }
    return nullptr;
}

} // namespace

TMainForm::TMainForm(LedgoraApplication &application, QWidget *parent)
    : TBaseForm(parent)
    , m_application(application)
{
    setObjectName(u"MainForm"_s);
    setUserResizable();
    setSizeGripEnabled(true);

    m_language = new TKorvLanguage(this);
    m_language->setObjectName(u"Language"_s);
    m_language->setOnNeedDefaults([this](QObject *) { ProviderNeedDefaults(); });
    m_language->setOnNeedSet([this](QObject *) {
        // A language file gets the built-in texts behind its own, for the keys it lacks.
        if (m_defaultsBehindLanguageFile)
            ProviderNeedDefaultsBehindFile();
    });
    // The second language holds only its file's texts: it has no built-in defaults, so a
    // missing file leaves every second-language text empty.
    m_secondLanguage = new TKorvLanguage(this);
    m_secondLanguage->setObjectName(u"SecondLanguage"_s);
    m_secondProvider = new TKorvProvider(this);
    m_secondProvider->setObjectName(u"SecondProvider"_s);
    m_secondProvider->setKorvLanguage(m_secondLanguage);
    Provider()->setKorvLanguage(m_language);
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    // Until the first activation loads the user's language, the built-in texts speak.
    m_language->loaddeflanguage();

    // Every date box of the program shows its dates as the screens write them.
    new DateBoxFormats(this);
    // Qt's file window lists folders and days in the program's language too.
    new FileDialogLocale(this);
    buildUi();
    setupOuterRequests();
    setupHotkeys();

    const MainFormServices::ShortDateFormat shortDate = MainFormServices::adjustShortDateFormat(
        QString::fromUtf16(MainFormServices::SystemShortDateFormat), u'.');
    DateSeparatorOrg = shortDate.separator;
    DateFormatOrg = shortDate.format;
    TimeSeparatorOrg = u':';
    LongDateFormatOrg = u"yyyy. MMMM d."_s;

    ComputerName = GetCleanedComputerName();
    m_application.WebshopEnabled = false;
    m_application.OwnSpecial = false;

    fProgramUptimeStart.start();
    // Hints appear soon after the pointer stops.
    HintTiming::setWakeUpDelay(HintTiming::StartWakeUpDelay);
    fAppDir = m_application.options().programFolder;
    fSysTrayDir = GetMonitorDir();
    const QScreen *screen = this->screen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    fDPIFactor = dpi / 96.0;
    if (fDPIFactor != 1.0)
        fDPIFactor *= 0.95;

    setExceptionHandler(
        [this](QWidget *sender, std::exception_ptr error) { KVExceptionHandler(sender, error); });

    fImageDir = QDir(fAppDir).filePath(u"Pictures"_s);

    TLoginedUserData &user = LoginedUser();
    user.UserId = -1;
    user.UserName.clear();
    user.FullName.clear();
    user.Access.clear();
    user.Supervisor = false;
    ActualPage = pgInvoice;

    m_quilmoSoftware = std::make_unique<ProgramQuilmoSoftware>();
    m_quilmoProxy = std::make_unique<SettingsQuilmoProxy>([this] { return config(); });

    m_balloon = new BalloonWidget(this);
    m_balloonHintSemafor = new QTimer(this);
    m_balloonHintSemafor->setObjectName(u"BalloonHintSemafor"_s);
    m_balloonHintSemafor->setSingleShot(true);
    m_balloonHintSemafor->setInterval(3000);
    SetInformationBalloonFunctions(5000);

    ProviderNeedSet();
}

TMainForm::~TMainForm()
{
    // Its threads end before the window goes: nothing reports to the window after it.
    m_serverWatch.reset();
    // The pages go with the window: no tab change makes one now.
    m_pagesReleased = true;
    if (PcMain)
        disconnect(PcMain, nullptr, this, nullptr);
    setExceptionHandler({});
    // The language's locale and Qt's translation go with the window that set them.
    QLocale::setDefault(QLocale::system());
    LanguageFiles::useQtTranslation(std::nullopt);
}

TLoginedUserData &TMainForm::LoginedUser() const
{
    return m_application.LoginedUser;
}

void TMainForm::buildUi()
{
    auto *layout = new QVBoxLayout(PaMain());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto *header = new QHBoxLayout;
    header->addStretch(1);
    PaECRMonitor = new TRegisterMonitor(PaMain());
    header->addWidget(PaECRMonitor);
    PaUsername = new QLabel(PaMain());
    PaUsername->setObjectName(u"PaUsername"_s);
    PaUsername->setTextFormat(Qt::PlainText);
    PaUsername->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PaUsername->setToolTip(textOr(u"ShellLoggedInUserHint"_s, u"Bejelentkezett felhasználó"_s));
    PaUsername->hide();
    header->addWidget(PaUsername);
    BuTreeMenu = new QPushButton(PaMain());
    BuTreeMenu->setObjectName(u"BuTreeMenu"_s);
    BuTreeMenu->setAutoDefault(false);
    connect(BuTreeMenu, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuTreeMenuClick(); }); });
    header->addWidget(BuTreeMenu);
    layout->addLayout(header);

    PcMain = new QTabWidget(PaMain());
    PcMain->setObjectName(u"PcMain"_s);
    for (const MainTab &tab : mainTabs()) {
        auto *sheet = new QWidget(PcMain);
        sheet->setObjectName(tab.sheetName);
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        if (tab.sheet)
            this->*tab.sheet = sheet;
        PcMain->addTab(sheet, QString());
    }
    connect(PcMain, &QTabWidget::currentChanged, this,
            [this] { runGuarded(this, [this] { PcMainChange(); }); });
    layout->addWidget(PcMain, 1);
    buildFrame(header);
}

QString TMainForm::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

QString TMainForm::textOr(const QString &key, const QString &fallback) const
{
    const QString answer = text(key);
    return answer.isEmpty() ? fallback : answer;
}

void TMainForm::ProviderNeedSet()
{
    // The title bar shows the caption trimmed; the application title takes it as it is.
    const QString caption =
        text(u"MainFormCaption"_s) + u' ' + ProgramIdentity::version() + u" - Network"_s;
    m_application.Title = caption;
    SetVisualCaption(caption.trimmed());
    BuTreeMenu->setText(text(u"MenuFormCaption"_s));
    BuTreeMenu->setToolTip(text(u"MenuFormCaption"_s));
    ProviderNeedSetFrame();
    for (const MainTab &tab : mainTabs()) {
        QStringList texts;
        for (const QString &key : tab.captionKeys)
            texts.append(text(key));
        // A tab's caption set again lays the tab row out again: only a new one is set.
        const QString caption = texts.join(u" / "_s);
        if (QWidget *sheet = tabSheet(*PcMain, tab.sheetName);
            sheet && PcMain->tabText(PcMain->indexOf(sheet)) != caption)
            PcMain->setTabText(PcMain->indexOf(sheet), caption);
    }
    if (TDataForm *data = m_application.DataForm())
        data->RefreshDatasetLanguage();
    if (TWSDataForm *webshop = m_application.WSDataForm())
        webshop->RefreshDatasetLanguage();
    if (TStockDataForm *stock = m_application.StockDataForm())
        stock->RefreshDatasetLanguage();
    if (ListDataSets *lists = m_application.ListDataSetsOf())
        lists->RefreshLanguage();
}

void TMainForm::ProviderNeedDefaults()
{
    // The built-in texts are the same every time: made once, then appended as they are.
    if (!m_defaultTexts.isEmpty() && Provider()->KorvLanguage() == m_language) {
        m_language->appendLines(m_defaultTexts);
        return;
    }
    const qsizetype before = m_language->Items().size();
    UStringConst::SetStringDefaults(*Provider());
    UStringConst2::SetStringDefaults(*Provider());
    UStringConst3::SetStringDefaults(*Provider());
    if (Provider()->KorvLanguage() == m_language)
        m_defaultTexts = m_language->Items().mid(before);
}

void TMainForm::ProviderNeedDefaultsBehindFile()
{
    // The lines kept for the built-in language go; it makes them again when it is next chosen.
    m_defaultTexts.clear();
    if (TKorvLanguage *language = Provider()->KorvLanguage())
        BuiltInTexts::appendMissing(*language);
}

void TMainForm::FormShow()
{
    TBaseForm::FormShow();
    // The base window runs the activation right after every showing, the first one included.
    if (!fShowed)
        fShowed = true;
}

void TMainForm::FormActivate()
{
    if (AutoResizeSemafor || !FirstActivation())
        return;
    AutoResizeSemafor = true;
    const auto clear = qScopeGuard([this] { AutoResizeSemafor = false; });
    RestoreWindowPosition();
}

bool TMainForm::FirstActivation()
{
    // The login is modal: the window is activated again while it runs, which must not start a
    // second login.
    if (fActivated || m_firstActivationRunning || m_application.terminated())
        return false;
    const QScopedValueRollback running(m_firstActivationRunning, true);
    // The login's page steps bring many tabs forward in turn: the page in front at the end is
    // the one made, and only once a user has logged in.
    const QScopedValueRollback holdPages(m_holdPages, true);
    bool loggedIn = false;
    const auto makeFrontPage = qScopeGuard([this, &loggedIn] {
        if (loggedIn)
            makeFrontPageAfterHold();
    });

    raise();
    activateWindow();
    DeleteLeftoverUpgradeFile();
    {
        // The start asks for the same optional settings again and again: each is looked up
        // once here (not across the login window, which may stay long).
        const TDbConfig::KeysHeld optionalKeys(Config->Config());
        LoadLanguage();
        fActualProductSearchBy = Config->GetProductSearchBy();
        fProductFilter = false;
        if (MenuForm)
            MenuForm->RegisterPublic();
        ShowNewsletterPanel();
        LoadStartSettings();
        CreatePageFrames();
        fNewSearchMethod = Config->GetNewSearchMethod() ? 1 : 0;
        try {
            m_application.OwnSpecial = Config->Config().KeyExists(u"KorvanaOwnSpecial"_s);
        } catch (const std::exception &e) {
            qCWarning(lcMainForm) << "The own-special key could not be read:" << e.what();
            m_application.OwnSpecial = false;
        }
    }
    m_application.freeSplashForm();
    HideAdminTab();

    // The login (the login window, or what stands in for it) and what follows it for the user:
    // the page in front is made right after a successful login, before the steps that work with
    // it. The header's pictures come after the login window, whatever its outcome.
    const auto pictures = qScopeGuard([this] { makeHeaderPictures(); });
    const auto login = [this, &loggedIn] { return loggedIn = m_application.login(); };
    if (!session().FirstLogin(login)) {
        showMinimized();
        return false;
    }
    // Once the user is logged in the start is not repeated, whatever fails after the login (it is
    // reported): a second login would find the user's own login mark and refuse him.
    const auto activated = qScopeGuard([this] { fActivated = true; });
    // The attachment is watched from now on, through the notices and questions of the start too.
    m_loggedIn = true;
    if (TDataForm *data = m_application.DataForm())
        watchServer(*data);
    CheckOpenedTabList();
    NewYearCheck();
    showDueListAtStartUp(*this);
    CheckForNewProgramVersion();
    // The webshop wizard's page comes with the help folder: a program folder without it offers
    // nothing (no browser window on a missing file) and offers it once the page is there.
    if (m_application.WebshopEnabled && !Config->GetWebshopWizardAutoStart() &&
        QFileInfo(QDir(fAppDir).filePath(u"Help/wizard.html"_s)).isFile()) {
        try {
            ShowHelpTopic(u"wizard.html"_s);
            Config->SetWebshopWizardAutoStart(true);
        } catch (const std::exception &e) {
            qCWarning(lcMainForm) << "The webshop wizard could not be started:" << e.what();
        }
    }
    QuilmoStartupRun();
    QuilmoLoginReminder();
    UploadWaitingEInvoices();
    // The command line: an invoice file to take in (through the import request's checks, from
    // its timer once the start is done), or a page to open.
    const int answer = RunCommandLine(m_application.options().arguments);
    if (answer != OuterRequests::Done && answer != OuterRequests::Accepted)
        qCWarning(lcMainForm) << "The command line's invoice import was refused with" << answer;
    return true;
}

void TMainForm::DeleteLeftoverUpgradeFile()
{
    const QString upgrade = QDir(fAppDir).filePath(u"upgrade.exe"_s);
    if (QFile::exists(upgrade) && !QFile::remove(upgrade))
        qCWarning(lcMainForm) << "The left-over upgrade file could not be deleted:" << upgrade;
}

void TMainForm::LoadStartSettings()
{
    const QScopedValueRollback loading(LoadSettingsSemafor, true);
    if (TDataForm *data = m_application.DataForm()) {
        TRoundingMethodData method;
        data->GetRoundingMethodDataByDefault(method);
        SetBaseRounding(method);
    }
    DiscountColor = TColor(Config->GetDiscountColor());
    NeedRefeshColor = TColor(Config->GetNeedRefeshColor());
    ImageBackgroundColor = TColor(Config->GetImageBackgroundColor());
}

void TMainForm::ReleasePageLinks()
{
    // The data module goes: no page is made over it any more.
    m_pagesReleased = true;
    for (const WorkArea &area : workAreas()) {
        if (area.release)
            area.release(*this);
    }
    // The product export works over the webshop data module too.
    delete m_productExporter.data();
}

void TMainForm::ShowAdminTab()
{
    tabSheetHandler(true, u"MTsAdmin"_s, true);
}

void TMainForm::SaveLastUsedTab()
{
    try {
        if (const QWidget *page = PcMain->currentWidget())
            Config->SetLastUsedTab(page->objectName());
    } catch (const std::exception &e) {
        qCWarning(lcMainForm) << "The last used page could not be stored:" << e.what();
    }
}

void TMainForm::RestoreWindowPosition()
{
    TConfig &config = *Config;
    if (config.GetMainFormTop() < 0 || config.GetMainFormLeft() < 0) {
        const QScreen *screen = this->screen();
        const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
        const MainFormServices::FirstRunGeometry first = MainFormServices::firstRunGeometry(size);
        if (first.maximized) {
            config.SetMainFormMaximized(true);
        } else {
            config.SetMainFormWidth(first.width);
            config.SetMainFormHeight(first.height);
            config.SetMainFormLeft(first.left);
            config.SetMainFormTop(first.top);
        }
    }
    if (config.GetMainFormMaximized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const QRect stored(config.GetMainFormLeft(), config.GetMainFormTop(), config.GetMainFormWidth(),
                       config.GetMainFormHeight());
    // Stored on a larger screen, the window still lies on this one.
    const QScreen *screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = this->screen();
    const QRect place =
        screen ? MainFormServices::fittedGeometry(stored, screen->availableGeometry()) : stored;
    resize(place.size());
    move(place.topLeft());
}

void TMainForm::FormResize()
{
    TBaseForm::FormResize();
    if (!fActivated || !Config || Config->GetMainFormMaximized())
        return;
    if (FirstResize) {
        FirstResize = false;
        return;
    }
    if (AutoResizeSemafor)
        return;
    storeGeometry();
}

void TMainForm::storeGeometry()
{
    Config->SetMainFormWidth(width());
    Config->SetMainFormHeight(height());
    Config->SetMainFormTop(pos().y());
    Config->SetMainFormLeft(pos().x());
}

bool TMainForm::FormCloseQuery()
{
    // The pending online reports are sent and refreshed; when some failed, are still pending or
    // need attention, the user decides whether to leave.
    if (!m_quilmoReporting || !fActivated)
        return true;
    try {
        m_quilmoReporting->RefreshQuilmoProxy(m_quilmoProxy.get()); // as the settings are now
        if (m_quilmoReporting->operations().ExitRun())
            return true;
        tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
        return false;
    } catch (const std::exception &e) {
        qCWarning(lcMainForm) << "The pending online reports could not be handled:" << e.what();
        return true;
    }
}

void TMainForm::RefreshQuilmoCredentials()
{
    if (!m_quilmoReporting)
        return;
    TQuilmoHandler &handler = m_quilmoReporting->handler();
    handler.SetAuthData();
    m_quilmoReporting->RefreshQuilmoProxy(m_quilmoProxy.get());
    if (Config) {
        handler.SetInvoiceCountPerTransactions(Config->GetQUILMO_InvoiceCountPerTransactions());
        handler.SetWithGrossValues(Config->GetQUILMO_WithGrossValues());
    }
}

void TMainForm::QuilmoStartupRun()
{
    if (!m_quilmoReporting)
        return;
    try {
        RefreshQuilmoCredentials();
        m_quilmoReporting->operations().StartupRun();
    } catch (const std::exception &e) {
        qCWarning(lcMainForm) << "The pending online reports could not be handled:" << e.what();
    }
}

void TMainForm::UploadWaitingEInvoices()
{
    if (!m_invoiceOutput)
        return;
    try {
        m_invoiceOutput->UploadWaitingEInvoices();
    } catch (const std::exception &e) {
        qCWarning(lcMainForm) << "The waiting e-invoices could not be uploaded:" << e.what();
    }
}

void TMainForm::QuilmoLoginReminder()
{
    if (!m_quilmoReporting || m_quilmoReporting->handler().CheckAuthDataExists())
        return;
    const QString title =
        textOr(u"ShellReportingUserMissingCaption"_s,
               u"Kérjük állítsa be az Online Számla rendszerhez szükséges felhasználót!"_s);
    const QString text =
        textOr(u"ShellReportingUserMissingInformation"_s,
               u"A kiállított számlák adatait valós időben jelenteni kell az adóhatóság Online "
               "Számla rendszerébe. Ehhez a program a technikai felhasználó adataival "
               "(felhasználónév, jelszó, aláírókulcs, cserekulcs) lép be. Amíg ezek nincsenek "
               "beállítva, a lejelentés-köteles számlák nem zárhatók le."_s);
    const QString button = textOr(u"ShellSetDataButtonCaption"_s, u"Adatok beállítása"_s);
    constexpr int closeDelay = 5;
    bool setNow = false;
    if (const auto &show = m_application.options().reportingInformation) {
        setNow = show(title, text, closeDelay, button);
    } else {
        TQuilmoInformationForm information(this);
        setNow = information.ShowQuilmoInformation(title, text, closeDelay, button);
    }
    if (!setNow || !m_quilmoReporting->openCredentialsPage)
        return;
    try {
        m_quilmoReporting->openCredentialsPage(m_application.LoginedUser.UserId < 0);
    } catch (const std::exception &e) {
        qCWarning(lcMainForm) << "The reporting login could not be opened:" << e.what();
    }
}

void TMainForm::FormClose(TCloseAction &action)
{
    // From here on the program is closing, unless the close is refused.
    m_closing = true;
    const auto refused = qScopeGuard([this, &action] {
        if (action == caNone)
            m_closing = false;
    });
    // An attachment the server dropped while the program sat idle is made again first, so that
    // the window's place, the open pages and the logout are written.
    try {
        CheckAttachment(false);
    } catch (const std::exception &e) {
        qCWarning(lcMainForm) << "The attachment could not be checked at close:" << e.what();
    }
    if (!FormCloseQuery()) {
        action = caNone;
        return;
    }
    TBaseForm::FormClose(action);
    if (Config) {
        // A setting that cannot be written (the server gone) must not keep the program open.
        try {
            const bool maximized = isMaximized();
            Config->SetMainFormMaximized(maximized);
            if (!maximized) {
                Config->SetMainFormTop(pos().y());
                Config->SetMainFormLeft(pos().x());
                Config->SetMainFormWidth(width());
                Config->SetMainFormHeight(height());
            }
        } catch (const std::exception &e) {
            m_unwrittenAtExit = true;
            qCWarning(lcMainForm) << "The window geometry could not be stored:" << e.what();
        }
    }
    if (action != caHide || ExitOnProgressSemafor)
        return;
    try {
        ExitProgram(0);
    } catch (const SilentAbort &) {
        // The exit was refused (open work): the window stays open.
        action = caNone;
        return;
    }
    CloseInformationBalloon();
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes dialogs, not the program.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    TBaseForm::keyPressEvent(event);
}

void TMainForm::ExitProgram(int ExitType)
{
    ExitOnProgressSemafor = true;
    // However the exit ends, abandoned on the way (a refusal, a "no", an error) included, the
    // flag is cleared: a later close of the window enters the exit again.
    const auto leftExit = qScopeGuard([this] { ExitOnProgressSemafor = false; });
    // The administration page refreshes only while it shows (TNetworkAdminPanel): nothing to stop.
    DialogService &dialogs = m_application.Dialogs();
    const auto refuse = [this, &dialogs](const QString &key) {
        dialogs.Information(text(key), false, itInformation);
        ExitOnProgressSemafor = false;
        abortSilently();
    };
    if (ExitType == 0) {
        if (ActImportSzamlaID > 0)
            refuse(u"WarnOpenImportSzamla"_s);
        if (ActualInvoiceReceiptID > 0)
            refuse(u"InvoiceFromReceiptCloseWarning"_s);
        if (ActualDeliveryReceiptID > 0)
            refuse(u"DeliveryFromReceiptCloseWarning"_s);
        // A stored goods receipt being modified: the user's claim on it would stay behind and
        // keep every other user out of it.
        if (TStockDataForm *stock = m_application.StockDataForm();
            stock && stock->BebizfT_TMP.isActive() && Config && Config->GetModBebiz_ID() > 0)
            refuse(u"WarnOpenEditIncomingCert"_s);
    }

    TDataForm *data = m_application.DataForm();
    // Each step that writes is tried once; what cannot be written (the server gone) is dropped,
    // and the program ends all the same.
    const auto attempt = [this](const char *what, auto &&work) {
        try {
            work();
        } catch (const SilentAbort &) {
            throw;
        } catch (const std::exception &e) {
            m_unwrittenAtExit = true;
            qCWarning(lcMainForm) << what << "could not be written at exit:" << e.what();
        }
    };
    if (data) {
        // The draft is kept for the next start: what is being typed goes in first. A line its
        // checks refuse (one left incomplete) is dropped as it was typed, and the exit goes on.
        attempt("The invoice draft", [data] {
            for (DataSet *draft : {&data->SzlakitT_TMP, &data->SzlakifT_TMP}) {
                const auto editing = [draft] {
                    return draft->state() == DataSetState::Edit ||
                           draft->state() == DataSetState::Insert;
                };
                if (!editing())
                    continue;
                try {
                    draft->post();
                } catch (const SilentAbort &) {
                    if (editing())
                        draft->cancel();
                }
            }
        });
        if (ExitType == 0 && data->SzlakifT_TMP.isActive() && !m_serverUnreachable) {
            tabSheetHandler(true, u"MTsInvoice"_s, true);
            const QString question = text(u"WarOpenSzamla"_s) + u' ' + text(u"ExitConfirm"_s);
            if (dialogs.Confirmation(question, false) != crYes) {
                ExitOnProgressSemafor = false;
                abortSilently();
            }
        }
    }

    // The changes saved in the windows while the server was away, which only a server that
    // answers again would take: the exit drops them, and says which.
    const QStringList unwrittenChanges = this->unwrittenChanges();
    if (MenuForm)
        attempt("The open tabs", [this] { MenuForm->SaveTabs(); });
    if (Config)
        attempt("The last used tab", [this] { SaveLastUsedTab(); });
    if (data)
        attempt("The tables", [data] { data->CloseTables(); });

    if (Users *users = m_application.UserServices()) {
        attempt("The logout", [this, users] {
            const TLoginedUserData &user = LoginedUser();
            if (user.UserId != -1)
                users->LogoutUser(user.UserId);
            users->AddUserLogRecord(user.UserId, user.UserName,
                                    text(u"UserLogRecord_LogoutExit"_s));
            users->DeleteAllUsersLock(GetLockName());
        });
    }
    if (m_reattachTimer)
        m_reattachTimer->stop();
    // Said once, and only to a user who closed the window: a signal ends the program quietly.
    if ((m_unwrittenAtExit || m_serverUnreachable || !unwrittenChanges.isEmpty()) &&
        ExitType != 2) {
        const QString message = unwrittenAtExitMessage(unwrittenChanges);
        // No balloon of the outage covers the message.
        CloseInformationBalloon();
        dialogs.Information(message, false, itWarning);
    }

    ExitOnProgressSemafor = false;
    // A forced exit ends the process with exit code 1; the others end it normally.
    m_application.terminate(ExitType == 2 ? 1 : 0);
}

TConfig &TMainForm::RecreateConfig(int userId)
{
    return m_settings.recreate(m_application.DataForm()->DataBase, userId,
                               m_application.installationKey());
}

void TMainForm::FreeUserConfig()
{
    m_settings.release();
}

QString TMainForm::cleanedUserName() const
{
    return GetCleanedWindowsUsername();
}

QString TMainForm::firstArgument() const
{
    return m_application.options().arguments.value(0);
}

int TMainForm::argumentCount() const
{
    return int(m_application.options().arguments.size());
}

void TMainForm::setConfig(TConfig *config)
{
    // The data module lends its global facade here, and takes it back with null.
    m_settings.setGlobal(config);
}

void TMainForm::setSplashText(const QString &text)
{
    m_application.setSplashText(text);
}

void TMainForm::logSystemEvent(int kind, const QString &text, const QString &source)
{
    LogSystemEvent(kind, text, source);
}

bool TMainForm::printerInstalled() const
{
    return m_application.PrinterInstalled;
}

void TMainForm::tabSheetHandler(bool show, const QString &tabSheetName, bool activate)
{
    if (MenuForm)
        MenuForm->TabSheetHandler(show, tabSheetName, activate);
}

QString TMainForm::languageText(const QString &key) const
{
    return Provider() ? Provider()->GetValue(key) : QString();
}

#include "moc_tmainform.cpp"
