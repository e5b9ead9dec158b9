#pragma once

#include <QString>

#include <functional>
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

// The texts for the administrator in the program's language: the language's text of a key, or an
// empty text for the built-in Hungarian one (also when no language is given).
using Texts = std::function<QString(const QString &key)>;

// How a key stands to a database.
enum class Verdict {
    // Its fingerprint is the stored one; without a stored fingerprint, it opens the check value;
    // without either (a database written before the check was kept), it opens one of the sealed
    // values.
    Belongs,
    // Another installation's key.
    Foreign,
    // The database holds no proof of any key and nothing sealed: an old database that no install
    // step sealed. No key is taken for it silently: the administrator confirms it (seal()).
    Unbound,
};
Verdict verdict(Connection &db, const InstallationKey &key);
// The verdict with whether the database holds a fingerprint, from one read of the proof.
struct Standing
{
    Verdict verdict = Verdict::Unbound;
    bool fingerprintStored = false;
};
Standing standing(Connection &db, const InstallationKey &key);
// Why the program must stop when the key does not belong to the database, in words for the
// administrator; nothing when it may go on. An unbound database is refused as well: only seal()
// binds it. A key accepted without a stored fingerprint leaves its fingerprint for the next
// start. The second form decides by a standing read before, with nothing written since.
std::optional<QString> refusal(Connection &db, const InstallationKey &key,
                               const QString &keyFilePath, const Texts &texts = {});
std::optional<QString> refusal(Connection &db, const InstallationKey &key,
                               const QString &keyFilePath, const Standing &standing,
                               const Texts &texts = {});
// The administrator's question before an unbound database is bound to the key of keyFilePath.
QString bindingQuestion(const QString &keyFilePath, const Texts &texts = {});
// Binds the database to the key: the check value sealed with it and its fingerprint, replacing
// whatever proof was there. The install step calls it for the database it makes, the program only
// for an unbound database once the administrator confirmed the key.
void seal(Connection &db, const InstallationKey &key);
// Why the program must stop when the program folder has no key file. The program never makes a
// key: the install step and the connection-file tool do.
QString missingKey(const QString &keyFilePath, const Texts &texts = {});
// Stores the check value sealed with the key, and the key's fingerprint, when the database holds
// no check value yet and the key belongs to it.
void storeWhenMissing(Connection &db, const InstallationKey &key);

} // namespace InstallationKeyCheck
