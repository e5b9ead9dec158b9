/*
 * Exercises THTTPS over real TLS connections to test servers: headers and bodies on the wire,
 * redirects, certificate checks, limits, timeouts, progress calls and proxies. The fixture makes a
 * CA, a server certified by it and a client that accepts that CA; answer sets the reply, and
 * server().requests() records what arrived. Tests can therefore check both what the caller got and
 * what the server saw. A connection that fails is expected as a result and not as an exception:
 * empty text and response code 0, with LastRequestSent and LastReplyComplete telling how far it
 * came.
 */
#include "foundation/net/thttps.h"

#include "foundation/text/codepage.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/proxytestserver.h"
#include "tests/support/testcertificates.h"
#include "tests/support/testsockets.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray bufferBytes(QBuffer &buffer)
{
    return buffer.data();
}

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    quint16 port = 0;
    // listenOnLoopback stores the port it got in port. Closing the socket at once leaves a number
    // that was free a moment ago, so a connection there is refused quickly instead of running into
    // a timeout.
    TestSockets::closeSocket(TestSockets::listenOnLoopback(port));
    return port;
}

// The temporary folder is declared before the server and the client and so outlives both: the CA
// file is there as long as a request can be made.
class THTTPSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_ca.writeCertificate(caFile());
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_client.SetCAFile(caFile());
    }

    QString caFile() const { return m_folder.filePath(u"test-ca.pem"_s); }
    HttpsTestServer &server() { return *m_server; }
    THTTPS &client() { return m_client; }

    // The handler keeps its own copy of the reply, so a test may change or drop its HttpReply
    // afterwards. The reply stays in force for each request until the next call.
    void answer(HttpReply reply)
    {
        server().setHandler([reply](const HttpRequest &) { return reply; });
    }

    TestCertificateAuthority m_ca;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<HttpsTestServer> m_server;
    THTTPS m_client;
};

TEST_F(THTTPSTest, GetSendsTheFixedHeadersAndReturnsTheBodyAsText)
{
    struct Row
    {
        QByteArray contentType;
        QByteArray body;
        QString text;
    };
    // The first two rows hold the same word in different bytes: ű is C5 B1 in UTF-8 and FB in
    // ISO-8859-2, so decoding with the wrong charset would change the text. The third row puts the
    // charset name in quotes, which must not be taken as part of the name.
    const Row rows[] = {
        {"text/html", "\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91",
         u"árvíztűrő"_s}, // UTF-8 unless named
        {"text/html; charset=ISO-8859-2", "\xE1rv\xEDzt\xFBr\xF5", u"árvíztűrő"_s},
        {"text/plain; charset=\"utf-8\"", "\xC5\x91", u"ő"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.contentType.toStdString());
        HttpReply reply;
        reply.headers = {{"Content-Type", row.contentType}};
        reply.body = row.body;
        answer(reply);

        EXPECT_EQ(client().Get(server().url(u"/info?x=1"_s)), row.text);
        EXPECT_EQ(client().GetResponseCode(), 200);
    }
    ASSERT_FALSE(server().requests().isEmpty());
    const HttpRequest request = server().requests().constLast();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/info?x=1");
    EXPECT_EQ(request.header("User-Agent"), "Korvana HTTPS");
    EXPECT_EQ(request.header("Accept"), "text/html, */*");
    // An empty value means that no login goes out when none was set.
    EXPECT_EQ(request.header("Authorization"), QByteArray());
}

TEST_F(THTTPSTest, SendFileUploadsTheExactMultipartBody)
{
    HttpReply reply;
    reply.body = "reply bytes";
    answer(reply);
    client().SetUserAgent(u"KV common command handler"_s);
    QBuffer source;
    // The length is given because of the zero byte in the middle: measured as a C string the
    // source would end after the a. The expected body below is built the same way.
    source.setData("a\0b", 3);
    source.open(QIODevice::ReadOnly);
    source.seek(3); // the whole source goes, wherever it stands
    QBuffer response;
    response.open(QIODevice::WriteOnly);

    client().SendFile(server().url(u"/command"_s), source, response, "123321", u"test.ktp"_s);

    // Opening boundary, part headers, blank line, the file, then the closing boundary with two
    // more dashes. The CRLF before the closing boundary belongs to the delimiter and not to the
    // file, and nothing may follow the last dashes.
    const QByteArray expected = QByteArray("--123321\r\n"
                                           "Content-Disposition: form-data; name=\"commandfile\"; "
                                           "filename=\"test.ktp\"\r\n"
                                           "Content-type: application/octet-stream\r\n"
                                           "\r\n") +
                                QByteArray("a\0b", 3) + "\r\n--123321--";
    ASSERT_EQ(server().requests().size(), 1);
    const HttpRequest request = server().requests().constFirst();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=123321");
    EXPECT_EQ(request.header("User-Agent"), "KV common command handler");
    // With an Expect header the client would ask for an interim reply before sending the body; the
    // upload has to go without that extra round.
    EXPECT_EQ(request.header("Expect"), QByteArray());
    EXPECT_EQ(bufferBytes(response), "reply bytes");
    EXPECT_EQ(client().GetResponseCode(), 200);
}

