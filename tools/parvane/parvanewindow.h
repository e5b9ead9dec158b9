#pragma once

#include <QMainWindow>

class ParvaneRun;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// The upgrade program's window: the administrator's name and password, the version check, the
// download with its gauge, the installation and the restart of the main program.
class ParvaneWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ParvaneWindow(ParvaneRun &run, QWidget *parent = nullptr);

    void BuCheckUpgradeClick();
    void BuUpgradeClick();
    void BuRestartClick();

signals:
    // The main program was started: the upgrade program ends.
    void restarted();

private:
    void showProblem(const QString &text);

    ParvaneRun &m_run;
    QLineEdit *EdAdminName = nullptr;
    QLineEdit *EdAdminPassword = nullptr;
    QLabel *LaCurrentVersion = nullptr;
    QPushButton *BuCheckUpgrade = nullptr;
    QWidget *PaNewVersion = nullptr;
    QLabel *LaNewestVersion = nullptr;
    QLabel *LaFileSize = nullptr;
    QProgressBar *GaProgress = nullptr;
    QPushButton *BuUpgrade = nullptr;
    QLabel *LaDisplay = nullptr;
    QLabel *LaUpgradeOk = nullptr;
    QPushButton *BuRestart = nullptr;
    QPushButton *BuExit = nullptr;
};
