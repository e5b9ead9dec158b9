// Reads arbitrary bytes as a stored login password (USERLIST.USERPASSWORD): either the salted
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" form or an earlier version's MD5 digest. Whatever
// the text, the reader answers without a crash; only ASCII hexadecimal digits make the old
// form, and a text the reader takes for the old form opens with the password of that digest
// only.

#include "fuzzsupport.h"
#include "data/users/passwordhash.h"
#include "data/users/users.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The text as the database hands it over (UTF-8 of the column), and the password tried.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\n');
    const QString stored = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString password = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    const bool legacy = PasswordHash::isLegacy(stored);
    if (legacy) {
        const QString digest = stored.trimmed();
        check(digest.size() == 32);
        for (const QChar ch : digest)
            check(ch.unicode() < 128 &&
                  QByteArrayView("0123456789abcdefABCDEF").contains(char(ch.unicode())));
        check(PasswordHash::matches(stored, password) ==
              (digest.toUpper() == GetMD5HashString(password)));
    } else {
        // A salted text may ask for up to MaxIterations rounds: the fuzzer tries the cheap ones,
        // so that each input stays fast.
        const QStringList parts = stored.trimmed().split(u'$');
        if (parts.size() < 2 || parts[1].toLongLong() <= 20000)
            (void)PasswordHash::matches(stored, password);
    }
    return 0;
}
