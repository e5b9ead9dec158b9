#include "foundation/settings/installationkeycheck.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tdbconfig.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace InstallationKeyCheck {

namespace {

const QString CheckText = u"Ledgora installation key"_s;

QString storedCheck(Connection &db)
{
    return db.scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s,
                     {QString::fromUtf16(CheckSettingName)})
        .toString()
        .trimmed();
}

// Counts the rows of a statement; a table or column older databases lack counts none.
int countOrNone(Connection &db, const QString &sql, const QVariantList &params)
{
    try {
        return db.scalar(sql, params).toInt();
    } catch (const DbError &) {
        return 0;
    }
}

// Anything sealed with some installation key: settings, the firm's and the users' reporting keys.
bool holdsSealedValues(Connection &db)
{
    const QString sealed = u"ENC1:%"_s;
    return countOrNone(db, u"SELECT COUNT(*) FROM CONFIGKEY WHERE KEYVALUE LIKE ?"_s, {sealed}) +
               countOrNone(db, u"SELECT COUNT(*) FROM DBCONFIG WHERE KEYVALUE LIKE ?"_s,
                           {sealed}) +
               countOrNone(db,
                           u"SELECT COUNT(*) FROM SETUP WHERE QUILMO_SIGNATUREKEY LIKE ? OR "
                           "QUILMO_EXCHANGEKEY LIKE ?"_s,
                           {sealed, sealed}) +
               countOrNone(db,
                           u"SELECT COUNT(*) FROM USERLIST WHERE QUILMO_SIGNATUREKEY LIKE ? OR "
                           "QUILMO_EXCHANGEKEY LIKE ?"_s,
                           {sealed, sealed}) >
           0;
}

QString whereTheKeyComesFrom(const QString &keyFilePath)
{
    return u"A program mappájába (%1) az adatbázist elsőként telepítő gép installation.key "
           "fájlját kell másolni (a kapcsolati fájllal együtt). Az adatbázis titkosított adatai "
           "csak ezzel a kulccsal olvashatók; új kulcs nem készül."_s
        .arg(QDir::toNativeSeparators(QFileInfo(keyFilePath).absolutePath()));
}

} // namespace

std::optional<QString> refusal(Connection &db, const InstallationKey &key, bool newKey,
                               const QString &keyFilePath)
{
    QString check;
    try {
        check = storedCheck(db);
    } catch (const DbError &) {
        // A database older than the settings table: nothing in it was sealed yet.
    }
    if (newKey) {
        if (check.isEmpty() && !holdsSealedValues(db))
            return std::nullopt; // the database's first key
        return u"Hiányzik a telepítési kulcs (installation.key), amely ehhez az adatbázishoz "
               "tartozik. "_s +
               whereTheKeyComesFrom(keyFilePath);
    }
    if (check.isEmpty() || key.open(check, QString::fromUtf16(CheckSettingName)) == CheckText)
        return std::nullopt;
    return u"A telepítési kulcs (installation.key) nem ehhez az adatbázishoz tartozik. "_s +
           whereTheKeyComesFrom(keyFilePath);
}

void storeWhenMissing(Connection &db, const InstallationKey &key)
{
    if (!storedCheck(db).isEmpty())
        return;
    TDbConfig(db, 0).SetString(QString::fromUtf16(CheckSettingName),
                               key.seal(CheckText, QString::fromUtf16(CheckSettingName)), true);
}

} // namespace InstallationKeyCheck
