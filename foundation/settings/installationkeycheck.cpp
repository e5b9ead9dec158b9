#include "foundation/settings/installationkeycheck.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tdbconfig.h"

#include <QDir>
#include <QList>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace InstallationKeyCheck {

namespace {

const QString CheckText = u"Ledgora installation key"_s;

QString storedSetting(Connection &db, const char16_t *name)
{
    return db
        .scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s, {QString::fromUtf16(name)})
        .toString()
        .trimmed();
}

QString storedCheck(Connection &db)
{
    return storedSetting(db, CheckSettingName);
}

// The stored fingerprint; empty when there is none, or no settings table yet.
QString storedFingerprint(Connection &db)
{
    try {
        return storedSetting(db, FingerprintSettingName);
    } catch (const DbError &) {
        // A database older than the settings table: the sealed values decide.
        return {};
    }
}

// Compared in constant time, so the time taken tells nothing of where a wrong fingerprint
// differs.
bool sameText(const QString &stored, const QString &expected)
{
    if (stored.size() != expected.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < stored.size(); ++i)
        difference |= stored.at(i).unicode() ^ expected.at(i).unicode();
    return difference == 0;
}

void storeFingerprint(Connection &db, const InstallationKey &key)
{
    TDbConfig(db, 0).SetString(QString::fromUtf16(FingerprintSettingName), key.fingerprint(), true);
}

// The sealed values of a statement's rows as (context, sealed text); a table or column older
// databases lack gives none.
using SealedValues = QList<std::pair<QString, QString>>;
SealedValues sealedOf(Connection &db, const QString &sql, int columns)
{
    SealedValues values;
    try {
        // Every placeholder is the sealed texts' prefix.
        const QVariantList prefix(sql.count(u'?'), u"ENC1:%"_s);
        Cursor cursor = db.openCursor(sql, prefix);
        while (cursor.next()) {
            for (int column = 0; column + 1 < columns; column += 2) {
                const QString sealed = cursor.toString(column + 1).trimmed();
                if (InstallationKey::isSealed(sealed))
                    values.append({cursor.toString(column).trimmed(), sealed});
            }
        }
    } catch (const DbError &) {
    }
    return values;
}

// Everything sealed with some installation key, each with the context it was sealed for:
// settings, the firm's and the users' reporting keys.
SealedValues sealedValues(Connection &db)
{
    SealedValues values =
        sealedOf(db, u"SELECT KEYNAME, KEYVALUE FROM CONFIGKEY WHERE KEYVALUE LIKE ?"_s, 2);
    values += sealedOf(db,
                       u"SELECT K.KEYNAME, D.KEYVALUE FROM DBCONFIG D JOIN CONFIGKEY K ON "
                       "K.ID=D.CONFIGKEYID WHERE D.KEYVALUE LIKE ?"_s,
                       2);
    for (const QString &table : {u"SETUP"_s, u"USERLIST"_s}) {
        values += sealedOf(db,
                           u"SELECT '%1.QUILMO_SIGNATUREKEY', QUILMO_SIGNATUREKEY, "
                           "'%1.QUILMO_EXCHANGEKEY', QUILMO_EXCHANGEKEY FROM %1 WHERE "
                           "QUILMO_SIGNATUREKEY LIKE ? OR QUILMO_EXCHANGEKEY LIKE ?"_s.arg(table),
                           4);
    }
    return values;
}

// The language's text of the key; the built-in one when the language has none.
QString textOf(const Texts &texts, const QString &key, const QString &builtIn)
{
    const QString own = texts ? texts(key) : QString();
    return own.isEmpty() ? builtIn : own;
}

QString keyFolder(const QString &keyFilePath)
{
    return QDir::toNativeSeparators(QFileInfo(keyFilePath).absolutePath());
}

QString whereTheKeyComesFrom(const QString &keyFilePath, const Texts &texts)
{
    return textOf(texts, u"InstallationKeyWhereFromInformation"_s,
                  u"A program mappájába (%1) az adatbázist elsőként telepítő gép installation.key "
                  "fájlját kell másolni (a kapcsolati fájllal együtt). Az adatbázis titkosított "
                  "adatai csak ezzel a kulccsal olvashatók; új kulcs nem készül."_s)
        .arg(keyFolder(keyFilePath));
}

// Whether the key opens the check value or, without one, belongs by the sealed values.
Verdict bySealedCheck(Connection &db, const InstallationKey &key)
{
    QString check;
    try {
        check = storedCheck(db);
    } catch (const DbError &) {
        // A database older than the settings table: nothing in it was sealed yet.
    }
    if (!check.isEmpty())
        return key.open(check, QString::fromUtf16(CheckSettingName)) == CheckText
                   ? Verdict::Belongs
                   : Verdict::Foreign;
    // No check (a database written before the check was kept): the key belongs when it opens
    // something sealed; with nothing sealed, nothing tells which key is the database's own.
    const SealedValues sealed = sealedValues(db);
    if (sealed.isEmpty())
        return Verdict::Unbound;
    for (const auto &[context, text] : sealed) {
        if (key.open(text, context))
            return Verdict::Belongs;
    }
    return Verdict::Foreign;
}