TEST_F(THTTPSTest, SendFileWritesTheFileNameInTheAnsiCodePage)
{
    QBuffer source;
    source.open(QIODevice::ReadOnly);
    QBuffer response;
    response.open(QIODevice::WriteOnly);

    client().SendFile(server().url(), source, response, "xyz", u"számla.ktp"_s);

    ASSERT_EQ(server().requests().size(), 1);
    // In Windows-1250 the á is the single byte E1. As UTF-8 it would take two bytes and this
    // search would fail.
    EXPECT_TRUE(server().requests().constFirst().body.contains(
        "filename=\"" + CodePage::toWin1250(u"számla.ktp"_s) + "\"\r\n"));
    // The source is empty, so three CRLFs meet: the end of the last part header, the blank line
    // after the headers and the one that belongs to the closing boundary.
    EXPECT_TRUE(server().requests().constFirst().body.endsWith("\r\n\r\n\r\n--xyz--"));
}

TEST_F(THTTPSTest, PostSendsTheWholeSourceUnderTheBoundary)
{
    HttpReply reply;
    reply.body = "ok";
    answer(reply);
    QBuffer source;
    // Post takes a finished multipart body and wraps nothing round it, unlike SendFile. The
    // boundary argument only goes into the Content-Type header, so it has to match the one already
    // in the data. Sending starts at the first byte although the source stands at 5.
    source.setData("--b\r\npayload\r\n--b--");
    source.open(QIODevice::ReadOnly);
    source.seek(5);
    QBuffer response;
    response.open(QIODevice::WriteOnly);

    client().Post(server().url(u"/upload"_s), source, response, "b");

    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().constFirst().body, "--b\r\npayload\r\n--b--");
    EXPECT_EQ(server().requests().constFirst().header("Content-Type"),
              "multipart/form-data; boundary=b");
    EXPECT_EQ(bufferBytes(response), "ok");
}

TEST_F(THTTPSTest, AnErrorStatusGivesNoTextButKeepsTheBodyForStreams)
{
    HttpReply reply;
    reply.status = 500;
    reply.reason = "Internal Server Error";
    reply.body = "failure report";
    answer(reply);

    // The empty text alone does not tell an error from an empty page; the caller has to look at
    // the response code, which is 500 here and would be 0 had no reply come. The stream overload
    // below still hands over the body of the same reply.
    EXPECT_EQ(client().Get(server().url()), QString());
    EXPECT_EQ(client().GetResponseCode(), 500);

    QBuffer content;
    content.open(QIODevice::WriteOnly);
    client().Get(server().url(), content);
    EXPECT_EQ(bufferBytes(content), "failure report");
    EXPECT_EQ(client().GetResponseCode(), 500);
}

TEST_F(THTTPSTest, RedirectsAreFollowedAndOnlyTheLastBodyKept)
{
    server().setHandler([](const HttpRequest &request) {
        HttpReply reply;
        if (request.target == "/old") {
            reply.status = 302;
            reply.reason = "Found";
            reply.headers = {{"Location", "/new"}};
            reply.body = "moved";
        } else {
            reply.body = "new place";
        }
        return reply;
    });
    QBuffer content;
    content.open(QIODevice::WriteOnly);

    // The 302 reply has a body of its own. Were it written through to the stream, the buffer would
    // end up as "movednew place".
    client().Get(server().url(u"/old"_s), content);

    EXPECT_EQ(bufferBytes(content), "new place");
    EXPECT_EQ(client().GetResponseCode(), 200);
    EXPECT_EQ(server().requests().size(), 2);
}

