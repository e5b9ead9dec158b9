/*
 * Keeps a random 32-byte key in a file and seals short texts with it by AES-256-GCM. A caller gets
 * the key from openOrCreate or open, then turns text into a prefixed Base64 string with seal and
 * back with the member open, giving the same context both times. GcmCipher does the encryption in
 * a fixed order: associated data, text, tag. Trouble with the key file or the random source throws
 * std::runtime_error, while a sealed text that does not open gives an empty optional.
 */
#include "installationkey.h"

#include "foundation/crypto/cryptolibrary.h"
#include "foundation/text/filehelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

#include <openssl/aes.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// Written by seal and looked for by isSealed; with another prefix, texts already stored would no
// longer be recognised.
const QString SealedPrefix = u"ENC1:"_s;

[[noreturn]] void keyFailure(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

QString InstallationKey::unreadableReason(const QString &filePath, const QString &error)
{
    return UnreadableFileReason(u"A telepítési kulcs (installation.key)"_s, filePath, error);
}

namespace {

// The array starts uninitialised, so a failed call must throw and not hand its content on as a key
// or nonce.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (libcrypto().RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        keyFailure(u"No random bytes are available for the installation key."_s);
    return bytes;
}

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// Gives writable bytes; data() detaches a shared array first, so other copies stay unchanged.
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
    // Reached when the file was there from the start and when another program won the race to
    // create it.
    return *open(filePath);
}

std::optional<InstallationKey> InstallationKey::open(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        keyFailure(unreadableReason(filePath, file.errorString()));
    // One byte more than a key is asked for, so that a longer file fails the size check as well.
    const QByteArray key = file.read(KeySize + 1);
    if (key.size() != KeySize)
        keyFailure(u"A telepítési kulcs fájlja (%1) nem tartalmaz kulcsot."_s.arg(filePath));
    return InstallationKey(key);
}

InstallationKey InstallationKey::generate()
{
    return InstallationKey(randomBytes(KeySize));
}

void InstallationKey::writeNew(const QString &filePath) const
{
    // A folder that cannot be made shows up as a failure to open the file just below.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    // NewOnly: a key file is never replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        keyFailure(u"The installation key file %1 could not be created."_s.arg(filePath));
    // The flush brings out write errors that buffering would hide. An incomplete file is removed,
    // since open would refuse it and openOrCreate would not replace it.
    if (file.write(m_key) != KeySize || !file.flush()) {
        file.close();
        file.remove();
        keyFailure(u"The installation key file %1 could not be written."_s.arg(filePath));
    }
}

namespace {

// Serves decryption too: GCM runs the block cipher forwards in both directions.
void encryptBlock(const unsigned char in[16], unsigned char out[16], const void *key)
{
    libcrypto().AES_encrypt(in, out, static_cast<const AES_KEY *>(key));
}

// AES-256-GCM over the block cipher directly rather than through EVP: EVP fetches the cipher
// from the default provider, whose set-up (the whole algorithm table) costs about 2 MB of
// resident memory in every start, where only the check of the installation key needs it. The
// bytes are the same as EVP's aes-256-gcm with a 12-byte nonce and a 16-byte tag.
class GcmCipher
{
public:
    // Needs a key of KeySize bytes and a nonce of NonceSize bytes. A failure here leaves m_gcm
    // null, which addAssociated reports; it therefore has to be called, and its result checked,
    // before the other methods.
    GcmCipher(const QByteArray &key, const unsigned char *nonce)
    {
        if (m_crypto.AES_set_encrypt_key(bytesOf(key), KeySize * 8, &m_key) != 0)
            return;
        m_gcm = m_crypto.CRYPTO_gcm128_new(&m_key, encryptBlock);
        if (m_gcm)
            m_crypto.CRYPTO_gcm128_setiv(m_gcm, nonce, NonceSize);
    }
    ~GcmCipher()
    {
        if (m_gcm)
            m_crypto.CRYPTO_gcm128_release(m_gcm);
        // Wipes the expanded key from memory, after the context that refers to it is gone.
        m_crypto.OPENSSL_cleanse(&m_key, sizeof m_key);
    }
    // The context keeps a pointer to this object's m_key, and a copy would release the same
    // context twice.
    GcmCipher(const GcmCipher &) = delete;
    GcmCipher &operator=(const GcmCipher &) = delete;

