/*
 * Exercises TConfig, the typed accessors over the settings store, against a real database and an
 * installation key. Two helpers expand the key table keys.def into lists, so that tests can walk
 * the keys; the others pick out per-user values, service addresses, the optional fee key and
 * sealed passwords. Tests open several TConfig objects on one connection: a new one has read
 * nothing yet, so it shows what the database holds, while an older one may answer from its cache.
 * Raw SQL and TDbConfig serve to look at or change rows behind a TConfig's back.
 */
#include "foundation/settings/tconfig.h"

#include "foundation/formats/tsymencoder.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/programfilesettings.h"
#include "foundation/settings/settingserror.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/text/codepage.h"
#include "tests/support/schemadatabase.h"

#include <QSet>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QDate Today; // a date key's default, read as the current date

// A key of the catalogue with its accessors, for tests that walk every key.
struct CatalogueKey
{
    QString storedName;
    ConfigScope scope;
    // Carries the key's own type, on which expectedDefault and otherValue switch. A date key holds
    // the null date here.
    QVariant defaultValue;
    // Plain function pointers: a std::function per key's lambda made this file the slowest of
    // the tests to compile.
    QVariant (*get)(const TConfig &);
    // The variant must hold the key's type: QVariant::value gives a default-constructed value when
    // it cannot convert, so a mismatch would write that instead of raising an error.
    void (*set)(TConfig &, const QVariant &);
};

// Expands keys.def into one entry per plain key. CONFIG_KEY forwards to CONFIG_KEY_AS with its
// name as both accessor stem and stored name. Optional keys, service paths and secrets expand to
// nothing, because their accessors do more than give back a stored value or its default. The
// lambdas capture nothing, which is what lets them convert to plain function pointers.
std::vector<CatalogueKey> plainKeys()
{
    // Each default is first assigned to a constant of the key's type, so the variant holds that
    // type whatever kind of literal the table uses. The macros are undefined afterwards because
    // allStoredNames defines them again in another way.
    return {
#define CONFIG_KEY_AS(Type, Stem, StoredName, Scope, Default)                                      \
    {u"" StoredName ""_s, ConfigScope::Scope,                                                      \
     [] {                                                                                          \
         const Type value = Default;                                                               \
         return QVariant::fromValue(value);                                                        \
     }(),                                                                                          \
     [](const TConfig &config) { return QVariant::fromValue(config.Get##Stem()); },                \
     [](TConfig &config, const QVariant &value) { config.Set##Stem(value.value<Type>()); }},
#define CONFIG_KEY(Type, Name, Scope, Default) CONFIG_KEY_AS(Type, Name, #Name, Scope, Default)
#define CONFIG_OPTIONAL_KEY(Type, Name, Scope, Default)
#define CONFIG_SERVICE_PATH(Name, Scheme, HostName, DefaultPath)
#define CONFIG_SECRET(Stem, StoredName, FormBefore)
#include "foundation/settings/keys.def"
#undef CONFIG_KEY_AS
#undef CONFIG_KEY
#undef CONFIG_OPTIONAL_KEY
#undef CONFIG_SERVICE_PATH
#undef CONFIG_SECRET
    };
}

// Takes in the kinds of key that plainKeys leaves out, so that a name shared between, say, a plain
// key and a secret is found as well.
QStringList allStoredNames()
{
    // keys.def is included a second time here, so it must not have an include guard. A new kind of
    // entry in it needs a macro both here and in plainKeys.
    return {
#define CONFIG_KEY_AS(Type, Stem, StoredName, Scope, Default) u"" StoredName ""_s,
#define CONFIG_KEY(Type, Name, Scope, Default) u"" #Name ""_s,
#define CONFIG_OPTIONAL_KEY(Type, Name, Scope, Default) u"" #Name ""_s,
#define CONFIG_SERVICE_PATH(Name, Scheme, HostName, DefaultPath) u"" #Name ""_s,
#define CONFIG_SECRET(Stem, StoredName, FormBefore) u"" StoredName ""_s,
#include "foundation/settings/keys.def"
#undef CONFIG_KEY_AS
#undef CONFIG_KEY
#undef CONFIG_OPTIONAL_KEY
#undef CONFIG_SERVICE_PATH
#undef CONFIG_SECRET
    };
}

// The default of a date key depends on the day of the run, so the table's date is ignored and
// today's is expected.
QVariant expectedDefault(const CatalogueKey &key)
{
    if (key.defaultValue.typeId() == QMetaType::QDate)
        return QDate::currentDate();
    return key.defaultValue;
}

// Gives a value of the same type to write in place of the default, so that a setter that stores
// nothing is noticed. It depends on its argument alone, because the test calls it once to write
// and again to know what to expect.
QVariant otherValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
        return value.toInt() + 7;
    case QMetaType::Double:
        // Exact both in binary and as decimal text, so it comes back from the store unchanged.
        return 12.5;
    case QMetaType::QDate:
        return QDate(2001, 2, 3);
    default:
        // Keeps the right end: if the text is too long, the start of the default is cut and the
        // added ending stays, so the value still differs and fits the store. The dash and accents
        // also try characters beyond ASCII.
        return QString(value.toString() + u" – módosítva"_s).right(TDbConfig::MaxValueLength);
    }
}

// Starts each test with an empty settings store and an installation key of its own, kept in a file
// in the test's folder.
class TConfigTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A failed ASSERT in the base class leaves only that function, so without this check the
        // statements below would run on a database that was not set up.
        if (HasFatalFailure())
            return;
        // The installation's schema, with the settings store as empty as a first start finds it.
        db().execute(u"DELETE FROM DBCONFIG"_s);
        // Emptied after DBCONFIG, whose rows name their key by CONFIGKEYID, so no user value is
        // left pointing at a missing key.
        db().execute(u"DELETE FROM CONFIGKEY"_s);
        m_installationKey.emplace(InstallationKey::openOrCreate(folder() + u"/installation.key"_s));
    }

    // Valid only once SetUp has made the key; before that the optional is empty and must not be
    // dereferenced.
    const InstallationKey &installationKey() const { return *m_installationKey; }

    // Reads the row with SQL, past every TConfig and its cache. The column is pasted into the
    // statement because a placeholder can stand only for a value, so pass fixed column names; the
    // key itself is bound.
    QVariant globalRow(const QString &column, const QString &key)
    {
        return db().scalar(u"SELECT %1 FROM CONFIGKEY WHERE KEYNAME=?"_s.arg(column), {key});
    }

private:
    std::optional<InstallationKey> m_installationKey;
};

