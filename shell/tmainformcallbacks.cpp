// What the main window gives the webshop service's commands (the refusals of the demo account,
// the messages of the results, the progress) and the tray monitor program (its ini file).

#include "shell/tmainform.h"

#include "shell/core/commandmessages.h"
#include "shell/core/traymonitorini.h"
#include "shell/ledgoraapplication.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCallbacks, "ledgora.shell.mainform.callbacks")

} // namespace

// With no Config loaded yet, the demo test runs on an empty user name instead of failing.
bool TMainForm::GetIsDemo() const
{
    return CommandMessages::isDemoAccount(Config ? Config->GetUserName() : QString());
}

bool TMainForm::CommandAllower(const QString &CommandString) const
{
    return CommandMessages::allowed(CommandString, GetIsDemo());
}

void TMainForm::DisabledCommandHandler(const QString &)
{
    m_application.Dialogs().Information(text(u"CommandNotAllowedMessage"_s), false, itWarning);
}

// Both references are left as they came in, and false reports that no proxy login was supplied.
bool TMainForm::ProxyAuthHandler(QString &, QString &)
{
    return false;
}

void TMainForm::ShowCommandMessage(int CmdResult, const QString &CommandMessage)
{
    DialogService &dialogs = m_application.Dialogs();
    // A server message brings its own text and shows as a warning. Any other result is looked up
    // as a translation key and shows as an error; a result without a key shows nothing.
    if (CmdResult == CommandMessages::ServerMessage) {
        dialogs.Information(CommandMessage, false, itWarning);
        return;
    }
    const QString key = CommandMessages::messageKey(CmdResult);
    if (!key.isEmpty())
        dialogs.Information(text(key), false, itError);
}

// A refresh moves the percentage on exactly as an increment does, so calling both for one step
// counts it twice.
void TMainForm::RefreshProgressHandler()
{
    IncProgressHandler();
}

void TMainForm::IncProgressHandler()
{
    m_application.Dialogs().IncPercenter();
}

void TMainForm::ChangeProgressCaption(const QString &Caption)
{
    m_application.Dialogs().RefreshProgressCaption(Caption);
}

QString TMainForm::GetMonitorDir()
{
    // A missing value gives an empty string.
    const QSettings monitor(u"Korvana"_s, u"Brellum"_s);
    return monitor.value(u"Location"_s).toString();
}

void TMainForm::SysTrayModifyFrequency()
{
    WriteMonitorIni();
}

void TMainForm::WriteMonitorIni()
{
    if (fSysTrayDir.isEmpty())
        return;
    const QString path = QDir(fSysTrayDir).filePath(QString::fromUtf16(TrayMonitorIni::FileName));
    QFile current(path);
    // The ini file is only ever updated, never created: if it is missing or unreadable, nothing is
    // written.
    if (!QFileInfo(path).isFile() || !current.open(QIODevice::ReadOnly))
        return;
    // The old text is read completely and the file closed before the new one is written, because
    // updated() builds the new content from the old.
    const QString content = QString::fromUtf8(current.readAll());
    current.close();
    TrayMonitorIni::Entry entry;
    entry.programFile = QApplication::applicationFilePath();
    entry.configFile = QDir(fAppDir).filePath(u"Ledgora.ini"_s);
    entry.watchUrl = Config->GetWatchServiceURL();
    entry.frequency = Config->GetOrderWatchFrequency();
    // QSaveFile writes to a temporary file and replaces the ini only in commit(), so a failed
    // write leaves the old content in place. The conditions stop at the first failure, and each
    // ends in the same warning.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(TrayMonitorIni::updated(content, entry).toUtf8()) < 0 || !file.commit())
        qCWarning(lcCallbacks) << "The tray monitor's ini file could not be written:" << path;
}
