// The request and answer frame, through the token exchange (the request with nothing but the
// frame's blocks) against the stand-in authority.

#include "tests/reporting/quilmotesting.h"

#include "foundation/formats/xmldocument.h"
#include "reporting/quilmooperations.h"
#include "tests/support/proxytestserver.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Looks at direct children only, in document order, and compares the local name, so a prefix such
// as the common one declared in the request plays no part in the match. With no match the returned
// element is null, which the caller has to test.
XmlElement firstNamed(const XmlElement &parent, const QString &localName)
{
    for (XmlElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == localName)
            return e;
    return {};
}

// Goes down one level per name, taking the first match each time. Once a step finds nothing, the
// element stays null through the remaining names. The "<missing>" marker keeps an absent element
// apart from one that is present but empty, which would otherwise both read as an empty string.
QString pathText(const XmlElement &root, const QStringList &path)
{
    XmlElement e = root;
    for (const QString &name : path)
        e = e.isNull() ? e : firstNamed(e, name);
    return e.isNull() ? u"<missing>"_s : e.text();
}

} // namespace

using QuilmoFrame = QuilmoClientTest;

TEST_F(QuilmoFrame, RequestCarriesHeaderUserAndSoftware)
{
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    request.Execute();

    ASSERT_TRUE(request.Success());
    const auto received = lastReceived();
    EXPECT_EQ(received.operation, u"tokenExchange"_s);
    EXPECT_TRUE(received.problems.isEmpty()) << received.problems.join(u", "_s).toStdString();

    const XmlDocument document(request.RequestXML());
    const XmlElement root = document.root();
    EXPECT_EQ(root.name(), u"TokenExchangeRequest"_s);
    EXPECT_TRUE(request.RequestXML().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(request.RequestXML().contains(
        "xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\""));
    EXPECT_TRUE(request.RequestXML().contains("xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/api\""));

    // Identifier: UTC time to the millisecond and 13 random letters and digits.
    const QString id = pathText(root, {u"header"_s, u"requestId"_s});
    // 17 digits of time and 13 random characters make 30.
    EXPECT_EQ(id.size(), 30);
    // The time is read back from the request rather than from the clock, so the identifier, the
    // timestamp and the signature can be compared exactly with the one moment the request used.
    const QDateTime utc = request.RequestTimeStampUTC();
    EXPECT_EQ(id.left(17), utc.toString(u"yyyyMMddhhmmsszzz"_s));
    EXPECT_TRUE(QRegularExpression(u"^[0-9]{17}[A-Za-z0-9]{13}$"_s).match(id).hasMatch())
        << id.toStdString();
    const QString timestamp = pathText(root, {u"header"_s, u"timestamp"_s});
    EXPECT_EQ(timestamp, utc.toString(u"yyyy-MM-ddThh:mm:ss.zzzZ"_s));
    // Ten characters of date, the T, twelve of time with milliseconds and the closing Z make 24.
    EXPECT_EQ(timestamp.size(), 24);
    EXPECT_EQ(pathText(root, {u"header"_s, u"requestVersion"_s}), u"3.0"_s);
    EXPECT_EQ(pathText(root, {u"header"_s, u"headerVersion"_s}), u"1.0"_s);

    // The password's digest from its UTF-8 bytes, the signature from id, UTC time and key.
    EXPECT_EQ(pathText(root, {u"user"_s, u"passwordHash"_s}),
              QString::fromLatin1(
                  QCryptographicHash::hash(u"Jelszó-123"_s.toUtf8(), QCryptographicHash::Sha512)
                      .toHex()
                      .toUpper()));
    // The three parts are joined without separators, in this order, before hashing. The time goes
    // in only to the second, 14 digits, although the identifier in front of it already carries the
    // same moment to the millisecond; using the 17-digit form in both places would give another
    // signature.
    EXPECT_EQ(
        pathText(root, {u"user"_s, u"requestSignature"_s}),
        testSha3Hex(
            (id + utc.toString(u"yyyyMMddhhmmss"_s) + u"sig-key-0123456789abcdef"_s).toUtf8()));
    // The two digests use different algorithms, SHA3-512 for the signature and SHA-512 for the
    // password, and the request has to name both.
    EXPECT_TRUE(request.RequestXML().contains("cryptoType=\"SHA3-512\""));
    EXPECT_TRUE(request.RequestXML().contains("cryptoType=\"SHA-512\""));

    EXPECT_EQ(pathText(root, {u"software"_s, u"softwareId"_s}), u"HU12345678-LEDG01"_s);
    EXPECT_EQ(pathText(root, {u"software"_s, u"softwareOperation"_s}), u"LOCAL_SOFTWARE"_s);
    EXPECT_EQ(pathText(root, {u"software"_s, u"softwareDevContact"_s}), u"dev@ledgora.test"_s);
    // Nothing but the three blocks.
    int children = 0;
    // Counts every child element whatever its name, so a fourth block would fail here even though
    // the lookups by path above would not notice it.
    for (XmlElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++children;
    EXPECT_EQ(children, 3);
}

TEST_F(QuilmoFrame, SoftwareOperationTexts)
{
    // The third case is a value without a text of its own: the element must still be written, but
    // empty. Were it left out, pathText would give "<missing>" and the comparison with the empty
    // string would fail.
    const struct
    {
        int operation;
        QString expected;
    } cases[] = {{1, u"LOCAL_SOFTWARE"_s}, {2, u"ONLINE_SERVICE"_s}, {3, QString()}};
    for (const auto &c : cases) {
        // Set before the request is constructed, so that the request sees this case's value
        // whenever it asks the provider.
        m_software.operation = c.operation;
        TTokenExchangeQuilmoRequest request(m_auth, m_software);
        prepare(request);
        request.Execute();
        const XmlDocument document(request.RequestXML());
        EXPECT_EQ(pathText(document.root(), {u"software"_s, u"softwareOperation"_s}), c.expected);
    }
}

namespace {

// A request made at a moment the test chooses, as on another workstation whose clock shows the
// same time.
class RequestAtMoment final : public TTokenExchangeQuilmoRequest
{
public:
    RequestAtMoment(const TQuilmoAuthData &auth, IQuilmoRequestSoftwareProvider &software,
                    const QDateTime &moment)
        : TTokenExchangeQuilmoRequest(auth, software)
    {
        // Done in the constructor, so the chosen moment is in place before a test reads the
        // identifier or executes the request.
        SetRequestTimeStamp(moment);
    }
};

} // namespace

// Workstations sharing one technical user, at the same moment by their clocks (a clock set back
// included), never send one identifier twice; the time part is UTC whatever the local zone.
TEST_F(QuilmoFrame, RequestsOfOneMomentAndUserKeepApart)
{
    // The night the clocks go back in Central Europe: 00:30 UTC is 02:30 summer time there, and
    // 02:30 comes round again an hour later. An identifier built from local time would be
    // ambiguous in that hour.
    const QDateTime moment(QDate(2026, 10, 25), QTime(0, 30, 15, 250), Qt::UTC);
    QSet<QString> ids;
    for (int i = 0; i < 500; ++i) {
        // The moment is handed over in local time on purpose; the request has to convert it back
        // to UTC for the prefix checked below to hold in any zone.
        RequestAtMoment request(m_auth, m_software, moment.toLocalTime());
        const QString id = request.RequestID();
        EXPECT_EQ(id.size(), 30);
        EXPECT_TRUE(id.startsWith(u"20261025003015250"_s)) << id.toStdString();
        ids.insert(id);
    }
    // The first 17 characters are the same in all 500, and the set drops duplicates, so a size of
    // 500 means that the random parts alone kept every identifier apart.
    EXPECT_EQ(ids.size(), 500);

    // Sent one after another through the stand-in, which refuses an identifier used before.
    for (int i = 0; i < 2; ++i) {
        RequestAtMoment request(m_auth, m_software, QDateTime::currentDateTime());
        prepare(request);
        request.Execute();
        EXPECT_TRUE(request.Success());
    }
    for (const auto &received : m_authority->received())
        EXPECT_TRUE(received.problems.isEmpty()) << received.problems.join(u", "_s).toStdString();
}

TEST_F(QuilmoFrame, UrlIsTheOperationUnderTheServicePath)
{
    // Neither prepared nor executed: the address, timeout and version are read as the constructor
    // leaves them.
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    EXPECT_EQ(request.URL(),
              u"https://api.onlineszamla.nav.gov.hu/invoiceService/v3/tokenExchange"_s);
    EXPECT_EQ(request.ReadTimeout(), 5000);
    EXPECT_EQ(request.RequestVersion(), u"3.0"_s);
}

TEST_F(QuilmoFrame, GeneralErrorAnswerIsReadNotThrown)
{
    m_authority->setFault(QuilmoTestAuthority::Fault::GeneralError);
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    // Execute returns normally on this 400 because the body is an answer of the authority that can
    // be read. The failure shows in Success and in the response's result, so a caller that only
    // catches exceptions would miss it.
    request.Execute();
    EXPECT_FALSE(request.Success());
    EXPECT_EQ(request.HTTPResultCode(), 400);
    const auto response = request.Response();
    EXPECT_FALSE(response->Parsed());
    EXPECT_FALSE(response->Success());
    EXPECT_EQ(response->Result().FuncCode, u"ERROR"_s);
    EXPECT_EQ(response->Result().ErrorCode, u"SCHEMA_VIOLATION"_s);
    // The general message comes first, then the text of each single fault, joined with CR LF into
    // one string.
    EXPECT_EQ(response->Result().Message, u"Request is not valid\r\nfirst fault\r\nsecond fault"_s);
}

TEST_F(QuilmoFrame, GeneralExceptionAnswerIsRead)
{
    m_authority->setFault(QuilmoTestAuthority::Fault::GeneralException);
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    request.Execute();
    // A 500 with a readable body is handled like the 400 above, whereas the 502 in the next test
    // throws.
    EXPECT_EQ(request.HTTPResultCode(), 500);
    const auto response = request.Response();
    EXPECT_FALSE(response->Parsed());
    EXPECT_EQ(response->Result().ErrorCode, u"OPERATION_FAILED"_s);
    EXPECT_EQ(response->Result().Message, u"Service is down"_s);
}

TEST_F(QuilmoFrame, BadGatewayThrowsItsBody)
{
    m_authority->setFault(QuilmoTestAuthority::Fault::BadGateway);
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    try {
        request.Execute();
        // Without this line an Execute that did not throw would let the test pass the try block
        // unnoticed; FAIL also leaves the test at once.
        FAIL() << "502 accepted";
    } catch (const QuilmoError &error) {
        EXPECT_STREQ(error.what(), "Bad Gateway: the authority is not reachable");
    }
    EXPECT_FALSE(request.Success());
}

TEST_F(QuilmoFrame, UnreadableAnswersGiveErrorTexts)
{
    using Fault = QuilmoTestAuthority::Fault;
    for (const Fault fault : {Fault::Garbage, Fault::Truncated, Fault::DocumentType}) {
        m_authority->setFault(fault);
        TTokenExchangeQuilmoRequest request(m_auth, m_software);
        prepare(request);
        request.Execute();
        EXPECT_TRUE(request.Success()); // status 200: the body is what fails
        // The body is parsed when Response is called, not during Execute, so code that takes the
        // answer has to expect a parse error there even after a successful request.
        EXPECT_THROW(request.Response(), XmlParseError) << int(fault);
    }
}

TEST_F(QuilmoFrame, AnswerWithoutSoftwareIdIsNotParsed)
{
    m_authority->setFault(QuilmoTestAuthority::Fault::MissingSoftware);
    TQueryTaxPayerRequest request(m_auth, m_software, u"12345678"_s);
    prepare(request);
    request.Execute();
    EXPECT_TRUE(request.Success());
    const auto response = request.Response();
    EXPECT_FALSE(response->Parsed());
    EXPECT_FALSE(response->Success());
    EXPECT_FALSE(response->HasResult()); // the operation's fields stay empty
    // The status is 200 and the function code is OK, yet the answer does not count as a success,
    // because it could not be parsed as a whole. Neither the request's Success nor the function
    // code is enough to rely on; the response's own Success is.
    EXPECT_EQ(response->Result().FuncCode, u"OK"_s);
}

TEST_F(QuilmoFrame, SilentServerTimesOut)
{
    m_authority->setFault(QuilmoTestAuthority::Fault::Silence);
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    // Shorter than the default of 5000, to keep the test quick.
    request.SetReadTimeout(1000);
    EXPECT_THROW(request.Execute(), QuilmoError);
    // Zero stands for no status received at all.
    EXPECT_EQ(request.HTTPResultCode(), 0);
    EXPECT_TRUE(request.RequestSent()); // the authority may have it
}

// An answer that breaks off is no answer, even with status 200: the request throws, and it
// went out, so the authority may hold what it carried.
TEST_F(QuilmoFrame, AnswerThatBreaksOffThrows)
{
    // Unlike setFault, this affects just the next token exchange, which is why the second request
    // below succeeds without the fault being cleared.
    m_authority->failNext(u"tokenExchange"_s, QuilmoTestAuthority::Fault::CutOff);
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    try {
        request.Execute();
        FAIL() << "a broken-off answer was taken";
    } catch (const QuilmoError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"broke off"_s)) << error.what();
    }
    EXPECT_FALSE(request.Success());
    EXPECT_TRUE(request.RequestSent());

    // The next one is answered whole.
    TTokenExchangeQuilmoRequest next(m_auth, m_software);
    prepare(next);
    next.Execute();
    EXPECT_TRUE(next.Response()->Success());
    EXPECT_TRUE(next.RequestSent());
}

