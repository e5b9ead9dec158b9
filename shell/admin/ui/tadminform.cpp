/*
 * Builds and drives a modal window with two groups, one for the connection file and one for the
 * schema upgrade. The constructor creates the widgets, prepare sets which group is open for work,
 * and the click handlers pass the typed values to AdminTasks and turn its answers into balloons,
 * dialogs and a new group status. Each group is either usable or replaced by a cover that explains
 * its state. Results are kept in three flags, which the caller reads after the modal loop has
 * ended.
 */
#include "shell/admin/ui/tadminform.h"

#include "shell/admin/admintasks.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/ui/slotguard.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A text of the window in the program's language; the built-in text while none is loaded.
QString adminText(const QString &key, const QString &fallback)
{
    // The key is looked up at each call, so a language loaded later is picked up by messages,
    // while captions set in buildUi keep the text they were built with.
    const QString answer = mainText(key);
    return answer.isEmpty() ? fallback : answer;
}

QString AttentionTitle()
{
    return adminText(u"ShellAdminAttentionCaption"_s, u"Figyelem!"_s);
}
const QString HeaderText = u"Korvana Számlázó - Network 12.2.00 - Admin felület"_s;
QString ConnectionSettledText()
{
    return adminText(u"ShellAdminConnectionWorksInformation"_s,
                     u"Az adatbázis csatlakozás megfelelően működik!"_s);
}
QString ConnectionUnknownText()
{
    return adminText(u"ShellAdminConnectionUnknownInformation"_s,
                     u"Az adatbázis csatlakozás állapota nem megállapítható!"_s);
}
QString UpgradeSettledText()
{
    return adminText(u"ShellAdminUpgradeNotNeededInformation"_s,
                     u"Nem szükséges frissítés, az adatbázis verzió naprakész!"_s);
}
QString UpgradeUnknownText()
{
    return adminText(u"ShellAdminVersionUnknownInformation"_s,
                     u"Az adatbázis verzió nem megállapítható!"_s);
}
QString NotConnectedText()
{
    return adminText(u"ShellAdminCannotConnectWarning"_s,
                     u"A leíró állomány nem jött létre, mivel a megadott paraméterekkel nem lehet "
                     u"csatlakozni az "
                     "adatbázishoz!"_s);
}
QString FileWrittenText()
{
    // %1 takes the file's path in BuCreateHalvridIniClick, so a translation of this key has to
    // keep that marker for the path to appear.
    return adminText(
        u"ShellAdminFileWrittenInformation"_s,
        u"Az adatbázis kapcsolódás leíróállománya létrejött az alábbi helyen: %1. Továbblépéshez "
        "kattintson a 'Program indítása' gombra"_s);
}
QString FileNotWrittenText()
{
    return adminText(u"ShellAdminFileNotWrittenWarning"_s,
                     u"Az adatbázis leíró állomány nem jött létre!"_s);
}
QString WrongAdministratorText()
{
    return adminText(u"ShellAdminWrongNameWarning"_s, u"Hibás adminisztrátor név!"_s);
}
QString WrongPasswordText()
{
    return adminText(u"ShellAdminWrongPasswordWarning"_s, u"Hibás jelszó!"_s);
}
QString OneTimePasswordText()
{
    return adminText(
        u"ShellAdminOneTimePasswordWarning"_s,
        u"Ezt a jelszót biztonsági okokból kötelező megváltoztatni (a belépő ablakban) a "
        "frissítés előtt!"_s);
}
QString UpgradeDoneText()
{
    return adminText(u"ShellAdminUpgradeDoneInformation"_s,
                     u"A frissítés lefutott, az adatbázis verzió és a program szinkronban van."_s);
}
QString UpgradeFailedText()
{
    return adminText(
        u"ShellAdminUpgradeFailedError"_s,
        u"Hiba történt az adatbázis frissítése közben! Próbálkozzon újra, ha továbbra is "
        "hibaüzenetet kap, vagy vegye fel a kapcsolatot ügyfélszolgálatunkkal!"_s);
}
QString NeedOldSettingsFileText()
{
    return adminText(
        u"ShellAdminChooseIniInformation"_s,
        u"Az adatbázis frissítéshez szükséges kiindulási adatbázis verziót, az aktuális INI "
        "állományból lehet kiolvasni. Jelölje ki ezt az állományt a funkció folytatásához!"_s);
}
QString NoVersionInFileText()
{
    return adminText(u"ShellAdminNoVersionInIniWarning"_s,
                     u"A megadott INI állományból nem lehet értelmezhető adatbázis verziószámot "
                     u"kiolvasni, így a "
                     "funkció nem folytatható!"_s);
}
QString SettingsCopiedText()
{
    return adminText(u"ShellAdminSettingsCopiedInformation"_s,
                     u"Az INI állományban lévő beállítások bekerültek az adatbázisba!"_s);
}
QString RestartFailedText()
{
    return adminText(u"ShellAdminRestartFailedError"_s, u"A program nem indítható újra!"_s);
}
// Serves two ends: BuStartProgramClick hands it to the new process, and prepare looks for it among
// this process's own arguments.
const QString AdminModeArgument = u"-adminmode"_s;

