/*
 * Sets up both ends of a reporting exchange in one fixture. SetUp writes the test CA's certificate
 * into a temporary folder, starts the authority with one user and derives the client's login data
 * from that same user, so the two sides agree on password and keys. connection() joins these parts
 * for a request, and lastReceived() shows what reached the authority.
 */
#pragma once

// A client and the stand-in authority on 127.0.0.1 for the reporting tests.

#include "data/users/quilmoauthdata.h"
#include "reporting/quilmotaxpayer.h"
#include "tests/support/quilmotestauthority.h"
#include "tests/support/testcertificates.h"
#include "tests/support/qstringprinting.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class TestSoftware final : public IQuilmoRequestSoftwareProvider
{
public:
    QString GetSoftwareID() override { return QStringLiteral("HU12345678-LEDG01"); }
    QString GetSoftwareName() override { return QStringLiteral("Ledgora"); }
    int GetSoftwareOperation() override { return operation; }
    QString GetSoftwareMainVersion() override { return QStringLiteral("12.2"); }
    QString GetSoftwareDeveloperName() override { return QStringLiteral("Ledgora Kft."); }
    QString GetSoftwareDeveloperEmail() override { return QStringLiteral("dev@ledgora.test"); }

    // Public so that a test can change it. Connections hold a pointer to the provider, so a change
    // also reaches those already made.
    int operation = 1;
};

inline QString testSha3Hex(const QByteArray &data)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(data, QCryptographicHash::Sha3_512).toHex().toUpper());
}

class QuilmoClientTest : public ::testing::Test
{
protected:
    static QuilmoTestAuthority::User authorityUser()
    {
        return {QStringLiteral("techuser01"), QStringLiteral("Jelszó-123"),
                QStringLiteral("sig-key-0123456789abcdef"), QStringLiteral("ExKey0123456789A"),
                QStringLiteral("12345678")};
    }

    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body, so m_authority is
        // not used while null.
        ASSERT_TRUE(m_folder.isValid());
        m_caFile = m_folder.filePath(QStringLiteral("test-ca.pem"));
        m_ca.writeCertificate(m_caFile);
        m_authority = std::make_unique<QuilmoTestAuthority>(m_ca, authorityUser());
        const QuilmoTestAuthority::User user = authorityUser();
        // As the data module hands it over: the password only as its digest.
        m_auth = {user.login, QuilmoSecrets::passwordHash(user.password), user.signatureKey,
                  user.exchangeKey, user.taxNumber};
    }

    // Needs SetUp to have run, because the host is read from m_authority. The result points at
    // m_software and must not outlive the fixture.
    QuilmoConnection connection()
    {
        QuilmoConnection c;
        c.AuthData = m_auth;
        c.SoftwareProvider = &m_software;
        c.ServiceHost = m_authority->host();
        c.CAFile = m_caFile;
        return c;
    }

    template <typename Request>
    void prepare(Request &request)
    {
        connection().Prepare(request);
    }

    // With no request received yet this gives a default Received instead of calling last() on an
    // empty list.
    QuilmoTestAuthority::Received lastReceived() const
    {
        const auto all = m_authority->received();
        return all.isEmpty() ? QuilmoTestAuthority::Received() : all.last();
    }

    QTemporaryDir m_folder;
    QString m_caFile;
    TestCertificateAuthority m_ca;
    std::unique_ptr<QuilmoTestAuthority> m_authority;
    TQuilmoAuthData m_auth;
    TestSoftware m_software;
};
