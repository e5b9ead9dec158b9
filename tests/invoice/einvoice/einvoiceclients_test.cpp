// The e-invoice upload client and the remote delivery client against HTTPS servers on
// 127.0.0.1: the forms they send, the addresses, and how answers become statuses and messages.

#include "invoice/einvoice/teinvoiceuploader.h"
#include "invoice/einvoice/tremoteprintcommand.h"
#include "foundation/translation/tkorvlanguage.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/testcertificates.h"
#include "tests/support/testsockets.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own certificate authority, HTTPS server and invoice file, so requests
// recorded by m_server come from that test alone. The clients reach the server over real TLS and
// have to be given the authority's certificate through m_caFile before their first request.
class EInvoiceClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with m_server still null.
        ASSERT_TRUE(m_dir.isValid());
        m_caFile = m_dir.filePath(u"ca.pem"_s);
        m_ca.writeCertificate(m_caFile);
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_pdf = m_dir.filePath(u"SZ000012-2024.pdf"_s);
        // The local QFile closes when SetUp returns, which flushes the text to disk before a
        // client opens the file by its path.
        QFile file(m_pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 test");
    }

    // Without an argument the client points at the fixture's server; a test passes its own base to
    // reach a dead port or another server. Key id 42 and key code "kód-42" are what the tests
    // later look for in the requests, and the accented letter makes the encoding visible.
    std::unique_ptr<TEInvoiceUploader> uploader(const QString &base = {})
    {
        auto client = std::make_unique<TEInvoiceUploader>(
            base.isEmpty() ? m_server->url(u"/api"_s) : base, QString(), 0, 42, u"kód-42"_s);
        client->transport().SetCAFile(m_caFile);
        return client;
    }

    // Members are destroyed in reverse order, so the server goes first and the directory with the
    // certificate and the invoice goes last.
    QTemporaryDir m_dir;
    QString m_caFile;
    QString m_pdf;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
};

// The names of the form's parts in their order.
QList<QByteArray> partNames(const QByteArray &body)
{
    QList<QByteArray> names;
    qsizetype at = 0;
    while ((at = body.indexOf("form-data; name=\"", at)) >= 0) {
        // 17 is the length of the searched text including its opening quote, so "at" lands on the
        // first letter of the name: for name="keyId" the next quote is 5 further on and mid()
        // takes keyId. The next search starts inside that name, so the same part is not found
        // twice. A filename="..." attribute does not match, because the searched text needs name
        // directly after "form-data; ".
        at += 17;
        names.append(body.mid(at, body.indexOf('"', at) - at));
    }
    return names;
}

} // namespace

TEST_F(EInvoiceClientTest, UploadPostsTheFormInTheServicesOrder)
{
    auto client = uploader();
    ASSERT_TRUE(client->UploadInvoice(u"en@ceg.hu"_s, u"vevo@example.com"_s, u"1177-0000"_s,
                                      u"SZ000012/2024"_s, u"12 700 Ft"_s, m_pdf, u"HU"_s,
                                      u"ABCDEF"_s));
    // No handler is set here, so the server's default reply is what has to count as success.
    EXPECT_EQ(client->UploadStatus(), eusOk);
    ASSERT_EQ(m_server->requests().size(), 1);
    const HttpRequest request = m_server->requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/invoice/upload");
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(request.header("User-Agent"), "Korvana EInvoice client");
    // Comparing the lists checks the order as well as the names; a missing, extra or moved part
    // fails.
    EXPECT_EQ(partNames(request.body),
              (QList<QByteArray>{"keyId", "keyCode", "invoiceNumber", "invoiceValue",
                                 "customerMail", "senderMail", "accountNumber", "hash",
                                 "language", "invoice"}));
    EXPECT_TRUE(request.body.contains(u"kód-42"_s.toUtf8()));
    // Only the bare file name may be sent: a path from the temporary directory would stand between
    // the quote and SZ000012.
    EXPECT_TRUE(request.body.contains("filename=\"SZ000012-2024.pdf\""));
    EXPECT_TRUE(request.body.contains("%PDF-1.4 test"));
}

TEST_F(EInvoiceClientTest, EmptyAccountNumberAndLanguageAreLeftOutOfTheForm)
{
    auto client = uploader();
    // This has to be an ASSERT, since first() below must not be called on an empty request list.
    ASSERT_TRUE(client->UploadInvoice(u"en@ceg.hu"_s, u"vevo@example.com"_s, QString(),
                                      u"SZ000012/2024"_s, u"12 700 Ft"_s, m_pdf, QString(),
                                      u"ABCDEF"_s));
    const QList<QByteArray> names = partNames(m_server->requests().first().body);
    EXPECT_FALSE(names.contains("accountNumber"));
    EXPECT_FALSE(names.contains("language"));
    EXPECT_TRUE(names.contains("hash"));
}

