// Storing a file on a real FTP server on 127.0.0.1: in clear and over TLS, a refused login, a
// transfer that breaks off, and names that would leave the folder.

#include "foundation/net/ftpupload.h"
#include "tests/support/ftptestserver.h"
#include "tests/support/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a folder of its own with the server's root, an export directory inside it and a
// local file to send. gtest builds a new fixture object per test, and QTemporaryDir removes the
// folder when that object goes, so no upload is seen by the next test.
class FtpUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(u"server/export"_s);
        m_local = m_folder.filePath(u"APE_TMP.csv"_s);
        write(m_local, m_content);
    }
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Gives an empty array both for a missing and for an empty file, so tests that expect nothing
    // look at the directory itself.
    QByteArray serverFile(const QString &name) const
    {
        QFile file(m_folder.filePath(u"server/export/"_s + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    FtpTestServer::Options options() const
    {
        FtpTestServer::Options o;
        o.root = m_folder.filePath(u"server"_s);
        return o;
    }
    FtpUploadRequest request(const FtpTestServer &server) const
    {
        FtpUploadRequest r;
        r.server = server.address();
        r.userName = u"ledgora"_s;
        r.password = u"titok-123"_s;
        r.remoteDir = u"export"_s;
        r.remoteName = u"termekek.csv"_s;
        r.localFile = m_local;
        // The test server speaks plain FTP unless it is given a certificate.
        r.allowUnencrypted = true;
        return r;
    }

    QTemporaryDir m_folder;
    QString m_local;
    // The literal is split after \xe1 because the c that follows is a hex digit and would be read
    // as part of the escape. One round is 23 bytes, so the content is 46000 bytes. Its CR LF pairs
    // and the non-ASCII byte would show any conversion on the way.
    QByteArray m_content = QByteArray("ID;NAME\r\n1;\"Kalap\xe1" "cs\"\r\n").repeated(2000);
};

} // namespace

TEST_F(FtpUploadTest, StoresTheFileWholeUnderItsName)
{
    FtpTestServer server(options());
    ASSERT_TRUE(server.started());
    const FtpUploadResult result = FtpUpload::store(request(server));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(serverFile(u"termekek.csv"_s), m_content);
    // No partial file may remain beside the finished one.
    EXPECT_FALSE(QFile::exists(m_folder.filePath(u"server/export/termekek.csv.part"_s)));
}

TEST_F(FtpUploadTest, TheLoginGoesOnlyToAServerWhoseCertificateIsVouchedFor)
{
    TestCertificateAuthority authority;
    const TestIdentity identity = authority.issueServerCertificate("127.0.0.1");
    FtpTestServer::Options o = options();
    o.certificateFile = m_folder.filePath(u"server.pem"_s);
    o.keyFile = m_folder.filePath(u"server.key"_s);
    // The options carry paths only, so both files are written before the server is built.
    write(o.certificateFile, identity.certificatePem);
    write(o.keyFile, identity.privateKeyPem);
    FtpTestServer server(o);
    ASSERT_TRUE(server.started());
    // The server offers TLS, but no CA the client trusts vouches for it: nothing is sent.
    FtpUploadRequest r = request(server);
    r.caFile = m_folder.filePath(u"nobody.pem"_s);
    TestCertificateAuthority(u"Somebody Else"_s).writeCertificate(r.caFile);
    // The request still has allowUnencrypted set, yet the store must fail: leave to use plain FTP
    // does not stand in for a certificate that can't be verified.
    const FtpUploadResult result = FtpUpload::store(r);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(server.log().contains(u"logged in"_s));
    EXPECT_TRUE(QDir(m_folder.filePath(u"server/export"_s)).isEmpty());
}

// A server that answers AUTH TLS with an error (as anyone on the path could) hears no login:
// only a server the user allowed unencrypted FTP for gets it in clear.
TEST_F(FtpUploadTest, AServerRefusingTlsHearsNoLoginUnlessUnencryptedFtpIsAllowed)
{
    FtpTestServer server(options());
    ASSERT_TRUE(server.started());
    FtpUploadRequest r = request(server);
    r.allowUnencrypted = false;
    const FtpUploadResult refused = FtpUpload::store(r);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
    // Taken before the second store, which does log in and would add USER and PASS to the log.
    const QString heard = server.log();
    EXPECT_TRUE(heard.contains(u"COMMAND AUTH"_s)) << heard.toStdString();
    EXPECT_FALSE(heard.contains(u"COMMAND USER"_s)) << heard.toStdString();
    EXPECT_FALSE(heard.contains(u"COMMAND PASS"_s)) << heard.toStdString();
    EXPECT_TRUE(QDir(m_folder.filePath(u"server/export"_s)).isEmpty());

    r.allowUnencrypted = true;
    EXPECT_TRUE(FtpUpload::store(r).ok);
    EXPECT_EQ(serverFile(u"termekek.csv"_s), m_content);
}

TEST_F(FtpUploadTest, ARefusedLoginOrABrokenTransferLeavesTheOldFile)
{
    // Placed straight into the server's directory under the name the uploads will use, so an early
    // overwrite would show.
    write(m_folder.filePath(u"server/export/termekek.csv"_s), "old");
    {
        FtpTestServer server(options());
        ASSERT_TRUE(server.started());
        FtpUploadRequest r = request(server);
        r.password = u"rossz"_s;
        const FtpUploadResult result = FtpUpload::store(r);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
    FtpTestServer::Options o = options();
    // 4096 is well below the 46000 bytes to send, so the connection breaks in the middle of the
    // file.
    o.dropAfter = 4096;
    FtpTestServer breaking(o);
    ASSERT_TRUE(breaking.started());
    EXPECT_FALSE(FtpUpload::store(request(breaking)).ok);
    // One check covers both failures: neither the refused login nor the cut transfer may touch the
    // old content.
    EXPECT_EQ(serverFile(u"termekek.csv"_s), QByteArray("old"));
}

TEST_F(FtpUploadTest, NamesThatLeaveTheFolderOrEndACommandAreRefused)
{
    FtpTestServer server(options());
    ASSERT_TRUE(server.started());
    // The first two pairs climb out with "..", once in the name and once in the directory. The
    // third holds a CR LF, which ends a command in FTP, so the rest would be taken as a DELE of
    // its own.
    for (const auto &[dir, name] : std::initializer_list<std::pair<QString, QString>>{
             {u"export"_s, u"../termekek.csv"_s},
             {u"../.."_s, u"termekek.csv"_s},
             {u"export"_s, u"x\r\nDELE termekek.csv"_s}}) {
        FtpUploadRequest r = request(server);
        r.remoteDir = dir;
        r.remoteName = name;
        EXPECT_FALSE(FtpUpload::store(r).ok) << name.toStdString();
    }
    FtpUploadRequest r = request(server);
    // In a URL, what stands before the @ is the user part, so the host would be "evil" and not
    // 127.0.0.1.
    r.server = u"127.0.0.1@evil"_s;
    EXPECT_FALSE(FtpUpload::store(r).ok);
    EXPECT_TRUE(QDir(m_folder.filePath(u"server/export"_s)).isEmpty());
}
