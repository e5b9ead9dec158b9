/*
 * Carries out administrative work on a database: it writes the connection file, checks an
 * administrator's password, runs the upgrade and takes over the settings of an old INI file. All
 * of it works through the data module, settings and upgrade host given to the constructor.
 * Outcomes go back as codes or booleans, and errors caught on the way are logged or turned into
 * such an answer. The upgrade, the version queries and the settings copy do not call one another,
 * so the caller chooses their order and the start version.
 */
#include "shell/admin/admintasks.h"

#include "data/connection/connectionfile.h"
#include "data/datamodule/tdataform.h"
#include "data/upgrade/databaseupgrade.h"
#include "data/users/builtinadministrator.h"
#include "data/users/passwordhash.h"
#include "data/users/users.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/settingserror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcAdminTasks, "ledgora.shell.admin")

} // namespace

AdminTasks::AdminTasks(TDataForm &data, TConfig &config, UpgradeHost &host,
                       const QString &programFolder)
    : m_data(data)
    , m_config(config)
    , m_host(host)
    , m_programFolder(programFolder)
{
}

AdminTasks::ConnectionFileResult AdminTasks::createConnectionFile(const QString &database,
                                                                  const QString &userName,
                                                                  const QString &password)
{
    // The login is tried first, so data that does not connect never reaches the file.
    if (!m_data.CheckDatabaseConnect(database, userName, password))
        return ConnectionFileResult::ConnectionFailed;
    try {
        ConnectionFile::write(m_programFolder, database, userName, password);
    } catch (const std::exception &e) {
        qCWarning(lcAdminTasks) << "The connection file could not be written:" << e.what();
    }
    return QFileInfo::exists(connectionFilePath()) ? ConnectionFileResult::Written
                                                    : ConnectionFileResult::NotWritten;
}

QString AdminTasks::connectionFilePath() const
{
    return QDir(m_programFolder).filePath(QString::fromUtf16(ConnectionFile::FileName));
}

bool AdminTasks::oneTimePasswordMarked()
{
    // A database made before the mark was kept is upgraded before anyone can log in to change
    // the password; the login asks for the change afterwards.
    try {
        // A database that holds no mark counts as not marked.
        return BuiltInAdministrator::passwordMark(m_data.DataBase).value_or(false);
    } catch (const DbError &) {
        return false; // older than the settings table
    }
}

// Returns 0 when the password fits an administrator, 1 when the name has no administrator or the
// accounts cannot be read, 2 when no administrator of that name has this password, and 3 when the
// password fits but is the unchanged one-time password.
int AdminTasks::checkAdministrator(const QString &userName, const QString &password)
{
    try {
        Cursor cursor = m_data.DataBase.openCursor(
            u"SELECT SUPERVISOR, USERPASSWORD, ID FROM USERLIST WHERE USERNAME=?"_s, {userName});
        bool administratorFound = false;
        // Rows that do not fit are passed over instead of ending the search: with two
        // administrators of the same name, a mismatch on the first and a match on the second still
        // give 0.
        while (cursor.next()) {
            if (cursor.toInt(0) != 1)
                continue;
            administratorFound = true;
            // The password is compared before the one-time mark is looked at, so 3 is returned
            // only to someone who entered the right password.
            if (!PasswordHash::matches(cursor.toString(1), password))
                continue;
            // The one-time password opens nothing before it has been changed.
            if (cursor.toInt(2) == BuiltInAdministrator::UserId && oneTimePasswordMarked())
                return 3;
            return 0;
        }
        return administratorFound ? 2 : 1;
    } catch (const DbError &e) {
        // A database without accounts has no administrator.
        qCWarning(lcAdminTasks) << "The accounts could not be read:" << e.what();
        return 1;
    }
}

bool AdminTasks::storedVersionKnown()
{
    if (!m_data.TableIsExists(u"SETUP"_s))
        return false;
    try {
        // A NULL version becomes an empty string and a blank one is trimmed to it, so both count
        // as unknown.
        return !m_data.DataBase.scalar(u"SELECT DBVERSION FROM SETUP"_s)
                    .toString()
                    .trimmed()
                    .isEmpty();
    } catch (const DbError &) {
        return false; // older than the version column
    }
}

bool AdminTasks::upgrade(int startVersion)
{
    const bool done = DatabaseUpgrade(m_data.DataBase, m_config, m_host, startVersion);
    // Cleared after a failed upgrade too, so later reads do not use values cached before it ran.
    m_config.ClearCache();
    return done;
}

int AdminTasks::oldSettingsVersion(const QString &iniFile)
{
    const QHash<QString, QString> section =
        ConnectionFile::readIniSection(iniFile, u"Vendrix"_s);
    bool isNumber = false;
    // " 412 " gives 412, while a missing entry, "4.1" and "-3" all give 0, which stands for no
    // usable version.
    const int version = section.value(u"DBVERSION"_s).trimmed().toInt(&isNumber);
    return isNumber && version > 0 ? version : 0;
}

bool AdminTasks::settingsTableExists()
{
    return m_data.TableIsExists(u"CONFIGKEY"_s);
}

bool AdminTasks::copyOldSettings(const QString &iniFile)
{
    return copyOldSettings(m_data, m_config, iniFile);
}

// False means only that the file could not be opened. Settings that are refused one by one are
// logged, and the result is still true.
bool AdminTasks::copyOldSettings(TDataForm &data, TConfig &config, const QString &iniFile)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The bytes are decoded from Windows-1250 before splitting. The file is not opened in text
    // mode, so Windows line ends leave a '\r' that the loop removes.
    QStringList lines = CodePage::fromWin1250(file.readAll()).split(u'\n');
    if (!lines.isEmpty())
        lines.removeFirst(); // the section header
    for (QString line : std::as_const(lines)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The first equals sign divides the line, so "Path=a=b" gives the name "Path" and the
        // value "a=b". Lines without one, such as blank lines, are skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (name == u"DBVersion"_s)
            continue;
        // Each statement stands alone: one the database refuses leaves the others.
        try {
            const bool exists =
                data.DataBase.scalar(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME=?"_s, {name})
                    .isValid();
            if (exists) {
                // A key already in the table is overwritten, so the old file's value wins over the
                // stored one.
                data.DataBase.execute(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME=?"_s,
                                        {value, name});
            } else {
                // Created as the settings store creates its keys, with the store's key ids, so
                // that the keys it makes itself never meet these.
                config.Config().SetString(name, value, true);
            }
        } catch (const DbError &e) {
            qCWarning(lcAdminTasks) << "A setting of the old settings file was not taken:"
                                    << name << e.what();
        } catch (const SettingsError &e) {
            qCWarning(lcAdminTasks) << "A setting of the old settings file was not taken:"
                                    << name << e.what();
        }
    }
    SetDBConfigIsGlobal(config);
    return true;
}
