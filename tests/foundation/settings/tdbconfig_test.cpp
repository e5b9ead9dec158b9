/*
 * Checks a settings store that keeps keys in CONFIGKEY and a user's own values in DBCONFIG, with a
 * cache in front of both. The tests write through one store and then look at the tables with plain
 * SQL or through a fresh store, whose empty cache makes it read the database. Several stores over
 * one database play several workstations or users; user id 0 is the administrator, whose writes go
 * to the key's own row. Creation of keys, scope, conversion, refused writes, name matching and
 * held existence answers are each pinned this way. The tables are emptied before each test, so key
 * ids start at 1 again.
 */
#include "foundation/settings/tdbconfig.h"

#include "foundation/db/dberror.h"
#include "foundation/settings/settingserror.h"
#include "tests/support/schemadatabase.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The scope a caller passes counts when the key is created. For a key already stored, its ISGLOBAL
// column decides, so a call with Global may still end in a user's own row.
constexpr bool Global = true;
constexpr bool PerUser = false;

class TDbConfigTest : public SchemaDatabaseTest
{
protected:
    // A fatal assertion in the base SetUp leaves only that function, so HasFatalFailure has to be
    // asked before the tables are touched. DBCONFIG rows point at CONFIGKEY through CONFIGKEYID,
    // hence they are deleted first.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // The installation's schema, with the settings store as empty as a first start finds it.
        db().execute(u"DELETE FROM DBCONFIG"_s);
        db().execute(u"DELETE FROM CONFIGKEY"_s);
    }

    // A column name cannot be a bound parameter, so it is put into the text with arg, while the
    // key is bound. Pass only literal column names here.
    QVariant globalRow(const QString &column, const QString &key)
    {
        return db().scalar(u"SELECT %1 FROM CONFIGKEY WHERE KEYNAME=?"_s.arg(column), {key});
    }

    // Reads past every cache. The result is null when the user has no row for the key, which the
    // test of global keys relies on to prove that no row was made.
    QVariant userValue(int userId, const QString &key)
    {
        return db().scalar(u"SELECT DBCONFIG.KEYVALUE FROM DBCONFIG JOIN CONFIGKEY "
                           "ON CONFIGKEY.ID=DBCONFIG.CONFIGKEYID "
                           "WHERE DBCONFIG.USERID=? AND CONFIGKEY.KEYNAME=?"_s,
                           {userId, key});
    }

    // Puts a text into the key's own row without a typed setter formatting it. The store is a
    // temporary, so its cache goes with it and the next store has to convert what the database
    // holds.
    void storeRaw(const QString &key, const QString &text)
    {
        TDbConfig(db(), 0).SetString(key, text, Global);
    }
};

TEST_F(TDbConfigTest, FirstReadCreatesTheKeyWithDefaultAndScopeAndLaterReadsUseTheCache)
{
    struct Row
    {
        bool isGlobal;
        int storedIsGlobal;
    };
    const Row rows[] = {{Global, 1}, {PerUser, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.isGlobal);
        // The flag becomes part of the name, giving OrderWatchFrequency1 and OrderWatchFrequency0,
        // so the second pass creates a key of its own instead of finding the first one.
        const QString key = u"OrderWatchFrequency%1"_s.arg(row.storedIsGlobal);
        TDbConfig store(db(), 0);

        EXPECT_EQ(store.GetInteger(key, 15, row.isGlobal), 15);
        EXPECT_EQ(globalRow(u"KEYVALUE"_s, key).toString(), u"15"_s);
        EXPECT_EQ(globalRow(u"ISGLOBAL"_s, key).toInt(), row.storedIsGlobal);

        // This update bypasses the store, which therefore still answers 15 from its cache. Only
        // after ClearCache does it see 30, and the default of 15 no longer matters because the key
        // exists.
        db().execute(u"UPDATE CONFIGKEY SET KEYVALUE='30' WHERE KEYNAME=?"_s, {key});
        EXPECT_EQ(store.GetInteger(key, 15, row.isGlobal), 15);
        store.ClearCache();
        EXPECT_EQ(store.GetInteger(key, 15, row.isGlobal), 30);
    }
}

