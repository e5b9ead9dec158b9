/*
 * Computes upper-case hexadecimal digests and runs AES-128 in ECB mode through the library object
 * that libcrypto() returns. Both digests share one helper, which throws when a step fails.
 * Decryption answers failure with an empty optional, so a caller can treat unusable data as an
 * ordinary result, while encryption throws. The OpenSSL contexts sit in unique_ptrs whose deleters
 * free them on each way out, exceptions included.
 */
#include "reporting/quilmocrypto.h"

#include "foundation/crypto/cryptolibrary.h"

#include <memory>
#include <stdexcept>

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed allocation needs no case of its own
// here.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { libcrypto().EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree
{
    void operator()(EVP_MD_CTX *context) const { libcrypto().EVP_MD_CTX_free(context); }
};

QString digestHex(const EVP_MD *method, const QByteArray &data)
{
    const CryptoLibrary &crypto = libcrypto();
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(crypto.EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The tests stop at the first failure, so a null context or method never reaches OpenSSL. The
    // final step sets length to the digest's real size: 64 bytes for a 512-bit digest, which makes
    // 128 digits.
    if (!context || !method || crypto.EVP_DigestInit_ex(context.get(), method, nullptr) != 1 ||
        crypto.EVP_DigestUpdate(context.get(), data.constData(), size_t(data.size())) != 1 ||
        crypto.EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw std::runtime_error("The digest could not be computed.");
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex().toUpper());
}

} // namespace

namespace QuilmoCrypto {

QString sha512Hex(const QByteArray &data)
{
    return digestHex(libcrypto().EVP_sha512(), data);
}

QString sha3_512Hex(const QByteArray &data)
{
    return digestHex(libcrypto().EVP_sha3_512(), data);
}

std::optional<QByteArray> aes128EcbDecrypt(const QByteArray &data, const QByteArray &key)
{
    // Padded ciphertext is at least one whole block: 16 or 32 bytes pass, 0 or 20 do not.
    if (key.size() != 16 || data.isEmpty() || data.size() % 16 != 0)
        return std::nullopt;
    const CryptoLibrary &crypto = libcrypto();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(crypto.EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    // EVP_DecryptUpdate may ask for up to one block more room than its input.
    QByteArray plain(data.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    if (crypto.EVP_DecryptInit_ex(context.get(), crypto.EVP_aes_128_ecb(), nullptr,
                                  reinterpret_cast<const unsigned char *>(key.constData()),
                                  nullptr) != 1 ||
        crypto.EVP_DecryptUpdate(context.get(), out, &written,
                                 reinterpret_cast<const unsigned char *>(data.constData()),
                                 int(data.size())) != 1 ||
        crypto.EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    // OpenSSL pads by default, so the final step has checked and stripped the padding; only the
    // bytes that both steps wrote are kept.
    plain.truncate(written + last);
    return plain;
}

QByteArray aes128EcbEncrypt(const QByteArray &data, const QByteArray &key)
{
    if (key.size() != 16)
        throw std::invalid_argument("AES-128 takes a key of 16 bytes.");
    const CryptoLibrary &crypto = libcrypto();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(crypto.EVP_CIPHER_CTX_new());
    // The padding adds 1 to 16 bytes: 16 bytes of data become 32, and empty data becomes 16.
    QByteArray sealed(data.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    if (!context ||
        crypto.EVP_EncryptInit_ex(context.get(), crypto.EVP_aes_128_ecb(), nullptr,
                                  reinterpret_cast<const unsigned char *>(key.constData()),
                                  nullptr) != 1 ||
        crypto.EVP_EncryptUpdate(context.get(), out, &written,
                                 reinterpret_cast<const unsigned char *>(data.constData()),
                                 int(data.size())) != 1 ||
        crypto.EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1)
        throw std::runtime_error("The data could not be enciphered.");
    sealed.truncate(written + last);
    return sealed;
}

} // namespace QuilmoCrypto
