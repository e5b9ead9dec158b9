/*
 * Signs program packages with the build's test key and points a program folder at a test host.
 * signFile and signatureOf both work out the package's size and digest and pass them to signature,
 * which signs the text that UpgradeSignature::signedText builds from them. Failures to read or
 * sign throw std::runtime_error.
 */
#include "tests/support/upgradesigning.h"

#include "foundation/net/upgradesignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace UpgradeTestSigning {

QByteArray signature(const QString &version, qint64 size, const QString &sha256)
{
    std::unique_ptr<FILE, decltype(&fclose)> file(fopen(LEDGORA_UPGRADE_TEST_KEY, "rb"), &fclose);
    if (!file)
        throw std::runtime_error("the build has no upgrade test key");
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    // No digest is named, as one-shot key types such as Ed25519 require; the whole text is then
    // signed in a single EVP_DigestSign call.
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw std::runtime_error("the upgrade test key cannot sign");
    const QByteArray text = UpgradeSignature::signedText(version, size, sha256);
    QByteArray signed_(64, '\0');
    // length goes in as the room in signed_ (64) and comes back as the number of bytes written, to
    // which the array is then cut.
    size_t length = size_t(signed_.size());
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signed_.data()), &length,
                       reinterpret_cast<const unsigned char *>(text.constData()),
                       size_t(text.size())) != 1)
        throw std::runtime_error("the upgrade test key did not sign");
    signed_.resize(qsizetype(length));
    return signed_;
}

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray signatureOf(const QString &version, const QByteArray &package)
{
    return signature(version, package.size(), QString::fromLatin1(digestOf(package)));
}

void signFile(const QString &packageFile, const QString &version)
{
    QFile file(packageFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no package to sign");
    const QByteArray package = file.readAll();
    const QString digest = QString::fromLatin1(digestOf(package));
    UpgradeSignature::write(packageFile, {version, package.size(), digest,
                                          signature(version, package.size(), digest)});
}

void setServiceHost(const QString &programFolder, const QString &host)
{
    QSettings settings(QDir(programFolder).filePath(u"Ledgora.ini"_s), QSettings::IniFormat);
    settings.setValue(u"Services/UpgradeHostName"_s, host);
    // sync writes the file out before returning, so a program started next reads the new host.
    settings.sync();
}

} // namespace UpgradeTestSigning
