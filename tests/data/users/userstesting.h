#pragma once

#include "data/users/userclock.h"
#include "data/users/users.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedshell.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Creates USERLIST, USERLOG, LOCKTABLE and the id generator as the install schema defines them.
void createUserTables(Connection &db);

// A clock that stands still until slept on; every sleep moves it on and may run a hook, which
// plays what another workstation does meanwhile.
class TestClock : public UserClock
{
public:
    QDateTime current = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 450));
    int sleeps = 0;
    std::function<void(int sleepNumber)> onSleep;

    QDateTime now() const override { return current; }
    void sleep(int milliseconds) override
    {
        current = current.addMSecs(milliseconds);
        ++sleeps;
        if (onSleep)
            onSleep(sleeps);
    }
};

// Scripted dialogs that also keep the captions of the static progress window.
class RecordingDialogs : public ScriptedDialogs
{
public:
    QStringList progressCaptions;
    void StartStaticProgress(const QString &caption, bool inWindow, bool modal) override
    {
        progressCaptions.append(caption);
        ScriptedDialogs::StartStaticProgress(caption, inWindow, modal);
    }
};

// One workstation on the shared database: its own attachment, shell, dialogs, texts (the
// built-in English defaults), clock and logged-in user.
class Workstation
{
public:
    Workstation(const ConnectionParams &params, const QString &computer);

    // Fills the logged-in user from USERLIST and marks the login on this computer.
    void logIn(int userId);
    QString owner() const { return loginedUser.UserName + u'-' + shell.computer; }

    Connection db;
    ScriptedShell shell;
    RecordingDialogs dialogs;
    TKorvLanguage language;
    TKorvProvider texts;
    TLoginedUserData loginedUser;
    TestClock clock;
    Users users;
};

// Three accounts: the administrator "admin" (0, password "admin"), "anna" (1, password
// "alma", rights 0 and 2) and "O'Brien" (2, password "körte", no rights).
void insertTestUsers(Connection &db);
