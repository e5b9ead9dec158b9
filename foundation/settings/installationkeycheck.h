#pragma once

#include <QString>

#include <optional>

class Connection;
class InstallationKey;

// The database's proof of which installation key belongs to it: a known text sealed with the
// key, kept as the global setting CheckSettingName. A workstation whose key file is missing or
// holds another key must not go on: whatever it sealed would be unreadable everywhere else, and
// it could read nothing the others sealed.
namespace InstallationKeyCheck {

inline constexpr char16_t CheckSettingName[] = u"InstallationKeyCheck";

// Whether the key belongs to the database: it opens the check value; without a check value
// (a new database, or one written before the check was kept) when nothing is sealed yet or the
// key opens one of the sealed values.
bool belongs(Connection &db, const InstallationKey &key);
// Why the program must stop when the key does not belong to the database, in words for the
// administrator; nothing when it may go on.
std::optional<QString> refusal(Connection &db, const InstallationKey &key,
                               const QString &keyFilePath);
// Why the program must stop when the program folder has no key file. The program never makes a
// key: the install step and the connection-file tool do.
QString missingKey(const QString &keyFilePath);
// Stores the check value sealed with the key when the database holds none yet and the key
// belongs to it.
void storeWhenMissing(Connection &db, const InstallationKey &key);

} // namespace InstallationKeyCheck
