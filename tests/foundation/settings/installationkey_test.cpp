/*
 * Tests a key kept in a file and the texts sealed with it: creation and reading back, the number
 * and fingerprint derived from it, and the refusal of altered or misplaced texts. A sealed text is
 * "ENC1:" and the base64 of a 12-byte nonce, the cipher text and a 16-byte tag, bound to a context
 * that must be given again to open it. evpSeal() and evpOpen() build and read that form directly
 * with OpenSSL, so InstallationKey is checked against a second implementation in both directions.
 * keyOf() supplies keys of known bytes by writing them to a file first.
 */
#include "foundation/settings/installationkey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class InstallationKeyTest : public ::testing::Test
{
protected:
    // The subfolder does not exist in a new temporary folder, so openOrCreate() has to make it
    // along with the file.
    QString keyPath() const { return m_folder.filePath(u"ledgora/installation.key"_s); }

    QTemporaryDir m_folder;
};

TEST_F(InstallationKeyTest, IsCreatedOwnerOnlyAndReadBackOnTheNextStart)
{
    const InstallationKey created = InstallationKey::openOrCreate(keyPath());
    // All six rights of group and others are gathered in one mask, so a single stray bit makes the
    // comparison below fail.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(keyPath()) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(keyPath()).testFlag(QFileDevice::ReadOwner));

    const QString sealed = created.seal(u"titok"_s, u"Pwd"_s);
    // This second call must find the file and load it. Had it made another key, the text sealed
    // above would not open.
    const InstallationKey reopened = InstallationKey::openOrCreate(keyPath());
    EXPECT_EQ(reopened.open(sealed, u"Pwd"_s), u"titok"_s);
    // Every workstation with a copy of the key prints the same installation number.
    EXPECT_EQ(reopened.number(), created.number());
    EXPECT_LT(created.number(), 1000000u);
}

TEST_F(InstallationKeyTest, InstallationsOfOtherKeysHaveOtherNumbers)
{
    // generate() gives a key without any file. Numbers stay below 1000000, far fewer than there
    // are keys, so a number is a short label and no proof that two keys are equal.
    const quint32 first = InstallationKey::generate().number();
    int same = 0;
    for (int i = 0; i < 5; ++i)
        same += InstallationKey::generate().number() == first ? 1 : 0;
    EXPECT_EQ(same, 0);
}

TEST_F(InstallationKeyTest, SealedTextOpensOnlyWithItsKeyAndContext)
{
    const InstallationKey key = InstallationKey::openOrCreate(keyPath());
    const InstallationKey otherKey =
        InstallationKey::openOrCreate(m_folder.filePath(u"other.key"_s));
    // The euro sign and the accented letter take several bytes in UTF-8, so a conversion that
    // loses them would show on opening.
    const QString sealed = key.seal(u"Jelszó-€ 123"_s, u"Pwd"_s);

    EXPECT_TRUE(InstallationKey::isSealed(sealed));
    EXPECT_FALSE(sealed.contains(u"Jelsz"_s));
    EXPECT_EQ(key.open(sealed, u"Pwd"_s), u"Jelszó-€ 123"_s);
    EXPECT_EQ(otherKey.open(sealed, u"Pwd"_s), std::nullopt);
    // The right key is not enough: a text sealed for one setting cannot be moved to another,
    // because the context takes part in the tag.
    EXPECT_EQ(key.open(sealed, u"ProxyPassword"_s), std::nullopt);

    QString altered = sealed;
    // Index 30 is the 26th base64 character after the five of the prefix and touches bytes 18 and
    // 19. The cipher text fills bytes 12 to 26 here. Choosing between A and B guarantees a change
    // and keeps the base64 valid.
    altered[30] = altered.at(30) == u'A' ? u'B' : u'A'; // inside the cipher text
    EXPECT_EQ(key.open(altered, u"Pwd"_s), std::nullopt);
    // The prefix alone has no room for nonce and tag, and the next line has no prefix at all; both
    // give an empty optional, not an exception.
    EXPECT_EQ(key.open(u"ENC1:"_s, u"Pwd"_s), std::nullopt);
    EXPECT_EQ(key.open(u"titok"_s, u"Pwd"_s), std::nullopt);
}

