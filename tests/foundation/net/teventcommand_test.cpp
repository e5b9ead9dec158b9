/*
 * Drives TEventCommand against a test HTTPS server and checks both directions of the exchange: the
 * command text it sends and the records it adds to a DataSet from the XML reply. The fixture
 * issues the server certificate from its own test CA and hands the command the same DataSet that
 * the tests read back. A test sets a canned reply with replyWith, calls GetInfo or DeleteInfo,
 * then compares the return value, the records and lastCommandFile. The return value is the CODE of
 * the reply, so 0 is success and 12 an error passed on.
 */
#include "foundation/net/teventcommand.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/proxytestserver.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/testcertificates.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
namespace Protocol = ServiceTestProtocol;

namespace {

// Record 7 is complete and has half a second in CREATED. Record 8 has an empty USEREVENTTYPEID and
// the word infinity as its date, which are expected to arrive as 0 and as null.
const QByteArray TwoEvents = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RootNode>"
                             "<FIELDLIST F0=\"ID\" F1=\"PROGRAMID\" F2=\"USEREVENTTYPEID\" "
                             "F3=\"CREATED\" F4=\"MESSAGE\"/>"
                             "<Element><ID>7</ID><PROGRAMID>3</PROGRAMID>"
                             "<USEREVENTTYPEID>2</USEREVENTTYPEID>"
                             "<CREATED>2024-05-06 07:08:09.5</CREATED>"
                             "<MESSAGE>Új rendelés</MESSAGE></Element>"
                             "<Element><ID>8</ID><PROGRAMID>3</PROGRAMID>"
                             "<USEREVENTTYPEID></USEREVENTTYPEID><CREATED>infinity</CREATED>"
                             "<MESSAGE>Lemondva</MESSAGE></Element>"
                             "</RootNode>";

// Members are destroyed in reverse order of declaration, so the command goes before the config and
// the DataSet it was built with, and the config before the installation key.
class TEventCommandTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the set-up would go on with a half-built database.
        if (HasFatalFailure())
            return;
        m_installationKey.emplace(InstallationKey::openOrCreate(folder() + u"/installation.key"_s));
        m_config = std::make_unique<TConfig>(db(), 0, *m_installationKey);
        m_ca.writeCertificate(caFile());
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());

        // USERID and RECORDID are not in TwoEvents, so the tests also cover a reply that fills
        // only part of a record.
        for (const QString &name :
             {u"ID"_s, u"PROGRAMID"_s, u"USEREVENTTYPEID"_s, u"USERID"_s, u"RECORDID"_s})
            m_newEvents.addField(name, FieldType::Integer);
        m_newEvents.addField(u"CREATED"_s, FieldType::DateTime);
        m_newEvents.addField(u"MESSAGE"_s, FieldType::String, 200);
        m_newEvents.open();

        m_command = std::make_unique<TEventCommand>(*m_config, m_newEvents);
        m_command->transport().SetCAFile(caFile());
    }

    QString caFile() const { return folder() + u"/test-ca.pem"_s; }
    HttpsTestServer &server() { return *m_server; }
    TEventCommand &command() { return *m_command; }

    void replyWith(const QByteArray &commandFile, const QByteArray &dataFile = {})
    {
        const HttpReply reply = Protocol::reply(commandFile, dataFile);
        // The reply is captured by value because the handler outlives this call and serves each
        // request until another one is set.
        server().setHandler([reply](const HttpRequest &) { return reply; });
    }
    // An empty result stands for no request, an unreadable body or a missing entry, so the
    // comparison in the test fails instead of crashing.
    QByteArray lastCommandFile()
    {
        if (server().requests().isEmpty())
            return {};
        const auto entries = Protocol::requestEntries(server().requests().constLast());
        const Protocol::Entry *entry =
            entries ? Protocol::findEntry(*entries, u"command.txt"_s) : nullptr;
        return entry ? entry->bytes : QByteArray();
    }

    std::optional<InstallationKey> m_installationKey;
    std::unique_ptr<TConfig> m_config;
    TestCertificateAuthority m_ca;
    DataSet m_newEvents;

private:
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<TEventCommand> m_command;
};

