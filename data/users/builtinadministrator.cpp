/*
 * Supplies the first password of account 0 and tells whether it must still be changed. The stored
 * mark decides when there is one; otherwise the account's digest is tested against the default
 * password.
 */
#include "data/users/builtinadministrator.h"

#include "data/users/passwordhash.h"

#include "foundation/db/connection.h"
#include "foundation/settings/settingtext.h"
#include "foundation/settings/tdbconfig.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace BuiltInAdministrator {

QString userName()
{
    return u"admin"_s;
}

QString initialPassword(const QString &programFolder)
{
    const QSettings settings(QDir(programFolder).filePath(u"Ledgora.ini"_s), QSettings::IniFormat);
    const QString password = settings.value(u"Users/InitialAdministratorPassword"_s).toString();
    // A missing file, a missing key and an empty value all give the default.
    return password.isEmpty() ? QString::fromUtf16(DefaultInitialPassword) : password;
}

std::optional<bool> passwordMark(Connection &db)
{
    Cursor mark = db.openCursor(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s,
                                {QString::fromUtf16(PasswordMustChangeKey)});
    if (mark.next())
        return SettingText::toBool(mark.toString(0));
    return std::nullopt;
}

bool passwordMustChange(Connection &db)
{
    // An optional that holds false still enters here, so a cleared mark answers without a look at
    // the digest.
    if (const std::optional<bool> mark = passwordMark(db))
        return *mark;
    // An invalid result, or a digest of another password, means no change is demanded.
    const QVariant digest = db.scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=?"_s, {UserId});
    return digest.isValid() &&
           PasswordHash::matches(digest.toString(), QString::fromUtf16(DefaultInitialPassword));
}

void clearPasswordMustChange(Connection &db)
{
    TDbConfig(db, UserId).SetBool(QString::fromUtf16(PasswordMustChangeKey), false, true);
}

} // namespace BuiltInAdministrator
