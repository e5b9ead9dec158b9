/*
 * Shows that work is running, in a small window or through the shell's indicator, and also serves
 * as a wait the user can cancel. StartStaticProgress turns on the busy cursor and the animation,
 * and StopStaticprogress undoes both. StartWaiting enlarges the same window and starts it as
 * modal; its Cancel button only sets m_cancelled, so the waiting code has to poll
 * WaitingCancelled. The secondary bar runs apart from this, paced by m_clock and m_lastStep.
 */
#include "foundation/ui/tstaticprogressform.h"

#include "foundation/shared/shellservices.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/dialogimages.h"
#include "foundation/ui/screencursor.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/translation/tkorvprovider.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcStaticProgress, "ledgora.ui.staticprogress", QtWarningMsg)

} // namespace

TStaticProgressForm::TStaticProgressForm(QWidget *parent)
    : TBaseForm(parent)
{
    buildUi();
    // StepItProgress and StartStaticProgress2 read elapsed(), which has a defined value only once
    // the timer has been started.
    m_clock.start();
}

TStaticProgressForm::~TStaticProgressForm() = default;

void TStaticProgressForm::buildUi()
{
    // Set before the first show, because Qt hides a visible window when its flags change.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setClientSize(245, 29);

    ui.PaStaticProgress = createPanel(PaMain(), u"PaStaticProgress"_s, 2);
    ui.PaStaticProgress->setGeometry(0, 0, 245, 29);
    ui.PaStaticProgress->hide();
    ui.ImDEFAULT = createImage(ui.PaStaticProgress, u"ImDEFAULT"_s, DialogImage::Busy, 4, 4, 21);
    ui.ImNAV = createImage(ui.PaStaticProgress, u"ImNAV"_s, DialogImage::Nav, 4, 4, 21);

    ui.PaProgress = createPanel(ui.PaStaticProgress, u"PaProgress"_s, 0);
    ui.PaProgress->setGeometry(30, 4, 211, 21);
    // The running animation: a bar that moves without an end.
    ui.Animate = new QProgressBar(ui.PaProgress);
    ui.Animate->setObjectName(u"Animate"_s);
    ui.Animate->setGeometry(0, 0, 211, 21);
    // Equal limits of 0 are what puts a QProgressBar into its endless mode.
    ui.Animate->setRange(0, 0);
    ui.Animate->setTextVisible(false);
    ui.Animate->hide();

    ui.ProgressBar = new QProgressBar(ui.PaStaticProgress);
    ui.ProgressBar->setObjectName(u"ProgressBar"_s);
    ui.ProgressBar->setGeometry(30, 4, 211, 21);
    ui.ProgressBar->setRange(0, 300);
    ui.ProgressBar->setValue(0);
    ui.ProgressBar->setTextVisible(false);
    ui.ProgressBar->hide();

    // The wait for another workstation says what it waits for and can be given up.
    ui.LaWaiting = new QLabel(PaMain());
    ui.LaWaiting->setObjectName(u"LaWaiting"_s);
    // Lies below the 29 pixels of the small window, as does the Cancel button; StartWaiting makes
    // room by growing the window to 360 by 110.
    ui.LaWaiting->setGeometry(8, 34, 344, 40);
    ui.LaWaiting->setWordWrap(true);
    ui.LaWaiting->hide();
    ui.BuCancelWait = new QPushButton(PaMain());
    ui.BuCancelWait->setObjectName(u"BuCancelWait"_s);
    ui.BuCancelWait->setGeometry(272, 78, 80, 25);
    ui.BuCancelWait->hide();
    connect(ui.BuCancelWait, &QPushButton::clicked, this, [this] { m_cancelled = true; });
}

void TStaticProgressForm::StartWaiting(const QString &caption)
{
    // A new wait forgets an earlier Cancel, but a second start during a wait only changes the
    // caption and must not lose a click already made.
    if (!m_waiting)
        m_cancelled = false;
    m_waiting = true;
    setClientSize(360, 110);
    ui.PaStaticProgress->setGeometry(0, 0, 360, 29);
    ui.PaProgress->setGeometry(30, 4, 326, 21);
    ui.Animate->setGeometry(0, 0, 326, 21);
    ui.LaWaiting->setText(caption);
    ui.LaWaiting->show();
    ui.BuCancelWait->show();
    // Modal: while the wait lets events through, only its Cancel takes the user's input.
    StartStaticProgress(caption, true, true);
    ui.BuCancelWait->setText(Provider() ? Provider()->GetValue(u"CancelCaption"_s) : u"Mégse"_s);
    // The pointer, not the busy cursor: the user may give up the wait.
    setBusyCursor(false);
    ui.BuCancelWait->setFocus();
    // Lets the window and its button appear now, since the caller may not return to the event loop
    // while it waits.
    QApplication::processEvents();
}

