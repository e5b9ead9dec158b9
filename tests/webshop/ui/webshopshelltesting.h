#pragma once

#include "tests/shell/shelltesting.h"
#include "tests/support/testcertificates.h"
#include "tests/support/webshoptestservice.h"

#include "foundation/settings/tconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The real main window beside the stand-in webshop service, whose test CA the program trusts
// through its settings file, as an installation would.
class WebshopShellTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFailure())
            return;
        ASSERT_TRUE(m_folder.isValid());
        m_ca = std::make_unique<TestCertificateAuthority>();
        m_ca->writeCertificate(m_folder.filePath(QStringLiteral("ca.pem")));
        m_service = std::make_unique<WebshopTestService>(m_ca->issueServerCertificate());
        m_service->loadSampleShop();
        m_ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ledgora.ini"));
        QSettings ini(m_ini, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Network/CAFile"), m_folder.filePath(QStringLiteral("ca.pem")));
    }
    void TearDown() override
    {
        QFile::remove(m_ini);
        ShellTest::TearDown();
    }

    // The settings name the stand-in and its account.
    void useStandIn(TConfig &config)
    {
        config.SetHostName(QStringLiteral("127.0.0.1:%1").arg(m_service->server().port()));
        config.SetUserName(QStringLiteral("bolt"));
        config.SetPassword(QStringLiteral("jelszo"));
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TestCertificateAuthority> m_ca;
    std::unique_ptr<WebshopTestService> m_service;
    QString m_ini;
};