// A value sealed before (AES-256-GCM: nonce, cipher text, tag; the context as associated data)
// still opens: the key file's 32 bytes 0..31, the nonce A0..AB. The key's fingerprint is fixed
// as well.
TEST_F(InstallationKeyTest, AKnownKeyOpensItsStandardFormAndHasItsFingerprint)
{
    QByteArray bytes;
    for (char b = 0; b < 32; ++b)
        bytes.append(b);
    QFile file(m_folder.filePath(u"known.key"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // open() with a path is the static loader and returns an optional; open() with a sealed text
    // and a context is the member that decrypts.
    const std::optional<InstallationKey> key = InstallationKey::open(file.fileName());
    ASSERT_TRUE(key.has_value());
    // A fixed text guards the stored form: a round trip alone would still pass if sealing and
    // opening changed together, while values written earlier would stop opening.
    const QString stored = u"ENC1:oKGio6SlpqeoqaqrrH0QXj8IsZKA5yvzNkjzAO92DlI6MoESpy4RDPpFLQ=="_s;
    EXPECT_EQ(key->open(stored, u"Pwd"_s), u"Jelszó-€ 123"_s);
    EXPECT_EQ(key->open(stored, u"Other"_s), std::nullopt);
    // HMAC-SHA256 of "Ledgora installation key check" with the key, computed apart (Python's
    // hmac module): every workstation comes to the same fingerprint.
    EXPECT_EQ(key->fingerprint(), u"/oKEAo1uuNJZodvLB+raKRq+U0FfvBeWB3FP0Xtf1v8="_s);
}

TEST_F(InstallationKeyTest, EverySealingDiffersEvenForTheSameText)
{
    // Each sealing takes a new nonce, so equal passwords cannot be recognised by comparing their
    // stored texts.
    const InstallationKey key = InstallationKey::openOrCreate(keyPath());
    const QString first = key.seal(QString(), u"Pwd"_s);
    const QString second = key.seal(QString(), u"Pwd"_s);

    EXPECT_NE(first, second);
    // Empty text is a valid content: it opens to an empty string, which differs from the
    // std::nullopt of a refusal.
    EXPECT_EQ(key.open(first, u"Pwd"_s), u""_s);
    EXPECT_EQ(key.open(second, u"Pwd"_s), u""_s);
}

// The sealed form as OpenSSL's EVP interface makes it with AES-256-GCM: "ENC1:" and the base64
// of nonce, cipher text and tag, the context as associated data.
struct EvpFree
{
    // As the deleter of the unique_ptr below, this frees the context on whichever path the
    // function is left.
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// The pointer leads into the array's own storage and is good only as long as that array lives
// unchanged.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

QString evpSeal(const QByteArray &key, const QByteArray &nonce, const QByteArray &plain,
                const QByteArray &context)
{
    std::unique_ptr<EVP_CIPHER_CTX, EvpFree> cipher(EVP_CIPHER_CTX_new());
    // GCM adds no padding, so the cipher text is as long as the plain text and the 16 extra bytes
    // take the tag. The 5 bytes of "titok" need 21 here, 33 with the nonce.
    QByteArray out(plain.size() + 16, '\0');
    auto *target = reinterpret_cast<unsigned char *>(out.data());
    int length = 0;
    int finalLength = 0;
    // The order is fixed: key and nonce, then the context with no output buffer, which marks it as
    // associated data, then the text. The tag exists only after the final call. The nonce has to
    // be 12 bytes, the length EVP takes for GCM unless told otherwise. The chain stops at the
    // first step that fails.
    const bool done =
        EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) &&
        EVP_EncryptUpdate(cipher.get(), nullptr, &length, bytes(context), int(context.size())) &&
        EVP_EncryptUpdate(cipher.get(), target, &length, bytes(plain), int(plain.size())) &&
        EVP_EncryptFinal_ex(cipher.get(), target + length, &finalLength) &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, 16, target + plain.size());
    EXPECT_TRUE(done);
    return u"ENC1:"_s + QString::fromLatin1((nonce + out).toBase64());
}

std::optional<QByteArray> evpOpen(const QByteArray &key, const QString &sealedText,
                                  const QByteArray &context)
{
    const QByteArray sealed = QByteArray::fromBase64(sealedText.mid(5).toLatin1());
    // What lies between the nonce and the tag: of 33 bytes, 33 - 12 - 16 = 5 are cipher text.
    const QByteArray cipherText = sealed.mid(12, sealed.size() - 12 - 16);
    QByteArray tag = sealed.right(16);
    QByteArray plain(cipherText.size(), '\0');
    auto *target = reinterpret_cast<unsigned char *>(plain.data());
    std::unique_ptr<EVP_CIPHER_CTX, EvpFree> cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The tag must be set before the final call, because that call compares it. Until then the
    // decrypted bytes are unproven, so they are returned only when the whole chain succeeds. The
    // temporary holding the nonce lives until the condition has been evaluated.
    if (EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytes(key),
                           bytes(sealed.left(12))) &&
        EVP_DecryptUpdate(cipher.get(), nullptr, &length, bytes(context), int(context.size())) &&
        EVP_DecryptUpdate(cipher.get(), target, &length, bytes(cipherText),
                          int(cipherText.size())) &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) &&
        EVP_DecryptFinal_ex(cipher.get(), target + length, &finalLength)) {
        return plain;
    }
    return std::nullopt;
}

// A key of known bytes, written as the key file holds it.
InstallationKey keyOf(const QString &path, const QByteArray &keyBytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(keyBytes);
    // Closing writes the buffered bytes out, so that open() finds the complete key.
    file.close();
    // The optional is dereferenced directly, so keyBytes must be something open() accepts as a
    // key.
    return *InstallationKey::open(path);
}