QLineEdit *lineEdit(QWidget *parent, const QString &name, bool masked = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The widgets exist once the constructor returns, so prepare and the status setters may be called
// from then on. tasks and dialogs are held by reference and must outlive the window.
TAdminForm::TAdminForm(AdminTasks &tasks, DialogService &dialogs, Services services,
                       QWidget *parent)
    : QDialog(parent)
    , m_tasks(tasks)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
{
    setObjectName(u"AdminForm"_s);
    buildUi();
}

TAdminForm::~TAdminForm() = default;

// Runs once, from the constructor. The other methods use the ui pointers without a null check, so
// every widget they touch has to be created here.
void TAdminForm::buildUi()
{
    setWindowTitle(HeaderText);
    auto *layout = new QVBoxLayout(this);
    ui.LaHeader = new QLabel(HeaderText, this);
    ui.LaHeader->setObjectName(u"LaHeader"_s);
    layout->addWidget(ui.LaHeader);

    // Creates one row of status icon, group box and cover, hands the icon and the cover back
    // through the reference parameters and returns the group. The name forms the object names:
    // "Upgrade" gives "ImUpgradeStatus", "GbUpgrade" and "PaUpgradeCover". The caller fills the
    // group with its own layout.
    auto makeGroup = [this, layout](const QString &name, const QString &title, QLabel *&image,
                                    QLabel *&cover) {
        auto *frame = new QWidget(this);
        auto *row = new QHBoxLayout(frame);
        image = new QLabel(frame);
        image->setObjectName(u"Im"_s + name + u"Status"_s);
        row->addWidget(image, 0, Qt::AlignTop);
        auto *group = new QGroupBox(title, frame);
        group->setObjectName(u"Gb"_s + name);
        row->addWidget(group, 1);
        // The cover lies over the group and says why it cannot be used.
        cover = new QLabel(frame);
        cover->setObjectName(u"Pa"_s + name + u"Cover"_s);
        cover->setAlignment(Qt::AlignCenter);
        cover->setWordWrap(true);
        cover->setAutoFillBackground(true);
        // Has the same stretch as the group in the same row. As setGroupStatus shows just one of
        // the two, the visible one gets the whole width beside the icon.
        row->addWidget(cover, 1);
        layout->addWidget(frame);
        return group;
    };

    ui.GbConnection = makeGroup(
        u"Connection"_s, adminText(u"ShellAdminConnectionGroupCaption"_s, u"Adatbázis kapcsolat"_s),
        ui.ImConnectionStatus, ui.PaConnectionCover);
    auto *connection = new QGridLayout(ui.GbConnection);
    ui.EdDatabase = lineEdit(ui.GbConnection, u"EdDatabase"_s);
    ui.EdUserName = lineEdit(ui.GbConnection, u"EdUserName"_s);
    ui.EdPassword = lineEdit(ui.GbConnection, u"EdPassword"_s, true);
    ui.BuCreateHalvridIni =
        button(ui.GbConnection, u"BuCreateHalvridIni"_s,
               adminText(u"ShellAdminCreateIniCaption"_s, u"Halvrid.ini állomány létrehozása"_s));
    connection->addWidget(
        new QLabel(adminText(u"ShellAdminDatabasePathCaption"_s, u"Adatbázis elérési út"_s),
                   ui.GbConnection),
        0, 0);
    connection->addWidget(ui.EdDatabase, 0, 1);
    connection->addWidget(
        new QLabel(adminText(u"ShellAdminUserCaption"_s, u"Felhasználó"_s), ui.GbConnection), 1, 0);
    connection->addWidget(ui.EdUserName, 1, 1);
    connection->addWidget(new QLabel(adminText(u"PasswordCaption"_s, u"Jelszó"_s), ui.GbConnection),
                          2, 0);
    connection->addWidget(ui.EdPassword, 2, 1);
    connection->addWidget(ui.BuCreateHalvridIni, 3, 1);

    ui.GbUpgrade = makeGroup(
        u"Upgrade"_s, adminText(u"ShellAdminUpgradeGroupCaption"_s, u"Adatbázis frissítés"_s),
        ui.ImUpgradeStatus, ui.PaUpgradeCover);
    auto *upgrade = new QGridLayout(ui.GbUpgrade);
    ui.EdAdminName = lineEdit(ui.GbUpgrade, u"EdAdminName"_s);
    ui.EdAdminPassword = lineEdit(ui.GbUpgrade, u"EdAdminPassword"_s, true);
    ui.BuDatabaseUpgrade =
        button(ui.GbUpgrade, u"BuDatabaseUpgrade"_s,
               adminText(u"ShellAdminRunUpgradeCaption"_s, u"Adatbázis frissítés végrehajtása"_s));
    upgrade->addWidget(
        new QLabel(adminText(u"ShellAdminAdministratorCaption"_s, u"Adminisztrátor"_s),
                   ui.GbUpgrade),
        0, 0);
    upgrade->addWidget(ui.EdAdminName, 0, 1);
    upgrade->addWidget(new QLabel(adminText(u"PasswordCaption"_s, u"Jelszó"_s), ui.GbUpgrade), 1,
                       0);
    upgrade->addWidget(ui.EdAdminPassword, 1, 1);
    upgrade->addWidget(ui.BuDatabaseUpgrade, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ui.BuStartProgram =
        button(this, u"BuStartProgram"_s,
               adminText(u"ShellAdminStartProgramCaption"_s, u"Program indítása"_s));
    ui.BuExit = button(this, u"BuExit"_s, adminText(u"ExitCaption"_s, u"Kilépés"_s));
    buttons->addWidget(ui.BuStartProgram);
    buttons->addWidget(ui.BuExit);
    layout->addLayout(buttons);

    ui.EdDatabase->setToolTip(
        u"Az adatbázis elérési útvonala, felépítése <számítógép>:<alias> ahol a \n<számítógép> a "
        "számítógép neve, vagy IP címe, az\n<alias> pedig az adatbázis fájl (gdb) közvetlen "
        "elérési útja, vagy az aliases.conf állományban megadott aliasnév\n\nKét példa:\n"
        "szervergep:c:\\korvana\\ledgora\\ledgora.fdb\n192.168.1.3:ledgora"_s);
    ui.EdUserName->setToolTip(
        adminText(u"ShellAdminDatabaseOwnerHint"_s,
                  u"A számlázó program adatbázisának(ledgora.fdb) tulajdonosa, mindig: ledgora"_s));
    ui.EdPassword->setToolTip(adminText(u"ShellAdminDatabasePasswordHint"_s,
                                        u"A számlázó program adatbázisának(ledgora.fdb) jelszava, "
                                        "az ledgora felhasználóhoz megadott jelszó"_s));

    connect(ui.BuCreateHalvridIni, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuCreateHalvridIniClick(); }); });
    connect(ui.BuDatabaseUpgrade, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDatabaseUpgradeClick(); }); });
    connect(ui.BuStartProgram, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuStartProgramClick(); }); });
    connect(ui.BuExit, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExitClick(); }); });
}

