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
    // The state picture shown: "ImRefresh_INFO", "ImRefresh_DOWNLOAD" or "ImRefresh_OK".
    QString statePicture() const;

signals:
    // The main program was started: the upgrade program ends.
    void restarted();

private:
    enum class State { Info, Download, Ok };
    void showProblem(const QString &text);
    void showState(State state);
    // Tells why the administrator was refused: a balloon at the field at fault or at the check
    // button for the users logged in; other refusals in the display line.
    void showRefusal();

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
    QLabel *ImRefresh_INFO = nullptr;
    QLabel *ImRefresh_DOWNLOAD = nullptr;
    QLabel *ImRefresh_OK = nullptr;
};
