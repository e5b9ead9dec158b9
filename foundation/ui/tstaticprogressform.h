#pragma once

#include "foundation/shared/mainparams.h"
#include "foundation/ui/tbaseform.h"

#include <QElapsedTimer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The busy indicator: a small window with a running animation under the work's caption, or the
// main window's own animation when the work is shown without a window. One level: a second start
// while it runs only changes the caption, and the first stop ends it.
class TStaticProgressForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TStaticProgressForm(QWidget *parent = nullptr);
    ~TStaticProgressForm() override;

    // Modal here blocks the other windows, not the caller, which must be able to stop it.
    void StartStaticProgress(const QString &ProgressCaption, bool InWindow, bool ShowAsModal);
    // In the window chosen at the last start, with the picture of the kind of work.
    void StartStaticProgress(const QString &ProgressCaption, TProgressType ProgressType);
    void UpdateStaticProgress(const QString &ProgressCaption);
    void UpdateStaticProgress();
    void StopStaticprogress();

    // The wait for another workstation: the caption in the window (what is waited for) under
    // the running animation, and a Cancel button; modal, so that only Cancel takes input while
    // the wait lets events through. A second start changes the caption; the stop of the busy
    // indicator ends it as well.
    void StartWaiting(const QString &caption);
    // Lets pending events through; true once Cancel was pressed since the wait started.
    bool WaitingCancelled();
    void StopWaiting();

    // A secondary bar, kept hidden, that a step advances at most every 10 ms.
    void StartStaticProgress2(const QString &ProgressCaption);
    void StepItProgress();
    void StopStaticprogress2();

protected:
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();

    QString m_progressCaption;
    bool m_inWindow = true;
    QElapsedTimer m_clock;
    bool m_waiting = false;
    bool m_cancelled = false;
    qint64 m_lastStep = 0; // TC

    struct
    {
        QFrame *PaStaticProgress = nullptr;
        QLabel *ImDEFAULT = nullptr;
        QLabel *ImNAV = nullptr;
        QFrame *PaProgress = nullptr;
        QProgressBar *Animate = nullptr;
        QProgressBar *ProgressBar = nullptr;
        QLabel *LaWaiting = nullptr;
        QPushButton *BuCancelWait = nullptr;
    } ui;
};
