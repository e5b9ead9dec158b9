#include "sessiontesting.h"

#include "shell/login/sessionsettings.h"

#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

class SessionSettingsTest : public SessionTest
{};

TEST_F(SessionSettingsTest, TheUsersFacadeIsInUseFromItsLoginUntilItIsReleased)
{
    SessionSettings settings;
    const SettingsView view(settings);
    EXPECT_FALSE(view);

    settings.setGlobal(m_config.get());
    EXPECT_EQ(view.get(), m_config.get());

    TConfig &anna = settings.recreate(db(), Anna, *m_key);
    EXPECT_EQ(view.get(), &anna);
    // A change of user: the global view, then the next user's, each made anew.
    TConfig &global = settings.recreate(db(), 0, *m_key);
    EXPECT_EQ(view.get(), &global);
    EXPECT_NE(view.get(), m_config.get());
    TConfig &boss = settings.recreate(db(), Boss, *m_key);
    EXPECT_EQ(view.get(), &boss);

    // The data module taking its facade back leaves the user's in use.
    settings.setGlobal(nullptr);
    EXPECT_EQ(view.get(), &boss);
    settings.release();
    EXPECT_FALSE(view);
}
