/*
 * Edits the proxy settings and starts the network upgrade of the program. The page has no save
 * step: its change handlers write to the shared TConfig at once, and they skip writing while
 * FrameLoadingProgress() reports that the page is being filled. Values read from the Windows
 * registry are put into the same controls and so are stored by the same handlers. The login dialog
 * works on the same TConfig, but connects its handlers after filling its fields instead of asking
 * for a loading state. The upgrade runs in a separate program, which must have started before this
 * one is told to exit.
 */
#include "shell/settings/ui/tinternetsettingsframe.h"

#include "shell/settings/internetsettings.h"

#include "data/users/quilmoauthdata.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the dialog, fills it from the settings and then connects the handlers; that order matters
// for the check box, whose toggled signal also fires on changes made by code.
TProxyLoginForm::TProxyLoginForm(TConfig &config, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
{
    setObjectName(u"ProxyLoginForm"_s);
    setWindowTitle(mainText(u"ProxyLoginFormCaption"_s).isEmpty()
                       ? u"Proxy login"_s
                       : mainText(u"ProxyLoginFormCaption"_s));
    ui.EdUsername = new QLineEdit(this);
    ui.EdUsername->setObjectName(u"EdUsername"_s);
    ui.EdPassword = new QLineEdit(this);
    ui.EdPassword->setObjectName(u"EdPassword"_s);
    ui.EdPassword->setEchoMode(QLineEdit::Password);
    // An empty answer from mainText() would leave a control without a caption, so the English text
    // steps in.
    const auto textOr = [](const QString &key, const QString &fallback) {
        const QString answer = mainText(key);
        return answer.isEmpty() ? fallback : answer;
    };
    ui.ChbSaveLogin = new QCheckBox(
        textOr(u"ShellRememberProxyLoginCaption"_s, u"Remember login settings"_s), this);
    ui.ChbSaveLogin->setObjectName(u"ChbSaveLogin"_s);
    // Ticked at every opening; the stored choice is not read here.
    ui.ChbSaveLogin->setChecked(true);
    ui.BuOK = new QPushButton(textOr(u"OkButton"_s, u"OK"_s), this);
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuOK->setEnabled(false);
    ui.BuCancel = new QPushButton(textOr(u"CancelButton"_s, u"Cancel"_s), this);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    auto *form = new QFormLayout;
    form->addRow(textOr(u"UsernameCaption"_s, u"Username"_s) + u':', ui.EdUsername);
    form->addRow(textOr(u"PasswordCaption"_s, u"Password"_s) + u':', ui.EdPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ui.ChbSaveLogin);
    buttons->addStretch();
    buttons->addWidget(ui.BuOK);
    buttons->addWidget(ui.BuCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Filled before the change handlers are connected: opening stores nothing.
    ui.EdUsername->setText(m_config.GetProxyUser());
    // No value means the stored password could not be opened. The field then stays empty and shows
    // a hint as its placeholder, whereas a password that is merely empty shows no hint.
    const std::optional<QString> password = m_config.OpenProxyPassword();
    ui.EdPassword->setText(password.value_or(QString()));
    ui.EdPassword->setPlaceholderText(password ? QString() : QuilmoSecrets::unreadableKeyHint());
    ui.BuOK->setEnabled(!ui.EdUsername->text().isEmpty() && !ui.EdPassword->text().isEmpty());
    // The password is stored only when typed: one this workstation cannot open stays.
    connect(ui.EdUsername, &QLineEdit::textEdited, this,
            [this] { runGuarded(this, [this] { changed(false); }); });
    connect(ui.EdPassword, &QLineEdit::textEdited, this,
            [this] { runGuarded(this, [this] { changed(true); }); });
    connect(ui.ChbSaveLogin, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this, [this, on] { m_config.SetProxyLoginRemember(on); });
    });
    // Neither button stores anything: while the box is ticked, changed() has already written each
    // edit, and Cancel does not take it back.
    connect(ui.BuOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.BuCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs after every edit in either field and stores the whole text, not the single keystroke. With
// the box unticked nothing is written, but the OK button is still updated.
void TProxyLoginForm::changed(bool password)
{
    if (ui.ChbSaveLogin->isChecked()) {
        m_config.SetProxyUser(ui.EdUsername->text());
        if (password)
            m_config.SetProxyPassword(ui.EdPassword->text());
    }
    // Both fields must hold text: a user name with an empty password keeps OK disabled.
    ui.BuOK->setEnabled(!ui.EdUsername->text().isEmpty() && !ui.EdPassword->text().isEmpty());
}

// The widgets must exist before the language handler and Load() use them, so buildUi() comes
// first.
TInternetSettingsFrame::TInternetSettingsFrame(const SettingsPageServices &services,
                                               QWidget *parent)
    : TSettingsPage(services, 25, parent)
{
    setObjectName(u"InternetSettingsFrame"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

// Builds the two tabs, without most of their captions. Their order is fixed: ProviderNeedSet()
// names tab 0 and tab 1 by number, so a tab inserted before them would take over a wrong title.
void TInternetSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcInternet = new QTabWidget(this);
    ui.PcInternet->setObjectName(u"PcInternet"_s);
    layout->addWidget(ui.PcInternet);

    // Created without a parent; addTab() takes over the ownership.
    auto *functions = new QWidget;
    functions->setObjectName(u"TsFunctions"_s);
    auto *note = new QLabel(functions);
    // Registers the label under its key; the text arrives when ProviderNeedSet() applies m_texts.
    m_texts.caption(note, u"AutomaticVersionCheckInformation"_s);
    note->setWordWrap(true);
    ui.BuProgramUpgrade = new QPushButton(functions);
    ui.BuProgramUpgrade->setObjectName(u"BuProgramUpgrade"_s);
    auto *functionsLayout = new QVBoxLayout(functions);
    functionsLayout->addWidget(note);
    functionsLayout->addWidget(ui.BuProgramUpgrade, 0, Qt::AlignLeft);
    auto *opinion = new QPushButton(functions);
    // ProviderNeedSet() finds this button by its object name and uses the result unchecked, so
    // both places must be renamed together. The same holds for GbProxy below.
    opinion->setObjectName(u"BuOpinion"_s);
    functionsLayout->addWidget(opinion, 0, Qt::AlignLeft);
    connect(opinion, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // The service is optional, and calling an empty std::function would throw.
            if (m_services.openOpinion)
                m_services.openOpinion();
        });
    });
    functionsLayout->addStretch();
    ui.PcInternet->addTab(functions, QString());

    auto *proxy = new QWidget;
    proxy->setObjectName(u"TsProxy"_s);
    auto *group = new QGroupBox(proxy);
    group->setObjectName(u"GbProxy"_s);
    ui.ChbUseProxy = new QCheckBox(group);
    ui.ChbUseProxy->setObjectName(u"ChbUseProxy"_s);
    ui.LaProxyServer = new QLabel(group);
    ui.LaProxyPort = new QLabel(group);
    ui.EdProxyServer = new QLineEdit(group);
    ui.EdProxyServer->setObjectName(u"EdProxyServer"_s);
    ui.EdProxyPort = new QLineEdit(group);
    ui.EdProxyPort->setObjectName(u"EdProxyPort"_s);
    ui.BuProxyLogin = new QPushButton(group);
    ui.BuProxyLogin->setObjectName(u"BuProxyLogin"_s);
    auto *form = new QFormLayout(group);
    form->addRow(ui.ChbUseProxy);
    form->addRow(ui.LaProxyServer, ui.EdProxyServer);
    form->addRow(ui.LaProxyPort, ui.EdProxyPort);
    form->addRow(ui.BuProxyLogin);
    ui.BuGetProxySettings = new QPushButton(proxy);
    ui.BuGetProxySettings->setObjectName(u"BuGetProxySettings"_s);
#ifndef Q_OS_WIN
    ui.BuGetProxySettings->hide(); // the system's proxy setting lives in the Windows registry
#endif
    auto *proxyLayout = new QHBoxLayout(proxy);
    proxyLayout->addWidget(group, 1);
    proxyLayout->addWidget(ui.BuGetProxySettings, 0, Qt::AlignTop);
    ui.PcInternet->addTab(proxy, QString());

    connect(ui.ChbUseProxy, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { ChbUseProxyClick(); }); });
    // textChanged also fires for setText(), unlike the textEdited of the login dialog.
    // BuGetProxySettingsClick() depends on this to have its values stored; in return, the handlers
    // must check for loading.
    connect(ui.EdProxyServer, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { EdProxyServerChange(); }); });
    connect(ui.EdProxyPort, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { EdProxyPortChange(); }); });
    connect(ui.BuGetProxySettings, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuGetProxySettingsClick(); }); });
    connect(ui.BuProxyLogin, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuProxyLoginClick(); }); });
    connect(ui.BuProgramUpgrade, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuProgramUpgradeClick(); }); });
}

