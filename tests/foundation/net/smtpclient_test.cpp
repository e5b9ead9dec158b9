// The SMTP client against the SMTP test server on 127.0.0.1: STARTTLS with a verified peer, the
// login, the message as it arrives (ISO-8859-2, headers, hidden copy) and every refusal.

#include "foundation/net/smtpclient.h"

#include "foundation/text/codepage.h"
#include "tests/support/smtptestserver.h"
#include "tests/support/testcertificates.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Undoes the transfer encoding of a body: "=" before CRLF is a soft line break and yields nothing,
// "=" before two hex digits yields that one byte, so "=E1" gives 0xE1. Text that is no hex number
// would give a zero byte, because toInt answers 0 then.
QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            // The loop's own ++i passes the "=", and these two steps pass the CRLF or the digits
            // behind it.
            i += 2;
        } else {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// A header value with its encoded words read back.
QString decodeHeader(const QByteArray &value)
{
    // Matches just the form expected here, ISO-8859-2 with base64; a word in another charset or
    // encoding would stay in the result as raw text and fail the comparison.
    static const QRegularExpression word(u"=\\?ISO-8859-2\\?B\\?([^?]*)\\?="_s);
    QString text = QString::fromLatin1(value);
    QByteArray bytes;
    QString result;
    qsizetype at = 0;
    auto match = word.globalMatch(text);
    while (match.hasNext()) {
        const auto m = match.next();
        const QString between = text.mid(at, m.capturedStart() - at);
        // Blanks between two encoded words belong to the folding and are dropped. Other text is
        // real, so the bytes gathered so far are decoded first and the text goes in behind them.
        if (!between.trimmed().isEmpty()) {
            result += CodePage::toUnicode(bytes, "ISO-8859-2") + between;
            bytes.clear();
        }
        // The bytes of neighbouring words are joined before they are decoded, so one long subject
        // split over several words comes back as one string.
        bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
        at = m.capturedEnd();
    }
    return result + CodePage::toUnicode(bytes, "ISO-8859-2") + text.mid(at);
}

// Gives each test its own certificate authority. The servers get certificates issued by it and the
// clients get its certificate file, so the two trust each other without touching the system's
// store.
class SmtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_caFile = m_folder.filePath(u"ca.pem"_s);
        m_authority.writeCertificate(m_caFile);
    }
    // The server belongs to the test and has to outlive the traffic of its client. By default it
    // expects the same user name and password that settings() fills in.
    std::unique_ptr<SmtpTestServer> server(SmtpTestServer::Options options = loginOptions())
    {
        return std::make_unique<SmtpTestServer>(m_authority.issueServerCertificate(), options);
    }
    static SmtpTestServer::Options loginOptions()
    {
        SmtpTestServer::Options options;
        options.user = "ledgora";
        options.password = "tit0k";
        return options;
    }
    // The port is read from the server, so the server must exist before its settings are made.
    // User name and password are filled in even when no login is wanted; authenticate alone then
    // decides.
    SmtpSettings settings(const SmtpTestServer &server, bool tls = true, bool login = true) const
    {
        SmtpSettings s;
        s.host = u"127.0.0.1"_s;
        s.port = server.port();
        s.requireTls = tls;
        s.authenticate = login;
        s.userName = u"ledgora"_s;
        s.password = u"tit0k"_s;
        s.timeoutMs = 5000;
        return s;
    }
    // The authority's file is set before the client is handed out, hence before its first
    // connection, which send() opens.
    std::unique_ptr<SmtpClient> client(const SmtpSettings &s) const
    {
        auto c = std::make_unique<SmtpClient>(s);
        c->setCAFile(m_caFile);
        return c;
    }
    // The texts carry awkward cases on purpose: an en dash and a euro sign that ISO-8859-2 lacks,
    // quotation marks inside a name, a subject too long for one encoded word, and a body line
    // holding a single dot, which in SMTP would end the data unless it is escaped.
    static EmailMessage message(const QString &to = u"vevo@pelda.hu"_s)
    {
        EmailMessage m;
        m.sender = {u"Kovács és Társa Kft."_s, u"szamla@kovacs.hu"_s};
        m.recipient = {u"Árvíztűrő \"Tükörfúró\" Bt."_s, to};
        m.bcc = u"masolat@kovacs.hu"_s;
        m.subject = u"Fizetési felszólítás: SZ-0001/2024 – őrült hosszú tárgy, amely több "
                    u"kódolt szóra bomlik szét"_s;
        m.body = u"<p>Tisztelt Árvíztűrő Bt.!</p>\nTartozás: 1 270 € = 1270 Ft.\n.\n"_s;
        m.html = true;
        return m;
    }

    QTemporaryDir m_folder;
    QString m_caFile;
    TestCertificateAuthority m_authority;
};

} // namespace

