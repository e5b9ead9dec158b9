/*
 * Brings the technical user's secrets into the form in which they are stored and opens the sealed
 * keys again. The functions recognise a value already in that form and pass it through, so
 * converting twice gives the same result as converting once.
 */
#include "data/users/quilmoauthdata.h"

#include "foundation/settings/installationkey.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

// SHA-512 yields 64 bytes, written as two hexadecimal digits each.
constexpr int PasswordHashLength = 128;

bool isPasswordHash(const QString &text)
{
    if (text.size() != PasswordHashLength)
        return false;
    for (const QChar ch : text) {
        // Lower-case digits do not count: a digest typed in lower case is hashed like an ordinary
        // password.
        if (!((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F')))
            return false;
    }
    return true;
}

} // namespace

namespace QuilmoSecrets {

QString passwordHash(const QString &password)
{
    if (password.isEmpty() || isPasswordHash(password))
        return password;
    const QByteArray digest =
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha512);
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString sealKey(const QString &key, const QString &column, const InstallationKey &installationKey)
{
    if (key.isEmpty() || InstallationKey::isSealed(key))
        return key;
    return installationKey.seal(key, column);
}

std::optional<QString> openKey(const QString &stored, const QString &column,
                               const InstallationKey &installationKey)
{
    // A key that does not carry the seal is returned as it stands, the empty one included.
    if (!InstallationKey::isSealed(stored))
        return stored;
    return installationKey.open(stored, column);
}

QString unreadableKeyHint()
{
    return u"Más munkaállomáson rögzítve, itt nem olvasható (változatlanul megmarad)"_s;
}

} // namespace QuilmoSecrets
