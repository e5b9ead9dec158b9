#pragma once

#include "tests/support/qstringprinting.h"
#include "shell/core/systemeventlog.h"
#include "shell/ledgoraapplication.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/scripteddialogs.h"

#include <QList>
#include <QUrl>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidget;
class TMainForm;

// A program folder with the database of a new installation and its connection file, an
// application made over it with scripted dialogs, and the event-log entries it wrote.
class ShellTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString databaseFileName() const override;

    // The application of the test; login stands in for the login window (none: nobody logs in).
    LedgoraApplication &application(std::function<bool(TMainForm &)> login = {});
    // Started with the built-in administrator logged in.
    LedgoraApplication &startedAsAdministrator();
    // What the login window does for the built-in administrator: the user record and the login
    // mark.
    static bool loginAsAdministrator(TMainForm &mainForm);

    // The tree menu opened by the main window's button, every node unfolded with its image; its
    // tree TvMenu (null when missing).
    static QTreeWidget *openTreeMenu(LedgoraApplication &app);

    // USERLOG texts of a user, oldest first.
    QStringList userLogTexts(int userId);
    QString loginTo(int userId);
    int lockCount(const QString &owner);
    void addLock(const QString &table, const QString &owner);

    // The web pages and mail links the program opens go into m_openedUrls instead of the
    // desktop's opener (until the test ends).
    void recordOpenedUrls();
    QList<QUrl> m_openedUrls;

    // Changes the options of the application that application() makes.
    std::function<void(LedgoraApplication::Options &options)> m_adjustOptions;
    ScriptedDialogs m_dialogs;
    // The online-reporting information windows the program showed (title, close delay, function
    // button) and what the next ones answer (true: the function button).
    struct ShownInformation
    {
        QString title;
        int closeDelay = 0;
        QString functionButton;
        QString text;
    };
    QList<ShownInformation> m_reportingInformation;
    bool m_reportingInformationAnswer = false;
    QList<SystemLogEntry> m_logged;
    std::unique_ptr<LedgoraApplication> m_application;
};
