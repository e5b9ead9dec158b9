/*
 * Answers queries from public fields, read at the moment of the call, so a test can change an
 * answer midway. Requests are appended to lists in call order and mostly do nothing else;
 * setConfig instead changes what config() returns, and initAdminForm also runs the test's hook.
 */
#pragma once

#include "foundation/shared/shellservices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Shell services for tests: plain fields for what the shell would know, records of what lower
// layers asked of it, and a hook that plays the administrator window.
class ScriptedShell : public ShellServices
{
public:
    struct AdminFormCall
    {
        bool needConnectionFile = false;
        bool needDatabaseUpgrade = false;
        QString database;
        QString password;
    };
    struct LoggedEvent
    {
        int kind = 0;
        QString text;
        QString source;
    };

    QString programFolder;
    QString computer = QStringLiteral("DESK_01");
    QString userName = QStringLiteral("johnsmith");
    QStringList arguments;
    // Held as a plain pointer and not deleted here, so the test must keep the object alive while
    // it is in use.
    TConfig *currentConfig = nullptr;

    QStringList splashTexts;
    QList<AdminFormCall> adminFormCalls;
    std::function<void(const AdminFormCall &call)> onAdminForm; // runs while the window is "open"
    QList<int> exitCalls;
    QList<LoggedEvent> loggedEvents;

    QString appDir() const override { return programFolder; }
    QString computerName() const override { return computer; }
    QString cleanedUserName() const override { return userName; }
    // Built from both fields at each call; the defaults give "johnsmith-DESK_01".
    QString lockName() const override { return userName + u'-' + computer; }
    // value(0) gives an empty string when there are no arguments, where indexing would be out of
    // range.
    QString firstArgument() const override { return arguments.value(0); }
    int argumentCount() const override { return int(arguments.size()); }
    TConfig *config() const override { return currentConfig; }
    void setConfig(TConfig *config) override { currentConfig = config; }
    void setSplashText(const QString &text) override { splashTexts.append(text); }
    void initAdminForm(bool needConnectionFile, bool needDatabaseUpgrade, const QString &database,
                       const QString &password) override
    {
        const AdminFormCall call{needConnectionFile, needDatabaseUpgrade, database, password};
        // Recorded before the hook runs, so the hook already finds its own call in the list.
        adminFormCalls.append(call);
        if (onAdminForm)
            onAdminForm(call);
    }
    // Unlike a real exit this returns, so the caller's code after it goes on running.
    void exitProgram(int exitType) override { exitCalls.append(exitType); }
    void logSystemEvent(int kind, const QString &text, const QString &source) override
    {
        loggedEvents.append({kind, text, source});
    }

    QStringList shownTabSheets;         // tabSheetHandler calls that showed a page
    QList<int> selectedSettingsEntries; // selectSettingsEntry calls
    void tabSheetHandler(bool show, const QString &tabSheetName, bool) override
    {
        // Calls that hide a page leave no trace.
        if (show)
            shownTabSheets.append(tabSheetName);
    }
    void selectSettingsEntry(int index) override { selectedSettingsEntries.append(index); }
};
