#pragma once

#include "foundation/ui/tbaseform.h"

class QPlainTextEdit;
class QProgressBar;
class RefreshLog;

// The window of a full refresh: the log's lines, each step marked with its real outcome, and
// the bar the transfers advance. Shown while the refresh runs; after a failed step it stays for
// the user to read and close.
class TFullRefreshLogForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFullRefreshLogForm(RefreshLog &log, QWidget *parent = nullptr);
    ~TFullRefreshLogForm() override;

    QPlainTextEdit *MeRefreshLog = nullptr;
    QProgressBar *PbCommunication = nullptr;

    // The log ended: the window goes, or stays for reading when a step failed.
    void finished(bool allSucceeded);

private:
    void showLog();
    RefreshLog *m_log;
};
