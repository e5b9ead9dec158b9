/*
 * Makes short-lived certificates with OpenSSL for TLS connections between a test and its server.
 * The authority creates a key, signs its own certificate and keeps both as PEM text. To issue a
 * server certificate it parses that text back, builds an unsigned certificate, adds the extensions
 * and signs last. Separate functions load such an identity into a server's TLS context and open
 * the listening socket.
 */
#include "tests/support/testcertificates.h"

#include "tests/support/testsockets.h"

#include <QFile>

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

struct PkeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct X509Deleter
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
struct BioDeleter
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using Certificate = std::unique_ptr<X509, X509Deleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;

// The text names the step that failed, so the exception reads, for example, "test certificate:
// signing".
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

Pkey newKey()
{
    Pkey key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

// The memory belongs to the BIO, so the bytes are copied into the result before the caller's BIO
// is freed.
QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(length));
}

QByteArray certificateToPem(X509 *certificate)
{
    Bio bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate to PEM");
    return bioText(bio.get());
}

QByteArray keyToPem(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    // The null cipher leaves the key unencrypted, so no passphrase is needed when it is read back.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key to PEM");
    return bioText(bio.get());
}

Certificate certificateFromPem(const QByteArray &pem)
{
    // The BIO reads the caller's bytes in place without copying them, so pem has to outlive it.
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Certificate certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    check(certificate != nullptr, "certificate from PEM");
    return certificate;
}

Pkey keyFromPem(const QByteArray &pem)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    check(key != nullptr, "key from PEM");
    return key;
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// as critical. Key identifiers are derived from the two certificates given, so the subject's
// public key must be set before this is called.
void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    // -1 appends the extension. The certificate stores a copy, so the original still has to be
    // freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// An unsigned certificate for subjectKey named commonName; issuer null: self-issued.
Certificate makeCertificate(EVP_PKEY *subjectKey, const QByteArray &commonName, X509 *issuer,
                            long serial)
{
    Certificate certificate(X509_new());
    check(certificate != nullptr, "new certificate");
    X509 *cert = certificate.get();
    // Versions count from zero: 2 stands for X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago, which tolerates clocks that differ a little, until seven days from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, subjectKey);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(commonName.constData()),
                               int(commonName.size()), -1, 0);
    // The issuer name has to equal the subject of the CA certificate, or a client could not build
    // the chain between them.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    return certificate;
}

// The signature covers the extensions too, so it comes after the last of them; a later change
// would make it invalid.
void sign(X509 *certificate, EVP_PKEY *key)
{
    check(X509_sign(certificate, key, EVP_sha256()) > 0, "signing");
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(const QString &commonName)
{
    Pkey key = newKey();
    Certificate certificate = makeCertificate(key.get(), commonName.toUtf8(), nullptr, 1);
    addExtension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), certificate.get(), NID_key_usage,
                 "critical,keyCertSign,cRLSign");
    // A hash of the public key. The "keyid:always" extension of the issued certificates takes its
    // value from here and cannot be made without it.
    addExtension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
    sign(certificate.get(), key.get());
    m_identity = {certificateToPem(certificate.get()), keyToPem(key.get())};
}

void TestCertificateAuthority::writeCertificate(const QString &filePath) const
{
    QFile file(filePath);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "CA file");
    // A count below the full size fails just as the -1 of an error does.
    check(file.write(m_identity.certificatePem) == m_identity.certificatePem.size(), "CA file");
}

TestIdentity TestCertificateAuthority::issueServerCertificate(const QByteArray &ipAddress) const
{
    // Shared by all authorities of the process and raised before use: the first certificate issued
    // gets 101, the next 102. This keeps serials distinct below one issuer, whose own certificate
    // has 1.
    static long serial = 100;
    const Certificate caCertificate = certificateFromPem(m_identity.certificatePem);
    const Pkey caKey = keyFromPem(m_identity.privateKeyPem);
    Pkey key = newKey();
    Certificate certificate = makeCertificate(key.get(), ipAddress, caCertificate.get(), ++serial);
    addExtension(certificate.get(), caCertificate.get(), NID_basic_constraints, "CA:FALSE");
    addExtension(certificate.get(), caCertificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), caCertificate.get(), NID_subject_alt_name,
                 QByteArray("IP:" + ipAddress).constData());
    addExtension(certificate.get(), caCertificate.get(), NID_authority_key_identifier,
                 "keyid:always");
    sign(certificate.get(), caKey.get());
    return {certificateToPem(certificate.get()), keyToPem(key.get())};
}

void useTestIdentity(ssl_ctx_st *context, const TestIdentity &identity)
{
    BIO *certificateBio =
        BIO_new_mem_buf(identity.certificatePem.constData(), int(identity.certificatePem.size()));
    X509 *certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    BIO_free(certificateBio);
    BIO *keyBio =
        BIO_new_mem_buf(identity.privateKeyPem.constData(), int(identity.privateKeyPem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    // The certificate goes in first, so that OpenSSL checks the key against it and a pair that
    // does not match fails here. A null from either read skips the calls.
    const bool loaded = certificate && key && SSL_CTX_use_certificate(context, certificate) == 1 &&
                        SSL_CTX_use_PrivateKey(context, key) == 1;
    // The context holds references of its own, so both are released after success as well; after a
    // failed read the free functions accept null.
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!loaded)
        throw std::runtime_error("test server: identity not loaded");
}

int listenWithTestIdentity(ssl_ctx_st *context, const TestIdentity &identity, quint16 &port)
{
    try {
        useTestIdentity(context, identity);
        return TestSockets::listenOnLoopback(port);
    } catch (...) {
        // Reached when the identity does not load and when listening fails. On success the context
        // stays with the caller.
        SSL_CTX_free(context);
        throw;
    }
}
