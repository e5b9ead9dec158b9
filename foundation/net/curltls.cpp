#include "foundation/net/curltls.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <openssl/ssl.h>
#include <openssl/x509.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the trust store: the system's CAs where the system has any (OpenSSL's default places,
// which SSL_CERT_FILE and SSL_CERT_DIR override), and the configured CA file. A system without
// a CA store then still reaches the servers the CA file vouches for, and refuses the others.
CURLcode onSslContext(CURL *, void *sslContext, void *userData)
{
    const auto *caFile = static_cast<const QByteArray *>(userData);
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(sslContext));
    if (!store || X509_STORE_set_default_paths(store) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    if (caFile && !caFile->isEmpty() && X509_STORE_load_file(store, caFile->constData()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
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