TEST_F(TDbConfigTest, NewKeysTakeTheNextId)
{
    TDbConfig store(db(), 0);
    // Both a read and a write can create a key. On the empty table the read gets id 1 and the
    // write, finding 1 as the largest, gets id 2.
    store.GetBool(u"AutoUpload"_s, false, Global);
    store.SetBool(u"AutoUploadSet"_s, true, Global);

    EXPECT_EQ(globalRow(u"ID"_s, u"AutoUpload"_s).toInt(), 1);
    EXPECT_EQ(globalRow(u"ID"_s, u"AutoUploadSet"_s).toInt(), 2);
    EXPECT_EQ(globalRow(u"DESCRIPTIONID"_s, u"AutoUploadSet"_s).toString(), u""_s);
}

// The trigger plays another workstation that commits a key between this store's look-up of the
// largest id and its insert.
TEST_F(TDbConfigTest, KeyCreatedMeanwhileByAnotherWorkstationIsReadNotDuplicated)
{
    // The autonomous transaction commits the rival row even though the insert that fired the
    // trigger then fails on the duplicate. The rival insert fires the same trigger again; the test
    // on 'theirs' stops it there.
    db().execute(u"CREATE TRIGGER OTHER_WORKSTATION FOR CONFIGKEY BEFORE INSERT AS BEGIN "
                 "IF (NEW.KEYVALUE <> 'theirs') THEN IN AUTONOMOUS TRANSACTION DO "
                 "INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE) "
                 "VALUES (NEW.ID, 1, NEW.KEYNAME, 'theirs'); END"_s);
    TDbConfig store(db(), 0);

    // A read that loses the race takes the value already stored, not its own default. The write
    // below loses it too, but its value must still replace 'theirs', and each of the two names
    // ends with one row.
    EXPECT_EQ(store.GetString(u"ProxyServer"_s, u"mine"_s, Global), u"theirs"_s);
    store.SetString(u"ProxyUser"_s, u"mine"_s, Global);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"ProxyUser"_s).toString(), u"mine"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CONFIGKEY"_s).toInt(), 2);
}

TEST_F(TDbConfigTest, KeyIdTakenMeanwhileByAnotherKeyIsReplacedByTheNextOne)
{
    // Here the rival takes the id but not the name. The check on ProxyServer keeps the rival's own
    // insert from firing the trigger's action again, and NOT EXISTS lets the second attempt
    // through, so ProxyUser holds id 1 and ProxyServer gets 2.
    db().execute(u"CREATE TRIGGER OTHER_WORKSTATION FOR CONFIGKEY BEFORE INSERT AS BEGIN "
                 "IF (NEW.KEYNAME = 'ProxyServer' AND NOT EXISTS "
                 "(SELECT 1 FROM CONFIGKEY WHERE KEYNAME = 'ProxyUser')) THEN "
                 "IN AUTONOMOUS TRANSACTION DO "
                 "INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE) "
                 "VALUES (NEW.ID, 1, 'ProxyUser', 'theirs'); END"_s);
    TDbConfig store(db(), 0);

    EXPECT_EQ(store.GetString(u"ProxyServer"_s, u"mine"_s, Global), u"mine"_s);
    EXPECT_EQ(globalRow(u"ID"_s, u"ProxyUser"_s).toInt(), 1);
    EXPECT_EQ(globalRow(u"ID"_s, u"ProxyServer"_s).toInt(), 2);
}

TEST_F(TDbConfigTest, UserWithoutRowReadsTheGlobalValueIntoARowOfHisOwn)
{
    TDbConfig(db(), 0).SetString(u"Language"_s, u"KVI_english.lng"_s, PerUser);

    TDbConfig user5(db(), 5);
    // The Hungarian default must lose against the stored global value. The read also writes: it
    // copies that value into a DBCONFIG row for user 5.
    EXPECT_EQ(user5.GetString(u"Language"_s, u"KVI_hungarian.lng"_s, PerUser),
              u"KVI_english.lng"_s);
    EXPECT_EQ(userValue(5, u"Language"_s).toString(), u"KVI_english.lng"_s);
}