    bool addAssociated(const QByteArray &associated)
    {
        return m_gcm && m_crypto.CRYPTO_gcm128_aad(m_gcm, bytesOf(associated),
                                                   size_t(associated.size())) == 0;
    }
    bool encrypt(const QByteArray &plain, unsigned char *out)
    {
        return m_crypto.CRYPTO_gcm128_encrypt(m_gcm, bytesOf(plain), out, size_t(plain.size())) ==
               0;
    }
    // Success says nothing about whether the text is genuine; tagMatches decides that afterwards.
    bool decrypt(const unsigned char *in, size_t size, unsigned char *out)
    {
        return m_crypto.CRYPTO_gcm128_decrypt(m_gcm, in, out, size) == 0;
    }
    void tag(unsigned char *out) { m_crypto.CRYPTO_gcm128_tag(m_gcm, out, TagSize); }
    // Compared in constant time.
    bool tagMatches(const unsigned char *tag)
    {
        return m_crypto.CRYPTO_gcm128_finish(m_gcm, tag, TagSize) == 0;
    }

private:
    const CryptoLibrary &m_crypto = libcrypto();
    AES_KEY m_key{};
    GCM128_CONTEXT *m_gcm = nullptr;
};

} // namespace

// The sealed bytes are nonce, encrypted text and tag. Five bytes of text make 12 + 5 + 16 = 33
// bytes, 44 Base64 characters and 49 with the prefix.
QString InstallationKey::seal(const QString &plainText, const QString &context) const
{
    const QByteArray plain = plainText.toUtf8();
    // Drawn anew for each text, because GCM loses its protection when a nonce is used twice with
    // one key.
    const QByteArray nonce = randomBytes(NonceSize);
    QByteArray sealed(NonceSize + plain.size() + TagSize, Qt::Uninitialized);
    std::copy(nonce.cbegin(), nonce.cend(), sealed.begin());

    GcmCipher cipher(m_key, bytesOf(nonce));
    unsigned char *out = bytesOf(sealed) + NonceSize;
    // The context is covered by the tag but not stored, so a text moved to another context does
    // not open.
    if (!cipher.addAssociated(context.toUtf8()) || !cipher.encrypt(plain, out))
        keyFailure(u"A password could not be sealed."_s);
    cipher.tag(out + plain.size());
    return SealedPrefix + QString::fromLatin1(sealed.toBase64());
}

// Gives nothing for a missing prefix, faulty Base64, too few bytes or a tag that does not match;
// the caller cannot tell these apart.
std::optional<QString> InstallationKey::open(const QString &sealedText,
                                             const QString &context) const
{
    if (!isSealed(sealedText))
        return std::nullopt;
    const QByteArray sealed =
        QByteArray::fromBase64Encoding(sealedText.mid(SealedPrefix.size()).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors)
            .decoded;
    // Keeps plainSize from going negative. Exactly 28 bytes is a sealed empty text.
    if (sealed.size() < NonceSize + TagSize)
        return std::nullopt;
    const int plainSize = int(sealed.size()) - NonceSize - TagSize;
    QByteArray plain(plainSize, Qt::Uninitialized);

    GcmCipher cipher(m_key, bytesOf(sealed));
    const unsigned char *in = bytesOf(sealed) + NonceSize;
    // The text is already decrypted when the tag is compared, so it must not leave this method
    // before that succeeds.
    if (!cipher.addAssociated(context.toUtf8()) ||
        !cipher.decrypt(in, size_t(plainSize), bytesOf(plain)) ||
        !cipher.tagMatches(in + plainSize)) {
        return std::nullopt;
    }
    return QString::fromUtf8(plain);
}

// Looks at the prefix only; whether the rest can be opened shows in open.
bool InstallationKey::isSealed(const QString &storedText)
{
    return storedText.startsWith(SealedPrefix);
}

// An HMAC of a fixed text under the key: equal keys give equal fingerprints, and the key cannot be
// worked out from one.
QString InstallationKey::fingerprint() const
{
    const QByteArray code = QMessageAuthenticationCode::hash(
        QByteArrayLiteral("Ledgora installation key check"), m_key, QCryptographicHash::Sha256);
    return QString::fromLatin1(code.toBase64());
}

// Takes the first four digest bytes, highest first, modulo a million: 01 02 03 04 is 16909060 and
// gives 909060. Different keys can share a number, so it does not identify a key for certain.
quint32 InstallationKey::number() const
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayLiteral("installation number\n") + m_key, QCryptographicHash::Sha256);
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return value % 1000000;
}
