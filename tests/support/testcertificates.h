#pragma once

#include <QByteArray>
#include <QString>

// A certificate with its private key, both PEM.
struct TestIdentity
{
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

struct ssl_ctx_st; // OpenSSL's SSL_CTX

// Loads the identity into a server's TLS context; throws std::runtime_error when it cannot.
void useTestIdentity(ssl_ctx_st *context, const TestIdentity &identity);
// A test server's start: the identity loaded into its TLS context and its listening socket on
// 127.0.0.1 (the port in port). On a failure frees the context and throws.
int listenWithTestIdentity(ssl_ctx_st *context, const TestIdentity &identity, quint16 &port);

// A certificate authority made for one test (its own EC key, self-signed), issuing server
// certificates for loopback addresses. Nothing it makes is trusted anywhere else.
class TestCertificateAuthority
{
public:
    // Throws std::runtime_error when OpenSSL cannot make the key or the certificate.
    explicit TestCertificateAuthority(
        const QString &commonName = QStringLiteral("Ledgora Test CA"));

    QByteArray certificatePem() const { return m_identity.certificatePem; }
    // Writes the CA certificate (PEM) for a client to trust; throws when it cannot.
    void writeCertificate(const QString &filePath) const;

    // A server certificate valid for the IP address (as its subject alternative name).
    TestIdentity issueServerCertificate(const QByteArray &ipAddress = "127.0.0.1") const;

private:
    TestIdentity m_identity;
};