bool TStaticProgressForm::WaitingCancelled()
{
    // Events go first, so a click still in the queue counts in this very call. The flags are read
    // afterwards because a handled event may also have ended the wait.
    QApplication::processEvents();
    return m_waiting && m_cancelled;
}

void TStaticProgressForm::StopWaiting()
{
    StopStaticprogress();
}

void TStaticProgressForm::StartStaticProgress(const QString &ProgressCaption, bool InWindow,
                                              bool ShowAsModal)
{
    setBusyCursor(true);
    m_progressCaption = ProgressCaption;
    m_inWindow = InWindow;
    setWindowTitle(ProgressCaption);
    ui.ImDEFAULT->show();
    ui.ImNAV->hide();
    if (!InWindow) {
        if (ShellServices *shell = uiEnvironment().shell)
            shell->showBusyIndicator(ProgressCaption);
        // The shell shows the work, so this form's window is neither opened nor raised.
        return;
    }
    ui.Animate->show();
    ui.PaStaticProgress->show();
    if (isHidden()) {
        try {
            // Qt applies a change of modality only when a window is shown, so it is set while the
            // window is hidden. A start while the window is open keeps the modality it has.
            setWindowModality(ShowAsModal ? Qt::ApplicationModal : Qt::NonModal);
            show();
            update();
        } catch (const std::exception &error) {
            // The work runs on without its indicator.
            qCWarning(lcStaticProgress) << "The busy indicator could not be shown:" << error.what();
        }
    }
    raise();
    // Paints at once; the caller's work may keep the event loop from doing it.
    repaint();
}

void TStaticProgressForm::StartStaticProgress(const QString &ProgressCaption,
                                              TProgressType ProgressType)
{
    StartStaticProgress(ProgressCaption, m_inWindow, false);
    // The call above has just put the default picture back, so the picture for the kind of work is
    // chosen after it.
    ui.ImNAV->setVisible(ProgressType == prtNAV);
    ui.ImDEFAULT->setVisible(ProgressType == prtDefault);
}

void TStaticProgressForm::UpdateStaticProgress(const QString &ProgressCaption)
{
    if (isVisible())
        setWindowTitle(ProgressCaption);
    // Runs even when the window is hidden. Slots and timers can run inside this call, so the
    // caller must expect state to change under it.
    QApplication::processEvents();
}

void TStaticProgressForm::UpdateStaticProgress()
{
    QApplication::processEvents();
}

void TStaticProgressForm::StopStaticprogress()
{
    if (m_waiting) {
        // Back to the small busy indicator for the next work.
        m_waiting = false;
        ui.LaWaiting->hide();
        ui.BuCancelWait->hide();
        // Restores the sizes from buildUi; the animation ends at 30 + 211 = 241, leaving 4 pixels
        // of the 245.
        ui.PaStaticProgress->setGeometry(0, 0, 245, 29);
        ui.PaProgress->setGeometry(30, 4, 211, 21);
        ui.Animate->setGeometry(0, 0, 211, 21);
        setClientSize(245, 29);
    }
    setBusyCursor(false);
    ui.PaStaticProgress->hide();
    ui.Animate->hide();
    // Called however the work was started, as m_inWindow is not consulted here.
    if (ShellServices *shell = uiEnvironment().shell)
        shell->hideBusyIndicator();
    if (isVisible())
        close();
}

void TStaticProgressForm::StartStaticProgress2(const QString &ProgressCaption)
{
    setWindowTitle(ProgressCaption);
    m_lastStep = m_clock.elapsed();
}

void TStaticProgressForm::StepItProgress()
{
    const qint64 now = m_clock.elapsed();
    // After a step at 100 ms, a call at 110 is dropped and one at 111 advances the bar, so calls
    // in a tight loop cost little painting.
    if (now - m_lastStep <= 10)
        return;
    const int value = ui.ProgressBar->value();
    // Counts up to 300 and then starts again at 0: 299 becomes 300, and 300 becomes 0.
    ui.ProgressBar->setValue(value < ui.ProgressBar->maximum() ? value + 1 : 0);
    m_lastStep = now;
}

void TStaticProgressForm::StopStaticprogress2()
{
    ui.ProgressBar->setValue(0);
}

void TStaticProgressForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    setBusyCursor(false);
    ui.Animate->hide();
}

#include "moc_tstaticprogressform.cpp"
