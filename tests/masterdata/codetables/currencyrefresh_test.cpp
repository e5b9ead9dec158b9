// The currency page's refresh of the exchange rates against a SOAP service on 127.0.0.1 that
// answers as the national bank's does.

#include "codetabletesting.h"

#include "masterdata/codetables/ui/tcurrencyserviceframe.h"

#include "foundation/net/thttps.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/testcertificates.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Wraps the rates the way the service does: the inner document is not nested XML but escaped text
// in the result element, so a client has to parse twice, first the envelope and then the text it
// holds.
QByteArray ratesEnvelope(const QByteArray &rates)
{
    const QByteArray document = "<MNBCurrentExchangeRates><Day date=\"2025-03-14\">" + rates +
                                "</Day></MNBCurrentExchangeRates>";
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           "<GetCurrentExchangeRatesResponse xmlns=\"http://www.mnb.hu/webservices/\">"
           "<GetCurrentExchangeRatesResult>" +
           QString::fromUtf8(document).toHtmlEscaped().toUtf8() +
           "</GetCurrentExchangeRatesResult></GetCurrentExchangeRatesResponse></s:Body>"
           "</s:Envelope>";
}

// Gives the tests a local HTTPS server whose certificate comes from a test authority. The data
// module's transport is told to accept that authority, and the configured service address is
// pointed at the server.
class CurrencyRefreshTest : public CodeTableTest
{
protected:
    void SetUp() override
    {
        CodeTableTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the lines below would use a data module that may not exist.
        if (HasFatalFailure())
            return;
        m_ca.writeCertificate(m_caFolder.filePath(u"test-ca.pem"_s));
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        data().MNB_WSDL.transport().SetCAFile(m_caFolder.filePath(u"test-ca.pem"_s));
        m_shell.config()->SetMNBExchangeRateServiceURL(m_server->url(u"/arfolyamok.asmx"_s));
    }
    // Call it before the refresh. Status and body are captured by value, since the handler runs
    // later, when the arguments are gone.
    void answer(int status, const QByteArray &body)
    {
        m_server->setHandler([status, body](const HttpRequest &) {
            HttpReply reply;
            reply.status = status;
            reply.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
            reply.body = body;
            return reply;
        });
    }

private:
    QTemporaryDir m_caFolder;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
};

} // namespace

TEST_F(CurrencyRefreshTest, TheButtonTakesTheBanksRatesAndReportsSuccess)
{
    insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    answer(200, ratesEnvelope("<Rate unit=\"1\" curr=\"EUR\">400,5</Rate>"));
    TCurrencyServiceFrame page(services());
    page.findChild<QPushButton *>(u"BuRefreshExchangeRate"_s)->click();
    // The bank quotes forints for one euro with a decimal comma, while CVALUE holds the
    // reciprocal: 400,5 is stored as 1 / 400.5, about 0.0024969.
    EXPECT_NEAR(scalarDouble(u"SELECT CVALUE FROM CURRENCY WHERE CODE='EUR'"_s), 1 / 400.5,
                1e-12);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, m_provider.GetValue(u"DataDownloadSuccessMessage"_s));
    EXPECT_EQ(m_dialogs.shown.last().type, itOK);
}

TEST_F(CurrencyRefreshTest, AFailedRefreshChangesNothingAndReportsNoSuccess)
{
    insertCurrency(u"EUR"_s, u"Euro"_s, 0.0025);
    answer(500, "<fault/>");
    TCurrencyServiceFrame page(services());
    page.BuRefreshExchangeRateClick();
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT CVALUE FROM CURRENCY WHERE CODE='EUR'"_s), 0.0025);
    // Stops the test here if no dialog came up, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_NE(m_dialogs.shown.last().type, itOK);
}
