// The main window's start-up version check against the upgrade service.
#include "shell/tmainform.h"

#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"
#include "shell/settings/internetsettings.h"

#include "data/users/users.h"
#include "foundation/net/tupgradecommand.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QDateTime>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Asks the upgrade service at start-up about a new program version and, if the user agrees, starts
// the upgrade program and ends this one. The check is a chain of early returns, each of which
// leaves this program running. Consent takes two confirmations, with the Supervisor right tested
// between them.
constexpr qint64 MinimumSecondsBetweenChecks = 600;

} // namespace

void TMainForm::CheckForNewProgramVersion()
{
    const LedgoraApplication::Options &options = m_application.options();
    if (!options.checkNewVersion)
        return;
    const QDateTime last(Config->GetLastNewProgramVersionCheck(), QTime(0, 0));
    if (last.isValid() && last.secsTo(QDateTime::currentDateTime()) <= MinimumSecondsBetweenChecks)
        return;
    // Written before the exchange, so a failed attempt is recorded too; SetNewVersionCheckDate
    // below needs a successful one.
    Config->SetLastNewProgramVersionCheck(QDate::currentDate());

    TUpgradeCommand command;
    command.SetProxy(Config->GetProxyServer(), Config->GetProxyPort(), Config->GetProxyEnable());
    // The optional hook runs after the proxy is set, so it has the last word on the command before
    // it is sent.
    if (options.prepareServiceCommand)
        options.prepareServiceCommand(command);
    // A failed exchange is silent: a later start asks again.
    if (command.GetNewVersion(Config->GetUpgradeServiceURL(), QString(), ProgramIdentity::version(),
                              TUpgradeCommand::LedgoraProgramId) != TCommonCommand::Success)
        return;
    Config->SetNewVersionCheckDate(QDate::currentDate());
    if (command.FNewVersionState != 1)
        return;

    DialogService &dialogs = m_application.Dialogs();
    // The size is divided by 1024 * 1024 to show MB: 52428800 bytes appear as "~50 MB".
    const QString question =
        text(u"WarningCaption"_s) + u"!  "_s + text(u"NewestPrgCaption"_s) + u":  "_s +
        command.FNewVersion + u"  ("_s + text(u"FileSizeCaption"_s).toLower() + u":  ~"_s +
        QString::number(command.FNewVersionSize / 1048576) + u" MB)."_s + u'\r' +
        text(u"NewVersionLawNotice"_s) +
        u'\r' + text(u"UpdatePrgFromInternetCaption"_s);
    if (dialogs.Confirmation(question, false, ctConfirmation) != crYes)
        return;
    // A user without the Supervisor right gets a message here instead of the upgrade, even after
    // answering yes.
    if (!LoginedUser().Supervisor) {
        dialogs.Information(text(u"NewProgramVersionInformationNet2"_s), false, itInformation);
        return;
    }
    if (dialogs.Confirmation(text(u"NewProgramVersionInformationNet1"_s), false,
                             ctConfirmation) != crYes)
        return;
    // Started by its full path in the program folder; this program ends only once it runs.
    if (!InternetSettings::startUpgradeProgram(fAppDir, [](const QString &program) {
            // Detached, because the upgrade program must live on after ExitProgram ends this one.
            return QProcess::startDetached(program, {});
        })) {
        dialogs.Information(textOr(u"ShellUpgradeProgramNotStartedError"_s,
                                   u"A frissítő program nem indítható:"_s) +
                                u' ' + InternetSettings::upgradeProgramPath(fAppDir),
                            false, itError);
        return;
    }
    ExitProgram(4);
}
