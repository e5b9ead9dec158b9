// The online refresh of remote deliveries against a stand-in delivery service over HTTPS on
// 127.0.0.1, on a new installation's database: the query's start day, the states written, an
// answer of garbage or none changing nothing, and a plain http address refused unsent.

#include "invoice/einvoice/tremoteprintcommand.h"
#include "invoice/register/remotedeliveries.h"

#include "foundation/db/connection.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/testcertificates.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs the remote delivery refresh end to end against a local HTTPS server and checks the database
// and the requests received. SetUp() stores three delivered invoices, answer() fixes the server's
// reply, command() builds a client aimed at the server, and states() reads back what the refresh
// left. A test sets the reply before it sends anything.
class RemoteDeliveriesTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        m_caFile = m_dir.filePath(u"ca.pem"_s);
        // The transport takes its CA as a file path. The same authority issues the server's
        // certificate, so clients from command() can verify it.
        m_ca.writeCertificate(m_caFile);
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        // Delivered invoices: 71 sent on 3 March, 72 received on 1 March, 73 printed (closed)
        // on 20 February.
        delivered(1, 71, {2024, 3, 3}, 0);
        delivered(2, 72, {2024, 3, 1}, 3);
        // The closed state on the earliest day shows that a closed delivery does not pull the
        // query's start back.
        delivered(3, 73, {2024, 2, 20}, 1);
    }
    // The delivery number goes into RP_ID, which the service's "id" is matched with; NYOMTATVA 2
    // marks the invoice as delivered remotely.
    void delivered(int id, int delivery, const QDate &day, int status)
    {
        db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, NYOMTATVA, RP_ID, "
                     "RP_DATE, RP_STATUS, LEZARVA) VALUES (?, 1, 1, 2, ?, ?, ?, 1)"_s,
                     {id, delivery, day, status});
    }
    // An empty url means the test server's own address, so m_server must still exist then.
    std::unique_ptr<TRemotePrintCommand> command(const QString &url = {})
    {
        auto made = std::make_unique<TRemotePrintCommand>(
            url.isEmpty() ? m_server->url(u"/remoteprint.php"_s) : url, QString(), 0, 7,
            u"RP-KEY"_s);
        made->transport().SetCAFile(m_caFile);
        return made;
    }
    void answer(const QByteArray &body)
    {
        // The body is captured by value because the handler runs after this call has returned.
        m_server->setHandler([body](const HttpRequest &) {
            HttpReply reply;
            reply.body = body;
            return reply;
        });
    }
    QString states()
    {
        // The inner ORDER BY fixes the sequence LIST joins; after SetUp() the result is "0;3;1".
        return db()
            .scalar(u"SELECT LIST(RP_STATUS, ';') FROM (SELECT RP_STATUS FROM SZLAKIF "
                    "ORDER BY ID)"_s)
            .toString();
    }

    QTemporaryDir m_dir;
    QString m_caFile;
    TestCertificateAuthority m_ca;
    // Held by pointer so that a test can stop the server in mid-run.
    std::unique_ptr<HttpsTestServer> m_server;
};

TEST_F(RemoteDeliveriesTest, TheServiceStatesAreWrittenOntoTheirInvoices)
{
    // No invoice has delivery 999, so three entries are returned but two updated. State 0 becomes
    // 1, 3 becomes 4, and the closed invoice keeps 1.
    answer(R"({"Status":0,"Data":[{"invoicenumber":"SZ000001/2024","status":1,"id":71},)"
           R"({"invoicenumber":"SZ000002/2024","status":4,"id":72},)"
           R"({"invoicenumber":"X","status":3,"id":999}]})");
    const RemoteDeliveries::RefreshResult result =
        RemoteDeliveries::refreshStates(*command(), db(), std::nullopt);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.returned, 3);
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(states(), u"1;4;1"_s);
    // Asked from the oldest open delivery: 1 March (the printed one of February is closed).
    const HttpRequest request = m_server->requests().first();
    EXPECT_TRUE(request.body.contains("name=\"OPERATION\""));
    // In a multipart body a blank line ends a part's headers, so the line breaks on both sides pin
    // the field's whole value.
    EXPECT_TRUE(request.body.contains("\r\n\r\nSTATUS\r\n"));
    EXPECT_TRUE(request.body.contains("\r\n\r\n2024.03.01\r\n"));
}