TEST_F(TEventCommandTest, GetInfoAddsTheRepliedEventsToTheNewEvents)
{
    replyWith("CODE 0\nCOMMAND GETINFO\n", TwoEvents);

    EXPECT_EQ(command().GetInfo(server().url(u"/events"_s), u"shop"_s, u"pw"_s, 3), 0);

    EXPECT_EQ(lastCommandFile(), "VERSION 1.0\nUSER shop\nPASSWD pw\nCOMMAND GETINFO\n"
                                 "PROGRAMID 3\nAUTHTYPE WEBSHOP\n");
    ASSERT_EQ(m_newEvents.recordCount(), 2);
    m_newEvents.locate(u"ID"_s, 7);
    EXPECT_EQ(m_newEvents.fieldByName(u"PROGRAMID"_s).value(), QVariant(3));
    EXPECT_EQ(m_newEvents.fieldByName(u"USEREVENTTYPEID"_s).value(), QVariant(2));
    // The expected time has no milliseconds: the .5 of the reply must be dropped, not rounded up
    // to second 10.
    EXPECT_EQ(m_newEvents.fieldByName(u"CREATED"_s).asDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(m_newEvents.fieldByName(u"MESSAGE"_s).asString(), u"Új rendelés"_s);
    ASSERT_TRUE(m_newEvents.locate(u"ID"_s, 8));
    EXPECT_EQ(m_newEvents.fieldByName(u"USEREVENTTYPEID"_s).value(), QVariant(0));
    EXPECT_TRUE(m_newEvents.fieldByName(u"CREATED"_s).isNull());
    EXPECT_EQ(m_newEvents.Tag, 0);
}

TEST_F(TEventCommandTest, AFailedGetInfoAddsNothing)
{
    // The error comes with a full data file, so an empty set shows that the code is heeded and not
    // that there was nothing to add.
    replyWith("CODE 12\nMESSAGE Ismeretlen program\n", TwoEvents);

    EXPECT_EQ(command().GetInfo(server().url(), u"shop"_s, u"pw"_s, 3), 12);

    EXPECT_EQ(m_newEvents.recordCount(), 0);
}

TEST_F(TEventCommandTest, ADataFileThatIsNotXmlThrows)
{
    // The code says success but no element is closed. The error has to surface as an exception,
    // since a returned 0 would look like a reply without events.
    replyWith("CODE 0\n", "<RootNode><Element>");

    EXPECT_THROW(command().GetInfo(server().url(), u"shop"_s, u"pw"_s, 3), XmlParseError);
}

// The parameters of one request, or those its reply brought, never go with the next one.
TEST_F(TEventCommandTest, DeleteInfoSendsOnlyItsOwnParameters)
{
    replyWith("CODE 0\nCOMMAND GETINFO\nMAXID 8\n", TwoEvents);
    ASSERT_EQ(command().GetInfo(server().url(), u"shop"_s, u"pw"_s, 3), 0);
    replyWith("CODE 0\n");

    EXPECT_EQ(command().DeleteInfo(server().url(), u"shop"_s, u"pw"_s, 8, 3), 0);

    // MAXID is DeleteInfo's own argument 8 and must stand once, though the earlier reply brought
    // one too; the exact comparison would show a second line or a leftover GETINFO.
    EXPECT_EQ(lastCommandFile(), "VERSION 1.0\nUSER shop\nPASSWD pw\nCOMMAND DELETEINFO\n"
                                 "PROGRAMID 3\nMAXID 8\nAUTHTYPE WEBSHOP\n");
}

TEST_F(TEventCommandTest, TheProxySettingsAreUsed)
{
    ProxyTestServer proxy("agent", "pw");
    m_config->SetProxyServer(u"127.0.0.1"_s);
    m_config->SetProxyPort(proxy.port());
    int asked = 0;
    command().SetProxyAuthHandler([&asked](QString &user, QString &password) {
        ++asked;
        user = u"agent"_s;
        password = u"pw"_s;
        return true;
    });
    replyWith("CODE 0\n");

    // Server and port are already set here, so a tunnel count of 0 shows that the enable flag
    // decides. The same command object then goes through the proxy, so the settings are not fixed
    // at its construction.
    m_config->SetProxyEnable(false);
    EXPECT_EQ(command().DeleteInfo(server().url(), u"shop"_s, u"pw"_s, 1, 3), 0);
    EXPECT_EQ(proxy.tunnelCount(), 0);

    m_config->SetProxyEnable(true);
    EXPECT_EQ(command().DeleteInfo(server().url(), u"shop"_s, u"pw"_s, 1, 3), 0);
    EXPECT_EQ(proxy.tunnelCount(), 1);
    EXPECT_EQ(asked, 1);
}

} // namespace
