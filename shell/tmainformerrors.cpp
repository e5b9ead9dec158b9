#include "shell/tmainform.h"

#include "data/datamodule/datamodulehalt.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/ui/uienvironment.h"
#include "shell/core/errorreport.h"
#include "shell/core/exceptiontrace.h"
#include "shell/core/mainformservices.h"
#include "shell/core/programidentity.h"
#include "shell/core/systemeventlog.h"
#include "shell/ledgoraapplication.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QSysInfo>
#include <QTime>

using namespace Qt::StringLiterals;

void TMainForm::KVExceptionHandler(QWidget *, std::exception_ptr E)
{
    if (!E)
        return;
    try {
        std::rethrow_exception(E);
    } catch (const SilentAbort &) {
        return;
    } catch (const DataModuleHalt &halt) {
        // The data module has closed the database: the program ends without a report.
        m_application.terminate(halt.exitCode());
        return;
    } catch (...) {
        // Any other error is reported below.
    }
    // A server that cannot be reached is no fault of the program: said in words, not reported.
    if (ServerUnreachable(E))
        return;

    // The stack first: what runs below may throw and catch errors of its own.
    const QStringList stack = ExceptionTrace::stackOf(E);
    const ExceptionDescription error = describeException(E);
    // The entry is written before the report shows, so that it exists even if the user ends
    // the program from the report.
    LogSystemEvent(sekError, errorEventText(error, stack), ProgramIdentity::eventSource());

    ErrorReportData data;
    data.programName = u"Korvana Invoice - NETWORK "_s + ProgramIdentity::version();
    data.osVersion = GetOSVersionText();
    data.programPath = QCoreApplication::applicationFilePath();
    data.uptime = GetUptimeText();
    data.userName = LoginedUser().UserName;
    data.computerName = GetCleanedComputerName();
    data.firebirdVersion = CheckFBEngine();
    const MainFormServices::ShortDateFormat shortDate{DateFormatOrg, DateSeparatorOrg};
    if (Config) {
        data.setupDate = MainFormServices::formatShortDate(Config->GetSetupDate(), shortDate);
        data.dbVersion = Config->GetDBVersion();
        data.styleName = Config->GetStyleName();
        data.useCustomStyle = Config->GetUseCustomStyle();
        data.borderByStyle = Config->GetBorderByStyle();
    }
    if (const QScreen *screen = this->screen()) {
        data.screenWidth = screen->geometry().width();
        data.screenHeight = screen->geometry().height();
        data.screenDpi = qRound(screen->logicalDotsPerInch());
    }
    data.date = MainFormServices::formatShortDate(QDate::currentDate(), shortDate);
    data.time = QTime::currentTime().toString(QString::fromUtf16(MainFormServices::LongTimeFormat));
    const QStringList lines = errorReportLines(error, stack, data);

    if (DialogService *dialogs = uiEnvironment().dialogs) {
        dialogs->ListInformation(text(u"ExceptionHandlerInformation1"_s) + u"  "_s +
                                     text(u"ExceptionHandlerInformation2"_s),
                                 lines, litError, true);
        return;
    }
    // Before the report window exists: the system's box, whose text can be selected and copied.
    QMessageBox box(QMessageBox::Critical, ProgramIdentity::applicationTitle(), lines.join(u'\n'),
                    QMessageBox::Close);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

QString TMainForm::GetUptimeText() const
{
    return MainFormServices::uptimeText(fProgramUptimeStart.elapsed());
}

QString TMainForm::GetOSVersionText() const
{
    const QString product = QSysInfo::prettyProductName();
    if (product.isEmpty())
        return u"Unknown"_s;
    const QString bits =
        QSysInfo::currentCpuArchitecture().contains(u"64"_s) ? u"64-bit"_s : u"32-bit"_s;
    return product + u" | Kernel "_s + QSysInfo::kernelVersion() + u" | "_s + bits;
}

QString TMainForm::CheckFBEngine() const
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return u"n/a"_s;
    return MainFormServices::firebirdClientVersion(QString::fromUtf8(maps.readAll()));
}
