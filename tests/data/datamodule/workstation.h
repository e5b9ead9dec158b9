#pragma once

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/installationkey.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/data/users/userstesting.h"
#include "tests/support/scriptedshell.h"

#include <QString>

#include <memory>

// One workstation of a network installation: its own shell, dialogs, texts, clock, logged-in
// user, data module on its own attachment, and locks.
class DataModuleWorkstation
{
public:
    DataModuleWorkstation(const QString &programFolder, const QString &computer, int userId,
                          const QString &userName);

    // The name its lock rows carry.
    QString owner() const { return shell.lockName(); }

private:
    InstallationKey m_installationKey;

public:
    ScriptedShell shell;
    RecordingDialogs dialogs;
    TKorvLanguage language;
    TKorvProvider texts;
    TLoginedUserData loginedUser;
    TestClock clock;
    std::unique_ptr<TDataForm> form;
    std::unique_ptr<Users> users;
};
