// The webshop stock sent after a document's commit, with the account the settings hold.

#include "wscommandtesting.h"

#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wsstocksender.h"

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;

namespace {

// Sends stock changes through the stock sender to the test service and reads back what arrived.
// SetUp builds the settings on the test database from an installation key, points them at the
// local service and stores the account the sender will log in with. Each send then gets a fresh
// sender from sender(), and the tests look at the last SET_PRODUCTQUANTITY request, the dialogs
// shown and the PRODUCT row. They cover the account taken from the settings, the choice of
// products, a refused send and a goods receipt in both directions.
class StockSenderTest : public WebshopCommandTest
{
protected:
    void SetUp() override
    {
        WebshopCommandTest::SetUp();
        // The rest needs the base fixture's folder, database and service, so it is skipped when
        // any of them failed to come up.
        if (HasFailure())
            return;
        m_key = InstallationKey::openOrCreate(m_folder.filePath(u"installation.key"_s));
        m_config = std::make_unique<TConfig>(data().DataBase, 0, *m_key);
        m_config->SetHostName(u"127.0.0.1:%1"_s.arg(service().server().port()));
        m_config->SetUserName(u"bolt"_s);
        m_config->SetPassword(u"jelszo"_s);
        m_language.setItems({u"WebshopStockUploadFailedWarning=Nem ment fel a készlet."_s});
    }
    WebshopStockSender sender()
    {
        // The sender asks for the settings through the callable, which returns a reference to
        // m_config, so the fixture must outlive the sender.
        WebshopStockSender made(data(), ws(), m_dialogs, m_provider,
                                [this]() -> TConfig & { return *m_config; });
        made.setCAFile(m_folder.filePath(u"ca.pem"_s));
        return made;
    }

    // Declared before m_config, which is built from it, so that it is destroyed later.
    std::optional<InstallationKey> m_key;
    std::unique_ptr<TConfig> m_config;
};

TEST_F(StockSenderTest, TheSettingsNameAnHttpsServiceAndTheOpenedPassword)
{
    const WebshopAccount account = webshopServiceAccount(*m_config);
    EXPECT_EQ(account.url, service().url());
    EXPECT_EQ(account.password, u"jelszo"_s);
    EXPECT_TRUE(userServiceAccount(*m_config).url.startsWith(u"https://"_s));
    // Stored sealed, never as typed.
    const QString stored =
        value(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='Pwd'"_s).toString();
    EXPECT_FALSE(stored.contains(u"jelszo"_s));
}

TEST_F(StockSenderTest, QuantitiesOfWebshopProductsGoUp)
{
    const int onWebshop = addProduct(u"Csavar"_s, 100, 0, 1, 1);
    data().DataBase.execute(u"UPDATE PRODUCT SET WEBID=101 WHERE ID=?"_s, {onWebshop});
    const int local = addProduct(u"Helyi"_s);
    // Two changes go in and one line comes out: the product with WEBID 101 goes up as -3, while
    // the one never given a webshop number is dropped without making the send fail.
    ASSERT_TRUE(sender().send({{onWebshop, -3}, {local, -1}}));
    const auto sent = service().last(u"SET_PRODUCTQUANTITY"_s);
    ASSERT_TRUE(sent);
    const auto lines = sent->records(u"productinventory.xml"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(u"WSPRODUCTID"_s), u"101"_s);
    EXPECT_DOUBLE_EQ(lines[0].value(u"ADDED"_s).toDouble(), -3.0);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(StockSenderTest, AFailedSendIsToldAndTheProductStaysMarkedChanged)
{
    const int product = addProduct(u"Csavar"_s, 100, 0, 1, 1);
    data().DataBase.execute(u"UPDATE PRODUCT SET WEBID=101 WHERE ID=?"_s, {product});
    // The service answers with error code 9; the middle argument, a file name for other faults,
    // stays empty.
    service().setFault(Fault::ErrorCode, {}, 9);
    EXPECT_FALSE(sender().send({{product, -3}}));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].text, u"Nem ment fel a készlet."_s);
    // STATUS must still be 1 after the failure, because that mark is what keeps the product's
    // change from being forgotten.
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {product}).toInt(), 1);
}

TEST_F(StockSenderTest, AGoodsReceiptsLinesGoUpAndComeBackNegatedForItsDeletion)
{
    const int product = addProduct(u"Csavar"_s, 100, 0, 1, 1);
    data().DataBase.execute(u"UPDATE PRODUCT SET WEBID=101 WHERE ID=?"_s, {product});
    data().DataBase.execute(u"INSERT INTO BEBIZF (ID, LEZARVA, VALUTAID, ALAPVALUTAID) "
                            "VALUES (9001, 1, 1, 1)"_s);
    // The receipt's line points to its header 9001 through SZAMLAAZO and carries the quantity 4
    // that both sends start from.
    data().DataBase.execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) "
                            "VALUES (9002, 9001, ?, 4)"_s,
                            {product});
    // The same stored line is sent twice: 4 goes up as 4.0 with decrease false and as -4.0 with
    // decrease true.
    for (const bool decrease : {false, true}) {
        ASSERT_TRUE(sender().sendGoodsReceipt(9001, decrease));
        const auto sent = service().last(u"SET_PRODUCTQUANTITY"_s);
        ASSERT_TRUE(sent);
        const auto lines = sent->records(u"productinventory.xml"_s);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].value(u"WSPRODUCTID"_s), u"101"_s);
        EXPECT_DOUBLE_EQ(lines[0].value(u"ADDED"_s).toDouble(), decrease ? -4.0 : 4.0);
    }
}

} // namespace