TEST_F(SmtpClientTest, SendsOverStartTlsWithTheLoginInIso88592AndAHiddenCopy)
{
    const auto smtp = server();
    const auto c = client(settings(*smtp));
    // Asserted rather than expected, because the checks below need a delivered message.
    ASSERT_TRUE(c->send(message())) << c->lastError().toStdString();

    const QList<SmtpReceived> received = smtp->messages();
    ASSERT_EQ(received.size(), 1);
    const SmtpReceived &m = received[0];
    EXPECT_TRUE(m.overTls);
    EXPECT_EQ(m.user, "ledgora");
    EXPECT_EQ(m.mailFrom, "szamla@kovacs.hu");
    // The hidden copy is a second envelope recipient after the visible one; the envelope is the
    // only place where the server may see it.
    EXPECT_EQ(m.recipients, (QList<QByteArray>{"vevo@pelda.hu", "masolat@kovacs.hu"}));
    // The hidden copy is named by no header.
    EXPECT_FALSE(m.data.contains("masolat"));
    EXPECT_EQ(m.header("Content-Type"), "text/html; charset=ISO-8859-2");
    EXPECT_EQ(m.header("Content-Transfer-Encoding"), "quoted-printable");
    // The en dash has no place in ISO-8859-2 and a header knows no character references, so it
    // arrives as "?". The euro sign in the HTML body keeps its meaning as a reference instead.
    EXPECT_EQ(decodeHeader(m.header("Subject")),
              u"Fizetési felszólítás: SZ-0001/2024 ? őrült hosszú tárgy, amely több kódolt "
              u"szóra bomlik szét"_s);
    EXPECT_EQ(decodeHeader(m.header("To")),
              u"Árvíztűrő \"Tükörfúró\" Bt. <vevo@pelda.hu>"_s);
    EXPECT_EQ(decodeHeader(m.header("From")), u"Kovács és Társa Kft. <szamla@kovacs.hu>"_s);
    // Splitting at the line feed leaves a carriage return at the end of the line, so it counts
    // towards the 78 too.
    for (const QByteArray &line : m.data.split('\n'))
        EXPECT_LE(line.size(), 78) << line.constData();
    // The euro sign, which ISO-8859-2 lacks, as a character reference; a lone dot kept.
    EXPECT_EQ(CodePage::toUnicode(decodeQuotedPrintable(m.body()), "ISO-8859-2"),
              u"<p>Tisztelt Árvíztűrő Bt.!</p>\r\nTartozás: 1 270 &#8364; = 1270 Ft.\r\n.\r\n"_s);
}

// The connection opened by the first send() serves the second. After disconnect() the next send()
// connects again by itself, which makes two connections for three messages.
TEST_F(SmtpClientTest, MessagesOfOneClientShareOneConnectionUntilItDisconnects)
{
    const auto smtp = server();
    const auto c = client(settings(*smtp));
    ASSERT_TRUE(c->send(message(u"egy@pelda.hu"_s))) << c->lastError().toStdString();
    ASSERT_TRUE(c->send(message(u"ketto@pelda.hu"_s))) << c->lastError().toStdString();
    EXPECT_EQ(smtp->connectionCount(), 1);
    c->disconnect();
    ASSERT_TRUE(c->send(message(u"harom@pelda.hu"_s))) << c->lastError().toStdString();
    EXPECT_EQ(smtp->connectionCount(), 2);
    EXPECT_EQ(smtp->messages().size(), 3);
}

