#pragma once

#include "tests/support/testcertificates.h"
#include "tests/support/webshoptestservice.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/commands/wscommand.h"

#include <QTemporaryDir>

#include <memory>

// The webshop data module on a new installation's database and the stand-in webshop service
// with its sample shop, on 127.0.0.1; the commands trust the service's test CA.
class WebshopCommandTest : public WebshopTest
{
protected:
    void SetUp() override;

    template <class Command>
    std::unique_ptr<Command> command()
    {
        auto made = std::make_unique<Command>(data(), ws());
        made->transport().SetCAFile(m_folder.filePath(QStringLiteral("ca.pem")));
        made->setImageFolder(imageFolder());
        return made;
    }
    QString imageFolder() const { return m_folder.filePath(QStringLiteral("Pictures")); }
    WebshopTestService &service() { return *m_service; }
    WebshopAccount account() const;

    // A VAT key and a currency linked to the sample shop's (27 % as 11, HUF as 21).
    void linkTaxAndCurrency();
    int taxId() const { return m_taxId; }
    int currencyId() const { return m_currencyId; }
    int count(const QString &sql, const QVariantList &params = {});

    QTemporaryDir m_folder;
    std::unique_ptr<TestCertificateAuthority> m_ca;
    std::unique_ptr<WebshopTestService> m_service;
    int m_taxId = 0;
    int m_currencyId = 0;
};
