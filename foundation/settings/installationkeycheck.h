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

// Why the program must stop, in words for the administrator; nothing when it may go on.
// newKey: the key was made now because the program folder has no key file. A new key is
// accepted only for a database that holds no check value and nothing sealed yet.
std::optional<QString> refusal(Connection &db, const InstallationKey &key, bool newKey,
                               const QString &keyFilePath);
// Stores the check value sealed with the key when the database holds none yet.
void storeWhenMissing(Connection &db, const InstallationKey &key);

} // namespace InstallationKeyCheck
