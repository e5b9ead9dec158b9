#include "tconfig.h"

#include "foundation/settings/programfilesettings.h"

#include "installationkey.h"
#include "tdbconfig.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

using namespace Qt::StringLiterals;

namespace {

// A date key's default: the store reads a missing date as the current date.
const QDate Today;

// Keys listed as read per user and written global get a single scope: whichever accessor comes
// first creates the key, and the settings pages read before they write, so such keys are per
// user in practice. Giving both accessors that scope makes the outcome the same in every order.
constexpr bool isGlobal(ConfigScope scope)
{
    return scope == ConfigScope::Global;
}

bool readValue(TDbConfig &store, const QString &key, ConfigScope scope, bool fallback)
{
    return store.GetBool(key, fallback, isGlobal(scope));
}

int readValue(TDbConfig &store, const QString &key, ConfigScope scope, int fallback)
{
    return store.GetInteger(key, fallback, isGlobal(scope));
}

double readValue(TDbConfig &store, const QString &key, ConfigScope scope, double fallback)
{
    return store.GetFloat(key, fallback, isGlobal(scope));
}

QString readValue(TDbConfig &store, const QString &key, ConfigScope scope, const QString &fallback)
{
    return store.GetString(key, fallback, isGlobal(scope));
}

QDate readValue(TDbConfig &store, const QString &key, ConfigScope scope, const QDate &)
{
    return store.GetDate(key, isGlobal(scope));
}

void writeValue(TDbConfig &store, const QString &key, ConfigScope scope, bool value)
{
    store.SetBool(key, value, isGlobal(scope));
}

void writeValue(TDbConfig &store, const QString &key, ConfigScope scope, int value)
{
    store.SetInteger(key, value, isGlobal(scope));
}

void writeValue(TDbConfig &store, const QString &key, ConfigScope scope, double value)
{
    store.SetFloat(key, value, isGlobal(scope));
}

void writeValue(TDbConfig &store, const QString &key, ConfigScope scope, const QString &value)
{
    store.SetString(key, value, isGlobal(scope));
}

void writeValue(TDbConfig &store, const QString &key, ConfigScope scope, const QDate &value)
{
    store.SetDate(key, value, isGlobal(scope));
}

} // namespace

TConfig::TConfig(Connection &db, int userId, const InstallationKey &installationKey)
    : m_encoder(std::make_unique<TSymEncoder>())
    , m_config(std::make_unique<TDbConfig>(db, userId))
    , m_installationKey(installationKey)
{}

TConfig::~TConfig() = default;

int TConfig::DbConfigUserId() const
{
    return m_config->userId();
}

void TConfig::ClearCache()
{
    m_config->ClearCache();
}

