/*
 * Switches the settings in use between the lent global facade and the owned one of a user.
 */
#include "shell/login/sessionsettings.h"

#include "foundation/settings/tconfig.h"

SessionSettings::SessionSettings() = default;

SessionSettings::~SessionSettings() = default;

TConfig *SessionSettings::current() const
{
    return m_user ? m_user.get() : m_global;
}

void SessionSettings::setGlobal(TConfig *global)
{
    m_global = global;
}

TConfig &SessionSettings::recreate(Connection &db, int userId, const InstallationKey &key)
{
    // Freed first: should making the new facade throw, current() gives the global one.
    m_user.reset();
    m_user = std::make_unique<TConfig>(db, userId, key);
    m_user->ClearCache();
    return *m_user;
}

void SessionSettings::release()
{
    m_user.reset();
}