TEST_F(TDbConfigTest, PerUserWriteReachesOnlyTheUsersOwnRow)
{
    TDbConfig administrator(db(), 0);
    // Creates the key with an empty value, so the checks below can tell that the key's own row was
    // left alone by user 5.
    administrator.GetString(u"PrinterName"_s, QString(), PerUser);

    TDbConfig user5(db(), 5);
    user5.SetString(u"PrinterName"_s, u"HP LaserJet"_s, PerUser);
    EXPECT_EQ(userValue(5, u"PrinterName"_s).toString(), u"HP LaserJet"_s);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"PrinterName"_s).toString(), u""_s);

    // The first write had to insert the user's row, this one has to update it. The fresh stores
    // then show that user 5 gets Canon from the database and that user 6, without a row, falls
    // back to the empty global value.
    user5.SetString(u"PrinterName"_s, u"Canon"_s, PerUser);
    EXPECT_EQ(userValue(5, u"PrinterName"_s).toString(), u"Canon"_s);
    EXPECT_EQ(TDbConfig(db(), 5).GetString(u"PrinterName"_s, QString(), PerUser), u"Canon"_s);
    EXPECT_EQ(TDbConfig(db(), 6).GetString(u"PrinterName"_s, QString(), PerUser), u""_s);
}

TEST_F(TDbConfigTest, FirstWriteOfANewPerUserKeyByAUserCreatesKeyAndOwnRow)
{
    TDbConfig user5(db(), 5);
    // Neither the key nor the row exists yet, so one call has to create both. The default of -1 in
    // the last check would show up if the row were not found.
    user5.SetInteger(u"ModSzlev_ID"_s, 42, PerUser);

    EXPECT_EQ(globalRow(u"ISGLOBAL"_s, u"ModSzlev_ID"_s).toInt(), 0);
    EXPECT_EQ(userValue(5, u"ModSzlev_ID"_s).toString(), u"42"_s);
    EXPECT_EQ(TDbConfig(db(), 5).GetInteger(u"ModSzlev_ID"_s, -1, PerUser), 42);
}

// A global key is one value for the whole firm: a user's write must reach every workstation,
// not only the cache of the store that wrote it.
TEST_F(TDbConfigTest, GlobalKeyWrittenThroughAUsersStoreReachesEveryStore)
{
    TDbConfig user5(db(), 5);
    EXPECT_EQ(user5.GetInteger(u"LastAfaID"_s, 2, Global), 2);
    user5.SetInteger(u"LastAfaID"_s, 7, Global);

    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"LastAfaID"_s).toString(), u"7"_s);
    EXPECT_TRUE(userValue(5, u"LastAfaID"_s).isNull());
    // A second connection sees only committed data, so reading 7 there proves that the write was
    // committed. The default of 2 would come back if it had stayed in the writer's cache or
    // transaction.
    auto otherWorkstation = openSecondConnection();
    EXPECT_EQ(TDbConfig(*otherWorkstation, 6).GetInteger(u"LastAfaID"_s, 2, Global), 7);
    EXPECT_EQ(TDbConfig(*otherWorkstation, 0).GetInteger(u"LastAfaID"_s, 2, Global), 7);
}

TEST_F(TDbConfigTest, AdministratorWritesTheGlobalValueOfAPerUserKey)
{
    TDbConfig user5(db(), 5);
    user5.SetString(u"StyleName"_s, u"(02) Dark"_s, PerUser);

    TDbConfig administrator(db(), 0);
    // The key is per user, yet user id 0 has no row of its own to write: the value goes to
    // CONFIGKEY, and the row of user 5 keeps the dark style.
    administrator.SetString(u"StyleName"_s, u"(03) Light"_s, PerUser);

    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"StyleName"_s).toString(), u"(03) Light"_s);
    EXPECT_EQ(userValue(5, u"StyleName"_s).toString(), u"(02) Dark"_s);
    EXPECT_EQ(TDbConfig(db(), 0).GetString(u"StyleName"_s, QString(), PerUser), u"(03) Light"_s);
}

TEST_F(TDbConfigTest, StoredTextThatDoesNotConvertReadsAsTheDefault)
{
    // Each text misses the stored form of its type: numbers use a decimal comma, dates use dots,
    // and 80a is not a number as a whole, so it is not read as 80.
    storeRaw(u"ProxyEnable"_s, u"True"_s);
    storeRaw(u"RoundPrecisionLimit"_s, u"0.009"_s);
    storeRaw(u"LastArchive"_s, u"2024-03-15"_s);
    storeRaw(u"ProxyPort"_s, u"80a"_s);

    TDbConfig store(db(), 0);
    // Booleans differ from the other types: the stored text True gives false although the default
    // passed is true. GetDate takes no default, so an unreadable date gives today's.
    EXPECT_FALSE(store.GetBool(u"ProxyEnable"_s, true, Global));
    EXPECT_DOUBLE_EQ(store.GetFloat(u"RoundPrecisionLimit"_s, 0.5, Global), 0.5);
    EXPECT_EQ(store.GetDate(u"LastArchive"_s, Global), QDate::currentDate());
    EXPECT_EQ(store.GetInteger(u"ProxyPort"_s, 3128, Global), 3128);
}