// Starts from everything settled and locked, then opens what was asked for. With both flags false,
// both groups show their settled covers. With both true, both groups end at status 1, because the
// upgrade block runs last and replaces the "cannot be determined" status set by the connection
// block.
void TAdminForm::prepare(bool NeedHalvridIni, bool NeedDatabaseUpgrade, const QString &Database,
                         const QString &Password)
{
    ui.BuCreateHalvridIni->setEnabled(false);
    ui.BuDatabaseUpgrade->setEnabled(false);
    ui.EdAdminName->setEnabled(false);
    ui.EdAdminPassword->setEnabled(false);
    SetConnectionStatus(0);
    SetUpgradeStatus(0);
    // The comparison below takes in the whole argument list, order included: "-adminmode" alone,
    // as BuStartProgramClick passes it, leaves the field read-only.
    ui.EdUserName->setText(u"ledgora"_s);
    // The database user is fixed but for the maker's own administrator mode.
    ui.EdUserName->setReadOnly(m_services.arguments !=
                               QStringList{AdminModeArgument, u"-kv"_s});
    if (NeedHalvridIni) {
        ui.BuCreateHalvridIni->setEnabled(true);
        ui.EdDatabase->setText(Database);
        ui.EdPassword->setText(Password);
        SetConnectionStatus(1);
        // Without a working connection the schema version cannot be read, so the upgrade group
        // reports it as unknown, not as up to date.
        SetUpgradeStatus(2);
    }
    // Has to stay after the connection block, which would otherwise cover the upgrade group again.
    if (NeedDatabaseUpgrade) {
        ui.BuDatabaseUpgrade->setEnabled(true);
        ui.EdAdminName->setEnabled(true);
        ui.EdAdminPassword->setEnabled(true);
        SetUpgradeStatus(1);
    }
}

