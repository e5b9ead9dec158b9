#pragma once

#include <QDialog>

#include <functional>

class AdminTasks;
class DialogService;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The administration window of the start-up: the connection group writes the connection file
// from values that connect, the upgrade group runs the schema upgrade for an administrator.
// "Program indítása" starts the program again in administrator mode, "Kilépés" ends it; the
// caller reads which was asked for once the window has closed.
class TAdminForm : public QDialog
{
    Q_OBJECT
public:
    // What the window needs of its surroundings.
    struct Services
    {
        // A balloon at the control; icon 0 information, 1 warning, 2 error.
        std::function<void(const QString &title, const QString &text, QWidget *control, int icon)>
            showBalloon;
        // Starts the program file again with these arguments; false when it could not start.
        std::function<bool(const QStringList &arguments)> restartProgram;
        // Asks for an old settings file; empty when cancelled.
        std::function<QString()> chooseOldSettingsFile;
        // The command line after the program's name.
        QStringList arguments;
    };

    TAdminForm(AdminTasks &tasks, DialogService &dialogs, Services services,
               QWidget *parent = nullptr);
    ~TAdminForm() override;

    // Prepares the groups for the requested tasks and shows the window modally.
    void InitAdminForm(bool NeedHalvridIni, bool NeedDatabaseUpgrade, const QString &Database,
                       const QString &Password);
    // The same preparation without showing the window.
    void prepare(bool NeedHalvridIni, bool NeedDatabaseUpgrade, const QString &Database,
                 const QString &Password);

    // What came of the window.
    bool connectionFileWritten() const { return m_connectionFileWritten; }
    bool upgradeDone() const { return m_upgradeDone; }
    // "Program indítása" started the program again, or "Kilépés" was pressed: this process ends.
    bool exitRequested() const { return m_exitRequested; }

    // 0 settled, 1 needs the administrator, 2 cannot be determined.
    void SetConnectionStatus(int status);
    void SetUpgradeStatus(int status);

private:
    void buildUi();
    void setGroupStatus(QGroupBox *group, QLabel *image, QLabel *cover, int status,
                        const QString &settledText, const QString &unknownText);
    void BuCreateHalvridIniClick();
    void BuDatabaseUpgradeClick();
    void BuStartProgramClick();
    void BuExitClick();
    bool runUpgrade(int startVersion);
    void warnBalloon(const QString &text, QWidget *control, int icon);

    AdminTasks &m_tasks;
    DialogService &m_dialogs;
    Services m_services;
    bool m_connectionFileWritten = false;
    bool m_upgradeDone = false;
    bool m_exitRequested = false;

    struct
    {
        QLabel *LaHeader = nullptr;
        QGroupBox *GbConnection = nullptr;
        QLabel *ImConnectionStatus = nullptr;
        QLabel *PaConnectionCover = nullptr;
        QLineEdit *EdDatabase = nullptr;
        QLineEdit *EdUserName = nullptr;
        QLineEdit *EdPassword = nullptr;
        QPushButton *BuCreateHalvridIni = nullptr;
        QGroupBox *GbUpgrade = nullptr;
        QLabel *ImUpgradeStatus = nullptr;
        QLabel *PaUpgradeCover = nullptr;
        QLineEdit *EdAdminName = nullptr;
        QLineEdit *EdAdminPassword = nullptr;
        QPushButton *BuDatabaseUpgrade = nullptr;
        QPushButton *BuStartProgram = nullptr;
        QPushButton *BuExit = nullptr;
    } ui;
};
