/*
 * Shows the text and progress of a full refresh while the refresh occupies the window thread. The
 * log calls back through its changed function, which leads to showLog; finished and the destructor
 * both unhook it, since it captures this window.
 */
#include "webshop/ui/tfullrefreshlogform.h"

#include "foundation/translation/tkorvprovider.h"
#include "webshop/refresh/wsrefreshlog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFullRefreshLogForm::TFullRefreshLogForm(RefreshLog &log, QWidget *parent)
    : TBaseForm(parent)
    , m_log(&log)
{
    setObjectName(u"FullRefreshLogForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    MeRefreshLog = new QPlainTextEdit(PaMain());
    MeRefreshLog->setObjectName(u"MeRefreshLog"_s);
    MeRefreshLog->setReadOnly(true);
    PbCommunication = new QProgressBar(PaMain());
    PbCommunication->setObjectName(u"PbCommunication"_s);
    PbCommunication->setRange(0, RefreshLog::BarMaximum);
    layout->addWidget(MeRefreshLog);
    layout->addWidget(PbCommunication);
    Provider()->setOnNeedSet(
        [this](QObject *) { setVisualCaption(Provider()->GetValue(u"RefreshAllCaption"_s)); });
    setVisualCaption(Provider()->GetValue(u"RefreshAllCaption"_s));
    log.changed = [this] { showLog(); };
    showLog();
}

TFullRefreshLogForm::~TFullRefreshLogForm()
{
    // Null once finished has run, so a log that is already gone is not touched.
    if (m_log)
        m_log->changed = nullptr;
}

void TFullRefreshLogForm::showLog()
{
    if (!m_log)
        return;
    MeRefreshLog->setPlainText(m_log->text());
    PbCommunication->setValue(m_log->position());
    // The transfers block the window thread: the window repaints as it advances.
    repaint();
    // Paint events get through, but clicks and keys are held back, so the user cannot act in the
    // middle of the refresh.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFullRefreshLogForm::finished(bool allSucceeded)
{
    showLog();
    // Unhooked before the pointer is dropped; afterwards the destructor could no longer do it.
    if (m_log)
        m_log->changed = nullptr;
    m_log = nullptr; // the log goes with the refresh; the text stays shown
    if (allSucceeded)
        close();
}

#include "moc_tfullrefreshlogform.cpp"