// Returns only when the window has closed. The dialog's result code is dropped; the outcome is in
// the flags. Closing with Escape does not pass through BuExitClick, so exitRequested stays false
// then.
void TAdminForm::InitAdminForm(bool NeedHalvridIni, bool NeedDatabaseUpgrade,
                               const QString &Database, const QString &Password)
{
    prepare(NeedHalvridIni, NeedDatabaseUpgrade, Database, Password);
    exec();
}

void TAdminForm::SetConnectionStatus(int status)
{
    setGroupStatus(ui.GbConnection, ui.ImConnectionStatus, ui.PaConnectionCover, status,
                   ConnectionSettledText(), ConnectionUnknownText());
}

void TAdminForm::SetUpgradeStatus(int status)
{
    setGroupStatus(ui.GbUpgrade, ui.ImUpgradeStatus, ui.PaUpgradeCover, status,
                   UpgradeSettledText(), UpgradeUnknownText());
}

// Status 0 shows the apply icon and the settled text, 1 the warning icon and the group itself, 2
// the warning icon and the unknown text. Group and cover are switched by opposite tests of the
// same value, so exactly one of them is shown; any other number would give an empty cover.
void TAdminForm::setGroupStatus(QGroupBox *group, QLabel *image, QLabel *cover, int status,
                                const QString &settledText, const QString &unknownText)
{
    const QStyle::StandardPixmap pixmap =
        status == 0 ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning;
    image->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
    // Enabling a group does not enable children that were disabled on their own, so prepare has to
    // enable the button and the administrator fields as well as set status 1.
    group->setEnabled(status == 1);
    group->setVisible(status == 1);
    cover->setVisible(status != 1);
    cover->setText(status == 0 ? settledText : status == 2 ? unknownText : QString());
}

// Does nothing when no showBalloon service was supplied, so a refusal is then silent.
void TAdminForm::warnBalloon(const QString &text, QWidget *control, int icon)
{
    if (m_services.showBalloon)
        m_services.showBalloon(AttentionTitle(), text, control, icon);
}

// Values that do not connect leave the group open, so they can be corrected and tried again. Only
// a written file sets the flag and covers the group, and the window stays open for the next step.
void TAdminForm::BuCreateHalvridIniClick()
{
    switch (m_tasks.createConnectionFile(ui.EdDatabase->text(), ui.EdUserName->text(),
                                         ui.EdPassword->text())) {
    case AdminTasks::ConnectionFileResult::ConnectionFailed:
        warnBalloon(NotConnectedText(), ui.EdDatabase, 2);
        return;
    case AdminTasks::ConnectionFileResult::Written:
        // Flag and status are set before the message, so the window behind the dialog already
        // shows the settled state.
        m_connectionFileWritten = true;
        SetConnectionStatus(0);
        m_dialogs.Information(FileWrittenText().arg(m_tasks.connectionFilePath()), false,
                              itInformation);
        return;
    case AdminTasks::ConnectionFileResult::NotWritten:
        m_dialogs.Information(FileNotWrittenText(), false, itWarning);
        return;
    }
}