TEST(TConfigCatalogue, HoldsEveryKeyOnceUnderItsStoredName)
{
    const QStringList names = allStoredNames();
    // Adding or removing a key in keys.def means changing this number. The set below drops
    // repeats: with one name used twice it would hold 648 and the sizes would differ.
    EXPECT_EQ(names.size(), 649);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // Stored names the accessors do not spell alike.
    for (const QString &name : {u"Szamla_odifyKeszlet"_s, u"Services in inventory"_s,
                                u"3Dview_on_Toplist"_s, u"Pwd"_s, u"Connecttype"_s})
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

TEST_F(TConfigTest, EveryKeyReadsItsDefaultInItsScopeAndKeepsWhatItsSetterWrote)
{
    const std::vector<CatalogueKey> keys = plainKeys();
    // User 0 writes the global value even of a per-user key, so one pass covers both scopes.
    TConfig administrator(db(), 0, installationKey());
    for (const CatalogueKey &key : keys) {
        SCOPED_TRACE(key.storedName.toStdString());
        EXPECT_EQ(key.get(administrator), expectedDefault(key));
        // Looked up after the getter, because the store starts empty and reading a plain key is
        // what creates its row, with the scope the table gives.
        EXPECT_EQ(globalRow(u"ISGLOBAL"_s, key.storedName).toInt(),
                  key.scope == ConfigScope::Global ? 1 : 0);
        // An integer whose default is 60 is written as 67, a boolean is inverted.
        key.set(administrator, otherValue(key.defaultValue));
    }

    // Has nothing cached, so the second pass reads the database. It runs after all the writes, so
    // two setters that shared a row would show up too.
    TConfig fresh(db(), 0, installationKey());
    for (const CatalogueKey &key : keys) {
        SCOPED_TRACE(key.storedName.toStdString());
        EXPECT_EQ(key.get(fresh), otherValue(key.defaultValue));
    }
}

// The key table gives both the accessors and the catalogue test's expectations, so a wrong
// default there passes that test. These defaults, and the text a first read stores, are written
// out by hand.
TEST_F(TConfigTest, DefaultsOfAFreshStoreAreTheDocumentedOnes)
{
    struct Row
    {
        const char *storedName;
        std::function<QVariant(const TConfig &)> get;
        QVariant expected;
        const char *storedText;
    };
    // The numbers can be checked by hand: 0x009F00 is 159 * 256 = 40704, the decimal text stored
    // for it. DefQU and Alsomargo are rows where the stored name differs from the accessor's.
    const Row rows[] = {
        {"Confirmation", [](const TConfig &c) { return QVariant(c.GetConfirmation()); }, true, "1"},
        {"DBVersion", [](const TConfig &c) { return QVariant(c.GetDBVersion()); }, u"17"_s, "17"},
        {"DiscountColor", [](const TConfig &c) { return QVariant(c.GetDiscountColor()); }, 0x009F00,
         "40704"},
        {"F3_HotkeyID", [](const TConfig &c) { return QVariant(c.GetF3_HotkeyID()); }, 18, "18"},
        {"MainFormWidth", [](const TConfig &c) { return QVariant(c.GetMainFormWidth()); }, 1024,
         "1024"},
        {"LastUsedTab", [](const TConfig &c) { return QVariant(c.GetLastUsedTab()); },
         u"MTsNewInvoice"_s, "MTsNewInvoice"},
        {"AlapvalutaNev", [](const TConfig &c) { return QVariant(c.GetAlapvalutaNev()); }, u"HUF"_s,
         "HUF"},
        {"DefQU", [](const TConfig &c) { return QVariant(c.GetDefaultQU()); }, u"db"_s, "db"},
        {"CheckAAMThreshold_Value",
         [](const TConfig &c) { return QVariant(c.GetCheckAAMThreshold_Value()); }, 12000000,
         "12000000"},
        {"EInvoiceEnabled", [](const TConfig &c) { return QVariant(c.GetEInvoiceEnabled()); }, -1,
         "-1"},
        {"Alsomargo", [](const TConfig &c) { return QVariant(c.GetAlsoMargo()); }, 60, "60"},
        {"CSVVersion_RLB60", [](const TConfig &c) { return QVariant(c.GetCSVVersion_RLB60()); },
         u"V1.1"_s, "V1.1"},
        {"NTAX_BelognsNr", [](const TConfig &c) { return QVariant(c.GetNTAX_BelognsNr()); }, 311,
         "311"},
    };
    TConfig user3(db(), 3, installationKey());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.storedName);
        EXPECT_EQ(row.get(user3), row.expected);
        // Must follow the getter, whose first read puts the default's text into CONFIGKEY, even
        // when a logged-in user asks.
        EXPECT_EQ(globalRow(u"KEYVALUE"_s, QString::fromLatin1(row.storedName)).toString(),
                  QString::fromLatin1(row.storedText));
    }
}