TEST_F(RemoteDeliveriesTest, WithoutOpenDeliveriesTheQueryStartsTwoWeeksAgo)
{
    db().execute(u"UPDATE SZLAKIF SET RP_STATUS=2"_s);
    EXPECT_EQ(RemoteDeliveries::statusQueryStart(db(), std::nullopt),
              QDate::currentDate().addDays(-14));
    // All three deliveries are open again. Given 2 March, the expected start is 3 March, the only
    // delivery day after it, not 20 February or 1 March.
    db().execute(u"UPDATE SZLAKIF SET RP_STATUS=0"_s);
    EXPECT_EQ(RemoteDeliveries::statusQueryStart(db(), QDate(2024, 3, 2)), QDate(2024, 3, 3));
}

TEST_F(RemoteDeliveriesTest, GarbageOrNoAnswerChangesNothing)
{
    const QString before = states();
    // Unparsable text, a known error status and an unknown one each give their own message.
    const struct
    {
        QByteArray body;
        QString message;
    } cases[] = {{"<html>not json</html>", u"Kommunikációs hiba! (JSON)"_s},
                 {R"({"Status":2})", u"Hibás kulcs!"_s},
                 {R"({"Status":77,"Data":[]})", u"Ismeretlen hiba!"_s}};
    for (const auto &c : cases) {
        answer(c.body);
        const RemoteDeliveries::RefreshResult result =
            RemoteDeliveries::refreshStates(*command(), db(), std::nullopt);
        EXPECT_EQ(result.error, c.message) << c.body.constData();
        EXPECT_EQ(states(), before);
    }
    // Nobody listening.
    const QString closed = m_server->url(u"/remoteprint.php"_s);
    // The address was copied beforehand, and passing it keeps command() from using the server that
    // is now gone.
    m_server.reset();
    const RemoteDeliveries::RefreshResult result =
        RemoteDeliveries::refreshStates(*command(closed), db(), std::nullopt);
    EXPECT_EQ(result.error, u"Hálózati hiba!"_s);
    EXPECT_EQ(states(), before);
}

// The account's code is never sent in the clear: a plain http address is refused unsent.
TEST_F(RemoteDeliveriesTest, APlainHttpAddressIsRefusedBeforeAnythingIsSent)
{
    // Host and port stay the same, so an attempted connection would show in the server's count.
    QString plain = m_server->url(u"/remoteprint.php"_s);
    plain.replace(u"https://"_s, u"http://"_s);
    auto client = command(plain);
    const RemoteDeliveries::RefreshResult result =
        RemoteDeliveries::refreshStates(*client, db(), std::nullopt);
    EXPECT_EQ(result.error, u"SSL hiba!"_s);
    // A refused request leaves the configuration at its default of 14 days; CommandStatus() then
    // tells of this last call.
    EXPECT_EQ(client->GetConfig().expireDays, 14);
    EXPECT_EQ(client->CommandStatus(), 251);
    EXPECT_EQ(m_server->connectionCount(), 0);
    EXPECT_TRUE(m_server->requests().isEmpty());
}

TEST_F(RemoteDeliveriesTest, TheConfigurationGivesTheExpiryDays)
{
    // 30 differs from the default 14, so it can only come from the reply; parse() below shows the
    // default when the field is absent.
    answer(R"({"Status":0,"ExpireDays":30,"MailFrom":"szamla@example.com"})");
    auto client = command();
    const TRemotePrintConfigResponse config = client->GetConfig();
    EXPECT_EQ(client->CommandStatus(), 0);
    EXPECT_EQ(config.expireDays, 30);
    EXPECT_EQ(config.mailFrom, u"szamla@example.com"_s);
    EXPECT_EQ(TRemotePrintConfigResponse::parse(R"({"Status":0})").expireDays, 14);
    EXPECT_TRUE(m_server->requests().first().body.contains("\r\n\r\nGET_CONFIG\r\n"));
}

TEST(RemoteDeliveryList, TheFiltersAndOrders)
{
    RemoteDeliveries::ListFilter filter;
    filter.statusOn = true;
    // Index 1 is a position in the choice of states, not the state itself: it selects RP_STATUS 3.
    filter.statusIndex = 1;
    filter.order = 5;
    // Adding 0 to a column keeps Firebird from using an index on it for that condition.
    const QString sql = RemoteDeliveries::listSql(filter);
    EXPECT_TRUE(sql.contains(u"(SZLAKIF.NYOMTATVA + 0=2) AND (RP_STATUS + 0=3)"_s));
    // The customers by e-mail, each e-mail's invoices by delivery day and ID.
    EXPECT_TRUE(sql.contains(u" ORDER BY EMAIL "_s));
    // The ID settles the order of invoices delivered on the same day.
    EXPECT_TRUE(sql.contains(u" ORDER BY SZLAKIF.RP_DATE, SZLAKIF.ID "_s));
}

} // namespace
