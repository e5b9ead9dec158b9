#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class Connection;
class InstallationKey;
class TDbConfig;
class TSymEncoder;

// Where a settings key keeps its value.
enum class ConfigScope {
    Global,        // one value for the whole firm
    PerUser,       // a value per user, starting as a copy of the global one
    PerUserOnRead, // listed as read per user and written global; kept per user (see tconfig.cpp)
};

// How a sealed password was kept by databases written before passwords were sealed.
enum class SecretForm {
    Scrambled, // by the string scrambler
    Plain,
};

// The one way the program reads and writes its settings: a typed getter and setter per key, each
// fixing the key's stored name, type, default and scope, so that no caller handles a key name, a
// default or a text form. The keys are listed in keys.def. Getters never fail: a value that
// cannot be read gives the key's default. Setters throw what the store throws (DbError,
// SettingsError). The settings of user 0 are the global ones, the view before anybody logs in.
class TConfig
{
public:
    TConfig(Connection &db, int userId, const InstallationKey &installationKey);
    ~TConfig();
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    int DbConfigUserId() const;
    TDbConfig &Config() const { return *m_config; } // the store, for key data and scope changes
    const InstallationKey &installationKey() const { return m_installationKey; }
    void ClearCache();

    // Seals every stored password still kept in clear or scrambled, as databases written before
    // sealing hold them, for the destination the settings name at that moment. A password that
    // cannot be opened here, or whose sealed form would be too long to store, stays as it is.
    // Throws what the store throws.
    void SealStoredSecrets();
    // Where the password of a service goes, as its seal is bound to it: the FTP export's server
    // and its "allow unencrypted FTP", the reminder mail's SMTP server, port and TLS, the
    // webshop's host, the proxy's server and port. A password sealed for one destination does
    // not open once the settings name another (someone who may write the database but holds no
    // installation key cannot send it elsewhere); it must be typed again. Empty for a secret
    // bound to its setting's name alone.
    QString SecretDestination(const QString &key) const;

    // The services' host: from the program folder's settings file, never from the database
    // (ProgramFileSettings); a value an older database holds is not read.
    QString GetUpgradeHostName() const;

#define CONFIG_KEY_AS(Type, Stem, StoredName, Scope, Default)                                      \
    Type Get##Stem() const;                                                                        \
    void Set##Stem(const Type &value);
#define CONFIG_KEY(Type, Name, Scope, Default) CONFIG_KEY_AS(Type, Name, #Name, Scope, Default)
#define CONFIG_OPTIONAL_KEY(Type, Name, Scope, Default) CONFIG_KEY(Type, Name, Scope, Default)
#define CONFIG_SERVICE_PATH(Name, Scheme, HostName, DefaultPath)                                   \
    CONFIG_KEY(QString, Name, Global, DefaultPath)
// A password's getter reads the empty text when the password cannot be opened here; Open...
// tells that apart from an empty password: nothing when it was sealed with another
// installation's key (another workstation's) or was altered. An editor that shows a password
// must not write back one it could not open and that the user did not change.
#define CONFIG_SECRET(Stem, StoredName, FormBefore)                                                \
    CONFIG_KEY_AS(QString, Stem, StoredName, Global, {})                                           \
    std::optional<QString> Open##Stem() const;
#include "foundation/settings/keys.def"
#undef CONFIG_KEY_AS
#undef CONFIG_KEY
#undef CONFIG_OPTIONAL_KEY
#undef CONFIG_SERVICE_PATH
#undef CONFIG_SECRET

private:
    QString sealContext(const QString &key) const;
    std::optional<QString> readSecret(const QString &key, SecretForm formBefore) const;
    void writeSecret(const QString &key, const QString &value);

    std::unique_ptr<TSymEncoder> m_encoder;
    std::unique_ptr<TDbConfig> m_config;
    const InstallationKey &m_installationKey;
};