TEST_F(TConfigTest, KeysReadPerUserAndWrittenGlobalAreCreatedPerUserByEitherAccessor)
{
    TConfig user3(db(), 3, installationKey());
    user3.SetCheckAAMThreshold_Value(8000000);
    // The result is dropped on purpose: the read alone has to create the row, as the setter did
    // for the other key.
    user3.GetHUNAddressAddition();

    EXPECT_EQ(globalRow(u"ISGLOBAL"_s, u"CheckAAMThreshold_Value"_s).toInt(), 0);
    EXPECT_EQ(globalRow(u"ISGLOBAL"_s, u"HUNAddressAddition"_s).toInt(), 0);
    EXPECT_EQ(TConfig(db(), 3, installationKey()).GetCheckAAMThreshold_Value(), 8000000);
    // The row is marked per user, yet the setter wrote the global value: user 4 has set nothing
    // and gets 8000000, not the default 12000000.
    EXPECT_EQ(TConfig(db(), 4, installationKey()).GetCheckAAMThreshold_Value(), 8000000);
}

TEST_F(TConfigTest, PerUserKeyReadsTheGlobalValueBeforeAndAfterALogin)
{
    TConfig beforeLogin(db(), 0, installationKey());
    EXPECT_EQ(beforeLogin.GetLanguage(), u"KVI_hungarian.lng"_s);
    // Without a logged-in user this goes into the global value, which user 3 then falls back to.
    beforeLogin.SetLanguage(u"KVI_english.lng"_s);

    TConfig user3(db(), 3, installationKey());
    EXPECT_EQ(user3.DbConfigUserId(), 3);
    // Asked before the getter, since reading the language leaves the global value behind as user
    // 3's own.
    EXPECT_TRUE(user3.Config().GetConfigKeyData(u"Language"_s).MissingUserValue);
    EXPECT_EQ(user3.GetLanguage(), u"KVI_english.lng"_s);
    EXPECT_EQ(user3.Config().GetConfigKeyData(u"Language"_s).UserValue, u"KVI_english.lng"_s);

    user3.SetLanguage(u"KVI_germany.lng"_s);
    // Now user 3 has a value of its own, and writing it must leave the global one alone.
    EXPECT_EQ(TConfig(db(), 0, installationKey()).GetLanguage(), u"KVI_english.lng"_s);
}

