#include "installationkey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
const QString SealedPrefix = u"ENC1:"_s;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

[[noreturn]] void keyFailure(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

QString InstallationKey::unreadableReason(const QString &filePath, const QString &error)
{
    const QFileInfo info(filePath);
    const QString path = info.absoluteFilePath();
    const QString owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    const uid_t uid = ::getuid();
    const passwd *account = ::getpwuid(uid);
    const QString runner =
        account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
    const QFileDevice::Permissions permissions = info.permissions();
    const int mode = (permissions & QFileDevice::ReadOwner ? 0400 : 0) |
                     (permissions & QFileDevice::WriteOwner ? 0200 : 0) |
                     (permissions & QFileDevice::ReadGroup ? 040 : 0) |
                     (permissions & QFileDevice::WriteGroup ? 020 : 0) |
                     (permissions & QFileDevice::ReadOther ? 04 : 0) |
                     (permissions & QFileDevice::WriteOther ? 02 : 0);
    QString reason = u"The installation key file %1 cannot be read (%2): it belongs to %3 with "
                     "mode %4, and Ledgora runs as %5."_s
                         .arg(path, error, owner)
                         .arg(mode, 4, 8, QChar(u'0'))
                         .arg(runner);
    if (owner != runner) {
        reason += u" It must belong to the user who runs Ledgora; as root: chown %1: %2 && "
                  "chmod 600 %2"_s.arg(runner, path);
    } else if (!(permissions & QFileDevice::ReadOwner)) {
        reason += u" Its owner must be able to read it: chmod 600 %1"_s.arg(path);
    }
    return reason;
}

namespace {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        keyFailure(u"No random bytes are available for the installation key."_s);
    return bytes;
}

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

unsigned char *bytesOf(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

} // namespace

InstallationKey::InstallationKey(QByteArray key)
    : m_key(std::move(key))
{}

InstallationKey InstallationKey::openOrCreate(const QString &filePath)
{
    if (!QFile::exists(filePath)) {
        const InstallationKey key = generate();
        try {
            key.writeNew(filePath);
            return key;
        } catch (const std::runtime_error &) {
            // Another program created the file at the same moment: its key is used.
            if (!QFile::exists(filePath))
                throw;
        }
    }
    return *open(filePath);
}

std::optional<InstallationKey> InstallationKey::open(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        keyFailure(unreadableReason(filePath, file.errorString()));
    const QByteArray key = file.read(KeySize + 1);
    if (key.size() != KeySize)
        keyFailure(u"The installation key file %1 holds no key."_s.arg(filePath));
    return InstallationKey(key);
}

InstallationKey InstallationKey::generate()
{
    return InstallationKey(randomBytes(KeySize));
}

void InstallationKey::writeNew(const QString &filePath) const
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    // NewOnly: a key file is never replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        keyFailure(u"The installation key file %1 could not be created."_s.arg(filePath));
    if (file.write(m_key) != KeySize || !file.flush()) {
        file.close();
        file.remove();
        keyFailure(u"The installation key file %1 could not be written."_s.arg(filePath));
    }
}

QString InstallationKey::seal(const QString &plainText, const QString &context) const
{
    const QByteArray plain = plainText.toUtf8();
    const QByteArray associated = context.toUtf8();
    const QByteArray nonce = randomBytes(NonceSize);
    QByteArray sealed(NonceSize + plain.size() + TagSize, Qt::Uninitialized);
    std::copy(nonce.cbegin(), nonce.cend(), sealed.begin());

    CipherContext cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    unsigned char *out = bytesOf(sealed) + NonceSize;
    if (!cipher ||
        EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytesOf(m_key),
                           bytesOf(nonce)) != 1 ||
        EVP_EncryptUpdate(cipher.get(), nullptr, &length, bytesOf(associated),
                          int(associated.size())) != 1 ||
        EVP_EncryptUpdate(cipher.get(), out, &length, bytesOf(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(cipher.get(), out + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, TagSize, out + plain.size()) != 1) {
        keyFailure(u"A password could not be sealed."_s);
    }
    return SealedPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> InstallationKey::open(const QString &sealedText,
                                             const QString &context) const
{
    if (!isSealed(sealedText))
        return std::nullopt;
    const QByteArray sealed =
        QByteArray::fromBase64Encoding(sealedText.mid(SealedPrefix.size()).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors)
            .decoded;
    if (sealed.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray associated = context.toUtf8();
    const int plainSize = int(sealed.size()) - NonceSize - TagSize;
    QByteArray tag = sealed.right(TagSize);
    QByteArray plain(plainSize, Qt::Uninitialized);

    CipherContext cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    const unsigned char *in = bytesOf(sealed) + NonceSize;
    if (!cipher ||
        EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytesOf(m_key),
                           bytesOf(sealed)) != 1 ||
        EVP_DecryptUpdate(cipher.get(), nullptr, &length, bytesOf(associated),
                          int(associated.size())) != 1 ||
        EVP_DecryptUpdate(cipher.get(), bytesOf(plain), &length, in, plainSize) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, TagSize, bytesOf(tag)) != 1 ||
        EVP_DecryptFinal_ex(cipher.get(), bytesOf(plain) + length, &finalLength) != 1) {
        return std::nullopt;
    }
    return QString::fromUtf8(plain);
}

bool InstallationKey::isSealed(const QString &storedText)
{
    return storedText.startsWith(SealedPrefix);
}

quint32 InstallationKey::number() const
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayLiteral("installation number\n") + m_key, QCryptographicHash::Sha256);
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return value % 1000000;
}