TEST_F(TDbConfigTest, TypedValuesAreStoredInTheirFixedForms)
{
    TDbConfig store(db(), 0);
    store.SetBool(u"ProxyEnable"_s, true, Global);
    store.SetFloat(u"RoundPrecisionLimit"_s, 0.009, Global);
    store.SetDate(u"LastArchive"_s, QDate(2024, 3, 15), Global);
    store.SetInteger(u"MainFormTop"_s, -1, Global);

    // These texts are the storage format that existing rows depend on: 1 for true, a decimal comma
    // whatever the locale of the test run, and year.month.day with leading zeros. Changing one
    // would make stored values unreadable.
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"ProxyEnable"_s).toString(), u"1"_s);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"RoundPrecisionLimit"_s).toString(), u"0,009"_s);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"LastArchive"_s).toString(), u"2024.03.15"_s);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"MainFormTop"_s).toString(), u"-1"_s);

    TDbConfig fresh(db(), 0);
    EXPECT_TRUE(fresh.GetBool(u"ProxyEnable"_s, false, Global));
    EXPECT_DOUBLE_EQ(fresh.GetFloat(u"RoundPrecisionLimit"_s, 0, Global), 0.009);
    EXPECT_EQ(fresh.GetDate(u"LastArchive"_s, Global), QDate(2024, 3, 15));
    EXPECT_EQ(fresh.GetInteger(u"MainFormTop"_s, 0, Global), -1);
}

TEST_F(TDbConfigTest, TextWithApostrophesIsStoredAndReadUnchanged)
{
    // The apostrophes, the semicolon, the comment dashes and :name, which looks like a named
    // placeholder, all mean something in SQL text. The value comes back unchanged only if it is
    // handled as data throughout.
    const QString text = u"O'Brien's 'Kft.'; DROP TABLE CONFIGKEY; --:name"_s;
    TDbConfig store(db(), 0);
    store.SetString(u"Szallito_nev"_s, text, Global);

    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"Szallito_nev"_s).toString(), text);
    EXPECT_EQ(store.GetString(u"Szallito_nev"_s, QString(), Global), text);
    // The read before this line may be answered from the cache; after it the same text has to come
    // from the database.
    store.ClearCache();
    EXPECT_EQ(store.GetString(u"Szallito_nev"_s, QString(), Global), text);
}

// Cutting a text would print a different legal text or path than the user typed; refusing it
// keeps what was stored and tells the user.
TEST_F(TDbConfigTest, OverLongValueIsRefusedAndTheStoredValueStays)
{
    TDbConfig store(db(), 0);
    store.SetString(u"Figyelmeztetoszoveg"_s, u"old"_s, Global);

    // The limit is 255 characters: 256 are refused and 255, further down, are stored whole. After
    // the refusal both the cache and the row must still say old, so the length has to be checked
    // before either is changed.
    EXPECT_THROW(store.SetString(u"Figyelmeztetoszoveg"_s, QString(256, u'x'), Global),
                 SettingsError);
    EXPECT_EQ(store.GetString(u"Figyelmeztetoszoveg"_s, QString(), Global), u"old"_s);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"Figyelmeztetoszoveg"_s).toString(), u"old"_s);

    store.SetString(u"Figyelmeztetoszoveg"_s, QString(255, u'x'), Global);
    EXPECT_EQ(TDbConfig(db(), 0).GetString(u"Figyelmeztetoszoveg"_s, QString(), Global),
              QString(255, u'x'));
}

TEST_F(TDbConfigTest, OverLongValueOfANewKeyCreatesNothing)
{
    TDbConfig user5(db(), 5);
    EXPECT_THROW(user5.SetString(u"Egyebszoveg"_s, QString(300, u'x'), PerUser), SettingsError);

    // A refused first write must not leave a half-made key behind. The next read then creates the
    // key with its own default, which shows that the refused text was not cached either.
    EXPECT_FALSE(user5.KeyExists(u"Egyebszoveg"_s));
    EXPECT_EQ(user5.GetString(u"Egyebszoveg"_s, u"default"_s, PerUser), u"default"_s);
}

