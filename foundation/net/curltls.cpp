#include "foundation/net/curltls.h"

#include "foundation/crypto/cryptolibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <stdexcept>

#include <openssl/opensslv.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

#define LEDGORA_STRING(x) #x
#define LEDGORA_SONAME(version) "libssl.so." LEDGORA_STRING(version)

// The context's trust store through libssl as libcurl loaded it: the program itself needs
// nothing else of libssl, so it is not linked and not loaded at every start.
X509_STORE *certificateStoreOf(void *sslContext)
{
    using StoreOf = decltype(&SSL_CTX_get_cert_store);
    static const StoreOf storeOf = []() -> StoreOf {
        void *library = dlopen(LEDGORA_SONAME(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<StoreOf>(dlsym(library, "SSL_CTX_get_cert_store"))
                       : nullptr;
    }();
    return storeOf ? storeOf(static_cast<SSL_CTX *>(sslContext)) : nullptr;
}

#undef LEDGORA_SONAME
#undef LEDGORA_STRING

// Builds the trust store: the system's CAs where the system has any (OpenSSL's default places,
// which SSL_CERT_FILE and SSL_CERT_DIR override), and the configured CA file. A system without
// a CA store then still reaches the servers the CA file vouches for, and refuses the others.
CURLcode onSslContext(CURL *, void *sslContext, void *userData)
{
    const auto *caFile = static_cast<const QByteArray *>(userData);
    X509_STORE *store = certificateStoreOf(sslContext);
    try {
        // libssl brought libcrypto with it, so this finds it loaded.
        const CryptoLibrary &crypto = libcrypto();
        if (!store || crypto.X509_STORE_set_default_paths(store) != 1)
            return CURLE_SSL_CACERT_BADFILE;
        if (caFile && !caFile->isEmpty() &&
            crypto.X509_STORE_load_file(store, caFile->constData()) != 1)
            return CURLE_SSL_CACERT_BADFILE;
    } catch (const std::runtime_error &) {
        // Nothing may be thrown through libcurl: the transfer fails with its certificate error.
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

} // namespace

namespace CurlTls {

void initOnce()
{
    libcurl();
}

QString configuredCaFile()
{
    if (!QCoreApplication::instance())
        return {};
    const QSettings settings(
        QDir(QCoreApplication::applicationDirPath()).filePath(u"Ledgora.ini"_s),
        QSettings::IniFormat);
    return settings.value(u"Network/CAFile"_s).toString();
}

void requireVerifiedPeer(CURL *handle, const QByteArray *caFile)
{
    libcurl().easy_setopt(handle, CURLOPT_SSLVERSION,
                          long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_3));
    libcurl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    libcurl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // The library's own CA bundle path fails every transfer on a system without that file; the
    // store is built in onSslContext instead.
    libcurl().easy_setopt(handle, CURLOPT_CAINFO, nullptr);
    libcurl().easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    libcurl().easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    libcurl().easy_setopt(handle, CURLOPT_SSL_CTX_DATA, caFile);
    // The store is built per transfer, so it must not be shared through the library's cache.
    libcurl().easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
}

} // namespace CurlTls
