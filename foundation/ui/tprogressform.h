#pragma once

#include "foundation/ui/tbaseform.h"

class QFrame;
class QProgressBar;

// The step progress window: a gauge with "position / maximum" for work of known length, or a
// cycling bar for work of unknown length. Not modal; only a stop closes it, the user cannot.
class TProgressForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *parent = nullptr);
    ~TProgressForm() override;

    void InitProgress(int MaxValue, const QString &ProgressCaption);
    // One step; every 300th step lets pending events through first.
    void StepItProgress(const QString &ProgressCaption = QString());
    void RefreshProgress(int Progress);
    void RefreshProgressCaption(const QString &ProgressCaption);
    void StopProgress();

    void StartAutoProgress(const QString &ProgressCaption);
    // Callers step the cycling bar inside their loops; the window has no timer of its own.
    void IncPercenter();
    void DefPercenter(int Position);
    void StopAutoProgress();

    bool ProgressActive() const { return m_progressActive; }
    int MaxProgress() const { return m_maxProgress; }
    int Position() const { return m_position; }

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void setPosition(int position);
    void showRunning();

    int m_maxProgress = 0;
    int m_position = 0;
    bool m_selfClose = false;
    bool m_progressActive = false;

    struct
    {
        QProgressBar *Progressbar = nullptr;
        QFrame *PaStat = nullptr;
        QProgressBar *AutoProgressBar = nullptr;
    } ui;
};