TEST_F(TDbConfigTest, RefusedWriteIsReportedAndTheCacheKeepsWhatTheDatabaseHolds)
{
    TDbConfig store(db(), 0);
    // This read creates the key while writing is still possible. The trigger below blocks updates
    // only, so the failing write is an update of an existing row.
    EXPECT_EQ(store.GetInteger(u"Peldanyszam"_s, 2, Global), 2);
    db().execute(u"CREATE EXCEPTION SETTINGS_LOCKED 'Settings are locked'"_s);
    db().execute(u"CREATE TRIGGER CONFIGKEY_LOCK FOR CONFIGKEY BEFORE UPDATE AS "
                 "BEGIN EXCEPTION SETTINGS_LOCKED; END"_s);

    // The database error reaches the caller, and the cache must not run ahead of it: a later read
    // gives 2, not the refused 3. This holds only if the cache is changed after the database
    // accepted the value.
    EXPECT_THROW(store.SetInteger(u"Peldanyszam"_s, 3, Global), DbError);
    EXPECT_EQ(store.GetInteger(u"Peldanyszam"_s, 2, Global), 2);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"Peldanyszam"_s).toString(), u"2"_s);
}

TEST_F(TDbConfigTest, ReadsGiveTheDefaultWhenTheDatabaseCannotBeRead)
{
    TDbConfig store(db(), 0);
    store.SetInteger(u"Peldanyszam"_s, 3, Global);
    // From here on only the cached Peldanyszam can be answered with its stored value. Reads of
    // other keys swallow the failure and give their default, whereas a write throws and leaves the
    // cached 3 in place.
    db().close();

    EXPECT_EQ(store.GetInteger(u"Peldanyszam"_s, 2, Global), 3); // from the cache
    EXPECT_TRUE(store.GetBool(u"ProxyEnable"_s, true, Global));
    EXPECT_EQ(store.GetString(u"ProxyServer"_s, u"proxy"_s, Global), u"proxy"_s);
    EXPECT_EQ(store.GetDate(u"LastArchive"_s, Global), QDate::currentDate());
    EXPECT_ANY_THROW(store.SetInteger(u"Peldanyszam"_s, 4, Global));
    EXPECT_EQ(store.GetInteger(u"Peldanyszam"_s, 2, Global), 3);
}

TEST_F(TDbConfigTest, CacheMatchesNamesWithoutRegardToCaseTheDatabaseExactly)
{
    TDbConfig store(db(), 0);
    store.SetString(u"Language"_s, u"KVI_english.lng"_s, PerUser);

    EXPECT_EQ(store.GetString(u"language"_s, u"KVI_hungarian.lng"_s, PerUser),
              u"KVI_english.lng"_s);
    // With the cache gone the name goes to the database, where language and Language are two
    // different keys. The read therefore creates a second key with the Hungarian default.
    store.ClearCache();
    EXPECT_EQ(store.GetString(u"language"_s, u"KVI_hungarian.lng"_s, PerUser),
              u"KVI_hungarian.lng"_s);
}

// A name read in another spelling finds the value written under the first one when the two fold
// to the same text (accented letters and a sign that folds to a plain letter included); any
// other name is a key of its own, created with the default.
TEST_F(TDbConfigTest, CacheMatchesNamesThatFoldAlikeAndNoOthers)
{
    struct Case
    {
        QString written;
        QString read;
        bool same;
    };
    // All cases share one database, so the names must stay distinct between cases; the ending 2
    // serves that. Otherwise a key left by an earlier pass would be found instead of being
    // created.
    const QList<Case> cases{
        {u"Szallito_Nev"_s, u"SZALLITO_nev"_s, true},
        {u"Szállító_Név"_s, u"SZÁLLÍTÓ_NÉV"_s, true},
        {u"Kelvin_\u212A"_s, u"kelvin_k"_s, true},
        {u"kelvin_k2"_s, u"KELVIN_\u212A2"_s, true},
        {u"Language"_s, u"Languages"_s, false},
        {u"Szállító_Név2"_s, u"Szallito_Nev2"_s, false},
    };
    for (const Case &c : cases) {
        TDbConfig store(db(), 0);
        store.SetString(c.written, u"written"_s, Global);
        EXPECT_EQ(store.GetString(c.read, u"default"_s, Global),
                  c.same ? u"written"_s : u"default"_s)
            << c.written.toStdString() << " / " << c.read.toStdString();
        // Reading the second spelling, which may have created a key of its own, must not displace
        // the value held under the first one.
        EXPECT_EQ(store.GetString(c.written, u"default"_s, Global), u"written"_s);
    }
}

