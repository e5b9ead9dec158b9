// Only to check the types spelt out for the deprecated block cipher against OpenSSL's own.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "foundation/crypto/cryptolibrary.h"

#include "foundation/shared/loadedlibrary.h"

#include <openssl/aes.h>
#include <openssl/opensslv.h>

#include <type_traits>

// decltype looks at the declarations without using the functions, so these checks create no link
// to libcrypto. If OpenSSL's headers declare another signature, the build stops here.
static_assert(
    std::is_same_v<decltype(CryptoLibrary::AES_set_encrypt_key), decltype(&::AES_set_encrypt_key)>);
static_assert(std::is_same_v<decltype(CryptoLibrary::AES_encrypt), decltype(&::AES_encrypt)>);

namespace {

// Two steps are needed because # does not expand its argument. With OPENSSL_SHLIB_VERSION defined
// as 3, LEDGORA_SONAME passes on 3 and gives libcrypto.so.3; a direct # would put the macro's name
// into the string.
#define LEDGORA_STRING(x) #x
#define LEDGORA_SONAME(version) "libcrypto.so." LEDGORA_STRING(version)

// The soname of the OpenSSL the program was built against.
constexpr const char *LibraryName = LEDGORA_SONAME(OPENSSL_SHLIB_VERSION);

#undef LEDGORA_SONAME
#undef LEDGORA_STRING

// One word serves as both the field and the symbol looked up, so a field must be spelt exactly
// like the exported function.
#define LEDGORA_RESOLVE(name) library.resolve(functions.name, #name)

// Each function pointer of CryptoLibrary needs its line here. A field added without one compiles
// but stays null, and calling it would crash.
CryptoLibrary load()
{
    // OpenSSL cannot be unloaded anyway.
    const LoadedLibrary library(LibraryName, "OpenSSL's crypto library");
    CryptoLibrary functions;
    LEDGORA_RESOLVE(CRYPTO_memcmp);
    LEDGORA_RESOLVE(OPENSSL_cleanse);
    LEDGORA_RESOLVE(RAND_bytes);
    LEDGORA_RESOLVE(EVP_sha256);
    LEDGORA_RESOLVE(EVP_sha512);
    LEDGORA_RESOLVE(EVP_sha3_512);
    LEDGORA_RESOLVE(EVP_MD_CTX_new);
    LEDGORA_RESOLVE(EVP_MD_CTX_free);
    LEDGORA_RESOLVE(EVP_DigestInit_ex);
    LEDGORA_RESOLVE(EVP_DigestUpdate);
    LEDGORA_RESOLVE(EVP_DigestFinal_ex);
    LEDGORA_RESOLVE(PKCS5_PBKDF2_HMAC);
    LEDGORA_RESOLVE(EVP_aes_128_ecb);
    LEDGORA_RESOLVE(EVP_CIPHER_CTX_new);
    LEDGORA_RESOLVE(EVP_CIPHER_CTX_free);
    LEDGORA_RESOLVE(EVP_EncryptInit_ex);
    LEDGORA_RESOLVE(EVP_EncryptUpdate);
    LEDGORA_RESOLVE(EVP_EncryptFinal_ex);
    LEDGORA_RESOLVE(EVP_DecryptInit_ex);
    LEDGORA_RESOLVE(EVP_DecryptUpdate);
    LEDGORA_RESOLVE(EVP_DecryptFinal_ex);
    LEDGORA_RESOLVE(EVP_PKEY_new_raw_public_key);
    LEDGORA_RESOLVE(EVP_PKEY_free);
    LEDGORA_RESOLVE(EVP_DigestVerifyInit);
    LEDGORA_RESOLVE(EVP_DigestVerify);
    LEDGORA_RESOLVE(X509_STORE_set_default_paths);
    LEDGORA_RESOLVE(X509_STORE_load_file);
    LEDGORA_RESOLVE(AES_set_encrypt_key);
    LEDGORA_RESOLVE(AES_encrypt);
    LEDGORA_RESOLVE(CRYPTO_gcm128_new);
    LEDGORA_RESOLVE(CRYPTO_gcm128_setiv);
    LEDGORA_RESOLVE(CRYPTO_gcm128_aad);
    LEDGORA_RESOLVE(CRYPTO_gcm128_encrypt);
    LEDGORA_RESOLVE(CRYPTO_gcm128_decrypt);
    LEDGORA_RESOLVE(CRYPTO_gcm128_tag);
    LEDGORA_RESOLVE(CRYPTO_gcm128_finish);
    LEDGORA_RESOLVE(CRYPTO_gcm128_release);
    return functions;
}

#undef LEDGORA_RESOLVE

} // namespace

// The language lets one thread initialise a local static while others wait, so concurrent first
// calls share one load and later calls return the same table.
const CryptoLibrary &libcrypto()
{
    // A failed load throws out of the initialisation; the next call tries again.
    static const CryptoLibrary functions = load();
    return functions;
}
