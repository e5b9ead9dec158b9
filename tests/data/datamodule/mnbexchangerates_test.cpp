// The rate download against a SOAP server on 127.0.0.1 that answers as the national bank's
// exchange-rate service does: the rates document travels as escaped text inside the envelope.

#include "tests/data/datamodule/bookstesting.h"

#include "foundation/net/thttps.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/testcertificates.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Turns markup into plain text, "<Day" into "&lt;Day", so that the envelope's parser sees one
// string and the rates document has to be parsed from it in a second step.
QByteArray escaped(const QByteArray &xml)
{
    return QString::fromUtf8(xml).toHtmlEscaped().toUtf8();
}

// Inserts resultText as it stands. Callers escape a rates document first; some rows of the
// unreadable-answer test pass raw text on purpose.
QByteArray envelopeWithResult(const QByteArray &resultText)
{
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           "<GetCurrentExchangeRatesResponse xmlns=\"http://www.mnb.hu/webservices/\" "
           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<GetCurrentExchangeRatesResult>" +
           resultText +
           "</GetCurrentExchangeRatesResult></GetCurrentExchangeRatesResponse></s:Body>"
           "</s:Envelope>";
}

QByteArray ratesDocument(const QByteArray &rates)
{
    return "<MNBCurrentExchangeRates><Day date=\"2025-03-14\">" + rates +
           "</Day></MNBCurrentExchangeRates>";
}

// Rates are forints for the given number of units, with a decimal comma. The expected factor is
// unit divided by rate: the yen's 250,1 for 100 units gives 100 / 250.1, about 0.39984. CHF is
// quoted although SetUp adds no row for it.
const QByteArray UsualRates = "<Rate unit=\"1\" curr=\"CHF\">415,02</Rate>"
                              "<Rate unit=\"1\" curr=\"EUR\">400,5</Rate>"
                              "<Rate unit=\"100\" curr=\"JPY\">250,1</Rate>"
                              "<Rate unit=\"1\" curr=\"USD\">360</Rate>";

// Runs the form's rate download against a local HTTPS server whose certificate comes from a test
// authority. Each test chooses the answer with answerWith or answerWithRates, calls the refresh,
// then checks the factors in CURRENCY and the dialogs shown.
class ExchangeRates : public BooksDataModuleTest
{
protected:
    void SetUp() override
    {
        BooksDataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        // The client reads its trusted authority from a file, so the certificate is written out
        // first. The server's own certificate is issued by the same authority, which lets the
        // connection succeed.
        m_ca.writeCertificate(m_caFolder.filePath(u"test-ca.pem"_s));
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        form().MNB_WSDL.transport().SetCAFile(m_caFolder.filePath(u"test-ca.pem"_s));
        m_shell.config()->SetMNBExchangeRateServiceURL(m_server->url(u"/arfolyamok.asmx"_s));
        // The starting factors lie near the quoted ones without equalling them: 0.0025 is 1 / 400,
        // while the usual answer gives 1 / 400.5. A refresh that wrote nothing therefore leaves
        // different numbers behind.
        insertCurrency(601, u"Euró"_s, u"EUR"_s, 0.0025, u"€"_s, QString());
        insertCurrency(602, u"Jen"_s, u"JPY"_s, 0.4, QString(), u"Yen"_s);
        insertCurrency(603, u"Dollár"_s, u"USD"_s, 0.0027, u"$"_s, QString());
        insertCurrency(604, u"Kuna"_s, u"XTS"_s, 0.02, QString(), u"kn"_s); // not quoted
    }

    void answerWith(int status, const QByteArray &body)
    {
        // Status and body are captured by value because the handler runs later, when this call's
        // arguments are gone.
        m_server->setHandler([status, body](const HttpRequest &) {
            HttpReply reply;
            reply.status = status;
            reply.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
            reply.body = body;
            return reply;
        });
    }
    void answerWithRates(const QByteArray &rates)
    {
        answerWith(200, envelopeWithResult(escaped(ratesDocument(rates))));
    }

