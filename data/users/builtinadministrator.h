#pragma once

#include <QString>

#include <optional>

class Connection;

// The built-in administrator: account 0 of every new database, a supervisor with every right.
// It starts with a one-time password: "admin" unless the program folder's settings file
// "Ledgora.ini" names another as InitialAdministratorPassword in its [Users] section when the
// install step makes the database. The login lets him in with it only after he changed it.
namespace BuiltInAdministrator {

constexpr int UserId = 0;
QString userName(); // "admin"

inline constexpr char16_t DefaultInitialPassword[] = u"admin";
QString initialPassword(const QString &programFolder);

// Whether the database still holds the one-time password of account 0. The database keeps the
// mark itself, as the global setting PasswordMustChangeKey ("1" set, "0" clear): the settings
// file may be changed after the database was made. A database made before the mark was kept
// has no such setting; there the password must be changed while account 0 still holds the
// built-in default one.
inline constexpr char16_t PasswordMustChangeKey[] = u"AdminPasswordMustChange";
bool passwordMustChange(Connection &db);
// The mark alone: nothing when the database keeps none. Throws DbError.
std::optional<bool> passwordMark(Connection &db);
// Clears the mark, after account 0's password has been changed. Throws DbError.
void clearPasswordMustChange(Connection &db);

} // namespace BuiltInAdministrator
