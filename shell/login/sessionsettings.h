#pragma once

#include <memory>

class Connection;
class InstallationKey;
class TConfig;

// The settings facade of the running program, with one owner. Until the first login the global
// facade (user 0) is in use, which the data module makes at its start and lends until it
// closes; a login makes the facade of the logged-in user, owned here, and a change of user
// makes it anew. Everyone else reads the facade in use through current() and keeps no pointer
// to it: it changes with the user.
class SessionSettings
{
public:
    SessionSettings();
    ~SessionSettings();
    SessionSettings(const SessionSettings &) = delete;
    SessionSettings &operator=(const SessionSettings &) = delete;

    // The facade in use: the one made for the user, else the global one; null when neither is
    // there.
    TConfig *current() const;
    // The data module's global facade; null when it takes it back.
    void setGlobal(TConfig *global);
    // Frees the facade made for a user and makes one for userId (0: the global view) with an
    // empty cache; it is in use from now on.
    TConfig &recreate(Connection &db, int userId, const InstallationKey &key);
    // Frees the facade made for a user; the global one is in use again.
    void release();

private:
    TConfig *m_global = nullptr;
    std::unique_ptr<TConfig> m_user;
};

// The facade in use as a pointer-like view of its owner, for code written as "Config->": it
// follows the owner and cannot be set to another facade.
class SettingsView
{
public:
    explicit SettingsView(const SessionSettings &owner)
        : m_owner(owner)
    {}
    SettingsView(const SettingsView &) = delete;
    SettingsView &operator=(const SettingsView &) = delete;

    TConfig *get() const { return m_owner.current(); }
    TConfig *operator->() const { return get(); }
    TConfig &operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    const SessionSettings &m_owner;
};