TEST_F(EInvoiceClientTest, HttpStatusesBecomeTheUploadStatusAndItsReason)
{
    struct Case
    {
        int http;
        // The upload status is a separate small code, as a qint8 could not hold an HTTP status
        // such as 403.
        qint8 status;
        QString reason;
    };
    // 502 stands for a status without a meaning of its own. Its message shows -1 and not 502,
    // because GetUploadErrorMessage receives just the upload status and the file.
    const Case cases[] = {{403, eusForbidden, u"Hozzáférés megtagadva."_s},
                          {404, eusNotFound, u"URL hiba."_s},
                          {409, eusExists, u"Létező számlaszám."_s},
                          {500, eusServerError, u"Szerver hiba."_s},
                          {502, eusUnknown, u"Ismeretlen hiba: #-1"_s}};
    for (const Case &c : cases) {
        m_server->setHandler([&c](const HttpRequest &) {
            HttpReply reply;
            reply.status = c.http;
            // The same reason phrase goes out with each status, so the differing results can only
            // come from the number.
            reply.reason = "Refused";
            return reply;
        });
        auto client = uploader();
        EXPECT_FALSE(client->UploadInvoice(u"a@b.hu"_s, u"c@d.hu"_s, QString(), u"SZ1/2024"_s,
                                           u"1 Ft"_s, m_pdf, u"HU"_s, u"AB"_s))
            << c.http;
        EXPECT_EQ(client->UploadStatus(), c.status) << c.http;
        EXPECT_EQ(GetUploadErrorMessage(client->UploadStatus(), m_pdf),
                  u"Nem sikerült a feltöltés!\r"_s + m_pdf + u'\r' + c.reason)
            << c.http;
    }
}

TEST_F(EInvoiceClientTest, NoServerIsANetworkErrorAndAStrangerCertificateATlsError)
{
    quint16 port = 0;
    const int listener = TestSockets::listenOnLoopback(port);
    ASSERT_GE(listener, 0);
    // Closing the listener leaves a port number where nothing accepts connections. Left open, it
    // would let the TCP connection succeed and the failure would no longer be a refused
    // connection.
    TestSockets::closeSocket(listener);
    auto offline = uploader(u"https://127.0.0.1:%1/api"_s.arg(port));
    EXPECT_FALSE(offline->UploadInvoice(u"a@b.hu"_s, u"c@d.hu"_s, QString(), u"SZ1/2024"_s,
                                        u"1 Ft"_s, m_pdf, u"HU"_s, u"AB"_s));
    EXPECT_EQ(offline->UploadStatus(), eusNetwork);
    EXPECT_TRUE(GetUploadErrorMessage(offline->UploadStatus(), m_pdf).endsWith(u"Hálózati hiba."_s));

    // The client still trusts only the fixture's authority, so this server is reachable but its
    // certificate cannot be verified. That must give eusTls, distinct from the eusNetwork above.
    TestCertificateAuthority stranger(u"Unknown CA"_s);
    HttpsTestServer untrusted(stranger.issueServerCertificate());
    auto refused = uploader(untrusted.url(u"/api"_s));
    EXPECT_FALSE(refused->UploadInvoice(u"a@b.hu"_s, u"c@d.hu"_s, QString(), u"SZ1/2024"_s,
                                        u"1 Ft"_s, m_pdf, u"HU"_s, u"AB"_s));
    EXPECT_EQ(refused->UploadStatus(), eusTls);
}

TEST_F(EInvoiceClientTest, ResendPutsJsonToTheNumbersAddressKeepingItsSlash)
{
    auto client = uploader();
    ASSERT_TRUE(client->ResendInvoice(u"vevo@example.com"_s, u"SZ 1?/000012/2024"_s));
    const HttpRequest request = m_server->requests().first();
    // An unencoded "?" would start the query, leaving "/000012/2024/resend" outside the path.
    EXPECT_EQ(request.method, "PUT");
    // The number stays in the path: its "/" kept, what would end the path encoded.
    EXPECT_EQ(request.target, "/api/invoice/SZ%201%3F/000012/2024/resend");
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(u"keyId"_s).toInt(), 42);
    // QJsonValue reports a JSON number as double, so this rules out the id being sent as the
    // string "42".
    EXPECT_TRUE(body.value(u"keyId"_s).isDouble());
    EXPECT_EQ(body.value(u"keyCode"_s).toString(), u"kód-42"_s);
    EXPECT_EQ(body.value(u"customerMail"_s).toString(), u"vevo@example.com"_s);
}