// A posted body follows a redirect to https, never one to plain http: the plain server on
// 127.0.0.1 is never reached, and the post gives no body.
TEST_F(THTTPSTest, APostFollowsARedirectOnlyToHttps)
{
    quint16 plainPort = 0;
    const int listener = TestSockets::listenOnLoopback(plainPort);
    // The counter and the stop flag are shared between the plain server's thread and the test's
    // own, hence atomic.
    std::atomic<int> plainRequests = 0;
    std::atomic<bool> stop = false;
    std::thread plain([&] {
        while (!stop) {
            // The limited wait brings the loop back to look at stop. With an endless accept the
            // join at the end of the test would hang whenever nobody connects.
            const int socket = TestSockets::acceptWithin(listener, 100);
            if (socket < 0)
                continue;
            // Counted on accept, before anything is read, so even a connection that sends no
            // request would show up.
            ++plainRequests;
            char buffer[65536];
            (void)::recv(socket, buffer, sizeof buffer, 0);
            // Content-Length 5 is the length of "plain", and sizeof reply - 1 below leaves out the
            // literal's closing zero byte. MSG_NOSIGNAL makes a send to a closed connection return
            // an error; the signal it holds back would end the whole test program.
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n"
                                 "\r\nplain";
            (void)::send(socket, reply, sizeof reply - 1, MSG_NOSIGNAL);
            TestSockets::closeSocket(socket);
        }
    });
    // Runs on every way out of the test. The order matters: stop is set before the join, or the
    // thread would not end, and the listener is closed only when the thread no longer uses it. A
    // std::thread destroyed while still joinable would call std::terminate.
    const auto stopPlain = qScopeGuard([&] {
        stop = true;
        plain.join();
        TestSockets::closeSocket(listener);
    });
    const QByteArray plainUrl = "http://127.0.0.1:" + QByteArray::number(plainPort) + "/taken";
    struct Row
    {
        int status;
        QByteArray location;
        QByteArray body;
    };
    // A 307 asks for the same method and body at the new place, while clients commonly turn a POST
    // into a GET on a 302. Both are refused towards plain http and give an empty body; the last
    // row shows that the same 307 is followed when its target is https.
    const Row rows[] = {
        {307, plainUrl, {}},
        {302, plainUrl, {}},
        {307, server().url(u"/new"_s).toUtf8(), "new place"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        SCOPED_TRACE(row.location.constData());
        server().setHandler([&row](const HttpRequest &request) {
            HttpReply reply;
            if (request.target == "/old") {
                reply.status = row.status;
                reply.reason = "Moved";
                reply.headers = {{"Location", row.location}};
            } else {
                reply.body = "new place";
            }
            return reply;
        });
        EXPECT_EQ(client().PostContent(server().url(u"/old"_s), "KEY_CODE=secret", "text/plain"),
                  row.body);
        // The second method shows that the rule is not tied to POST: a PUT has to give the same
        // result for each row.
        EXPECT_EQ(client().SendContent("PUT", server().url(u"/old"_s), "{}", "application/json"),
                  row.body);
    }
    EXPECT_EQ(plainRequests, 0);
    // The plain server answers whoever reaches it.
    EXPECT_EQ(client().Get(QString::fromUtf8(plainUrl)), u"plain"_s);
    // The one request is the direct Get. It shows that the listener was working all along, so the
    // 0 above came from the client's refusal and not from a dead server.
    EXPECT_EQ(plainRequests, 1);
}

// A server the client must not trust: the request never reaches it and nothing is thrown.
TEST_F(THTTPSTest, AServerThatCannotBeVerifiedIsRefused)
{
    TestCertificateAuthority stranger(u"Unknown CA"_s);
    struct Row
    {
        const char *name;
        TestIdentity identity;
        QString caFile;
        bool handshakes;
    };
    // The first three rows get as far as the handshake. In the first the issuer is unknown; in the
    // second the issuer is right but the certificate names another address than the URL; in the
    // third no CA file is set, so only the system store is left to vouch for a CA it does not
    // know.
    const std::vector<Row> rows = {
        {"issued by an unknown CA", stranger.issueServerCertificate(), caFile(), true},
        {"issued for another address", m_ca.issueServerCertificate("127.0.0.2"), caFile(), true},
        {"trusted only by the system store", m_ca.issueServerCertificate(), QString(), true},
        // The CA file that was set cannot be read: no request goes out at all.
        {"CA file missing", m_ca.issueServerCertificate(), u"/nonexistent/ca.pem"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HttpsTestServer untrusted(row.identity);
        // This local hides the fixture's client() inside the loop. Each row starts with a client
        // that carries nothing over from the row before.
        THTTPS client;
        client.SetCAFile(row.caFile);
        QBuffer content;
        content.open(QIODevice::WriteOnly);

        EXPECT_EQ(client.Get(untrusted.url()), QString());
        client.Get(untrusted.url(), content);

        EXPECT_EQ(client.GetResponseCode(), 0);
        // A handshake that breaks off counts as not sent, so a caller can tell that the server has
        // not acted on the request.
        EXPECT_FALSE(client.LastRequestSent());
        EXPECT_TRUE(bufferBytes(content).isEmpty());
        EXPECT_TRUE(untrusted.requests().isEmpty());
        // One connection for each of the two Get calls above: the server was reached, and the
        // client gave up before sending any HTTP.
        if (row.handshakes) {
            EXPECT_EQ(untrusted.connectionCount(), 2);
        }
    }
}

// The program's settings file in the program folder names a CA to trust beside the system's.
TEST_F(THTTPSTest, TheCaFileOfTheProgramSettingsIsTrusted)
{
    // applicationDirPath needs an application object. QCoreApplication keeps a reference to argc
    // and uses argv for as long as it lives, so both are named locals declared before it.
    int argc = 1;
    char name[] = "thttps_test";
    char *argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const QString settingsFile = QCoreApplication::applicationDirPath() + u"/Ledgora.ini"_s;
    // Has to come before the guard below is set up: the guard deletes the file, and one that was
    // already there is not the test's to remove.
    ASSERT_FALSE(QFile::exists(settingsFile));
    const auto removeSettings = qScopeGuard([&settingsFile] { QFile::remove(settingsFile); });
    {
        // The inner scope ends the QSettings before the client is made, because its destructor
        // writes pending changes to disk.
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(u"Network/CAFile"_s, caFile());
    }
    HttpReply reply;
    reply.body = "trusted";
    answer(reply);

    // Made after the settings file is written and, unlike the fixture's client, not given a path
    // through SetCAFile. What GetCAFile returns can therefore only come from the settings.
    THTTPS configured;

    EXPECT_EQ(configured.GetCAFile(), caFile());
    EXPECT_EQ(configured.Get(server().url()), u"trusted"_s);
}

TEST_F(THTTPSTest, AServerOfferingOnlyTls11IsRefused)
{
    HttpsTestServer outdated(m_ca.issueServerCertificate(), HttpsTestServer::Protocols::Tls11);

    EXPECT_EQ(client().Get(outdated.url()), QString());
    EXPECT_EQ(client().GetResponseCode(), 0);
    // One connection and no request: the refusal falls in the handshake, before any HTTP is sent.
    EXPECT_EQ(outdated.connectionCount(), 1);
    EXPECT_TRUE(outdated.requests().isEmpty());
}

TEST_F(THTTPSTest, AServerOfferingOnlyTls13IsAccepted)
{
    HttpsTestServer current(m_ca.issueServerCertificate(), HttpsTestServer::Protocols::Tls13);
    current.setHandler([](const HttpRequest &) {
        HttpReply reply;
        reply.body = "over TLS 1.3";
        return reply;
    });

    EXPECT_EQ(client().Get(current.url()), u"over TLS 1.3"_s);
    EXPECT_EQ(client().GetResponseCode(), 200);
}

// OpenSSL's places of the system's CA store, pointed elsewhere for one test: a file (empty for
// a system without the store, as without the ca-certificates package) and an empty folder.
class SystemCaStore
{
public:
    // The old values are saved in the initialiser list, before the body overwrites the variables.
    // Both variables are needed: with only the file pointed elsewhere, OpenSSL could still find
    // CAs in the system's folder.
    explicit SystemCaStore(const QString &caFile)
        : m_oldFile(saved("SSL_CERT_FILE"))
        , m_oldDir(saved("SSL_CERT_DIR"))
    {
        qputenv("SSL_CERT_FILE", QFile::encodeName(caFile));
        qputenv("SSL_CERT_DIR", QFile::encodeName(m_emptyFolder.path()));
    }
    ~SystemCaStore()
    {
        restore("SSL_CERT_FILE", m_oldFile);
        restore("SSL_CERT_DIR", m_oldDir);
    }
    // A copy would put the old environment back a second time, perhaps while the other object
    // still relies on its own values.
    SystemCaStore(const SystemCaStore &) = delete;
    SystemCaStore &operator=(const SystemCaStore &) = delete;

private:
    // Keeps an unset variable apart from one set to an empty value. restore can then remove the
    // former again instead of leaving an empty variable behind.
    static std::optional<QByteArray> saved(const char *name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    // Deleted only after the destructor's body has run, so SSL_CERT_DIR no longer names this
    // folder when it goes.
    QTemporaryDir m_emptyFolder;
    std::optional<QByteArray> m_oldFile;
    std::optional<QByteArray> m_oldDir;
};

// The system's store is where OpenSSL looks for it, not a file the library was built with.
TEST_F(THTTPSTest, TheSystemCaStoreIsTrustedWithoutACaFile)
{
    const SystemCaStore store(caFile());
    HttpReply reply;
    reply.body = "trusted by the system";
    answer(reply);
    THTTPS client;
    // A new client may take a CA file from the program settings, as the settings test shows.
    // Clearing it leaves the store as the only source of trust.
    client.SetCAFile(QString());

    EXPECT_EQ(client.Get(server().url()), u"trusted by the system"_s);
    EXPECT_EQ(client.GetResponseCode(), 200);
}

// On a system without a CA store the CA file set still vouches for its servers; every other
// server gives the failed request's result, never a crash.
TEST_F(THTTPSTest, WithoutASystemCaStoreOnlyTheCaFileIsTrusted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString emptyFile = folder.filePath(u"none.pem"_s);
    // Opening for writing creates the file, and the temporary QFile closes it at once. What stays
    // is a file that exists and holds no certificate.
    ASSERT_TRUE(QFile(emptyFile).open(QIODevice::WriteOnly));
    const SystemCaStore store(emptyFile);
    HttpReply reply;
    reply.body = "trusted";
    answer(reply);
    TestCertificateAuthority stranger(u"Unknown CA"_s);
    HttpsTestServer untrusted(stranger.issueServerCertificate());

    EXPECT_EQ(client().Get(server().url()), u"trusted"_s);
    EXPECT_EQ(client().GetResponseCode(), 200);

    struct Row
    {
        const char *name;
        QString caFile;
    };
    // The server is the same in each row and only the client's CA file differs: one that can be
    // read but did not sign this server, none, and one that cannot be opened. The outcome has to
    // be the same for all three.
    const Row rows[] = {
        {"another CA's server", caFile()},
        {"no CA file at all", QString()},
        {"a CA file that cannot be read", u"/nonexistent/ca.pem"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        THTTPS client;
        client.SetCAFile(row.caFile);
        QBuffer content;
        content.open(QIODevice::WriteOnly);

        EXPECT_EQ(client.Get(untrusted.url()), QString());
        client.Get(untrusted.url(), content);

        EXPECT_EQ(client.GetResponseCode(), 0);
        EXPECT_TRUE(bufferBytes(content).isEmpty());
    }
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

// A reply that announces a body beyond the limit is not read at all.
TEST_F(THTTPSTest, AReplyLargerThanTheLimitFailsTheRequest)
{
    HttpReply reply;
    // The header announces one byte more than MaxReplySize, but only 70000 bytes follow. The
    // refusal therefore has to rest on the announced length and cannot come from counting what
    // arrives.
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                QByteArray::number(THTTPS::MaxReplySize + 1) + "\r\n\r\n" + QByteArray(70000, 'x');
    answer(reply);
    bool readBegun = false;
    // The flag is only ever raised, so a read begun in either of the two calls below is
    // remembered.
    client().SetDownloadBeginHandler(
        [&readBegun](TWorkMode mode, qint64) { readBegun = readBegun || mode == TWorkMode::Read; });
    QBuffer content;
    content.open(QIODevice::WriteOnly);

    EXPECT_EQ(client().Get(server().url()), QString());
    client().Get(server().url(), content);

    EXPECT_TRUE(bufferBytes(content).isEmpty());
    // Tells the limit apart from a reply that merely breaks off short of its announced length:
    // there a read would have begun before the failure.
    EXPECT_FALSE(readBegun);
}

TEST_F(THTTPSTest, GarbageInsteadOfAnHttpReplyFailsQuietly)
{
    HttpReply reply;
    // The length is given because the reply starts with a zero byte. Measured as a C string it
    // would be empty, and an empty raw makes the server send an ordinary reply.
    reply.raw = QByteArray("\x00\xFFKTS1 this is no HTTP\r\n\r\n", 27);
    answer(reply);
    QBuffer source;
    source.open(QIODevice::ReadOnly);
    QBuffer response;
    response.open(QIODevice::WriteOnly);

    EXPECT_EQ(client().Get(server().url()), QString());
    client().SendFile(server().url(), source, response, "123321", u"test.ktp"_s);

    EXPECT_EQ(client().GetResponseCode(), 0);
    EXPECT_TRUE(bufferBytes(response).isEmpty());
}

// A posted request whose reply breaks off hands back no body: what arrived of it is no answer.
// Whether the request itself went out tells a caller whether the server may have acted on it.
TEST_F(THTTPSTest, APostWhoseReplyBreaksOffGivesNoBodyButCountsAsSent)
{
    struct Row
    {
        const char *name;
        QByteArray raw; // empty: a whole reply
        bool complete;
        QByteArray body;
    };
    // The second reply announces 400 bytes, sends the 11 of "<answer>acc" and closes the
    // connection. Those 11 bytes must not reach the caller, who could not tell them from a short
    // answer.
    const Row rows[] = {
        {"whole reply", {}, true, "<answer>accepted</answer>"},
        {"cut off in its body",
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400\r\n"
         "Connection: close\r\n\r\n<answer>acc",
         false,
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HttpReply reply;
        reply.body = "<answer>accepted</answer>";
        reply.raw = row.raw;
        answer(reply);
        const QByteArray body =
            client().PostContent(server().url(), QByteArray(5000, 'x'), "text/xml");
        EXPECT_EQ(body, row.body);
        EXPECT_EQ(client().LastReplyComplete(), row.complete);
        // Holds for both rows. After a broken reply the caller has to reckon with a server that
        // has already acted, so a repeat could do the work twice.
        EXPECT_TRUE(client().LastRequestSent());
        EXPECT_EQ(client().SendContent("PUT", server().url(), "{}", "application/json"), row.body);
        EXPECT_EQ(client().LastReplyComplete(), row.complete);
    }
    // Two rows with one POST and one PUT each. A fifth request would mean that the client had
    // quietly repeated one after the broken reply.
    ASSERT_EQ(server().requests().size(), 4);
    EXPECT_EQ(server().requests().constFirst().body, QByteArray(5000, 'x'));

    // Nobody listening: nothing went out.
    EXPECT_TRUE(client()
                    .PostContent(u"https://127.0.0.1:%1/"_s.arg(closedPort()), "body", "text/xml")
                    .isEmpty());
    // The posts above left this flag true, so false here shows that it is set anew for the next
    // request.
    EXPECT_FALSE(client().LastRequestSent());
    EXPECT_FALSE(client().LastReplyComplete());
    EXPECT_EQ(client().GetResponseCode(), 0);
}

TEST_F(THTTPSTest, AServerThatDoesNotAnswerRunsIntoTheReadTimeout)
{
    // Read from a fresh client, as the rows below set their own value. The unit is milliseconds,
    // so the default is two minutes.
    EXPECT_EQ(THTTPS().GetReadTimeout(), 120000);
    struct Row
    {
        const char *name;
        bool stallHandshake;
    };
    // The two rows fall silent at different stages. The second shows that the limit also covers a
    // server that takes the connection and then does not begin the handshake.
    for (const Row &row :
         {Row{"silent after the request", false}, Row{"silent before the TLS handshake", true}}) {
        SCOPED_TRACE(row.name);
        HttpsTestServer slow(m_ca.issueServerCertificate());
        slow.setStallBeforeHandshake(row.stallHandshake);
        slow.setHandler([](const HttpRequest &) {
            HttpReply reply;
            reply.body = "too late";
            // Far beyond the upper bound checked below, so an early return can only mean that the
            // client gave up by itself.
            reply.delayMs = 60000;
            return reply;
        });
        THTTPS client;
        client.SetCAFile(caFile());
        client.SetReadTimeout(1000);
        QElapsedTimer timer;
        timer.start();

        // A request with a body: what went out is no sign of an answer coming.
        EXPECT_EQ(client.PostContent(slow.url(), QByteArray(4000, 'r'), "text/xml"),
                  QByteArray());

        // Given up about a second after the last byte (the library looks in once a second).
        EXPECT_GE(timer.elapsed(), 1000);
        EXPECT_LT(timer.elapsed(), 3000);
        EXPECT_EQ(client.GetResponseCode(), 0);
    }
}

// The read timeout is the longest pause, not the longest transfer: a reply that keeps coming,
// however slowly, is read whole.
TEST_F(THTTPSTest, AReplyThatKeepsComingOutlastsTheReadTimeout)
{
    HttpReply reply;
    reply.body = QByteArray(100, 'x');
    reply.trickleMs = 30; // the body takes three seconds, its pauses far below the timeout
    answer(reply);
    THTTPS client;
    client.SetCAFile(caFile());
    // Long enough that a busy machine's slow handshake is no pause of the reply.
    client.SetReadTimeout(2000);
    QElapsedTimer timer;
    timer.start();

    EXPECT_EQ(client.Get(server().url()), QString(100, u'x'));

    // The bound lies between the timeout of 2000 and the 100 × 30 = 3000 ms that the trickled body
    // takes in theory. A transfer cut at the timeout would fail here, while small differences in
    // timing would not.
    EXPECT_GT(timer.elapsed(), 2400); // well past the timeout
    EXPECT_EQ(client.GetResponseCode(), 200);
}

TEST_F(THTTPSTest, AnUnreachableHostGivesAnEmptyText)
{
    const QString url = u"https://127.0.0.1:%1/"_s.arg(closedPort());

    // To the caller a refused connection looks like a failed handshake: empty text and code 0,
    // with nothing thrown.
    EXPECT_EQ(client().Get(url), QString());
    EXPECT_EQ(client().GetResponseCode(), 0);
}

// The proxies of the environment are not the program's: only a proxy set on the client is used.
TEST_F(THTTPSTest, ProxiesOfTheEnvironmentAreIgnored)
{
    HttpReply reply;
    reply.body = "direct";
    answer(reply);
    // Nothing listens at this proxy address. Had the client taken it from the environment, the
    // request would fail and the text would be empty, so no working proxy is needed to see the
    // difference.
    const QByteArray deadProxy = "http://127.0.0.1:" + QByteArray::number(closedPort());
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, deadProxy.constData(), 1);

    // The result is kept and the variables are removed before it is checked, so that later tests
    // in this process do not run with a dead proxy.
    const QString text = client().Get(server().url());

    for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    EXPECT_EQ(text, u"direct"_s);
}

TEST_F(THTTPSTest, ProgressReportsTheUploadAndThenTheDownload)
{
    HttpReply reply;
    reply.body = QByteArray(200000, 'r');
    answer(reply);
    QBuffer source;
    source.setData(QByteArray(50000, 's'));
    source.open(QIODevice::ReadOnly);
    QBuffer response;
    response.open(QIODevice::WriteOnly);
    struct Event
    {
        char kind; // b begin, w work, e end
        TWorkMode mode;
        qint64 count;
    };
    // Both directions report into one list, so the order of the events can be checked as well as
    // their values. The handlers hold a reference to it, and no request may be made on this client
    // once the test body has ended.
    std::vector<Event> events;
    client().SetDownloadBeginHandler([&](TWorkMode mode, qint64 max) {
        events.push_back({'b', mode, max});
    });
    client().SetDownloadProgressHandler([&](TWorkMode mode, qint64 count) {
        events.push_back({'w', mode, count});
    });
    client().SetDownloadEndHandler([&](TWorkMode mode) { events.push_back({'e', mode, 0}); });

    client().Post(server().url(), source, response, "b");

    // Six is the least that fits: begin, work and end for each direction. How many work events
    // come depends on how the data is cut up, so the checks below look at fixed places in the list
    // and not at an exact total.
    ASSERT_GE(events.size(), 6u);
    ASSERT_EQ(server().requests().size(), 1);
    // The announced size is compared with what the server received. Post adds nothing to its
    // source, so that is 50000 bytes.
    const qint64 uploaded = server().requests().constFirst().body.size();
    EXPECT_EQ(events.front().kind, 'b');
    EXPECT_EQ(events.front().mode, TWorkMode::Write);
    EXPECT_EQ(events.front().count, uploaded);
    const auto writeEnd = std::find_if(events.begin(), events.end(), [](const Event &event) {
        return event.kind == 'e' && event.mode == TWorkMode::Write;
    });
    ASSERT_NE(writeEnd, events.end());
    // The event right after the upload's end has to open the download, so the two phases follow
    // each other without mixing. The check against end() comes first because the iterator is
    // dereferenced below.
    const auto readBegin = writeEnd + 1;
    ASSERT_NE(readBegin, events.end());
    EXPECT_EQ(readBegin->kind, 'b');
    EXPECT_EQ(readBegin->mode, TWorkMode::Read);
    EXPECT_EQ(readBegin->count, 200000);
    // The event just before the final end; the size check above makes this step back valid. Its
    // count must be the full 200000, the running total and not the size of the last piece.
    const Event lastWork = *(events.end() - 2);
    EXPECT_EQ(lastWork.kind, 'w');
    EXPECT_EQ(lastWork.count, 200000);
    EXPECT_EQ(events.back().kind, 'e');
    EXPECT_EQ(events.back().mode, TWorkMode::Read);
    EXPECT_EQ(bufferBytes(response).size(), 200000);
}

// A handler's exception ends the transfer and reaches the caller, as a user's cancellation in a
// progress window must; the client keeps working afterwards.
TEST_F(THTTPSTest, AnExceptionFromAProgressHandlerEndsTheTransferAndReachesTheCaller)
{
    HttpReply reply;
    reply.body = QByteArray(100000, 'r');
    answer(reply);
    client().SetDownloadProgressHandler(
        [](TWorkMode, qint64) { throw std::runtime_error("cancelled"); });

    EXPECT_THROW(client().Get(server().url()), std::runtime_error);

    // An empty handler takes the throwing one off. The same client then has to read the whole
    // body, so the broken transfer must not have left anything behind in it.
    client().SetDownloadProgressHandler({});
    EXPECT_EQ(client().Get(server().url()).size(), 100000);
}

// Puts a proxy that wants a login between the fixture's client and server. SetUp gives the client
// the address but no credentials; each test brings its own.
class THTTPSProxyTest : public THTTPSTest
{
protected:
    void SetUp() override
    {
        // Must come first: answer uses the server that the base SetUp creates, and the pointer to
        // it is null until then.
        THTTPSTest::SetUp();
        HttpReply reply;
        reply.body = "through the proxy";
        answer(reply);
        client().SetProxyServer(u"127.0.0.1"_s);
        client().SetProxyPort(m_proxy.port());
    }

    // The password contains a colon, the character that also parts user and password in Basic
    // authentication. Only the first colon is a separator, so the rest has to arrive whole.
    ProxyTestServer m_proxy{"agent", "s3cret:pass"};
    const QByteArray m_basic = "Basic " + QByteArray("agent:s3cret:pass").toBase64();
};

TEST_F(THTTPSProxyTest, PresetCredentialsOpenTheTunnel)
{
    client().SetProxyUser(u"agent"_s);
    client().SetProxyPassword(u"s3cret:pass"_s);

    EXPECT_EQ(client().Get(server().url()), u"through the proxy"_s);

    EXPECT_EQ(client().GetResponseCode(), 200);
    EXPECT_EQ(m_proxy.tunnelCount(), 1);
    // A single entry means that preset credentials go with the first request to the proxy, without
    // a refused attempt before it.
    EXPECT_EQ(m_proxy.authorizations(), QList<QByteArray>{m_basic});
}

TEST_F(THTTPSProxyTest, TheHandlersCredentialsAreUsedAndKept)
{
    int asked = 0;
    client().SetProxyAuthHandler([&asked](QString &user, QString &password) {
        ++asked;
        user = u"agent"_s;
        password = u"s3cret:pass"_s;
        return true;
    });

    EXPECT_EQ(client().Get(server().url()), u"through the proxy"_s);
    EXPECT_EQ(client().Get(server().url()), u"through the proxy"_s);

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(client().GetProxyUser(), u"agent"_s);
    EXPECT_EQ(m_proxy.tunnelCount(), 2);
    // The empty first entry is the attempt without a login, which the proxy refused. The second is
    // its repeat with the handler's answer, and the third is the second Get, which sends the kept
    // credentials at once. Three attempts thus make two tunnels and one question.
    EXPECT_EQ(m_proxy.authorizations(), (QList<QByteArray>{{}, m_basic, m_basic}));
}

TEST_F(THTTPSProxyTest, ARefusedProxyEndsWithStatus407)
{
    struct Row
    {
        const char *name;
        bool hasHandler;
        bool handlerAnswer;
        int expectedAsks;
    };
    // A handler that declines is asked once, although it has filled in both strings: its return
    // value decides. One that insists on wrong credentials is cut off after the third question, or
    // the request would go round for ever.
    const Row rows[] = {
        {"no handler", false, false, 0},
        {"handler declines", true, false, 1},
        {"handler keeps giving wrong credentials", true, true, 3}, // not asked for ever
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProxyTestServer proxy("agent", "right");
        THTTPS client;
        // With the CA file and the proxy's address set correctly, the login is the only thing left
        // that can fail.
        client.SetCAFile(caFile());
        client.SetProxyServer(u"127.0.0.1"_s);
        client.SetProxyPort(proxy.port());
        int asked = 0;
        if (row.hasHandler) {
            client.SetProxyAuthHandler([&asked, &row](QString &user, QString &password) {
                ++asked;
                user = u"agent"_s;
                password = u"wrong"_s;
                return row.handlerAnswer;
            });
        }
        QBuffer content;
        content.open(QIODevice::WriteOnly);

        client.Get(server().url(), content);

        // This status comes from the proxy and not from the server behind it. The caller can thus
        // tell a refused login from a connection that failed, which gives 0.
        EXPECT_EQ(client.GetResponseCode(), 407);
        EXPECT_EQ(asked, row.expectedAsks);
        EXPECT_EQ(proxy.tunnelCount(), 0);
        EXPECT_TRUE(bufferBytes(content).isEmpty());
    }
    // Checked once for all the rows: with no tunnel opened, none of the requests may have found a
    // direct way to the server.
    EXPECT_TRUE(server().requests().isEmpty());
}

} // namespace