TEST_F(QuilmoFrame, UntrustedPeerIsAnError)
{
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    // A CA that did not issue the server's certificate.
    TestCertificateAuthority stranger(u"Stranger CA"_s);
    const QString strangerFile = m_folder.filePath(u"stranger.pem"_s);
    stranger.writeCertificate(strangerFile);
    // Comes after prepare, so that the stranger's certificate is the one in force when the
    // connection is made.
    request.SetCAFile(strangerFile);
    try {
        request.Execute();
        FAIL() << "untrusted peer accepted";
    } catch (const QuilmoError &error) {
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.contains(u"trusted"_s)) << error.what();
        // The error text may end up in front of a user or in a log, so the signature key must not
        // appear in it.
        EXPECT_FALSE(text.contains(m_auth.SignatureKey));
    }
    // The opposite of the timeout and the broken-off answer: the connection is refused before the
    // request goes out, so the authority cannot hold anything from it.
    EXPECT_FALSE(request.RequestSent()); // nothing reached the authority
    EXPECT_TRUE(m_authority->received().isEmpty());
}

TEST_F(QuilmoFrame, ProxyFromTheProviderIsUsed)
{
    ProxyTestServer proxy("proxyuser", "proxypass");
    struct Proxy final : IQuilmoRequestProxyConfigProvider
    {
        quint16 port = 0;
        TQuilmoRequestProxyConfig QuilmoProxyConfig() override
        {
            return {u"127.0.0.1"_s, u"proxyuser"_s, u"proxypass"_s, port};
        }
    } provider;
    // The proxy's port is known only at run time and has to be filled in before Execute. The
    // request is given a pointer to the provider, which is declared first and therefore outlives
    // it.
    provider.port = proxy.port();
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    request.SetProxyProvider(&provider);
    request.Execute();
    EXPECT_TRUE(request.Success());
    // One tunnel shows that the request really went through the proxy; a direct connection would
    // succeed as well but leave the count at 0.
    EXPECT_EQ(proxy.tunnelCount(), 1);
    EXPECT_EQ(proxy.authorizations().value(0),
              "Basic " + QByteArray("proxyuser:proxypass").toBase64());
}

TEST_F(QuilmoFrame, PasswordIsHashedFromItsUtf8BytesOrSentAsStored)
{
    // A password typed in (accented letters included) and the digest the database keeps give
    // the same hash; the authority accepts both.
    for (const QString &password :
         {u"Jelszó-123"_s, QuilmoSecrets::passwordHash(u"Jelszó-123"_s)}) {
        m_auth.Password = password;
        TTokenExchangeQuilmoRequest request(m_auth, m_software);
        prepare(request);
        request.Execute();
        EXPECT_TRUE(request.Response()->Success());
        const auto received = lastReceived();
        EXPECT_TRUE(received.problems.isEmpty()) << received.problems.join(u", "_s).toStdString();
        // The typed password must not appear in the XML in clear; its accented beginning is
        // searched for as UTF-8 bytes.
        EXPECT_FALSE(request.RequestXML().contains(u"Jelszó"_s.toUtf8()));
    }
}
