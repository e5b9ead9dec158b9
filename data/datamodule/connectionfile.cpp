/*
 * Supplies fallback connection settings and turns a configured database string into the one handed
 * to the engine. Both take the program folder as their base, so neither depends on the working
 * folder.
 */
#include "data/datamodule/connectionfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString BuiltInDatabase = u"localhost:ledgora"_s;
const QString BuiltInUserName = u"ledgora"_s;
const QString BuiltInPassword = u"wexdrubo"_s;

const QString ProgramSettingsFile = u"Ledgora.ini"_s;
const QString ProgramDatabaseGroup = u"Database"_s;

} // namespace

namespace ConnectionFile {

ConnectionParams builtInDefaults(const QString &programFolder)
{
    const QHash<QString, QString> values =
        readIniSection(QDir(programFolder).filePath(ProgramSettingsFile), ProgramDatabaseGroup);
    ConnectionParams params;
    // Keys are looked up in upper case because readIniSection() stores them so. The default
    // replaces only an absent key; one present with an empty value stays empty.
    params.database = values.value(u"DATABASE"_s, BuiltInDatabase);
    params.user = values.value(u"USER_NAME"_s, BuiltInUserName);
    params.password = values.value(u"PASSWORD"_s, BuiltInPassword);
    return params;
}

QString resolveDatabase(const QString &database, const QString &programFolder)
{
    if (database.isEmpty() || database.contains(u':') || QDir::isAbsolutePath(database))
        return database;
    // A bare name may be an alias of the engine; a path with a folder never is.
    const QString relative = QString(database).replace(u'\\', u'/');
    const QString underProgram = QDir::cleanPath(QDir(programFolder).filePath(relative));
    // "data/x.fdb" goes under the program folder even when no such file exists, while "ledgora"
    // does so only if that file is there.
    if (relative.contains(u'/') || QFileInfo(underProgram).isFile())
        return underProgram;
    return database;
}

} // namespace ConnectionFile