// A fingerprint that does not match refuses even a key that would open the sealed check: one
// proof never overrules the other.
Verdict verdictBy(const QString &storedFingerprint, Connection &db, const InstallationKey &key)
{
    if (!storedFingerprint.isEmpty())
        return sameText(storedFingerprint, key.fingerprint()) ? Verdict::Belongs : Verdict::Foreign;
    return bySealedCheck(db, key);
}

} // namespace

QString missingKey(const QString &keyFilePath, const Texts &texts)
{
    return textOf(texts, u"InstallationKeyMissingInformation"_s,
                  u"Hiányzik a telepítési kulcs (installation.key), amely ehhez az adatbázishoz "
                  "tartozik."_s) +
           u' ' + whereTheKeyComesFrom(keyFilePath, texts);
}

Verdict verdict(Connection &db, const InstallationKey &key)
{
    return standing(db, key).verdict;
}

Standing standing(Connection &db, const InstallationKey &key)
{
    const QString fingerprint = storedFingerprint(db);
    return {verdictBy(fingerprint, db, key), !fingerprint.isEmpty()};
}

std::optional<QString> refusal(Connection &db, const InstallationKey &key,
                               const QString &keyFilePath, const Texts &texts)
{
    return refusal(db, key, keyFilePath, standing(db, key), texts);
}

std::optional<QString> refusal(Connection &db, const InstallationKey &key,
                               const QString &keyFilePath, const Standing &standing,
                               const Texts &texts)
{
    const Verdict found = standing.verdict;
    if (found == Verdict::Unbound)
        return textOf(texts, u"InstallationKeyUnboundInformation"_s,
                      u"Az adatbázis még egyetlen telepítési kulcshoz (installation.key) sincs "
                      "kötve, ezért a program nem tudja ellenőrizni, hogy a kulcs hozzá "
                      "tartozik-e."_s) +
               u' ' + whereTheKeyComesFrom(keyFilePath, texts) + u' ' +
               textOf(texts, u"InstallationKeyBoundByAdministratorInformation"_s,
                      u"A kulcsot a rendszergazda köti az adatbázishoz: indításkor megerősíti, "
                      "hogy ez az adatbázis saját kulcsa."_s);
    if (found == Verdict::Belongs) {
        if (!standing.fingerprintStored) {
            try {
                storeFingerprint(db, key);
            } catch (const DbError &) {
                // A database older than the settings table (the upgrade makes it), or another
                // workstation storing the fingerprint at the same moment: the key was accepted,
                // and a later start stores it.
            }
        }
        return std::nullopt;
    }
    return textOf(texts, u"InstallationKeyForeignInformation"_s,
                  u"A telepítési kulcs (installation.key) nem ehhez az adatbázishoz tartozik."_s) +
           u' ' + whereTheKeyComesFrom(keyFilePath, texts);
}

QString bindingQuestion(const QString &keyFilePath, const Texts &texts)
{
    return textOf(texts, u"InstallationKeyBindingQuestion"_s,
                  u"Az adatbázis még egyetlen telepítési kulcshoz (installation.key) sincs kötve. "
                  "Ha most megerősíti, a program mappájában (%1) lévő kulcs lesz az adatbázis "
                  "saját kulcsa, és ettől kezdve más kulcsot nem fogad el. Csak az adatbázishoz "
                  "tartozó, az adatbázist elsőként telepítő gépről másolt kulcsot erősítse "
                  "meg!\r\rEz a kulcs az adatbázis saját kulcsa?"_s)
        .arg(keyFolder(keyFilePath));
}

void seal(Connection &db, const InstallationKey &key)
{
    TransactionScope scope(db);
    TDbConfig settings(db, 0);
    settings.SetString(QString::fromUtf16(CheckSettingName),
                       key.seal(CheckText, QString::fromUtf16(CheckSettingName)), true);
    settings.SetString(QString::fromUtf16(FingerprintSettingName), key.fingerprint(), true);
    scope.commit();
}

void storeWhenMissing(Connection &db, const InstallationKey &key)
{
    if (!storedCheck(db).isEmpty() || verdict(db, key) != Verdict::Belongs)
        return;
    TDbConfig(db, 0).SetString(QString::fromUtf16(CheckSettingName),
                               key.seal(CheckText, QString::fromUtf16(CheckSettingName)), true);
    if (storedFingerprint(db).isEmpty())
        storeFingerprint(db, key);
}

} // namespace InstallationKeyCheck
