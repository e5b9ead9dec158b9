#pragma once

#include <QString>

#include <optional>

class Connection;
class InstallationKey;

// The database's proof of which installation key belongs to it: a known text sealed with the
// key, kept as the global setting CheckSettingName, and the key's fingerprint, kept as the global
// setting FingerprintSettingName. A workstation whose key file is missing or holds another key
// must not go on: whatever it sealed would be unreadable everywhere else, and it could read
// nothing the others sealed. The fingerprint decides without OpenSSL, so the usual start does not
// load it; the sealed check stays for the workstations that know only the check.
namespace InstallationKeyCheck {

inline constexpr char16_t CheckSettingName[] = u"InstallationKeyCheck";
inline constexpr char16_t FingerprintSettingName[] = u"InstallationKeyFingerprint";

// Whether the key belongs to the database: its fingerprint is the stored one; without a stored
// fingerprint, it opens the check value; without either (a new database, or one written before
// the check was kept) when nothing is sealed yet or the key opens one of the sealed values.
bool belongs(Connection &db, const InstallationKey &key);
// Why the program must stop when the key does not belong to the database, in words for the
// administrator; nothing when it may go on. A key accepted without a stored fingerprint leaves
// its fingerprint for the next start.
std::optional<QString> refusal(Connection &db, const InstallationKey &key,
                               const QString &keyFilePath);
// Why the program must stop when the program folder has no key file. The program never makes a
// key: the install step and the connection-file tool do.
QString missingKey(const QString &keyFilePath);
// Stores the check value sealed with the key, and the key's fingerprint, when the database holds
// no check value yet and the key belongs to it.
void storeWhenMissing(Connection &db, const InstallationKey &key);

} // namespace InstallationKeyCheck
