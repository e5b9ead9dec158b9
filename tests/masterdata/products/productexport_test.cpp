// The automatic product export: when it is due, the file of the listed products and its upload
// to a real FTP server on 127.0.0.1.

#include "productstesting.h"

#include "masterdata/products/productexport.h"
#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/environmentoverride.h"
#include "tests/support/ftptestserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class ProductExportTest : public WebshopTest
{
protected:
    void SetUp() override
    {
        WebshopTest::SetUp();
        ASSERT_TRUE(m_server.isValid());
        QDir(m_server.path()).mkpath(u"feed"_s);
    }
    TConfig &config() { return *m_shell.config(); }
    void ftpSettings(const FtpTestServer &server)
    {
        config().SetAPE_FTP_Server(server.address());
        config().SetAPE_FTP_Username(u"ledgora"_s);
        config().SetAPE_FTP_RemoteDir(u"feed"_s);
        config().SetAPE_FTP_RemoteFileName(QString());
        // The test server speaks plain FTP; the password is sealed for it and that.
        config().SetAPE_FTP_AllowUnencrypted(true);
        config().SetAPE_FTP_Password(u"titok-123"_s);
    }
    FtpTestServer::Options serverOptions() const
    {
        FtpTestServer::Options o;
        o.root = m_server.path();
        return o;
    }
    QStringList tempFolders() const
    {
        return QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Other test programs share the temporary folder; the export gets one of its own.
    void ownTempFolder()
    {
        ASSERT_TRUE(m_temp.isValid());
        // The run's own TMPDIR (or none) comes back when the test ends.
        m_ownTemp.emplace("TMPDIR", QFile::encodeName(m_temp.path()));
    }
    void TearDown() override
    {
        m_ownTemp.reset();
        WebshopTest::TearDown();
    }

    QTemporaryDir m_server;
    QTemporaryDir m_temp;
    std::optional<EnvironmentOverride> m_ownTemp;
};

} // namespace

TEST(AutoProductExportDue, WholeHoursMustExceedThePeriod)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
    EXPECT_FALSE(AutoProductExport::due(now.addSecs(-(3600 + 59 * 60)), now, 1));
    EXPECT_TRUE(AutoProductExport::due(now.addSecs(-2 * 3600), now, 1));
    EXPECT_TRUE(AutoProductExport::due(QDateTime(), now, 168));
    EXPECT_FALSE(AutoProductExport::due(now.addSecs(-5 * 3600), now, 5));
}

TEST_F(ProductExportTest, UploadsTheListedProductsAndRemovesItsFolder)
{
    addProduct(u"Kalapács"_s, 1500);
    const int inactive = addProduct(u"Régi fogó"_s, 900);
    data().DataBase.execute(u"UPDATE PRODUCT SET ACTIVEITEM=0 WHERE ID=?"_s, {inactive});
    ws().RefreshProductListQuery(false);
    FtpTestServer server(serverOptions());
    ASSERT_TRUE(server.started());
    ftpSettings(server);
    ownTempFolder();
    const QStringList before = tempFolders();
    const QDateTime now = QDateTime::currentDateTime();
    const AutoProductExport::Result result = AutoProductExport::run(ws(), config(), now);
    EXPECT_TRUE(result.uploaded) << result.error.toStdString();
    EXPECT_EQ(tempFolders(), before);
    EXPECT_EQ(AutoProductExport::lastExport(config()).toSecsSinceEpoch(), now.toSecsSinceEpoch());

    // The stored file: the 31 field names, then the listed product only.
    TCSVParser reader;
    reader.FFileName = m_server.filePath(u"feed/APE_TMP.csv"_s);
    QStringList names;
    reader.FFieldValueHandler = [&](const QString &field, int, const QString &value) {
        if (field.compare(u"NAME"_s, Qt::CaseInsensitive) == 0)
            names.append(value);
    };
    ASSERT_TRUE(reader.Parse());
    EXPECT_EQ(reader.FieldList, AutoProductExport::columns());
    EXPECT_EQ(names, QStringList{u"Kalapács"_s});
}

TEST_F(ProductExportTest, IncompleteSettingsOrARefusedLoginKeepTheLastTime)
{
    addProduct(u"Kalapács"_s, 1500);
    FtpTestServer server(serverOptions());
    ASSERT_TRUE(server.started());
    ftpSettings(server);
    config().SetAPE_FTP_Password(QString());
    AutoProductExport::Result result = AutoProductExport::run(ws(), config(),
                                                              QDateTime::currentDateTime());
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.attempted);
    EXPECT_FALSE(AutoProductExport::lastExport(config()).isValid());

    config().SetAPE_FTP_Password(u"rossz"_s);
    result = AutoProductExport::run(ws(), config(), QDateTime::currentDateTime());
    EXPECT_TRUE(result.attempted);
    EXPECT_FALSE(result.uploaded);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(AutoProductExport::lastExport(config()).isValid());
    EXPECT_FALSE(QFile::exists(m_server.filePath(u"feed/APE_TMP.csv"_s)));

    // A server that takes no TLS hears no login unless unencrypted FTP is allowed for it.
    config().SetAPE_FTP_AllowUnencrypted(false);
    config().SetAPE_FTP_Password(u"titok-123"_s);
    const qsizetype passwordsHeard = server.log().count(u"COMMAND PASS"_s);
    result = AutoProductExport::run(ws(), config(), QDateTime::currentDateTime());
    EXPECT_TRUE(result.attempted);
    EXPECT_FALSE(result.uploaded);
    EXPECT_EQ(server.log().count(u"COMMAND PASS"_s), passwordsHeard);
    EXPECT_FALSE(AutoProductExport::lastExport(config()).isValid());
}

// Whoever may write the database but holds no installation key can name another server and
// allow plain FTP, but the password was sealed for the server it was typed for: the export to
// the new server sends no password at all, until someone at a workstation with the key types it.
TEST_F(ProductExportTest, APasswordSealedForAnotherServerIsNeverSentToTheNewOne)
{
    addProduct(u"Kalapács"_s, 1500);
    FtpTestServer server(serverOptions());
    ASSERT_TRUE(server.started());
    config().SetAPE_FTP_Server(u"ftp.example.hu"_s);
    config().SetAPE_FTP_Username(u"ledgora"_s);
    config().SetAPE_FTP_RemoteDir(u"feed"_s);
    config().SetAPE_FTP_Password(u"titok-123"_s);
    {
        const InstallationKey noKey = InstallationKey::generate();
        TConfig elsewhere(data().DataBase, 0, noKey);
        elsewhere.SetAPE_FTP_Server(server.address());
        elsewhere.SetAPE_FTP_AllowUnencrypted(true);
    }
    config().ClearCache();

    AutoProductExport::Result result =
        AutoProductExport::run(ws(), config(), QDateTime::currentDateTime());

    EXPECT_FALSE(result.attempted);
    EXPECT_FALSE(result.uploaded);
    EXPECT_EQ(server.log().count(u"COMMAND PASS"_s), 0);
    EXPECT_FALSE(QFile::exists(m_server.filePath(u"feed/APE_TMP.csv"_s)));

    config().SetAPE_FTP_Password(u"titok-123"_s);
    result = AutoProductExport::run(ws(), config(), QDateTime::currentDateTime());
    EXPECT_TRUE(result.uploaded) << result.error.toStdString();
}
