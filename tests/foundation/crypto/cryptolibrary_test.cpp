#include "foundation/crypto/cryptolibrary.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

// The functions come from the library the build's OpenSSL headers name: a digest through the
// table is the digest Qt computes. (The installation key's tests seal and open through it.)
TEST(CryptoLibrary, LoadsAtTheFirstCallAndWorksThroughTheTable)
{
    const CryptoLibrary &crypto = libcrypto();
    const QByteArray text = "Ledgora";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX *context = crypto.EVP_MD_CTX_new();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(crypto.EVP_DigestInit_ex(context, crypto.EVP_sha256(), nullptr), 1);
    EXPECT_EQ(crypto.EVP_DigestUpdate(context, text.constData(), size_t(text.size())), 1);
    EXPECT_EQ(crypto.EVP_DigestFinal_ex(context, digest, &length), 1);
    crypto.EVP_MD_CTX_free(context);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest), int(length)),
              QCryptographicHash::hash(text, QCryptographicHash::Sha256));
}
