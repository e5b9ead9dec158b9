// The delivery-note page's currency in the real main window (offscreen): the currency chosen in
// its list converts the lines, and the rate button downloads the national bank's rates from a
// stand-in server on 127.0.0.1.

#include "deliverypagetesting.h"

#include "foundation/net/thttps.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/mnbstandin.h"
#include "tests/support/testcertificates.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Adds an HTTPS server with its own certificate authority to the delivery page fixture. The test
// starts the server itself and sets each reply before the click that fetches it.
class DeliveryCurrencyTest : public DeliveryPageTest
{
protected:
    // Needs m_server to exist already. Each call replaces the previous reply.
    void answer(int status, const QByteArray &euroRate)
    {
        // Captured by value, as the handler runs after this call has returned.
        m_server->setHandler(
            [status, euroRate](const HttpRequest &) { return mnbEuroRateReply(status, euroRate); });
    }
    double value(const QString &sql) { return db().scalar(sql).toDouble(); }

    QTemporaryDir m_caFolder;
    TestCertificateAuthority m_ca;
    // Empty until the test issues a certificate for it.
    std::unique_ptr<HttpsTestServer> m_server;
};

TEST_F(DeliveryCurrencyTest, TheChosenCurrencyConvertsTheLinesAndTheRateButtonDownloadsRates)
{
    // CVALUE is euros per forint: 0.0025 is 1/400.
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    // The authority's file is written before the client is pointed at it, so that the server's
    // certificate can be verified.
    m_ca.writeCertificate(m_caFolder.filePath(u"test-ca.pem"_s));
    m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
    app.DataForm()->MNB_WSDL.transport().SetCAFile(m_caFolder.filePath(u"test-ca.pem"_s));
    TConfig &config = *app.MainForm()->config();
    // The address comes from the running server, so the server has to be created first.
    config.SetMNBExchangeRateServiceURL(m_server->url(u"/arfolyamok.asmx"_s));
    addProduct(app, u"Csavar M6"_s, 4000, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
    QTest::keyClicks(barcode, u"5990001"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);

    // 4000 × 0.0025 gives the unit price of 10; the rate box shows the reciprocal, 400.
    control<QComboBox>(page, u"CbCurrencyList_NewDelivery"_s)->setCurrentText(u"Euró"_s);
    EXPECT_EQ(scalar(u"SELECT VALUTAID FROM SZLEVF_TMP"_s), 9801);
    EXPECT_DOUBLE_EQ(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s), 10);
    EXPECT_EQ(control<QLineEdit>(page, u"ESzleSzorzo"_s)->text(), u"400"_s);

    // A failed download changes nothing.
    answer(500, "400");
    // The server answers with status 500, so both the header's factor and the line's price must
    // stay.
    control<QPushButton>(page, u"BuRefreshExchangeRate"_s)->click();
    EXPECT_DOUBLE_EQ(value(u"SELECT EUROSZORZO FROM SZLEVF_TMP"_s), 0.0025);
    EXPECT_DOUBLE_EQ(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s), 10);

    // 500 forints to the euro: the header takes the new factor and the line follows.
    config.SetRecalcAfterMNBrefresh(true);
    // Replaces the failing reply before the second click.
    answer(200, "500");
    control<QPushButton>(page, u"BuRefreshExchangeRate"_s)->click();
    // 1/500 is 0.002 and 4000 × 0.002 is 8. The tolerances allow for rounding in the division.
    EXPECT_NEAR(value(u"SELECT EUROSZORZO FROM SZLEVF_TMP"_s), 1 / 500.0, 1e-12);
    EXPECT_NEAR(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s), 8, 1e-9);
    // One request for each click: the failed download was not repeated.
    EXPECT_EQ(m_server->requests().size(), 2);
}

} // namespace