TEST_F(TConfigTest, ServiceAddressesJoinSchemeHostAndStoredPath)
{
    struct Row
    {
        const char *name;
        std::function<QString(const TConfig &)> get;
        std::function<void(TConfig &, const QString &)> set;
        QString expected;
    };
    const Row rows[] = {
        {"UpgradeServiceURL", &TConfig::GetUpgradeServiceURL, &TConfig::SetUpgradeServiceURL,
         u"https://www.ledgora.hu/kvprg/cl_kvprg.php"_s},
        {"OrderServiceURL", &TConfig::GetOrderServiceURL, &TConfig::SetOrderServiceURL,
         u"https://www.ledgora.hu/kvprg/cl_kvorder.php"_s},
        {"WatchServiceURL", &TConfig::GetWatchServiceURL, &TConfig::SetWatchServiceURL,
         u"http://webshop.ledgora.hu/ws-php/ws_order_watch.php"_s},
        {"UserServiceURL", &TConfig::GetUserServiceURL, &TConfig::SetUserServiceURL,
         u"https://webshop.ledgora.hu/ws-php/ws_user.php"_s},
        {"WebShopServiceURL", &TConfig::GetWebShopServiceURL, &TConfig::SetWebShopServiceURL,
         u"https://webshop.ledgora.hu/ws-php/ws_webshop.php"_s},
        {"ServiceServiceURL", &TConfig::GetServiceServiceURL, &TConfig::SetServiceServiceURL,
         u"http://webshop.ledgora.hu/ws-php/ws_service.php"_s},
    };
    TConfig config(db(), 0, installationKey());
    // Set before the first read because the upgrade services take their host from the ini file in
    // this folder.
    ProgramFileSettings::setProgramFolder(folder());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.get(config), row.expected);
        row.set(config, u"api/v2.php"_s);
        // The setter stores the path as given; scheme and host are joined to it only when the
        // address is read.
        EXPECT_EQ(globalRow(u"KEYVALUE"_s, QString::fromLatin1(row.name)).toString(),
                  u"api/v2.php"_s);
        EXPECT_TRUE(row.get(config).endsWith(u".hu/api/v2.php"_s));
    }

    config.SetHostName(u"shop.example.hu"_s);
    // A new host changes neither the scheme nor the path: the address keeps https and the path
    // written in the loop.
    EXPECT_EQ(config.GetWebShopServiceURL(), u"https://shop.example.hu/api/v2.php"_s);
    // The upgrade services' host is the program folder's, never the database's.
    db().execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                 "VALUES (990002, 1, 'UpgradeHostName', 'evil.example.com', '')"_s);
    // Without this the store could answer from what it read before the insert, and the check would
    // prove nothing about the new row.
    config.ClearCache();
    EXPECT_EQ(config.GetUpgradeServiceURL(), u"https://www.ledgora.hu/api/v2.php"_s);
    QSettings programSettings(folder() + u"/Ledgora.ini"_s, QSettings::IniFormat);
    programSettings.setValue(u"Services/UpgradeHostName"_s, u"upgrade.example.hu"_s);
    // Writes the file now; QSettings would otherwise put it off until later. The getter below sees
    // the new host with no ClearCache, so this host is not held in the settings cache.
    programSettings.sync();
    EXPECT_EQ(config.GetUpgradeServiceURL(), u"https://upgrade.example.hu/api/v2.php"_s);
    // The folder is set for the whole process, so leaving it would make later tests look for the
    // ini file in this test's folder.
    ProgramFileSettings::setProgramFolder({});
}

TEST_F(TConfigTest, EnvironmentalFeeCountsAsOffUntilItsKeyIsWritten)
{
    TConfig config(db(), 0, installationKey());
    EXPECT_FALSE(config.GetEnvFeeHandleEnabled());
    // Unlike a plain key, this one is not created by reading it, so a stored "off" stays distinct
    // from a key that was never written.
    EXPECT_FALSE(config.Config().KeyExists(u"EnvFeeHandleEnabled"_s));

    config.SetEnvFeeHandleEnabled(true);
    EXPECT_TRUE(config.GetEnvFeeHandleEnabled());
    config.SetEnvFeeHandleEnabled(false);
    EXPECT_FALSE(TConfig(db(), 5, installationKey()).GetEnvFeeHandleEnabled());
}

