/*
 * Builds the ground each command test stands on: database, image folder, test CA and a webshop
 * service with its sample shop. SetUp runs in dependency order, since the service needs a
 * certificate issued by the CA. Tests then pass account() to the commands, and call
 * linkTaxAndCurrency() first where downloaded products must find local keys.
 */
#include "wscommandtesting.h"

#include <QDir>

using namespace Qt::StringLiterals;

void WebshopCommandTest::SetUp()
{
    WebshopTest::SetUp();
    // A failed ASSERT leaves only the function it is in, so the base's failure has to be checked
    // here.
    if (HasFailure())
        return;
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(QDir().mkpath(imageFolder()));
    m_ca = std::make_unique<TestCertificateAuthority>();
    m_ca->writeCertificate(m_folder.filePath(u"ca.pem"_s));
    m_service = std::make_unique<WebshopTestService>(m_ca->issueServerCertificate());
    m_service->loadSampleShop();
}

WebshopAccount WebshopCommandTest::account() const
{
    WebshopAccount account;
    account.url = m_service->url();
    account.userName = u"bolt"_s;
    account.password = u"jelszo"_s;
    return account;
}

void WebshopCommandTest::linkTaxAndCurrency()
{
    m_taxId = value(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=27 AND ISACTIVE=1"_s).toInt();
    m_currencyId = value(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    // No matching row reads as 0, which would make both updates below touch nothing.
    ASSERT_NE(m_taxId, 0);
    ASSERT_NE(m_currencyId, 0);
    data().DataBase.execute(u"UPDATE TAX SET INWEBSHOP=1, WEBID=11 WHERE ID=?"_s, {m_taxId});
    data().DataBase.execute(u"UPDATE CURRENCY SET INWEBSHOP=1, WEBID=21 WHERE ID=?"_s,
                            {m_currencyId});
}

int WebshopCommandTest::count(const QString &sql, const QVariantList &params)
{
    return value(sql, params).toInt();
}
