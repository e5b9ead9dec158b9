#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/modes.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

struct aes_key_st;

// libcrypto, loaded the first time a digest, cipher, signature or random number needs it instead
// of with the program: it is bound at once and never unloaded, and a start to the login window
// needs none of it. The functions keep OpenSSL's names and types; the program calls them through
// libcrypto(), and takes only types and constants from OpenSSL's headers.
struct CryptoLibrary
{
    decltype(&::CRYPTO_memcmp) CRYPTO_memcmp = nullptr;
    decltype(&::OPENSSL_cleanse) OPENSSL_cleanse = nullptr;
    decltype(&::RAND_bytes) RAND_bytes = nullptr;

    decltype(&::EVP_sha256) EVP_sha256 = nullptr;
    decltype(&::EVP_sha512) EVP_sha512 = nullptr;
    decltype(&::EVP_sha3_512) EVP_sha3_512 = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex = nullptr;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex = nullptr;
    decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC = nullptr;

    decltype(&::EVP_aes_128_ecb) EVP_aes_128_ecb = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex = nullptr;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate = nullptr;
    decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex = nullptr;
    decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex = nullptr;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex = nullptr;

    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit = nullptr;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify = nullptr;

    decltype(&::X509_STORE_set_default_paths) X509_STORE_set_default_paths = nullptr;
    decltype(&::X509_STORE_load_file) X509_STORE_load_file = nullptr;

    // The block cipher itself, deprecated in OpenSSL 3 and spelt out here so that no includer
    // meets the deprecated declarations.
    int (*AES_set_encrypt_key)(const unsigned char *userKey, int bits, aes_key_st *key) = nullptr;
    void (*AES_encrypt)(const unsigned char *in, unsigned char *out,
                        const aes_key_st *key) = nullptr;
    decltype(&::CRYPTO_gcm128_new) CRYPTO_gcm128_new = nullptr;
    decltype(&::CRYPTO_gcm128_setiv) CRYPTO_gcm128_setiv = nullptr;
    decltype(&::CRYPTO_gcm128_aad) CRYPTO_gcm128_aad = nullptr;
    decltype(&::CRYPTO_gcm128_encrypt) CRYPTO_gcm128_encrypt = nullptr;
    decltype(&::CRYPTO_gcm128_decrypt) CRYPTO_gcm128_decrypt = nullptr;
    decltype(&::CRYPTO_gcm128_tag) CRYPTO_gcm128_tag = nullptr;
    decltype(&::CRYPTO_gcm128_finish) CRYPTO_gcm128_finish = nullptr;
    decltype(&::CRYPTO_gcm128_release) CRYPTO_gcm128_release = nullptr;
};

// The library's functions; the first call loads it (once per process, safe from any thread) and
// keeps it loaded. Throws std::runtime_error when the library or one of its functions cannot be
// found; the next call tries again.
const CryptoLibrary &libcrypto();