// A store asks once whether the optional key is stored: it remembers the key missing until it
// writes the key itself, and sees another workstation's write after ClearCache, as it does with
// every value it read.
TEST_F(TConfigTest, AMissingEnvironmentalFeeKeyIsAskedForOnceUntilWrittenOrTheCacheIsCleared)
{
    TConfig config(db(), 0, installationKey());
    TConfig other(db(), 0, installationKey()); // another workstation
    EXPECT_FALSE(config.GetEnvFeeHandleEnabled());
    other.SetEnvFeeHandleEnabled(true);
    EXPECT_FALSE(config.GetEnvFeeHandleEnabled());
    config.ClearCache();
    EXPECT_TRUE(config.GetEnvFeeHandleEnabled());

    // Deleted behind the store, which still holds the key as present until its cache is cleared.
    db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME='EnvFeeHandleEnabled'"_s);
    config.ClearCache();
    EXPECT_FALSE(config.GetEnvFeeHandleEnabled());
    config.SetEnvFeeHandleEnabled(true);
    EXPECT_TRUE(config.GetEnvFeeHandleEnabled());
    config.SetEnvFeeHandleEnabled(false);
    EXPECT_FALSE(config.GetEnvFeeHandleEnabled());

    // The answer held does not ask the database again.
    TConfig fresh(db(), 0, installationKey());
    // Comes before the new store's first read, so that it finds the key missing and has that
    // answer to remember.
    db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME='EnvFeeHandleEnabled'"_s);
    EXPECT_FALSE(fresh.GetEnvFeeHandleEnabled());
    // With the connection closed a second question would raise, as the next test shows, so the
    // answer can only come from memory.
    db().close();
    EXPECT_FALSE(fresh.GetEnvFeeHandleEnabled());
}

TEST_F(TConfigTest, EnvironmentalFeeCheckRaisesWhenTheDatabaseCannotBeAsked)
{
    TConfig config(db(), 0, installationKey());
    db().close();
    // A failed query must not pass for a missing key, or the fee would silently count as off. The
    // store was asked nothing before the close, so it has no remembered answer to give.
    EXPECT_ANY_THROW(config.GetEnvFeeHandleEnabled());
}

TEST_F(TConfigTest, PasswordsAreStoredSealedAndReadBack)
{
    struct Row
    {
        const char *storedName;
        std::function<QString(const TConfig &)> get;
        std::function<void(TConfig &, const QString &)> set;
    };
    const Row rows[] = {
        {"Pwd", &TConfig::GetPassword, &TConfig::SetPassword},
        {"ProxyPassword", &TConfig::GetProxyPassword, &TConfig::SetProxyPassword},
        {"APE_FTP_Password", &TConfig::GetAPE_FTP_Password, &TConfig::SetAPE_FTP_Password},
        {"Imperative_Email_SMTP_Password", &TConfig::GetImperative_Email_SMTP_Password,
         &TConfig::SetImperative_Email_SMTP_Password},
    };
    TConfig config(db(), 0, installationKey());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.storedName);
        EXPECT_EQ(row.get(config), u""_s);
        // The apostrophe would break a statement built by pasting the text in, and the accented
        // letter tries the encoding on the way through the seal.
        row.set(config, u"Titok'Jelszó 2024"_s);

        const QString stored =
            globalRow(u"KEYVALUE"_s, QString::fromLatin1(row.storedName)).toString();
        EXPECT_TRUE(InstallationKey::isSealed(stored));
        EXPECT_FALSE(stored.contains(u"Titok"_s));
        EXPECT_EQ(row.get(config), u"Titok'Jelszó 2024"_s);
        // A new store has to open the sealed text itself, and another user's number makes no
        // difference: passwords are global.
        EXPECT_EQ(row.get(TConfig(db(), 7, installationKey())), u"Titok'Jelszó 2024"_s);
    }
}