    // Maps each currency code to its stored factor. Comparing two such maps is exact, with no
    // tolerance, so a test can prove that a refused answer left every factor as it was.
    QMap<QString, double> allFactors()
    {
        QMap<QString, double> factors;
        Cursor cursor = db().openCursor(u"SELECT CODE, CVALUE FROM CURRENCY"_s);
        while (cursor.next())
            factors.insert(cursor.toString(0), cursor.toDouble(1));
        return factors;
    }

    HttpsTestServer &server() { return *m_server; }

private:
    // Members are destroyed in reverse order, so the server goes first, then the authority, and
    // the folder with the certificate file last.
    QTemporaryDir m_caFolder;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
};

TEST_F(ExchangeRates, ForintDefaultTakesEveryQuotedRateAsItsFactor)
{
    answerWithRates(UsualRates);
    ASSERT_TRUE(form().RefreshExchangeRateFromMNB());
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    // With the forint as default a factor says how much of the currency one forint buys, so 400.5
    // forints for a euro is stored as 1 / 400.5.
    expectFactor(u"EUR"_s, 1 / 400.5);
    expectFactor(u"JPY"_s, 100 / 250.1);
    expectFactor(u"USD"_s, 1 / 360.0);
    expectFactor(u"XTS"_s, 0.02); // the bank does not quote it
    expectFactor(u"HUF"_s, 1);
    // The currency dataset shows the new factors.
    ASSERT_TRUE(form().CurrencyT.locate(u"CODE"_s, u"EUR"_s));
    // The Rate field shows the inverse of the stored factor. Dividing twice can cost the last
    // digits, hence the small tolerance.
    EXPECT_NEAR(form().CurrencyT.fieldByName(u"Rate"_s).asFloat(), 400.5, 1e-9);

    const QList<HttpRequest> requests = server().requests();
    // One refresh makes exactly one request; the fatal check also guards the index below.
    ASSERT_EQ(requests.size(), 1);
    const HttpRequest &request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/arfolyamok.asmx");
    EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
    // The inner quotation marks belong to the header value, as SOAP 1.1 writes it.
    EXPECT_EQ(request.header("SOAPAction"),
              "\"http://www.mnb.hu/webservices/MNBArfolyamServiceSoap/GetCurrentExchangeRates\"");
    EXPECT_TRUE(request.body.contains("GetCurrentExchangeRates"));
    EXPECT_TRUE(request.body.contains("http://www.mnb.hu/webservices/"));
}

TEST_F(ExchangeRates, AnotherDefaultCurrencyRecomputesEveryFactorWithTheNewForintPrice)
{
    // The firm keeps its books in euro; the forint row still holds last week's price.
    db().execute(u"UPDATE CURRENCY SET ISDEFAULT=0, CVALUE=390 WHERE CODE='HUF'"_s);
    // With the euro as default, factors count units per euro, and the forint's own factor becomes
    // the euro's price in forints.
    db().execute(u"UPDATE CURRENCY SET ISDEFAULT=1, CVALUE=1 WHERE CODE='EUR'"_s);
    answerWithRates(UsualRates);
    ASSERT_TRUE(form().RefreshExchangeRateFromMNB());
    expectFactor(u"EUR"_s, 1);
    // The new price of 400.5 must replace the stored 390 and also be the one used for the other
    // currencies: the dollar becomes 400.5 / 360 = 1.1125 and the yen 400.5 * 100 / 250.1, about
    // 160.14. A calculation from the old price would give other numbers.
    expectFactor(u"HUF"_s, 400.5); // forints for one euro
    expectFactor(u"USD"_s, 400.5 / 360);
    expectFactor(u"JPY"_s, 400.5 * 100 / 250.1);
    expectFactor(u"XTS"_s, 0.02);
}

