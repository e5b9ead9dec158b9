#include "data/users/builtinadministrator.h"

#include "data/users/users.h"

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
    return password.isEmpty() ? QString::fromUtf16(DefaultInitialPassword) : password;
}

bool hasInitialPassword(const QString &programFolder, int userId, const QString &passwordDigest)
{
    return userId == UserId && passwordDigest == GetMD5HashString(initialPassword(programFolder));
}

} // namespace BuiltInAdministrator
