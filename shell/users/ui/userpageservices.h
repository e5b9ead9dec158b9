#pragma once

#include <QString>

#include <functional>

class Connection;
class DialogService;
class InstallationKey;
class ReportingCredentialsClient;
class ShellServices;
class UserList;
class Users;
struct TLoginedUserData;

// What the users page and its windows work with.
struct UserPageServices
{
    UserList &userList;
    Users &users;
    Connection &db;
    const InstallationKey &installationKey;
    ShellServices &shell;
    DialogService &dialogs;
    const TLoginedUserData &loginedUser;
    // The program-wide webshop-enabled flag.
    std::function<bool()> webshopEnabled;
    // Opens a topic of the program's help ("page.html#anchor"); none: the help button does
    // nothing.
    std::function<void(const QString &topic)> showHelp = {};
    // The running reporting client: told of stored credentials, and it tests them; none: no
    // client to tell, and the test button stays disabled.
    ReportingCredentialsClient *reportingCredentials = nullptr;
};
