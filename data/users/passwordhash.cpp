/*
 * Turns a password into a text that carries its own round count and salt, and checks a typed
 * password against such a text or the older 32-digit form. A check repeats the derivation with the
 * salt and count read from the stored text, so changing the configured count leaves existing texts
 * usable. Digests of both forms are compared through sameBytes. A failing crypto call throws,
 * whereas a malformed stored text merely fails to match.
 */
#include "data/users/passwordhash.h"

#include "data/users/users.h"
#include "foundation/crypto/cryptolibrary.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace PasswordHash {

namespace {

const QString Scheme = u"pbkdf2-sha256"_s;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
constexpr qsizetype LegacyLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    const QByteArray secret = password.toUtf8();
    // Left unfilled because the call below either writes the whole buffer or the function throws.
    QByteArray hash(HashBytes, Qt::Uninitialized);
    const CryptoLibrary &crypto = libcrypto();
    if (crypto.PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                 reinterpret_cast<const unsigned char *>(salt.constData()),
                                 int(salt.size()), rounds, crypto.EVP_sha256(), HashBytes,
                                 reinterpret_cast<unsigned char *>(hash.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hash;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() &&
           libcrypto().CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// ASCII rules only: no other script's digit or letter counts.
bool isHexDigits(QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool isDecimalDigits(QStringView text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < u'0' || ch.unicode() > u'9')
            return false;
    }
    return !text.isEmpty();
}

} // namespace

int iterations()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("LEDGORA_PASSWORD_HASH_ITERATIONS", &ok);
    // An unset, non-numeric or out-of-range value falls back to the default: 500 gives 200000,
    // while 1000 is taken.
    return ok && wanted >= MinIterations && wanted <= MaxIterations ? wanted : DefaultIterations;
}

QString make(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    if (libcrypto().RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    const int rounds = iterations();
    return Scheme + u'$' + QString::number(rounds) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(derive(password, salt, rounds).toBase64());
}

bool isLegacy(const QString &stored)
{
    const QString text = stored.trimmed();
    // The two forms cannot be confused, since a new text contains '$', which is no hexadecimal
    // digit.
    return text.size() == LegacyLength && isHexDigits(text);
}

bool matches(const QString &stored, const QString &password)
{
    if (isLegacy(stored)) {
        // Upper-cased because isHexDigits also lets lower-case digits through, while
        // GetMD5HashString returns upper-case ones.
        return sameBytes(stored.trimmed().toUpper().toLatin1(),
                         GetMD5HashString(password).toLatin1());
    }
    const QList<QStringView> parts = QStringView(stored).trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    // The digit test keeps out signs and inner blanks that toInt would accept, such as "+5000".
    // For a refused field ok stays false, as it does for a number too large for int.
    const int rounds = isDecimalDigits(parts[1]) ? parts[1].toInt(&ok) : 0;
    if (!ok || rounds < MinIterations || rounds > MaxIterations)
        return false;
    const auto decoded = [](QStringView text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(),
                                              QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decoded(parts[2]);
    const auto hash = decoded(parts[3]);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    return sameBytes(derive(password, salt.decoded, rounds), hash.decoded);
}

} // namespace PasswordHash
