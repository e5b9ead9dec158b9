/*
 * Shows the progress of long work in one window with two faces: a counted gauge, and a cycling bar
 * that lies over it. A start call turns on the busy cursor, clears m_selfClose and shows the
 * window before it sets m_progressActive; without that flag, steps and refreshes are ignored.
 * Counted positions go through setPosition(), which keeps the gauge and the count beside it in
 * step. A stop sets m_selfClose before close(), because FormClose() refuses a close without it and
 * clears m_progressActive only when it lets one through.
 */
#include "foundation/ui/tprogressform.h"

#include "foundation/ui/captionpanel.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/dialoglayout.h"
#include "foundation/ui/screencursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcProgress, "ledgora.ui.progress", QtWarningMsg)

} // namespace

TProgressForm::TProgressForm(QWidget *parent)
    : TBaseForm(parent)
{
    buildUi();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::buildUi()
{
    // No border icons: the window ends only when its work stops.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setClientSize(370, 40);

    ui.Progressbar = new QProgressBar(PaMain());
    ui.Progressbar->setObjectName(u"Progressbar"_s);
    ui.Progressbar->setGeometry(10, 11, 253, 18);
    ui.Progressbar->setRange(0, 100);
    ui.Progressbar->setValue(0);

    ui.PaStat = createCaptionPanel(PaMain(), u"PaStat"_s, 3);
    ui.PaStat->setGeometry(269, 11, 90, 18);

    ui.AutoProgressBar = new QProgressBar(PaMain());
    ui.AutoProgressBar->setObjectName(u"AutoProgressBar"_s);
    // Covers the gauge and the count together: it spans 10 to 359, and the count ends at 269 + 90
    // = 359.
    ui.AutoProgressBar->setGeometry(10, 11, 349, 18);
    ui.AutoProgressBar->setRange(0, 100);
    ui.AutoProgressBar->setTextVisible(false);
    ui.AutoProgressBar->hide();
}

void TProgressForm::InitProgress(int MaxValue, const QString &ProgressCaption)
{
    setBusyCursor(true);
    ui.AutoProgressBar->hide();
    m_maxProgress = MaxValue;
    // A gauge cannot show an empty range; a maximum of 0 reads as nothing done.
    ui.Progressbar->setRange(0, qMax(MaxValue, 1));
    // Comes after the new maximum and range: the position is limited by the maximum and the
    // count's text contains it, while QProgressBar ignores a value outside its range.
    setPosition(0);
    setWindowTitle(ProgressCaption);
    m_selfClose = false;
    showRunning();
    m_progressActive = true;
    // The caller's work may not return to the event loop for a while, so the window is painted
    // before it begins.
    repaint();
    QApplication::processEvents();
}

void TProgressForm::StepItProgress(const QString &ProgressCaption)
{
    if (!m_progressActive)
        return;
    try {
        // Asked with the position before this step is counted, so pending events run while the
        // count still shows only the steps already done.
        if (stepProcessesEvents(m_position))
            QApplication::processEvents();
        setPosition(m_position + 1);
        if (!ProgressCaption.isEmpty())
            setWindowTitle(ProgressCaption);
        // Painted at once, as a queued repaint would wait until events are next processed.
        ui.PaStat->repaint();
    } catch (const std::exception &error) {
        // A progress display must never stop the work it shows.
        qCWarning(lcProgress) << "A progress step failed:" << error.what();
    }
}

void TProgressForm::RefreshProgress(int Progress)
{
    if (m_progressActive)
        setPosition(Progress);
}

void TProgressForm::RefreshProgressCaption(const QString &ProgressCaption)
{
    if (m_progressActive)
        setWindowTitle(ProgressCaption);
}

void TProgressForm::StopProgress()
{
    setBusyCursor(false);
    m_selfClose = true;
    close();
}

void TProgressForm::StartAutoProgress(const QString &ProgressCaption)
{
    setBusyCursor(true);
    ui.AutoProgressBar->setValue(0);
    ui.AutoProgressBar->show();
    ui.AutoProgressBar->raise();
    setWindowTitle(ProgressCaption);
    m_selfClose = false;
    showRunning();
    m_progressActive = true;
}

void TProgressForm::IncPercenter()
{
    if (!m_progressActive)
        return;
    const int value = ui.AutoProgressBar->value();
    // Runs from 0 to 100 and then starts at 0 again, so a full cycle takes 101 calls.
    ui.AutoProgressBar->setValue(value < 100 ? value + 1 : 0);
    ui.AutoProgressBar->repaint();
}

void TProgressForm::DefPercenter(int Position)
{
    if (m_progressActive)
        ui.AutoProgressBar->setValue(qBound(0, Position, 100));
}

void TProgressForm::StopAutoProgress()
{
    setBusyCursor(false);
    setPosition(100);
    m_selfClose = true;
    close();
}

// With a maximum of 50, position 60 becomes 50 and the panel reads "50 / 50". With a maximum of 0
// the position stays 0 and the panel reads "0 / 0", although the gauge's own range is then 0 to 1.
void TProgressForm::setPosition(int position)
{
    // The gauge keeps its position inside its range, as the count beside it does.
    m_position = qBound(0, position, qMax(m_maxProgress, 0));
    ui.Progressbar->setValue(qMin(m_position, ui.Progressbar->maximum()));
    setPanelCaption(ui.PaStat,
                    QString::number(m_position) + u" / "_s + QString::number(m_maxProgress));
}

void TProgressForm::showRunning()
{
    if (isHidden())
        show();
}

void TProgressForm::FormActivate()
{
    TBaseForm::FormActivate();
    // The cast gives null when the registered scheme is of another type, and the bars then keep
    // the palettes they have.
    const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
    if (!scheme)
        return;
    QPalette gauge = ui.Progressbar->palette();
    gauge.setColor(QPalette::Highlight, toQColor(scheme->GridSelectedColor()));
    ui.Progressbar->setPalette(gauge);
    QPalette cycling = ui.AutoProgressBar->palette();
    cycling.setColor(QPalette::Button, toQColor(scheme->EditBoxColor()));
    cycling.setColor(QPalette::Highlight, toQColor(scheme->BorderBackgroundColor()));
    cycling.setColor(QPalette::Base, toQColor(scheme->MainBackgroundColor()));
    cycling.setColor(QPalette::Window, toQColor(scheme->MainBackgroundColor()));
    ui.AutoProgressBar->setPalette(cycling);
}

void TProgressForm::FormClose(TCloseAction &action)
{
    // The base runs first, so that a refusal below has the last word on the action. A refused
    // close leaves m_progressActive set, and the running work can go on stepping.
    TBaseForm::FormClose(action);
    setBusyCursor(false);
    if (!m_selfClose) {
        // Only the work that opened the window may close it; the user's close is refused.
        action = caNone;
        return;
    }
    m_progressActive = false;
}

void TProgressForm::keyPressEvent(QKeyEvent *event)
{
    // Escape would close a dialog; here the close is the work's, so the key is only taken.
    if (event->key() == Qt::Key_Escape)
        return;
    TBaseForm::keyPressEvent(event);
}

#include "moc_tprogressform.cpp"
