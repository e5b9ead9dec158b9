#pragma once

#include <QString>

// The built-in administrator: account 0 of every new database, a supervisor with every right.
// It starts with a one-time password that the login refuses until it has been changed. That
// password is a setting: "admin" unless the program folder's settings file "Ledgora.ini" names
// another as InitialAdministratorPassword in its [Users] section (set it before the install
// step makes the database).
namespace BuiltInAdministrator {

constexpr int UserId = 0;
QString userName(); // "admin"

inline constexpr char16_t DefaultInitialPassword[] = u"admin";
QString initialPassword(const QString &programFolder);

// True for account 0 while its password digest is still that of the initial password: the
// login then asks for a new password before it lets the administrator in.
bool hasInitialPassword(const QString &programFolder, int userId, const QString &passwordDigest);

} // namespace BuiltInAdministrator