// A login always waits for TLS: without it nothing of the password goes out.
TEST_F(SmtpClientTest, ALoginGoesOnlyOverTlsEvenWhenTlsIsNotRequired)
{
    {
        // TLS is offered though not required, and the client still switches to it before it logs
        // in.
        const auto smtp = server();
        const auto c = client(settings(*smtp, false, true));
        ASSERT_TRUE(c->send(message())) << c->lastError().toStdString();
        EXPECT_TRUE(smtp->messages().value(0).overTls);
    }
    SmtpTestServer::Options noTls = loginOptions();
    noTls.offerStartTls = false;
    // The server offers no STARTTLS, so a wanted login cannot be protected. The message must fail
    // for both values of requireTls: the setting does not open a way for a login in the clear.
    for (const bool requireTls : {true, false}) {
        const auto smtp = server(noTls);
        const auto c = client(settings(*smtp, requireTls, true));
        EXPECT_FALSE(c->send(message()));
        EXPECT_FALSE(c->lastError().isEmpty());
        // The command log shows where the client stopped: before the login and before the
        // envelope.
        for (const QByteArray &command : smtp->commands()) {
            EXPECT_FALSE(command.startsWith("AUTH")) << command.constData();
            EXPECT_FALSE(command.startsWith("MAIL")) << command.constData();
        }
        EXPECT_TRUE(smtp->messages().isEmpty());
    }
}

// Plain text passes in this case only because nothing asks for more: the server offers no TLS, the
// settings do not require it and there is no login to protect.
TEST_F(SmtpClientTest, WithoutTlsOrLoginAPlainServerTakesTheMessage)
{
    SmtpTestServer::Options plain;
    plain.offerStartTls = false;
    const auto smtp = server(plain);
    const auto c = client(settings(*smtp, false, false));
    ASSERT_TRUE(c->send(message())) << c->lastError().toStdString();
    EXPECT_FALSE(smtp->messages().value(0).overTls);
}

// Neither TLS nor a login asked for: a server that offers STARTTLS still gets the message over
// TLS; a server that speaks TLS from the first byte (port 465) is reached as such.
TEST_F(SmtpClientTest, StartTlsIsTakenWheneverOfferedAndImplicitTlsIsSpoken)
{
    {
        const auto smtp = server(SmtpTestServer::Options{}); // no login asked for
        const auto c = client(settings(*smtp, false, false));
        ASSERT_TRUE(c->send(message())) << c->lastError().toStdString();
        EXPECT_TRUE(smtp->messages().value(0).overTls);
        EXPECT_TRUE(smtp->commands().contains("STARTTLS"));
    }
    SmtpTestServer::Options implicit = loginOptions();
    // Both ends have to be set to TLS from the first byte, the server here and the client through
    // its settings; STARTTLS has no part in such a connection.
    implicit.implicitTls = true;
    implicit.offerStartTls = false;
    const auto smtp = server(implicit);
    SmtpSettings s = settings(*smtp, false, true);
    s.implicitTls = true;
    const auto c = client(s);
    ASSERT_TRUE(c->send(message())) << c->lastError().toStdString();
    EXPECT_TRUE(smtp->messages().value(0).overTls);
    EXPECT_FALSE(smtp->commands().contains("STARTTLS"));
}

TEST_F(SmtpClientTest, AServerTheClientCannotVerifyIsRefused)
{
    const auto smtp = server();
    // Built directly and not through client(), which would hand it the authority's file.
    SmtpClient c(settings(*smtp));
    c.setCAFile({}); // the test CA is not trusted
    EXPECT_FALSE(c.send(message()));
    EXPECT_TRUE(smtp->messages().isEmpty());
    // The refusal comes before the login, so the credentials do not reach a server whose identity
    // is unproven.
    for (const QByteArray &command : smtp->commands())
        EXPECT_FALSE(command.startsWith("AUTH")) << command.constData();
}