void TInternetSettingsFrame::ProviderNeedSet()
{
    const QString proxy = text(u"ProxyCaption"_s, u"Proxy"_s);
    ui.PcInternet->setTabText(0, text(u"InternetCaption"_s, u"Internet"_s));
    ui.PcInternet->setTabText(1, proxy);
    findChild<QGroupBox *>(u"GbProxy"_s)->setTitle(u"        "_s + proxy);
    ui.ChbUseProxy->setText(text(u"ProxyUsageCaption"_s, u"Enable proxy usage"_s));
    ui.LaProxyServer->setText(text(u"ServerCaption"_s, u"Server"_s) + u':');
    ui.LaProxyPort->setText(text(u"PortCaption"_s, u"Port"_s) + u':');
    ui.BuProxyLogin->setText(text(u"ProxyLoginCaption"_s, u"Proxy login"_s));
    ui.BuGetProxySettings->setText(
        text(u"GetProxyCaption"_s, u"Get settings from Internet Explorer"_s));
    ui.BuProgramUpgrade->setText(
        text(u"UpgradeProgramCaption"_s, u"Upgrade program from Internet"_s));
    findChild<QPushButton *>(u"BuOpinion"_s)
        ->setText(text(u"SendOpinionCaption"_s, u"Send opinion"_s));
    m_texts.apply(*Provider());
    SetAccessDeniedText();
}