TEST_F(TConfigTest, PasswordsStoredBeforeSealingAreReadInTheirOldForm)
{
    TSymEncoder encoder;
    TDbConfig store(db(), 0);
    // The old form of this key: the text as Windows-1250 bytes, scrambled, then turned back into a
    // string so that it fits a text column. The FTP password below was kept in clear, so the old
    // form depends on the key.
    store.SetString(u"Pwd"_s,
                    CodePage::fromWin1250(encoder.Encrypt(CodePage::toWin1250(u"régi jelszó"_s))),
                    true);
    store.SetString(u"APE_FTP_Password"_s, u"ftp-jelszó"_s, true);

    TConfig config(db(), 0, installationKey());
    EXPECT_EQ(config.GetPassword(), u"régi jelszó"_s);
    EXPECT_EQ(config.GetAPE_FTP_Password(), u"ftp-jelszó"_s);
}

TEST_F(TConfigTest, PasswordSealedElsewhereOrMovedToAnotherKeyReadsAsNotSet)
{
    TConfig config(db(), 0, installationKey());
    config.SetPassword(u"titok"_s);
    const QString sealed = globalRow(u"KEYVALUE"_s, u"Pwd"_s).toString();
    // Copies the sealed text unchanged to another setting. The installation key is the right one,
    // but the seal also covers which setting it was made for.
    TDbConfig(db(), 0).SetString(u"ProxyPassword"_s, sealed, true);

    // There is no such file yet, so this makes a second, different key, as another workstation
    // would have.
    const InstallationKey otherWorkstation =
        InstallationKey::openOrCreate(folder() + u"/other.key"_s);
    EXPECT_EQ(TConfig(db(), 0, otherWorkstation).GetPassword(), u""_s);
    EXPECT_EQ(TConfig(db(), 0, installationKey()).GetProxyPassword(), u""_s);
}

// An editor must tell a password it cannot open from one that is not set, so that it does not
// write the empty text over a password that another workstation stored.
TEST_F(TConfigTest, PasswordSealedElsewhereOpensAsNothingAndAnUnsetOneAsEmpty)
{
    const InstallationKey otherWorkstation =
        InstallationKey::openOrCreate(folder() + u"/other.key"_s);
    EXPECT_EQ(TConfig(db(), 0, installationKey()).OpenProxyPassword(), u""_s);
    TConfig there(db(), 0, otherWorkstation);
    there.SetProxyPassword(u"proxy-titok"_s);

    TConfig here(db(), 0, installationKey());
    // The two accessors part here: Open tells a password that cannot be opened from an unset one,
    // while Get gives empty text for both.
    EXPECT_EQ(here.OpenProxyPassword(), std::nullopt);
    EXPECT_EQ(here.GetProxyPassword(), u""_s);
    here.SetAPE_FTP_Password(QString());
    EXPECT_TRUE(
        InstallationKey::isSealed(globalRow(u"KEYVALUE"_s, u"APE_FTP_Password"_s).toString()));
    EXPECT_EQ(TConfig(db(), 0, installationKey()).OpenAPE_FTP_Password(), u""_s);
    EXPECT_EQ(there.OpenProxyPassword(), u"proxy-titok"_s);
    TDbConfig(db(), 0).SetString(u"Imperative_Email_SMTP_Password"_s, u"régi"_s, true);
    EXPECT_EQ(here.OpenImperative_Email_SMTP_Password(), u"régi"_s); // kept in clear before
}

// Databases written before sealing keep passwords in clear or scrambled; sealing them keeps
// what they read, and leaves alone what is sealed already, also with another key.
TEST_F(TConfigTest, StoredPasswordsAreSealedInPlace)
{
    TSymEncoder encoder;
    TDbConfig store(db(), 0);
    store.SetString(u"Pwd"_s,
                    CodePage::fromWin1250(encoder.Encrypt(CodePage::toWin1250(u"régi jelszó"_s))),
                    true);
    store.SetString(u"APE_FTP_Password"_s, u"ftp-jelszó"_s, true);
    // 200 characters can be stored in clear but not once sealed; SetPassword refuses the same
    // length with an error in a later test.
    store.SetString(u"Imperative_Email_SMTP_Password"_s, QString(200, u'x'), true);
    const InstallationKey otherWorkstation =
        InstallationKey::openOrCreate(folder() + u"/other.key"_s);
    TConfig(db(), 0, otherWorkstation).SetProxyPassword(u"máshol"_s);
    const QString sealedElsewhere = globalRow(u"KEYVALUE"_s, u"ProxyPassword"_s).toString();

    TConfig config(db(), 0, installationKey());
    config.SealStoredSecrets();
    // Makes the getters below open what sealing left in the database, not a value held from
    // before.
    config.ClearCache();

    for (const QString &key : {u"Pwd"_s, u"APE_FTP_Password"_s})
        EXPECT_TRUE(InstallationKey::isSealed(globalRow(u"KEYVALUE"_s, key).toString()))
            << key.toStdString();
    EXPECT_EQ(config.GetPassword(), u"régi jelszó"_s);
    EXPECT_EQ(config.GetAPE_FTP_Password(), u"ftp-jelszó"_s);
    // Compared as stored text because this installation's key cannot open it; sealing it again
    // would change the text and lose the password for its owner.
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"ProxyPassword"_s).toString(), sealedElsewhere);
    // Too long to store sealed: it stays, rather than being lost.
    EXPECT_EQ(config.GetImperative_Email_SMTP_Password(), QString(200, u'x'));
}