// Passes three gates in order: the administrator check, the stored version, and, when that is
// unknown, a version read from an old settings file. Nothing is upgraded until the first gate is
// passed and a starting version is found.
void TAdminForm::BuDatabaseUpgradeClick()
{
    // Answers 1 to 3 each end the click with a balloon at the field concerned. A one-time password
    // points at the password field too, although it was typed correctly, because it must be
    // changed before an upgrade.
    switch (m_tasks.checkAdministrator(ui.EdAdminName->text(), ui.EdAdminPassword->text())) {
    case 1:
        warnBalloon(WrongAdministratorText(), ui.EdAdminName, 1);
        return;
    case 2:
        warnBalloon(WrongPasswordText(), ui.EdAdminPassword, 1);
        return;
    case 3:
        warnBalloon(OneTimePasswordText(), ui.EdAdminPassword, 1);
        return;
    default:
        break;
    }
    if (m_tasks.storedVersionKnown()) {
        // 0 makes the chain start from the version stored in the database, which the test above
        // has just found to be there.
        if (runUpgrade(0))
            m_dialogs.Information(UpgradeDoneText(), false, itInformation);
        return;
    }
    // A database older than the version column: the old program's settings file says where
    // the chain starts.
    m_dialogs.Information(NeedOldSettingsFileText(), false, itWarning);
    // A missing chooser counts as a cancelled one: both give an empty name, and the click ends
    // with nothing changed.
    const QString iniFile =
        m_services.chooseOldSettingsFile ? m_services.chooseOldSettingsFile() : QString();
    if (iniFile.isEmpty())
        return;
    const int version = AdminTasks::oldSettingsVersion(iniFile);
    // Must stop here: passed on to runUpgrade, 0 would mean "start from the stored version", the
    // very thing this database cannot tell.
    if (version == 0) {
        m_dialogs.Information(NoVersionInFileText(), false, itWarning);
        return;
    }
    // The chain runs before the settings are copied; when it fails, runUpgrade has already told
    // the user and the file's settings stay out of the database.
    if (!runUpgrade(version))
        return;
    // The table is looked for only after the upgrade, and the copy is tried only if it exists. The
    // upgrade counts as done either way, since runUpgrade has set its flag by now.
    if (m_tasks.settingsTableExists() && m_tasks.copyOldSettings(iniFile))
        m_dialogs.Information(SettingsCopiedText(), false, itInformation);
}

// Shared by both starting points. A failure is reported here and leaves the button enabled for
// another try; the success message is left to the caller, because the two paths end with different
// ones.
bool TAdminForm::runUpgrade(int startVersion)
{
    if (!m_tasks.upgrade(startVersion)) {
        m_dialogs.Information(UpgradeFailedText(), false, itError);
        return false;
    }
    m_upgradeDone = true;
    // Once the upgrade has succeeded it cannot be started again from this window unless prepare
    // opens the group anew.
    ui.BuDatabaseUpgrade->setEnabled(false);
    SetUpgradeStatus(0);
    return true;
}

void TAdminForm::BuStartProgramClick()
{
    // The first test keeps an empty restartProgram from being called, which would throw; a missing
    // service is reported just like a failed start.
    if (!m_services.restartProgram || !m_services.restartProgram({AdminModeArgument})) {
        // This process stays: ending it would leave the user with no program at all.
        m_dialogs.Information(RestartFailedText(), false, itError);
        return;
    }
    // Set before the window closes, so the caller finds it as soon as the modal loop returns.
    m_exitRequested = true;
    accept();
}

// Sets the same flag as a successful restart, so the caller ends this process in both cases; only
// the dialog's result code differs.
void TAdminForm::BuExitClick()
{
    m_exitRequested = true;
    reject();
}

#include "moc_tadminform.cpp"
