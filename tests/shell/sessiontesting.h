#pragma once

#include "tests/support/qstringprinting.h"
#include "shell/navigation/menunavigation.h"

#include "data/users/userclock.h"
#include "data/users/userlist.h"
#include "data/users/users.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedshell.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>
#include <optional>

// Shell services whose lock owner follows the logged-in user, as the main window's does.
class SessionShell : public ScriptedShell
{
public:
    explicit SessionShell(const TLoginedUserData &user)
        : m_user(user)
    {}
    QString lockName() const override { return m_user.UserName + u'-' + computer; }

private:
    const TLoginedUserData &m_user;
};

// Records what the page navigation shows and hides, in order.
class RecordingPageSwitch : public PageSwitch
{
public:
    QList<QPair<bool, QString>> calls;
    void TabSheetHandler(bool showPage, const QString &tabSheetName) override
    {
        calls.append({showPage, tabSheetName});
    }
    QStringList shown() const
    {
        QStringList names;
        for (const auto &call : calls) {
            if (call.first)
                names.append(call.second);
        }
        return names;
    }
    QStringList hidden() const
    {
        QStringList names;
        for (const auto &call : calls) {
            if (!call.first)
                names.append(call.second);
        }
        return names;
    }
};

// The lines ("key=text") of the Hungarian language file the program ships whose keys have no
// built-in text.
QStringList shippedTextsWithoutBuiltIns();

// The database of a new installation with two more accounts, the user services over it, the
// built-in English texts, the global settings facade and the tree menu's logic, all as one
// workstation ("DESK_01") sees them. Nobody is logged in at first.
class SessionTest : public SchemaDatabaseTest
{
protected:
    // "anna" (1, password "alma12", rights 0, 9 and 47) and "boss" (2, password "fonok99", a
    // supervisor); the administrator is account 0 with the one-time password "admin".
    static constexpr int Anna = 1;
    static constexpr int Boss = 2;

    void SetUp() override;
    void TearDown() override;

    QString loginTo(int userId);
    // Marks the user as logged in on the computer, whose program keeps running until the test
    // ends; an empty computer clears the mark.
    void setLoginTo(int userId, const QString &computer);
    std::vector<std::unique_ptr<Connection>> m_livePrograms;
    QStringList userLogTexts(int userId);
    int lockCount(const QString &owner);
    void addLock(const QString &table, const QString &owner);
    QString storedDigest(int userId);
    // The logged-in user record as a successful login fills it.
    void logInAs(const QString &userName, const QString &password);

    TLoginedUserData m_user;
    SessionShell m_shell{m_user};
    ScriptedDialogs m_dialogs;
    TKorvLanguage m_language;
    TKorvProvider m_texts;
    UserClock m_clock;
    std::optional<InstallationKey> m_key;
    std::unique_ptr<TConfig> m_config;
    std::unique_ptr<Users> m_users;
    std::unique_ptr<UserList> m_userList;
    RecordingPageSwitch m_switch;
    std::unique_ptr<MenuNavigation> m_navigation;
};