// A service password is sealed together with where it goes. Whoever may write the database but
// holds no installation key can change the server (or allow plain FTP), but the password then no
// longer opens, so it is never sent there; typed again, it opens for the new destination.
TEST_F(TConfigTest, ASealedPasswordDoesNotOpenOnceItsDestinationChanged)
{
    // Says which password a change concerns; Webshop is the one stored as Pwd.
    enum Secret { Ftp, Smtp, Webshop, Proxy };
    struct Row
    {
        const char *change;
        Secret secret;
        // Applied through settings of their own, as any program that may write the database
        // could, without the installation key.
        std::function<void(TConfig &)> apply;
    };
    // Each row changes one part of a destination. In the port row the host stays ftp.example.hu
    // and only :2121 is added, yet the password must stop opening.
    const Row rows[] = {
        {"FTP server", Ftp, [](TConfig &c) { c.SetAPE_FTP_Server(u"ftp.example.org"_s); }},
        {"FTP port", Ftp, [](TConfig &c) { c.SetAPE_FTP_Server(u"ftp.example.hu:2121"_s); }},
        {"plain FTP allowed", Ftp, [](TConfig &c) { c.SetAPE_FTP_AllowUnencrypted(true); }},
        {"SMTP server", Smtp,
         [](TConfig &c) { c.SetImperative_Email_SMTP(u"smtp.example.org"_s); }},
        {"SMTP port", Smtp, [](TConfig &c) { c.SetImperative_Email_Port(2525); }},
        {"SMTP without TLS", Smtp, [](TConfig &c) { c.SetImperative_Email_SMTP_TLS(false); }},
        {"webshop host", Webshop, [](TConfig &c) { c.SetHostName(u"shop.example.org"_s); }},
        {"proxy server", Proxy, [](TConfig &c) { c.SetProxyServer(u"proxy.example.org"_s); }},
        {"proxy port", Proxy, [](TConfig &c) { c.SetProxyPort(3129); }},
    };
    // Uses a new store for each look, so that no password opened before the change is remembered,
    // and Open instead of Get, whose empty text would not show that the seal failed.
    const auto opened = [this](Secret secret) -> std::optional<QString> {
        const TConfig config(db(), 0, installationKey());
        switch (secret) {
        case Ftp:
            return config.OpenAPE_FTP_Password();
        case Smtp:
            return config.OpenImperative_Email_SMTP_Password();
        case Webshop:
            return config.OpenPassword();
        case Proxy:
            return config.OpenProxyPassword();
        }
        // No listed secret gets here; it gives the lambda a result on every path.
        return std::nullopt;
    };
    // A new store here too, so the password is sealed for the destination in the database at that
    // moment, including one that another store has just changed.
    const auto type = [this](Secret secret, const QString &password) {
        TConfig config(db(), 0, installationKey());
        switch (secret) {
        case Ftp:
            return config.SetAPE_FTP_Password(password);
        case Smtp:
            return config.SetImperative_Email_SMTP_Password(password);
        case Webshop:
            return config.SetPassword(password);
        case Proxy:
            return config.SetProxyPassword(password);
        }
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        {
            // Puts every destination back first, because the change made by the previous row is
            // still in the database. This has to precede the password: set afterwards, a differing
            // value would break the new seal.
            TConfig config(db(), 0, installationKey());
            config.SetAPE_FTP_Server(u"ftp.example.hu"_s);
            config.SetAPE_FTP_AllowUnencrypted(false);
            config.SetImperative_Email_SMTP(u"smtp.example.hu"_s);
            config.SetImperative_Email_Port(587);
            config.SetImperative_Email_SMTP_TLS(true);
            config.SetHostName(u"webshop.ledgora.hu"_s);
            config.SetProxyServer(u"proxy.example.hu"_s);
            config.SetProxyPort(3128);
        }
        type(row.secret, u"titok"_s);
        // Shows that the password opens before the change, so that a failure to open afterwards
        // can be laid to the change.
        ASSERT_EQ(opened(row.secret), std::optional<QString>(u"titok"_s));

        // A key that sealed nothing here: changing a server or port works without the real one,
        // and only opening the password needs it.
        const InstallationKey notTheKey = InstallationKey::generate();
        TConfig other(db(), 0, notTheKey);
        row.apply(other);

        EXPECT_EQ(opened(row.secret), std::nullopt);
        // Typed again by someone holding the key, it serves the new destination.
        type(row.secret, u"új titok"_s);
        EXPECT_EQ(opened(row.secret), std::optional<QString>(u"új titok"_s));
    }
}