namespace {

// A server as its setting names it, in one spelling: blanks, a leading "ftp://" and a closing
// "/" do not change where the password goes, and host names ignore letter case.
QString serverText(const QString &server)
{
    QString text = server.trimmed().toLower();
    if (text.startsWith(u"ftp://"_s))
        text = text.mid(6);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

QString TConfig::SecretDestination(const QString &key) const
{
    // "to" and the server, the port and whether the password may cross the network in clear:
    // a password opens only while these are what they were when it was sealed.
    const auto destination = [](const QString &server, int port, bool plainAllowed) {
        return u"to %1 port %2 %3"_s.arg(serverText(server))
            .arg(port)
            .arg(plainAllowed ? u"plain"_s : u"tls"_s);
    };
    if (key == u"APE_FTP_Password"_s) // the port, if any, is part of the server's text
        return destination(GetAPE_FTP_Server(), 0, GetAPE_FTP_AllowUnencrypted());
    if (key == u"Imperative_Email_SMTP_Password"_s) {
        const int port = GetImperative_Email_Port();
        return destination(GetImperative_Email_SMTP(), port,
                           !GetImperative_Email_SMTP_TLS() && port != 465);
    }
    if (key == u"Pwd"_s) // the webshop account, over https to the services' host
        return destination(GetHostName(), 0, false);
    if (key == u"ProxyPassword"_s) // a proxy's basic authentication crosses in clear
        return destination(GetProxyServer(), GetProxyPort(), true);
    return {};
}

QString TConfig::sealContext(const QString &key) const
{
    const QString destination = SecretDestination(key);
    return destination.isEmpty() ? key : key + u'\n' + destination;
}

// Nothing for a password sealed with another installation's key, for another destination than
// the settings name now, or altered.
std::optional<QString> TConfig::readSecret(const QString &key, SecretForm formBefore) const
{
    const QString stored = m_config->GetString(key, QString(), true);
    if (InstallationKey::isSealed(stored))
        return m_installationKey.open(stored, sealContext(key));
    if (formBefore == SecretForm::Plain)
        return stored;
    return CodePage::fromWin1250(m_encoder->Decrypt(CodePage::toWin1250(stored)));
}

void TConfig::writeSecret(const QString &key, const QString &value)
{
    m_config->SetString(key, m_installationKey.seal(value, sealContext(key)), true);
}

#define CONFIG_KEY_AS(Type, Stem, StoredName, Scope, Default)                                      \
    Type TConfig::Get##Stem() const                                                                \
    {                                                                                              \
        const Type fallback = Default;                                                             \
        return readValue(*m_config, u"" StoredName ""_s, ConfigScope::Scope, fallback);            \
    }                                                                                              \
    void TConfig::Set##Stem(const Type &value)                                                     \
    {                                                                                              \
        writeValue(*m_config, u"" StoredName ""_s, ConfigScope::Scope, value);                     \
    }
#define CONFIG_KEY(Type, Name, Scope, Default) CONFIG_KEY_AS(Type, Name, #Name, Scope, Default)
// Reads false while the key is not stored, without creating it; a database that cannot be asked
// throws.
#define CONFIG_OPTIONAL_KEY(Type, Name, Scope, Default)                                            \
    Type TConfig::Get##Name() const                                                                \
    {                                                                                              \
        if (!m_config->OptionalKeyStored(u"" #Name ""_s))                                          \
            return Type{};                                                                         \
        const Type fallback = Default;                                                             \
        return readValue(*m_config, u"" #Name ""_s, ConfigScope::Scope, fallback);                 \
    }                                                                                              \
    void TConfig::Set##Name(const Type &value)                                                     \
    {                                                                                              \
        writeValue(*m_config, u"" #Name ""_s, ConfigScope::Scope, value);                          \
    }
#define CONFIG_SERVICE_PATH(Name, Scheme, HostName, DefaultPath)                                   \
    QString TConfig::Get##Name() const                                                             \
    {                                                                                              \
        return u"" Scheme ""_s + Get##HostName() + u'/' +                                          \
               m_config->GetString(u"" #Name ""_s, DefaultPath, true);                             \
    }                                                                                              \
    void TConfig::Set##Name(const QString &path)                                                   \
    {                                                                                              \
        m_config->SetString(u"" #Name ""_s, path, true);                                           \
    }
#define CONFIG_SECRET(Stem, StoredName, FormBefore)                                                \
    QString TConfig::Get##Stem() const                                                             \
    {                                                                                              \
        return readSecret(u"" StoredName ""_s, SecretForm::FormBefore).value_or(QString());        \
    }                                                                                              \
    std::optional<QString> TConfig::Open##Stem() const                                             \
    {                                                                                              \
        return readSecret(u"" StoredName ""_s, SecretForm::FormBefore);                            \
    }                                                                                              \
    void TConfig::Set##Stem(const QString &value)                                                  \
    {                                                                                              \
        writeSecret(u"" StoredName ""_s, value);                                                   \
    }
#include "keys.def"
#undef CONFIG_KEY_AS
#undef CONFIG_KEY
#undef CONFIG_OPTIONAL_KEY
#undef CONFIG_SERVICE_PATH
#undef CONFIG_SECRET

QString TConfig::GetUpgradeHostName() const
{
    return ProgramFileSettings::upgradeHostName();
}

void TConfig::SealStoredSecrets()
{
    struct Secret
    {
        QString key;
        SecretForm formBefore;
    };
    const Secret secrets[] = {
#define CONFIG_KEY_AS(Type, Stem, StoredName, Scope, Default)
#define CONFIG_KEY(Type, Name, Scope, Default)
#define CONFIG_OPTIONAL_KEY(Type, Name, Scope, Default)
#define CONFIG_SERVICE_PATH(Name, Scheme, HostName, DefaultPath)
#define CONFIG_SECRET(Stem, StoredName, FormBefore) {u"" StoredName ""_s, SecretForm::FormBefore},
#include "keys.def"
#undef CONFIG_KEY_AS
#undef CONFIG_KEY
#undef CONFIG_OPTIONAL_KEY
#undef CONFIG_SERVICE_PATH
#undef CONFIG_SECRET
    };
    for (const Secret &secret : secrets) {
        // Only a stored value: reading a missing key would create it.
        if (!m_config->KeyExists(secret.key))
            continue;
        const QString stored = m_config->GetString(secret.key, QString(), true);
        if (stored.isEmpty() || InstallationKey::isSealed(stored))
            continue;
        const QString sealed = m_installationKey.seal(*readSecret(secret.key, secret.formBefore),
                                                      sealContext(secret.key));
        if (sealed.size() <= TDbConfig::MaxValueLength)
            m_config->SetString(secret.key, sealed, true);
    }
}