TEST_F(TDbConfigTest, CacheHoldsWhatTheDatabaseKeepsOfCharactersOutsideTheCodePage)
{
    TDbConfig store(db(), 0);
    store.SetString(u"Szallito_nev"_s, u"Ωmega Kft. – Győr"_s, Global);

    // The left side is answered by the store that wrote, the right side by a fresh one from the
    // database. They are compared with each other and not with the original text, since the
    // database may keep a replacement for a character it cannot hold.
    EXPECT_EQ(store.GetString(u"Szallito_nev"_s, QString(), Global),
              TDbConfig(db(), 0).GetString(u"Szallito_nev"_s, QString(), Global));
}

TEST_F(TDbConfigTest, AfterSetIsGlobalFalseUsersReadRowsOfTheirOwn)
{
    TDbConfig administrator(db(), 0);
    administrator.SetString(u"DesignName"_s, u"Blue"_s, Global);
    EXPECT_TRUE(administrator.SetIsGlobal(u"DesignName"_s, false));

    TDbConfig user5(db(), 5);
    // The caller still passes Global, but the stored scope is now per user, so the read copies
    // Blue into a row for user 5 and the later write of Green stays in that row.
    EXPECT_EQ(user5.GetString(u"DesignName"_s, QString(), Global), u"Blue"_s);
    EXPECT_EQ(userValue(5, u"DesignName"_s).toString(), u"Blue"_s);
    user5.SetString(u"DesignName"_s, u"Green"_s, Global);

    EXPECT_EQ(TDbConfig(db(), 5).GetString(u"DesignName"_s, QString(), Global), u"Green"_s);
    EXPECT_EQ(TDbConfig(db(), 0).GetString(u"DesignName"_s, QString(), Global), u"Blue"_s);
}

TEST_F(TDbConfigTest, SetIsGlobalReportsARefusal)
{
    TDbConfig store(db(), 0);
    db().close();
    // Unlike the value setters, which throw on a closed database, SetIsGlobal reports failure
    // through its result, so callers have to look at it.
    EXPECT_FALSE(store.SetIsGlobal(u"DesignName"_s, false));
}

TEST_F(TDbConfigTest, ConfigKeyDataDescribesTheKeyForTheStoresUser)
{
    TDbConfig user5(db(), 5);
    // Asking for the description of an unknown key does not create it, in contrast to the typed
    // getters: the write below is what gives it id 1. Id 0 goes with a missing key.
    const TConfigKeyData missing = user5.GetConfigKeyData(u"ModAjanlat_ID"_s);
    EXPECT_TRUE(missing.MissingKey);
    EXPECT_EQ(missing.Id, 0);
    EXPECT_TRUE(missing.MissingUserValue);

    TDbConfig(db(), 0).SetInteger(u"ModAjanlat_ID"_s, -1, PerUser);
    const TConfigKeyData withoutRow = user5.GetConfigKeyData(u"ModAjanlat_ID"_s);
    EXPECT_FALSE(withoutRow.MissingKey);
    EXPECT_EQ(withoutRow.Id, 1);
    EXPECT_FALSE(withoutRow.IsGlobal);
    EXPECT_EQ(withoutRow.KeyValue, u"-1"_s);
    // KeyValue is the key's own value and UserValue the user's. MissingUserValue tells that user 5
    // has no row yet; after his write both values are there side by side, 17 and -1.
    EXPECT_TRUE(withoutRow.MissingUserValue);

    user5.SetInteger(u"ModAjanlat_ID"_s, 17, PerUser);
    const TConfigKeyData withRow = user5.GetConfigKeyData(u"ModAjanlat_ID"_s);
    EXPECT_FALSE(withRow.MissingUserValue);
    EXPECT_EQ(withRow.UserValue, u"17"_s);
    EXPECT_EQ(withRow.KeyValue, u"-1"_s);
}

} // namespace