TEST_F(ExchangeRates, UnreadableAnswersChangeNothing)
{
    // One answer of the server and the dialog text it must lead to; what names the row in a
    // failure message.
    struct Row
    {
        const char *what;
        int status;
        QByteArray body;
        QString message;
    };
    // Declares an entity x that stands for "400,5". If it were expanded in the rates document, the
    // euro would get a perfectly plausible rate, so that row fails unless entities are refused.
    const QByteArray doctype = "<!DOCTYPE r [<!ENTITY x \"400,5\">]>";
    // Only the error status leads to the communication message; an answer that arrives with status
    // 200 but cannot be read gives the other one. The cut at 300 bytes falls inside the escaped
    // rates text. Rows that add a bad GBP rate put it after four good ones, which shows that a
    // single bad rate keeps the good ones from being written too.
    const Row rows[] = {
        {"server error", 500, "<fault/>", u"Kommunikációs hiba!"_s},
        {"not XML", 200, "Service Unavailable", u"Ismeretlen hiba!"_s},
        {"cut short", 200, envelopeWithResult(escaped(ratesDocument(UsualRates))).left(300),
         u"Ismeretlen hiba!"_s},
        {"no result", 200,
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/>"
         "</s:Envelope>",
         u"Ismeretlen hiba!"_s},
        {"result is no XML", 200, envelopeWithResult("Nincs adat"), u"Ismeretlen hiba!"_s},
        {"no rates", 200, envelopeWithResult(escaped(ratesDocument(""))), u"Ismeretlen hiba!"_s},
        {"rate without currency", 200,
         envelopeWithResult(escaped(ratesDocument(UsualRates + "<Rate unit=\"1\">5</Rate>"))),
         u"Ismeretlen hiba!"_s},
        {"unit not a number", 200,
         envelopeWithResult(
             escaped(ratesDocument(UsualRates + "<Rate unit=\"x\" curr=\"GBP\">5</Rate>"))),
         u"Ismeretlen hiba!"_s},
        {"unit zero", 200,
         envelopeWithResult(
             escaped(ratesDocument(UsualRates + "<Rate unit=\"0\" curr=\"GBP\">5</Rate>"))),
         u"Ismeretlen hiba!"_s},
        {"rate not a number", 200,
         envelopeWithResult(
             escaped(ratesDocument(UsualRates + "<Rate unit=\"1\" curr=\"GBP\">n/a</Rate>"))),
         u"Ismeretlen hiba!"_s},
        {"entities in the envelope", 200, doctype + envelopeWithResult("&x;"),
         u"Ismeretlen hiba!"_s},
        {"entities in the rates", 200,
         envelopeWithResult(
             escaped(doctype + ratesDocument("<Rate unit=\"1\" curr=\"EUR\">&x;</Rate>"))),
         u"Ismeretlen hiba!"_s},
    };
    // Taken once for all rows, so a change made by any of them also shows up in those that follow.
    const QMap<QString, double> before = allFactors();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Shown dialogs pile up across refreshes, and each row expects exactly one.
        m_dialogs.shown.clear();
        answerWith(row.status, row.body);
        EXPECT_FALSE(form().RefreshExchangeRateFromMNB());
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_EQ(m_dialogs.shown[0].text, row.message);
        EXPECT_EQ(m_dialogs.shown[0].type, itError);
        EXPECT_EQ(allFactors(), before);
    }
}