void TInternetSettingsFrame::Load()
{
    TConfig &settings = config();
    ui.EdProxyServer->setText(settings.GetProxyServer());
    // Only the shown number is limited: a stored 70000 appears as 65535 and a stored -1 as 0, and
    // the loading check in EdProxyPortChange() keeps the settings as they are.
    ui.EdProxyPort->setText(QString::number(std::clamp(settings.GetProxyPort(), 0, 65535)));
    ui.ChbUseProxy->setChecked(settings.GetProxyEnable());
    // setChecked() emits toggled only when the state changes. With a proxy switched off and a box
    // already unticked no signal comes, and the fields would stay enabled without this call.
    ChbUseProxyClick();
    ui.PcInternet->setCurrentIndex(0);
}

// Serves both the click and Load(): the setting is written only outside loading, while the
// dependent controls are switched in both cases.
void TInternetSettingsFrame::ChbUseProxyClick()
{
    const bool on = ui.ChbUseProxy->isChecked();
    if (!FrameLoadingProgress())
        config().SetProxyEnable(on);
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui.EdProxyServer, ui.EdProxyPort, ui.LaProxyServer, ui.LaProxyPort, ui.BuProxyLogin})
        control->setEnabled(on);
}

void TInternetSettingsFrame::EdProxyServerChange()
{
    if (!FrameLoadingProgress())
        config().SetProxyServer(ui.EdProxyServer->text());
}

void TInternetSettingsFrame::EdProxyPortChange()
{
    if (FrameLoadingProgress())
        return;
    // Text that does not parse as a port is not stored; the last valid port stays in force while
    // the user is still typing.
    if (const std::optional<int> port = InternetSettings::parsePort(ui.EdProxyPort->text()))
        config().SetProxyPort(*port);
}

// Copies the current user's Windows proxy settings into the controls; the registry itself is only
// read.
void TInternetSettingsFrame::BuGetProxySettingsClick()
{
    const QSettings system(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"_s,
        QSettings::NativeFormat);
    if (system.status() != QSettings::NoError)
        return;
    // A value that cannot be split into server and port leaves both fields untouched.
    if (const auto address =
            InternetSettings::splitProxyServer(system.value(u"ProxyServer"_s).toString())) {
        ui.EdProxyServer->setText(address->server);
        ui.EdProxyPort->setText(address->port);
    }
    // Without this check a missing value would read as 0 and switch the proxy off. A present 1
    // ticks the box, a 0 clears it.
    if (system.contains(u"ProxyEnable"_s))
        ui.ChbUseProxy->setChecked(system.value(u"ProxyEnable"_s).toInt() != 0);
}

// The dialog writes to the settings itself, so its result is not needed.
void TInternetSettingsFrame::BuProxyLoginClick()
{
    TProxyLoginForm form(config(), this);
    form.exec();
}

// Asks first, then starts the upgrade program, and ends this program only after that start
// succeeded. Any answer other than yes leaves everything running.
void TInternetSettingsFrame::BuProgramUpgradeClick()
{
    if (m_services.dialogs.Confirmation(
            text(u"ParvaneConfirmation"_s,
                 u"The program will be shut down and starts performing the update module. Are "
                 "you sure to continue?"_s),
            false, ctConfirmation) != crYes)
        return;
    const auto start = m_services.startProgram ? m_services.startProgram
                                               : std::function<bool(const QString &)>();
    // A missing startProgram service is treated like a failed start, and the message names the
    // path of the program that was to run.
    if (!start || !InternetSettings::startUpgradeProgram(m_services.shell.appDir(), start)) {
        // This program stays: ending it without the upgrade program would leave nothing running.
        m_services.dialogs.Information(
            text(u"UpgradeProgramNotStartedWarning"_s) + u": "_s +
                InternetSettings::upgradeProgramPath(m_services.shell.appDir()),
            false, itError);
        return;
    }
    // Reached only after a successful start; without an exit service this program simply goes on.
    if (m_services.exitProgram)
        m_services.exitProgram(4);
}

#include "moc_tinternetsettingsframe.cpp"
