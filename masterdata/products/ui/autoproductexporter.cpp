/*
 * Runs the product export from a timer or on request and reports the outcome. The timer calls
 * Tick(), which asks AutoProductExport whether an export is due and hands over to Export(); the
 * latter can also be called directly and then skips that test.
 */
#include "masterdata/products/ui/autoproductexporter.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/productexport.h"
#include "masterdata/products/ui/producttexts.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

constexpr int TimerInterval = 600000; // ten minutes

} // namespace

AutoProductExporter::AutoProductExporter(AutoProductExporterServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    setObjectName(u"AutoProductExporter"_s);
    m_timer.setObjectName(u"APETimer"_s);
    m_timer.setInterval(TimerInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        runGuarded(nullptr, [this] { Tick(QDateTime::currentDateTime()); });
    });
}

void AutoProductExporter::Switch(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void AutoProductExporter::Tick(const QDateTime &now)
{
    // An empty mainFormActive counts as active, so only a callback that answers false holds the
    // export back.
    if (m_services.mainFormActive && !m_services.mainFormActive())
        return;
    TConfig &settings = m_services.config();
    if (AutoProductExport::due(AutoProductExport::lastExport(settings), now,
                               settings.GetAPE_Interval()))
        Export();
    // Timer() gives callers the timer itself, so its interval may have been changed; the first
    // tick that gets this far restores ten minutes.
    if (m_timer.interval() != TimerInterval)
        m_timer.setInterval(TimerInterval);
}

bool AutoProductExporter::Export()
{
    DialogService &dialogs = m_services.dialogs;
    AutoProductExport::Result result;
    {
        // The inner block ends the progress display before a message opens, and the guard does so
        // even if run() throws.
        dialogs.StartStaticProgress(productText(u"ProductExportCaption"_s) + u" / FTP..."_s);
        const auto stop = qScopeGuard([&dialogs] { dialogs.StopStaticprogress(); });
        result = AutoProductExport::run(m_services.ws, m_services.config(),
                                        QDateTime::currentDateTime(), m_services.caFile);
    }
    // A run that was not attempted shows no message and returns false.
    if (result.attempted && !result.uploaded) {
        dialogs.Information(productText(u"FTPErrorInformation"_s) + result.error, false, itError);
        return false;
    }
    if (result.uploaded)
        Q_EMIT Uploaded();
    return result.uploaded;
}

#include "moc_autoproductexporter.cpp"