TEST_F(InstallationKeyTest, SealedTextsAreThoseOfAes256GcmInBothDirections)
{
    struct Case
    {
        QString plain;
        QString context;
    };
    // The lengths cover no bytes, less than a block, exactly 16, and 224 bytes or 14 blocks in the
    // last row, as its phrase takes 32 bytes in UTF-8.
    const Case cases[] = {
        {u"titok"_s, u"Pwd"_s},
        {QString(), u"Pwd"_s},                                                 // empty password
        {u"Jelszó-€ 123"_s, QString()},                                        // no context
        {u"0123456789abcdef"_s, u"ProxyPassword"_s},                           // one whole block
        {QString(u"árvíztűrő tükörfúrógép "_s).repeated(7), u"Smtp:Ügyfél"_s}, // many blocks
    };
    QByteArray keyBytes(32, Qt::Uninitialized);
    // The factor is odd, so the 32 bytes all differ even after wrapping at 256, and a key read in
    // the wrong order would not pass.
    for (int i = 0; i < keyBytes.size(); ++i)
        keyBytes[i] = char(i * 37 + 11);
    const InstallationKey key = keyOf(m_folder.filePath(u"known.key"_s), keyBytes);
    const QByteArray nonce = QByteArray::fromHex("cafebabefacedbaddecaf888");

    for (const Case &c : cases) {
        SCOPED_TRACE(c.plain.left(20).toStdString() + " / " + c.context.toStdString());
        const QByteArray plain = c.plain.toUtf8();
        const QByteArray context = c.context.toUtf8();

        // What EVP sealed opens here.
        EXPECT_EQ(key.open(evpSeal(keyBytes, nonce, plain, context), c.context), c.plain);

        // What is sealed here EVP opens, and EVP with the same nonce makes the very same text.
        const QString sealed = key.seal(c.plain, c.context);
        EXPECT_EQ(evpOpen(keyBytes, sealed, context), plain);
        // seal() picks its own nonce, so it is taken back from the first 12 bytes. With key,
        // nonce, context and text equal, GCM has just one result, and the two texts can be
        // compared whole.
        const QByteArray usedNonce = QByteArray::fromBase64(sealed.mid(5).toLatin1()).left(12);
        EXPECT_EQ(sealed, evpSeal(keyBytes, usedNonce, plain, context));
    }
}

TEST_F(InstallationKeyTest, TamperedSealedTextsAreRefused)
{
    QByteArray keyBytes(32, Qt::Uninitialized);
    for (int i = 0; i < keyBytes.size(); ++i)
        keyBytes[i] = char(255 - i);
    const InstallationKey key = keyOf(m_folder.filePath(u"known.key"_s), keyBytes);
    QByteArray otherKeyBytes = keyBytes;
    // The second key differs in one bit of its last byte, so its refusal below shows that the end
    // of the key counts too.
    otherKeyBytes[31] = char(otherKeyBytes.at(31) ^ 1);
    const InstallationKey otherKey = keyOf(m_folder.filePath(u"other.key"_s), otherKeyBytes);
    const QByteArray nonce = QByteArray::fromHex("000102030405060708090a0b");
    const QString sealed = evpSeal(keyBytes, nonce, "adatbázis jelszava", "DbPassword");
    // The untouched text must open first; otherwise the refusals that follow would prove nothing.
    ASSERT_EQ(key.open(sealed, u"DbPassword"_s), u"adatbázis jelszava"_s);

    const QByteArray raw = QByteArray::fromBase64(sealed.mid(5).toLatin1());
    // Flips the lowest bit of one byte and encodes again. The result stays valid base64 of the
    // same length, so only the tag check can refuse it.
    const auto flipped = [&](qsizetype at) {
        QByteArray changed = raw;
        changed[at] = char(changed.at(at) ^ 0x01);
        return u"ENC1:"_s + QString::fromLatin1(changed.toBase64());
    };
    EXPECT_EQ(key.open(flipped(raw.size() - 1), u"DbPassword"_s), std::nullopt); // tag
    EXPECT_EQ(key.open(flipped(12), u"DbPassword"_s), std::nullopt);             // cipher text
    EXPECT_EQ(key.open(flipped(0), u"DbPassword"_s), std::nullopt);              // nonce
    EXPECT_EQ(key.open(sealed, u"DbPasswort"_s), std::nullopt);
    EXPECT_EQ(key.open(sealed, QString()), std::nullopt);
    EXPECT_EQ(otherKey.open(sealed, u"DbPassword"_s), std::nullopt);
    // With the last byte gone, the final 16 bytes are no longer the tag: the split moves one byte
    // into the cipher text.
    const QString shortened = u"ENC1:"_s + QString::fromLatin1(raw.left(raw.size() - 1).toBase64());
    EXPECT_EQ(key.open(shortened, u"DbPassword"_s), std::nullopt);
}

TEST_F(InstallationKeyTest, FileWithoutAKeyIsRefused)
{
    QFile file(keyPath());
    ASSERT_TRUE(m_folder.isValid());
    // Opening a QFile for writing does not create missing folders, so this one is made first.
    QDir().mkpath(m_folder.filePath(u"ledgora"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();

    // Five bytes are no key, and the call must throw instead of quietly making a new one: a new
    // key could not open what the old one had sealed.
    EXPECT_THROW(InstallationKey::openOrCreate(keyPath()), std::runtime_error);
}

} // namespace