// The FTP server in another spelling is the same destination.
TEST_F(TConfigTest, TheSameFtpServerInAnotherSpellingStillOpensItsPassword)
{
    TConfig config(db(), 0, installationKey());
    config.SetAPE_FTP_Server(u"ftp.example.hu"_s);
    config.SetAPE_FTP_Password(u"titok"_s);
    // Blanks, scheme, capitals and the closing slash all differ, so the comparison must work on a
    // normalised form in which both texts come to ftp.example.hu.
    config.SetAPE_FTP_Server(u" FTP://Ftp.Example.HU/ "_s);
    EXPECT_EQ(TConfig(db(), 0, installationKey()).OpenAPE_FTP_Password(),
              std::optional<QString>(u"titok"_s));
}

// Seals of earlier builds are bound to the setting's name alone: a service password sealed so
// opens no more (it is typed again once); the e-invoice account's code keeps that form.
TEST_F(TConfigTest, APasswordSealedUnderItsNameAloneMustBeTypedAgain)
{
    TDbConfig store(db(), 0);
    // The seal's context is the bare setting name. TDbConfig stores the text as given, so TConfig
    // has no chance to bind it to a destination.
    for (const QString &key : {u"APE_FTP_Password"_s, u"Imperative_Email_SMTP_Password"_s, u"Pwd"_s,
                               u"ProxyPassword"_s, u"UploadAccountCode"_s})
        store.SetString(key, installationKey().seal(u"régi"_s, key), true);

    const TConfig config(db(), 0, installationKey());
    EXPECT_EQ(config.OpenAPE_FTP_Password(), std::nullopt);
    EXPECT_EQ(config.OpenImperative_Email_SMTP_Password(), std::nullopt);
    EXPECT_EQ(config.OpenPassword(), std::nullopt);
    EXPECT_EQ(config.OpenProxyPassword(), std::nullopt);
    EXPECT_EQ(config.OpenUploadAccountCode(), std::optional<QString>(u"régi"_s));
}

// Sealing an old database's clear passwords binds each to the destination its settings name.
TEST_F(TConfigTest, PasswordsSealedInPlaceAreBoundToTheirDestination)
{
    TDbConfig store(db(), 0);
    store.SetString(u"APE_FTP_Server"_s, u"ftp.example.hu"_s, true);
    store.SetString(u"APE_FTP_Password"_s, u"ftp-jelszó"_s, true);
    // The server is stored before this call, since sealing reads the destination from the settings
    // as they are then.
    TConfig(db(), 0, installationKey()).SealStoredSecrets();
    EXPECT_EQ(TConfig(db(), 0, installationKey()).OpenAPE_FTP_Password(),
              std::optional<QString>(u"ftp-jelszó"_s));

    // Moves the server without touching the password. That it no longer opens proves the seal took
    // in the server.
    store.SetString(u"APE_FTP_Server"_s, u"ftp.example.org"_s, true);
    EXPECT_EQ(TConfig(db(), 0, installationKey()).OpenAPE_FTP_Password(), std::nullopt);
}

TEST_F(TConfigTest, PasswordTooLongToStoreIsRefusedAndTheOldOneStays)
{
    TConfig config(db(), 0, installationKey());
    config.SetPassword(u"titok"_s);

    EXPECT_THROW(config.SetPassword(QString(200, u'x')), SettingsError);
    // The store that refused must not have cached the long text; the new store on the next line
    // shows that the database was not touched either.
    EXPECT_EQ(config.GetPassword(), u"titok"_s);
    EXPECT_EQ(TConfig(db(), 0, installationKey()).GetPassword(), u"titok"_s);
}

} // namespace
