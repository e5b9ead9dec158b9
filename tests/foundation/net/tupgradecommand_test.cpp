/*
 * Runs TUpgradeCommand against a local HTTPS server and checks what it learns from a reply and
 * when a downloaded package reaches the disk. A test first calls answer() to set the reply, then
 * takes a client from command(), which shares the certificate file written in SetUp(), and finally
 * compares the return code, the client's fields and the bytes that saved() reads back. The server
 * leaves the last command text it received in m_asked, so the request can be checked too. The
 * version comparison behind the download decision is also tested on its own, without a server.
 */
#include "foundation/net/tupgradecommand.h"
#include "foundation/net/upgradesignature.h"
#include "tests/support/upgradesigning.h"

#include "tests/support/httpstestserver.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace Protocol = ServiceTestProtocol;

namespace {

// The stand-in upgrade service on 127.0.0.1: it answers every request with the command file
// and, when given, the package, and keeps what it was asked.
class UpgradeCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // command() reads the authority's certificate back under this same name, so the two must
        // change together. The server's own certificate comes from this authority.
        m_ca.writeCertificate(m_folder.filePath(u"ca.pem"_s));
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
    }

    void answer(const QByteArray &commandFile, const QByteArray &package = {})
    {
        std::vector<Protocol::Entry> entries{{u"command.txt"_s, commandFile}};
        // A null package leaves the entry out altogether, while an empty but non-null one would
        // still be sent as an entry of no bytes.
        if (!package.isNull())
            entries.push_back({u"upgrade.ktf"_s, package});
        entries.push_back({u"changelog.txt"_s, "12.3.00: javítások"_ba});
        HttpReply reply;
        reply.headers = {{"Content-Type", "application/octet-stream"}};
        reply.body = Protocol::writeContainer(entries);
        // The reply is captured by value because the handler runs after answer() has returned. A
        // request without a command.txt entry leaves m_asked as it was.
        m_server->setHandler([this, reply](const HttpRequest &request) {
            if (auto entries = Protocol::requestEntries(request)) {
                if (const auto *command = Protocol::findEntry(*entries, u"command.txt"_s))
                    m_asked = QString::fromUtf8(command->bytes);
            }
            return reply;
        });
    }
    // A new client for each call keeps result fields such as FRefusal from carrying over between
    // downloads.
    std::unique_ptr<TUpgradeCommand> command()
    {
        auto made = std::make_unique<TUpgradeCommand>();
        made->transport().SetCAFile(m_folder.filePath(u"ca.pem"_s));
        return made;
    }
    QString url() const { return m_server->url(u"/kvprg/cl_kvprg.php"_s); }
    QString packagePath() const { return m_folder.filePath(u"upgrade.ktf"_s); }
    // toHex() gives lower-case digits, which is also the form expected in FPackageDigest.
    static QByteArray digest(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    // A missing file and an empty one both come back as no bytes. A test that must tell them apart
    // asks QFile::exists() instead.
    QByteArray saved() const
    {
        QFile file(packagePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
    QString m_asked;
};

} // namespace

TEST_F(UpgradeCommandTest, TheVersionCheckReadsTheAnnouncedVersion)
{
    answer("CODE 0\nHASNEWVERSION 1\nNEWVERSION 12.3.00\nFILEDATE 2026-12-01 10:00\n"
           "FILESIZE 1048575\n");
    auto upgrade = command();

    ASSERT_EQ(upgrade->GetNewVersion(url(), QString(), u"12.2.00"_s, 90), 0);

    EXPECT_TRUE(upgrade->FHasNewVersion);
    EXPECT_EQ(upgrade->FNewVersion, u"12.3.00"_s);
    // FILEDATE carries a time of day as well; only its date part is expected here.
    EXPECT_EQ(upgrade->FNewVersionDate, u"2026-12-01"_s);
    // The announced size is one byte under 1048576, so whole-number division gives 0; one byte
    // more would give 1.
    EXPECT_EQ(upgrade->FNewVersionSize / 1048576, 0);
    // This text comes from the changelog.txt entry of the container, not from the command file,
    // and its accented letters must survive the trip.
    EXPECT_EQ(upgrade->FChangeLog, u"12.3.00: javítások"_s);
    EXPECT_TRUE(m_asked.contains(u"GETNEWVERSION"_s));
    EXPECT_TRUE(m_asked.contains(u"PROGRAMID 90"_s)) << m_asked.toStdString();
    EXPECT_TRUE(m_asked.contains(u"CURRENTVERSION 12.2.00"_s));
}

TEST_F(UpgradeCommandTest, APackageWithTheAnnouncedDigestReplacesTheOldOne)
{
    const QByteArray package = "the new program";
    // The signature is made over the version and the package together, so NEWVERSION here must be
    // the very version that was signed.
    const QByteArray signedFacts =
        "NEWVERSION 12.3.00\nSIGNATURE " +
        UpgradeTestSigning::signatureOf(u"12.3.00"_s, package).toBase64() + "\n";
    // The old content lets the test tell a kept file from a replaced one. Closing the file writes
    // the bytes out before the client touches the same path.
    QFile old(packagePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // Without the publisher's signature the announced bytes are not kept either.
    answer("CODE 0\nHASNEWVERSION 1\nNEWVERSION 12.3.00\nSHA256 " + digest(package) + "\n",
           package);
    EXPECT_EQ(command()->DownloadNewVersion(url(), QString(), packagePath(), u"12.2.00"_s, 90),
              TUpgradeCommand::SignatureRefused);
    EXPECT_EQ(saved(), QByteArray("old"));

    // The digest is sent in upper case on purpose: the comparison must ignore case, while
    // FPackageDigest below is expected in lower case.
    answer("CODE 0\nHASNEWVERSION 1\nSHA256 " + digest(package).toUpper() + "\n" + signedFacts,
           package);
    auto upgrade = command();
    ASSERT_EQ(upgrade->DownloadNewVersion(url(), QString(), packagePath(), u"12.2.00"_s, 90), 0);

    EXPECT_EQ(saved(), package);
    // The signature must be readable afterwards from the package's path alone, without the
    // server's reply.
    EXPECT_TRUE(UpgradeSignature::read(packagePath()).has_value());
    EXPECT_EQ(upgrade->FPackageDigest, QString::fromLatin1(digest(package)));
    EXPECT_TRUE(m_asked.contains(u"DOWNLOADNEWVERSION"_s));
}

TEST_F(UpgradeCommandTest, APackageThatIsNotTheAnnouncedOneIsNotSaved)
{
    const QByteArray package = "the new program";
    // None of these replies has a signature, yet PackageRefused is expected rather than
    // SignatureRefused, so the digest has to be checked first. The "changed" package is as long as
    // the real one, 15 bytes, so its length could not give it away.
    const struct
    {
        const char *name;
        QByteArray commandFile;
        QByteArray package;
    } cases[] = {
        {"cut short", "CODE 0\nSHA256 " + digest(package) + "\n", package.left(7)},
        {"changed", "CODE 0\nSHA256 " + digest(package) + "\n", "the bad program"},
        {"no digest", "CODE 0\n", package},
        {"no package", "CODE 0\nSHA256 " + digest(package) + "\n", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, so that what one case leaves behind cannot decide the next.
        QFile old(packagePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        answer(c.commandFile, c.package);

        EXPECT_EQ(command()->DownloadNewVersion(url(), QString(), packagePath(), u"12.2.00"_s, 90),
                  TUpgradeCommand::PackageRefused);
        EXPECT_EQ(saved(), "old");
    }
}

TEST(UpgradeVersions, OnlyASurelyLaterVersionIsNewer)
{
    // Parts are compared as numbers from the left, so 13 beats 12.99.99 at the first part. Text
    // that cannot be read as a version, on either side, gives false: an unknown running version
    // never makes an offer look newer. 99999999999 is all digits but does not fit a 32-bit
    // integer.
    const struct
    {
        QString version;
        QString running;
        bool newer;
    } cases[] = {
        {u"12.3.00"_s, u"12.2.00"_s, true},
        {u"12.10.0"_s, u"12.9.00"_s, true}, // as numbers, not as text
        {u"13"_s, u"12.99.99"_s, true},
        {u"12.2.01"_s, u"12.2.00"_s, true},
        {u"12.2.0"_s, u"12.2.00"_s, false}, // the same version
        {u"12.2"_s, u"12.2.00"_s, false},
        {u"12.1.00"_s, u"12.2.0"_s, false},
        {u"9.99.99"_s, u"12.2.00"_s, false},
        {u" 12.3.00 "_s, u"12.2.00"_s, true},
        {QString(), u"12.2.00"_s, false},
        {u"12.3.x"_s, u"12.2.00"_s, false},
        {u"12..3"_s, u"12.2.00"_s, false},
        {u"12.3.-1"_s, u"12.2.00"_s, false},
        {u"12.\u0663.00"_s, u"12.2.00"_s, false}, // an Arabic-Indic three
        {u"12.3.00"_s, QString(), false},
        {u"99999999999.0"_s, u"12.2.00"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.version + u" over "_s + c.running).toStdString());
        EXPECT_EQ(UpgradeSignature::isNewerVersion(c.version, c.running), c.newer);
    }
}

// A validly signed package of an earlier or the same version is not kept: it would take back
// what later releases mended.
TEST_F(UpgradeCommandTest, ASignedPackageNoNewerThanTheRunningVersionIsNotSaved)
{
    const QByteArray package = "an old program";
    // Against the running 12.2.00 these are an earlier version, the same one written shorter, and
    // a later one. The last shows that the refusals come from the version and not from the way the
    // reply is built.
    for (const QString &version : {u"12.1.00"_s, u"12.2.0"_s, u"12.3.00"_s}) {
        SCOPED_TRACE(version.toStdString());
        // With no file at the start, its absence after a refusal proves that nothing was written.
        QFile::remove(packagePath());
        answer("CODE 0\nHASNEWVERSION 1\nNEWVERSION " + version.toLatin1() + "\nSHA256 " +
                   digest(package) + "\nSIGNATURE " +
                   UpgradeTestSigning::signatureOf(version, package).toBase64() + "\n",
               package);
        auto upgrade = command();

        const int result =
            upgrade->DownloadNewVersion(url(), QString(), packagePath(), u"12.2.00"_s, 90);

        if (version == u"12.3.00"_s) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(saved(), package);
        } else {
            // The return code is the same as for a missing signature; only the text in FRefusal,
            // "nem újabb" (not newer), tells the two apart.
            EXPECT_EQ(result, TUpgradeCommand::SignatureRefused);
            EXPECT_TRUE(upgrade->FRefusal.contains(u"nem újabb"_s))
                << upgrade->FRefusal.toStdString();
            EXPECT_FALSE(QFile::exists(packagePath()));
        }
    }
}