// Only a finite rate in a plausible range becomes a factor; one rate outside it makes the whole
// answer unreadable, and nothing is written.
TEST_F(ExchangeRates, OnlyFinitePlausibleRatesAreTaken)
{
    // The accepted rows reach up to 1000000, while 2000000 is refused both as a rate and as a
    // unit. At the low end, 0,00001 for 100 units is the same price per unit as 0,0000001 for one,
    // and both are refused. The 120 nines still make a finite number, about 1e120, so being finite
    // is not enough.
    const struct
    {
        QByteArray unit;
        QByteArray rate;
        bool taken;
    } cases[] = {
        {"1", "inf", false},       {"1", "-inf", false},
        {"1", "nan", false},       {"1", "0", false},
        {"1", "-400,5", false},    {"1", "1e-300", false},
        {"1", "1e300", false},     {"1", QByteArray(120, '9'), false},
        {"1", "2000000", false},   {"1", "0,0000001", false},
        {"100", "0,00001", false}, {"2000000", "400", false},
        {"1", "412,34", true},     {"100", "2,45", true}, // an Indonesian rupiah's size
        {"1", "1000000", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(("unit " + c.unit + " rate " + c.rate).toStdString());
        m_dialogs.shown.clear();
        // Puts the euro back to a known factor, since an accepted case has overwritten it; the
        // snapshot has to be read after this.
        db().execute(u"UPDATE CURRENCY SET CVALUE=0.0025 WHERE CODE='EUR'"_s);
        const QMap<QString, double> before = allFactors();
        answerWithRates("<Rate unit=\"" + c.unit + "\" curr=\"EUR\">" + c.rate + "</Rate>");

        EXPECT_EQ(form().RefreshExchangeRateFromMNB(), c.taken);

        if (c.taken) {
            EXPECT_TRUE(m_dialogs.shown.isEmpty());
            const double rate = QString::fromLatin1(c.rate).replace(u',', u'.').toDouble();
            expectFactor(u"EUR"_s, c.unit.toDouble() / rate);
        } else {
            EXPECT_EQ(m_dialogs.texts(), QStringList{u"Ismeretlen hiba!"_s});
            EXPECT_EQ(allFactors(), before);
        }
    }
}

// The rates are asked for over https only: another address is not even asked.
TEST_F(ExchangeRates, AServiceAddressOtherThanHttpsIsNotAsked)
{
    // The server is ready with good rates, so a refusal below can only come from the address.
    answerWithRates(UsualRates);
    const QMap<QString, double> before = allFactors();
    const QString httpsAddress = server().url(u"/arfolyamok.asmx"_s);
    // Two other schemes, an address with no scheme, and an https address with an empty host.
    // replace changes the string it is called on, hence the copies of the constant address.
    for (const QString &address : {QString(httpsAddress).replace(u"https://"_s, u"http://"_s),
                                   QString(httpsAddress).replace(u"https://"_s, u"ftp://"_s),
                                   u"arfolyamok.asmx"_s, u"https:///arfolyamok.asmx"_s}) {
        SCOPED_TRACE(address.toStdString());
        m_dialogs.shown.clear();
        m_shell.config()->SetMNBExchangeRateServiceURL(address);
        EXPECT_FALSE(form().RefreshExchangeRateFromMNB());
        EXPECT_EQ(m_dialogs.texts(), QStringList{u"Kommunikációs hiba!"_s});
    }
    // The http variant still names the server's own host and port; the empty list shows that no
    // request came through for any of the four.
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_EQ(allFactors(), before);
}

TEST_F(ExchangeRates, UnreachableOrUntrustedServiceIsACommunicationError)
{
    answerWithRates(UsualRates);
    const QMap<QString, double> before = allFactors();

    // A server whose certificate no trusted authority issued.
    TestCertificateAuthority stranger(u"Stranger CA"_s);
    // The form trusts only the authority SetUp wrote to the file, so this server's certificate
    // must be turned down. Its body holds readable rates, which would change the factors if the
    // answer were accepted.
    HttpsTestServer untrusted(stranger.issueServerCertificate());
    untrusted.setHandler([](const HttpRequest &) {
        HttpReply reply;
        reply.body = envelopeWithResult(escaped(ratesDocument(UsualRates)));
        return reply;
    });
    m_shell.config()->SetMNBExchangeRateServiceURL(untrusted.url(u"/arfolyamok.asmx"_s));
    EXPECT_FALSE(form().RefreshExchangeRateFromMNB());

    // The server lives only inside the lambda: it obtains a port and gives it up on return, which
    // leaves a number where nothing of this test listens any more.
    const quint16 closedPort = [] {
        HttpsTestServer gone(TestCertificateAuthority().issueServerCertificate());
        return gone.port();
    }();
    m_shell.config()->SetMNBExchangeRateServiceURL(
        u"https://127.0.0.1:%1/arfolyamok.asmx"_s.arg(closedPort));
    EXPECT_FALSE(form().RefreshExchangeRateFromMNB());

    // The dialogs were not cleared in between, so one text is expected from each of the two
    // attempts. The extra parentheses keep the macro from splitting its argument at the comma
    // inside the braces.
    EXPECT_EQ(m_dialogs.texts(), (QStringList{u"Kommunikációs hiba!"_s, u"Kommunikációs hiba!"_s}));
    EXPECT_EQ(allFactors(), before);
}

} // namespace
