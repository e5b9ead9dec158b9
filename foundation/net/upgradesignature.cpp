/*
 * Decides whether an upgrade package may be installed, by an Ed25519 signature over its version,
 * size and digest and by comparing version numbers. signedText builds the exact bytes that check
 * verifies. write stores the signed values beside the package and read brings them back; read
 * verifies nothing, so its result still has to pass check. The key lives in one process-wide
 * variable behind trustedKey.
 */
#include "foundation/net/upgradesignature.h"

#include "foundation/crypto/cryptolibrary.h"
#include "upgradepublickey.h"

#include <QFile>
#include <QSaveFile>

#include <QList>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace UpgradeSignature {

// Must match the signed bytes exactly, so any change here invalidates existing signatures. Version
// 2.5 and size 1024 give the lines LEDGORA-UPGRADE, 2.5, 1024 and the digest, each ended by a line
// feed.
QByteArray signedText(const QString &version, qint64 size, const QString &sha256)
{
    return "LEDGORA-UPGRADE\n" + version.trimmed().toUtf8() + '\n' + QByteArray::number(size) +
           '\n' + sha256.trimmed().toLower().toLatin1() + '\n';
}

namespace {

// Filled on first use and returned by reference, so that trustTestKeyInstead can replace it. A key
// that is not 32 bytes long becomes empty, which stands for no key.
QByteArray &trustedKey()
{
    static QByteArray key = [] {
        const QByteArray publisher = QByteArray::fromHex(LEDGORA_UPGRADE_PUBLIC_KEY_HEX);
        return publisher.size() == 32 ? publisher : QByteArray();
    }();
    return key;
}

// The parts of a dotted version; nothing when a part is empty or holds anything but ASCII digits.
std::optional<QList<quint64>> versionParts(const QString &version)
{
    QList<quint64> parts;
    const QString text = version.trimmed();
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    for (const QStringView part : QStringView(text).split(u'.')) {
        // Nine digits at most keep the value below 1000000000, so the sum cannot overflow. The
        // empty part in 1..2 makes the whole version unreadable.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        quint64 value = 0;
        for (const QChar ch : part) {
            // Compared with ASCII digits, because QChar::isDigit would also accept digits of other
            // scripts.
            if (ch.unicode() < u'0' || ch.unicode() > u'9')
                return std::nullopt;
            value = value * 10 + (ch.unicode() - u'0');
        }
        parts.append(value);
    }
    return parts;
}

} // namespace

QByteArray builtInKey()
{
    return trustedKey();
}

bool hasPublisherKey()
{
    return trustedKey().size() == 32;
}

void trustTestKeyInstead(const QByteArray &publicKey)
{
    trustedKey() = publicKey.size() == 32 ? publicKey : QByteArray();
}

bool isNewerVersion(const QString &version, const QString &running)
{
    const std::optional<QList<quint64>> offered = versionParts(version);
    const std::optional<QList<quint64>> current = versionParts(running);
    // A version that cannot be read is never called newer, whichever side it is on.
    if (!offered || !current)
        return false;
    // Parts are compared as numbers and missing ones count as 0: 10.2 is newer than 9.8, 2.1.1 is
    // newer than 2.1, and 2.1.0 equals 2.1.
    for (qsizetype i = 0; i < std::max(offered->size(), current->size()); ++i) {
        const quint64 a = i < offered->size() ? offered->at(i) : 0;
        const quint64 b = i < current->size() ? current->at(i) : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

QString notNewerText(const QString &version, const QString &running)
{
    // Both values go into one arg call, so a %2 inside the version text is not replaced. The
    // offered version is cut to 64 characters.
    return u"A frissítőcsomag verziója (%1) nem újabb a futó programénál (%2), ezért nem "
           "telepíthető."_s.arg(version.trimmed().left(64), running);
}

Check check(const SignedPackage &package, const QByteArray &publicKey)
{
    // Tested first, so a program without a key reports that even for an unsigned package.
    if (publicKey.size() != 32)
        return Check::NoKey;
    if (package.signature.isEmpty())
        return Check::Unsigned;
    // An Ed25519 signature is 64 bytes; the digest is 64 hexadecimal digits.
    if (package.signature.size() != 64 || package.size < 0 || package.sha256.size() != 64)
        return Check::BadSignature;
    const CryptoLibrary &crypto = libcrypto();
    const std::unique_ptr<EVP_PKEY, decltype(crypto.EVP_PKEY_free)> key(
        crypto.EVP_PKEY_new_raw_public_key(
            EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char *>(publicKey.constData()),
            size_t(publicKey.size())),
        crypto.EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(crypto.EVP_MD_CTX_free)> context(
        crypto.EVP_MD_CTX_new(), crypto.EVP_MD_CTX_free);
    // The digest type is null because Ed25519 does its own hashing. A key or context that could
    // not be created ends as BadSignature, so a failure never passes as valid.
    if (!key || !context ||
        crypto.EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Check::BadSignature;
    const QByteArray text = signedText(package.version, package.size, package.sha256);
    // Ed25519 is verified in one call over the whole text; OpenSSL offers no piecewise update for
    // it.
    const int verified = crypto.EVP_DigestVerify(
        context.get(), reinterpret_cast<const unsigned char *>(package.signature.constData()),
        size_t(package.signature.size()), reinterpret_cast<const unsigned char *>(text.constData()),
        size_t(text.size()));
    // Just 1 means a match; 0 is a mismatch and other values are errors.
    return verified == 1 ? Check::Valid : Check::BadSignature;
}

QString refusalText(Check result)
{
    switch (result) {
    case Check::Valid:
        return {};
    case Check::Unsigned:
        return u"A frissítőcsomag nincs aláírva, ezért nem telepíthető."_s;
    case Check::BadSignature:
        return u"A frissítőcsomag aláírása hibás (nem a kiadó csomagja, vagy megsérült), ezért "
               "nem telepíthető."_s;
    case Check::NoKey:
        return u"Ebben a programváltozatban nincs a kiadó nyilvános kulcsa, amellyel a "
               "frissítőcsomagok aláírása ellenőrizhető, ezért frissítőcsomag nem telepíthető."_s;
    }
    return {};
}

QString fileOf(const QString &packageFile)
{
    return packageFile + u".sig"_s;
}

bool write(const QString &packageFile, const SignedPackage &package)
{
    QSaveFile file(fileOf(packageFile));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = "VERSION " + package.version.trimmed().toUtf8() + "\nSIZE " +
                            QByteArray::number(package.size) + "\nSHA256 " +
                            package.sha256.toLatin1() + "\nSIGNATURE " +
                            package.signature.toBase64() + '\n';
    // The signature file appears under its name at commit; a failed write leaves an older one as
    // it was.
    return file.write(text) == text.size() && file.commit();
}

std::optional<SignedPackage> read(const QString &packageFile)
{
    QFile file(fileOf(packageFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    SignedPackage package;
    // Reads at most 4096 bytes. The lines may come in any order, and a missing one leaves its
    // field at the default.
    for (const QByteArray &line : file.read(4096).split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        // Without a blank the index is -1, and left then gives the whole line as the name with an
        // empty value.
        const QByteArray name = line.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        if (name == "VERSION")
            package.version = QString::fromUtf8(value);
        else if (name == "SIZE")
            package.size = value.toLongLong();
        else if (name == "SHA256")
            package.sha256 = QString::fromLatin1(value).toLower();
        else if (name == "SIGNATURE")
            package.signature = QByteArray::fromBase64(value);
    }
    return package;
}

} // namespace UpgradeSignature
