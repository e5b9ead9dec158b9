/*
 * Wires the refresh tests to a local service: set-up opens an installation key in the test folder,
 * builds the settings on it and the test database, and makeDriver passes each driver a callback
 * returning those settings by reference.
 */
#pragma once

#include "tests/webshop/commands/wscommandtesting.h"

#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "webshop/refresh/wsrefreshdriver.h"

#include <memory>
#include <optional>

// The stand-in webshop with settings that name it (host, account) and a refresh driver over
// them, made with the hooks the test gives.
class RefreshTest : public WebshopCommandTest
{
protected:
    void SetUp() override
    {
        WebshopCommandTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it is checked before
        // its database and service are used.
        if (HasFailure())
            return;
        m_key = InstallationKey::openOrCreate(m_folder.filePath(QStringLiteral("installation.key")));
        m_config = std::make_unique<TConfig>(data().DataBase, 0, *m_key);
        m_config->SetHostName(QStringLiteral("127.0.0.1:%1").arg(service().server().port()));
        m_config->SetUserName(QStringLiteral("bolt"));
        m_config->SetPassword(QStringLiteral("jelszo"));
    }

    std::unique_ptr<WebshopRefreshDriver> makeDriver(WebshopRefreshHooks hooks)
    {
        auto made = std::make_unique<WebshopRefreshDriver>(
            data(), ws(), m_dialogs, m_provider, [this]() -> TConfig & { return *m_config; },
            std::move(hooks));
        made->setCAFile(m_folder.filePath(QStringLiteral("ca.pem")));
        made->setImageFolder(imageFolder());
        return made;
    }

    // Declared before m_config, which is built from it, so it is destroyed later.
    std::optional<InstallationKey> m_key;
    std::unique_ptr<TConfig> m_config;
};
