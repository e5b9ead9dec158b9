// The account service's commands through the refresh driver, and the link of a webshop payment
// method to a local payment mode, against the stand-in webshop service.

#include "refreshtesting.h"

#include "foundation/db/connection.h"
#include "webshop/wspaymentlinks.h"

using namespace Qt::StringLiterals;

namespace {

class AccountCallsTest : public RefreshTest
{
protected:
    void SetUp() override
    {
        RefreshTest::SetUp();
        if (HasFailure())
            return;
        service().keepAccountChanges();
        m_language.setItems({u"WebshopPasswordCharactersWarning=Nem vihető át"_s});
    }

    WebshopRefreshDriver &driver()
    {
        if (!m_driver) {
            WebshopRefreshHooks hooks;
            hooks.messages = [this](int code, const QString &) { messages.append(code); };
            m_driver = makeDriver(hooks);
        }
        return *m_driver;
    }

    QList<int> messages;
    std::unique_ptr<WebshopRefreshDriver> m_driver;
};

TEST_F(AccountCallsTest, ARegistrationSendsNoPasswordAndTheWebshopNameInLowerCase)
{
    EXPECT_EQ(driver().RegisterUser(u"ujbolt"_s, u"kiss@pelda.hu"_s, u"UjBolt-2"_s), 0);
    const auto sent = service().last(u"REGISTER"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->user, u"ujbolt"_s);
    EXPECT_EQ(sent->password, QString());
    EXPECT_EQ(sent->params.value(u"EMAIL"_s), u"kiss@pelda.hu"_s);
    EXPECT_EQ(sent->params.value(u"WEBSHOPNAME"_s), u"ujbolt-2"_s);
    EXPECT_EQ(sent->params.value(u"CLIENT"_s), u"Normal"_s);
    // The first login takes the mailed password; the settings' account is not touched by it.
    EXPECT_NE(driver().CheckLogin(u"ujbolt"_s, u"rossz"_s), 0);
    EXPECT_EQ(driver().CheckLogin(u"ujbolt"_s,
                                  QString::fromUtf16(WebshopTestService::RegisteredPassword)),
              0);
    EXPECT_EQ(m_config->GetUserName(), u"bolt"_s);
}

TEST_F(AccountCallsTest, ThePasswordSettingChangesOnlyWhenTheServiceTookTheNewOne)
{
    // Longer than twenty characters, with accented letters.
    const QString newPassword = u"hosszú-új-jelszó-ŐŰ-€-12345"_s;
    EXPECT_NE(driver().ChangePassword(u"nem-ez"_s, newPassword), 0);
    EXPECT_EQ(m_config->GetPassword(), u"jelszo"_s);
    EXPECT_EQ(messages, QList<int>{2}); // the service's refusal was shown

    // One the login line cannot carry is refused before anything is sent.
    const int sent = service().count(u"PASSWD"_s);
    EXPECT_EQ(driver().ChangePassword(u"jelszo"_s, u"jelszó-✓"_s), -1);
    EXPECT_EQ(service().count(u"PASSWD"_s), sent);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem vihető át"_s);

    EXPECT_EQ(driver().ChangePassword(u"jelszo"_s, newPassword), 0);
    EXPECT_EQ(service().last(u"PASSWD"_s)->params.value(u"NEWPASSWD"_s), newPassword);
    EXPECT_EQ(m_config->GetPassword(), newPassword);
    // The next command logs in with it.
    EXPECT_TRUE(driver().GetStoreData(false, false));
    EXPECT_EQ(service().last(u"GET_USERINFO"_s)->password, newPassword);
}

TEST_F(AccountCallsTest, ALostPasswordRequestSendsOnlyWhatWasTyped)
{
    EXPECT_EQ(driver().LostPassword(u"bolt"_s, QString()), 0);
    auto sent = service().last(u"FORGOTTEN_PASSWD"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->password, QString());
    EXPECT_EQ(sent->params.keys(), QStringList{u"UNAME"_s});

    EXPECT_EQ(driver().LostPassword(QString(), u"kiss@pelda.hu"_s), 0);
    sent = service().last(u"FORGOTTEN_PASSWD"_s);
    EXPECT_EQ(sent->params.keys(), QStringList{u"EMAIL"_s});
}

using PaymentLinkTest = AccountCallsTest;

TEST_F(PaymentLinkTest, ALinkIsCheckedWrittenAndKeptByTheNextDownload)
{
    ASSERT_EQ(driver().RefreshPayment(false, false), 0);
    Connection &db = data().DataBase;
    const int mode = db.scalar(u"SELECT MAX(ID) FROM FIZMOD"_s).toInt();
    ASSERT_GT(mode, 0);
    DataSet &payments = ws().PaymentT;
    ASSERT_TRUE(payments.isActive());

    EXPECT_TRUE(WebshopPaymentLinks::SetLink(db, payments, 32, mode));
    EXPECT_EQ(WebshopPaymentLinks::LinkOf(db, 32), mode);
    EXPECT_EQ(payments.fieldByName(u"ID"_s).value().toInt(), 32); // the grid stays on it
    EXPECT_EQ(payments.fieldByName(u"LOCALID"_s).value().toInt(), mode);
    EXPECT_EQ(WebshopPaymentLinks::LinkOf(db, 31), 0);

    // A payment mode that is not there changes nothing.
    EXPECT_FALSE(WebshopPaymentLinks::SetLink(db, payments, 32, mode + 1000));
    EXPECT_EQ(WebshopPaymentLinks::LinkOf(db, 32), mode);

    // The next download keeps the link; a method the webshop dropped can no longer be linked.
    service().setFile(u"GET_PAYMENT"_s, u"payment.xml"_s,
                      WebshopTestService::Table({u"ID"_s, u"PRICE"_s, u"NAME"_s,
                                                 u"DESCRIPTION"_s, u"TAXID"_s})
                          .add({u"32"_s, u"300"_s, u"Átutalás"_s, u"Banki"_s, u"11"_s}));
    ASSERT_EQ(driver().RefreshPayment(false, false), 0);
    EXPECT_EQ(WebshopPaymentLinks::LinkOf(db, 32), mode);
    EXPECT_FALSE(WebshopPaymentLinks::SetLink(db, payments, 31, mode));
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM PAYMENT WHERE ID=31"_s).toInt(), 0);

    EXPECT_TRUE(WebshopPaymentLinks::SetLink(db, payments, 32, 0));
    EXPECT_EQ(WebshopPaymentLinks::LinkOf(db, 32), 0);
}

} // namespace