TEST_F(EInvoiceClientTest, RemoteDeliveryAnswersAndTransportStatuses)
{
    TRemotePrintCommand command(m_server->url(u"/remoteprint.php"_s), QString(), 0, 7,
                                u"RP-KEY"_s);
    command.transport().SetCAFile(m_caFile);
    m_server->setHandler([](const HttpRequest &) {
        HttpReply reply;
        reply.body = R"({"Status":0,"Data":{"ID":991,"Created":"2024-03-05 10:11:12"}})";
        return reply;
    });
    const TRemotePrintPrintResponse answer =
        command.RePrintInvoice(u"en@ceg.hu"_s, u"vevo@example.com"_s, u"1177"_s,
                               u"SZ000012/2024"_s, u"12 700 Ft"_s, m_pdf, u"HU"_s,
                               u"2024-03-20"_s, 555);
    // CommandStatus tells how the exchange went, while answer.status is the service's own code
    // from the JSON; both are 0 on success.
    EXPECT_EQ(command.CommandStatus(), 0);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.id, 991u);
    EXPECT_EQ(answer.created, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    const HttpRequest request = m_server->requests().first();
    EXPECT_EQ(partNames(request.body),
              (QList<QByteArray>{"OPERATION", "KEY_ID", "KEY_CODE", "UTF8", "CUSTOMER_MAIL",
                                 "SENDER_MAIL", "ACCOUNT_NUMBER", "INVOICE_NUMBER",
                                 "INVOICE_VALUE_STRING", "OLD_ID", "LANGUAGE", "DUEDATE",
                                 "INVOICE"}));
    EXPECT_TRUE(request.body.contains("RE_UPLOAD"));
    // The blank line ends the part's headers and the line break ends its value, so 555, the last
    // argument, must be the whole value.
    EXPECT_TRUE(request.body.contains("\r\n\r\n555\r\n"));

    // An answer without a status reads as 255 by its low byte.
    EXPECT_EQ(quint8(TRemotePrintPrintResponse::parse("not json").status), 255);
    EXPECT_EQ(TRemotePrintCommand::AnswerMessage(255), u"Kommunikációs hiba! (JSON)"_s);
    EXPECT_EQ(TRemotePrintCommand::AnswerMessage(99), QString());

    // 409 has no text of its own here, unlike in the uploader, where it means an existing invoice
    // number.
    const std::pair<int, QString> transport[] = {{404, u"URL hiba!"_s},
                                                 {403, u"Hozzáférési hiba!"_s},
                                                 {500, u"Szerver hiba!"_s},
                                                 {409, u"Ismeretlen hiba!"_s}};
    for (const auto &[http, message] : transport) {
        m_server->setHandler([http](const HttpRequest &) {
            HttpReply reply;
            reply.status = http;
            return reply;
        });
        // The same command object is reused, so each call has to replace the status left by the
        // one before; neighbouring cases expect different messages, which would expose a stale
        // one.
        command.PrintInvoice(u"en@ceg.hu"_s, u"vevo@example.com"_s, u"1177"_s,
                             u"SZ000012/2024"_s, u"12 700 Ft"_s, m_pdf, u"HU"_s, u"2024-03-20"_s);
        EXPECT_EQ(TRemotePrintCommand::TransportMessage(command.CommandStatus()), message) << http;
    }
}

// The services' messages in the language chosen; the Hungarian text without a language file.
TEST(EInvoiceMessageTexts, TheServicesMessagesSpeakTheChosenLanguage)
{
    const struct
    {
        QString file; // empty: no language file
        QString transport, answer, unknown, upload;
    } cases[] = {
        {QString(), u"Hálózati hiba!"_s, u"Hibás kulcs!"_s, u"Ismeretlen hiba! (77)"_s,
         u"Nem sikerült a feltöltés!\rszamla.pdf\rURL hiba."_s},
        {u"KVI_hungarian.lng"_s, u"Hálózati hiba!"_s, u"Hibás kulcs!"_s,
         u"Ismeretlen hiba! (77)"_s, u"Nem sikerült a feltöltés!\rszamla.pdf\rURL hiba."_s},
        {u"KVI_english.lng"_s, u"Network error!"_s, u"Wrong key!"_s, u"Unknown error! (77)"_s,
         u"The upload failed!\rszamla.pdf\rURL error."_s},
    };
    for (const auto &c : cases) {
        // A new object for each case keeps texts loaded for one language out of the next.
        TKorvLanguage language;
        if (!c.file.isEmpty()) {
            // The file name must be set before loadlanguage() is called, and the directory macro
            // must be a string literal for QStringLiteral to accept it.
            language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(c.file));
            language.loadlanguage();
        }
        // The lookup ignores its second argument, so in the case without a file the expected
        // Hungarian cannot reach the messages through it. The lambda holds a reference to language
        // and must not outlive this pass of the loop.
        const TRemotePrintCommand::MessageText text =
            [&language](const QString &key, const QString &) { return language.getvalue(key); };
        TRemotePrintPrintResponse refused;
        // 77 has no message of its own, so the general text appears with the number in brackets.
        refused.status = 77;
        EXPECT_EQ(TRemotePrintCommand::TransportMessage(250, text), c.transport);
        EXPECT_EQ(TRemotePrintCommand::AnswerMessage(2, text), c.answer);
        EXPECT_EQ(TRemotePrintCommand::RefusalMessage(refused, text), c.unknown);
        EXPECT_EQ(GetUploadErrorMessage(eusNotFound, u"szamla.pdf"_s, text), c.upload);
    }
}