// A store writes a key again where it wrote it before only while the key is still stored so;
// whatever another workstation changed meanwhile, the value lands where readers look for it.
TEST_F(TDbConfigTest, AWriteAfterTheKeyChangedMeanwhileLandsWhereReadersLook)
{
    struct Case
    {
        const char *meanwhile;
        std::function<void()> change;
        bool global; // where the value is read after the change
    };
    const QList<Case> cases{
        {"nothing", [] {}, false},
        {"made global", [this] { TDbConfig(db(), 0).SetIsGlobal(u"Szallitonev"_s, true); },
         true},
        {"the user's row removed",
         [this] { db().execute(u"DELETE FROM DBCONFIG WHERE USERID=5"_s); }, false},
        {"the key made anew",
         [this] {
             // Both tables are empty after these two statements, so the new key gets id 1 again,
             // the same as the old one. An unchanged id alone does not tell that the user's row
             // still exists.
             db().execute(u"DELETE FROM DBCONFIG"_s);
             db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME='Szallitonev'"_s);
             TDbConfig(db(), 0).GetString(u"Szallitonev"_s, u"new"_s, PerUser);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // SetUp runs once for the whole test, so each case has to clear the tables itself.
        db().execute(u"DELETE FROM DBCONFIG"_s);
        db().execute(u"DELETE FROM CONFIGKEY"_s);
        TDbConfig user5(db(), 5);
        // Makes the store learn where the key is kept, before the change happens behind its back.
        user5.SetString(u"Szallitonev"_s, u"first"_s, PerUser);
        c.change();
        user5.SetString(u"Szallitonev"_s, u"second"_s, PerUser);
        // A new store is needed: user5 would answer second from its own cache even if the value
        // had landed in the wrong row.
        TDbConfig reader(db(), 5);
        EXPECT_EQ(reader.GetString(u"Szallitonev"_s, u"default"_s, PerUser), u"second"_s);
        if (c.global)
            EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"Szallitonev"_s).toString(), u"second"_s);
        else
            EXPECT_EQ(userValue(5, u"Szallitonev"_s).toString(), u"second"_s);
    }
    // The administrator writes the key's own value whatever its scope.
    TDbConfig admin(db(), 0);
    admin.SetString(u"Szallitonev"_s, u"admin"_s, PerUser);
    TDbConfig(db(), 0).SetIsGlobal(u"Szallitonev"_s, false);
    admin.SetString(u"Szallitonev"_s, u"admin again"_s, PerUser);
    EXPECT_EQ(globalRow(u"KEYVALUE"_s, u"Szallitonev"_s).toString(), u"admin again"_s);
}

// While a hold lasts, whether a key is stored is asked once; a key the store writes exists from
// then on; ClearCache and the hold's end make the store ask again.
TEST_F(TDbConfigTest, AKeysHoldAnswersWhetherAKeyIsStoredFromItsFirstAnswer)
{
    TDbConfig store(db(), 0);
    TDbConfig other(db(), 0); // another workstation
    {
        // The hold lasts as long as this object, so the braces decide when it ends. Holds can be
        // nested, and the answers are dropped when the outermost one ends.
        TDbConfig::KeysHeld held(store);
        EXPECT_FALSE(store.KeyExists(u"EnvFeeHandleEnabled"_s));
        other.SetBool(u"EnvFeeHandleEnabled"_s, true, Global);
        EXPECT_FALSE(store.KeyExists(u"EnvFeeHandleEnabled"_s)); // the first answer
        {
            TDbConfig::KeysHeld inner(store);
            EXPECT_FALSE(store.KeyExists(u"EnvFeeHandleEnabled"_s));
        }
        EXPECT_FALSE(store.KeyExists(u"EnvFeeHandleEnabled"_s)); // the inner hold ended only
        // Drops the answers but not the hold: the new answer is true, and the checks on
        // ProxyEnable below still find answers being held.
        store.ClearCache();
        EXPECT_TRUE(store.KeyExists(u"EnvFeeHandleEnabled"_s));

        EXPECT_FALSE(store.KeyExists(u"ProxyEnable"_s));
        // The store's own write turns the held false into true. The row is then deleted behind its
        // back, so the last true inside the block can come only from the held answer.
        store.SetBool(u"ProxyEnable"_s, true, Global);
        EXPECT_TRUE(store.KeyExists(u"ProxyEnable"_s));
        db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME='ProxyEnable'"_s);
        EXPECT_TRUE(store.KeyExists(u"ProxyEnable"_s)); // held
    }
    EXPECT_FALSE(store.KeyExists(u"ProxyEnable"_s));
}
