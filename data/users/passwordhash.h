#pragma once

#include <QString>

// The login passwords as USERLIST.USERPASSWORD keeps them. A password is written as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>": PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes
// with a random 16-byte salt, salt and 32-byte hash in base64. Rows written by earlier versions
// hold the unsalted MD5 digest (GetMD5HashString); they are still accepted, and the login
// replaces them with the new form.
namespace PasswordHash {

// The cost of a newly written password.
inline constexpr int DefaultIterations = 200000;
// Stored counts outside this range are refused as damaged rows.
inline constexpr int MinIterations = 1000;
inline constexpr int MaxIterations = 10000000;

// The iterations used for new texts: DefaultIterations, or the environment's
// LEDGORA_PASSWORD_HASH_ITERATIONS when it lies in the range above (the tests lower it so that
// their many logins stay fast; the cost of each stored text is kept in the text itself).
int iterations();

// The stored text of a new password (a new salt each time).
QString make(const QString &password);

// Whether the stored text (either form) is the one of this password; compared in constant time.
// False for an empty, damaged or unknown text.
bool matches(const QString &stored, const QString &password);

// Whether the stored text is the old unsalted form, to be written again in the new one.
bool isLegacy(const QString &stored);

} // namespace PasswordHash