TEST_F(SmtpClientTest, ARefusalOrABreakOfTheServerFailsTheMessageAndSaysWhy)
{
    // errorContains names the SMTP reply code expected in lastError(). A default-constructed
    // string is contained in any text, so the row with the cut connection asks only for some error
    // text.
    struct Case
    {
        const char *what;
        SmtpTestServer::Options options;
        QString password;
        QString errorContains;
    };
    SmtpTestServer::Options refuse = loginOptions();
    refuse.refuseMessage = 1;
    SmtpTestServer::Options drop = loginOptions();
    drop.dropInMessage = 1;
    const QList<Case> cases{
        {"wrong password", loginOptions(), u"rossz"_s, u"535"_s},
        {"5xx on the data", refuse, u"tit0k"_s, u"554"_s},
        {"connection cut in the data", drop, u"tit0k"_s, {}},
    };
    for (const Case &test : cases) {
        const auto smtp = server(test.options);
        SmtpSettings s = settings(*smtp);
        // The server goes on expecting the password of loginOptions(), so "rossz" leads to the 535
        // row while the other two rows get past the login.
        s.password = test.password;
        const auto c = client(s);
        EXPECT_FALSE(c->send(message())) << test.what;
        EXPECT_FALSE(c->lastError().isEmpty()) << test.what;
        EXPECT_TRUE(c->lastError().contains(test.errorContains))
            << test.what << ": " << c->lastError().toStdString();
        // The error text carries the server's reply, but it must not carry the password along.
        EXPECT_FALSE(c->lastError().contains(u"tit0k"_s));
        EXPECT_TRUE(smtp->messages().isEmpty()) << test.what;
    }
}

TEST_F(SmtpClientTest, AnAddressThatCouldChangeTheMessageIsRefusedBeforeAnyConnection)
{
    // Covers line breaks that would start a new header, quotes, blanks, angle brackets, a letter
    // outside ASCII, a domain without a dot, an empty address and a second "@".
    const QStringList unsafe{u"vevo@pelda.hu\r\nBcc: mas@pelda.hu"_s, u"vevo@pelda.hu\n"_s,
                             u"\"vevo\"@pelda.hu"_s, u"o'brien@pelda.hu"_s, u"vevo pelda@hu.hu"_s,
                             u"vevo@pelda.hu>"_s, u"<vevo@pelda.hu"_s, u"vevő@pelda.hu"_s,
                             u"vevo@pelda"_s, u""_s, u"a@b@pelda.hu"_s};
    // One server and one client serve the whole loop, so the connection count at the end speaks
    // for all the addresses.
    const auto smtp = server();
    const auto c = client(settings(*smtp));
    for (const QString &address : unsafe) {
        EXPECT_FALSE(SmtpClient::isSafeAddress(address)) << address.toStdString();
        EXPECT_FALSE(c->send(message(address))) << address.toStdString();
        EmailMessage withCopy = message();
        withCopy.bcc = address;
        // An empty address is refused as a recipient, but the hidden copy is optional, so that
        // combination is not tried.
        if (!address.isEmpty()) {
            EXPECT_FALSE(c->send(withCopy)) << address.toStdString();
        }
    }
    EXPECT_EQ(smtp->connectionCount(), 0);
    // The check must still let ordinary addresses through: dots, a plus sign, a hyphen and a
    // domain of several parts.
    EXPECT_TRUE(SmtpClient::isSafeAddress(u"kovacs.janos+szamla@pelda-ceg.co.hu"_s));
}

TEST_F(SmtpClientTest, LineBreaksInASubjectOrNameAddNoHeader)
{
    EmailMessage m = message();
    m.subject = u"Felszólítás\r\nBcc: mas@pelda.hu"_s;
    m.recipient.name = u"Vevő\r\nX-Injected: 1"_s;
    m.html = false;
    // compose() needs no connection, so the text can be examined without a server. The date is
    // passed in, which makes the Date header predictable.
    const QByteArray text = SmtpClient::compose(m, QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
    // The headers end at the first empty line, so text in the body cannot influence the checks.
    const QByteArray head = text.left(text.indexOf("\r\n\r\n"));
    // The line break in front is what matters: the injected words may survive as part of a value,
    // but they must not begin a line.
    EXPECT_FALSE(head.contains("\r\nBcc:"));
    EXPECT_FALSE(head.contains("\r\nX-Injected"));
    EXPECT_TRUE(head.contains("Content-Type: text/plain; charset=ISO-8859-2"));
    // The comparison stops before the zone offset, because the QDateTime is in local time and the
    // offset depends on the machine.
    EXPECT_TRUE(head.startsWith("Date: Tue, 05 Mar 2024 08:09:10 ")) << head.constData();
}
