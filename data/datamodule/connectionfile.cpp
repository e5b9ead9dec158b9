#include "connectionfile.h"

#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString BuiltInDatabase = u"localhost:ledgora"_s;
const QString BuiltInUserName = u"ledgora"_s;
const QString BuiltInPassword = u"wexdrubo"_s;

const QString ProgramSettingsFile = u"Ledgora.ini"_s;
const QString ProgramDatabaseGroup = u"Database"_s;

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString descrambled(const QString &value, TSymEncoder &encoder)
{
    return CodePage::fromWin1250(encoder.Decrypt(CodePage::toWin1250(value)));
}

} // namespace

namespace ConnectionFile {

QHash<QString, QString> readIniSection(const QString &filePath, const QString &section)
{
    QHash<QString, QString> values;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QString text = CodePage::fromWin1250(file.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            inSection = end > 0 &&
                        line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString().toUpper();
        if (!values.contains(key))
            values.insert(key, unquoted(line.mid(equals + 1).trimmed().toString()));
    }
    return values;
}

std::optional<ConnectionFileValues> read(const QString &filePath, TSymEncoder &encoder)
{
    if (!QFileInfo(filePath).isFile())
        return std::nullopt;
    const QHash<QString, QString> values = readIniSection(filePath, QString::fromUtf16(Section));
    ConnectionFileValues result;
    result.database = values.value(u"DATABASE"_s);
    result.userName = descrambled(values.value(u"USER_NAME"_s), encoder);
    result.password = descrambled(values.value(u"PASSWORD"_s), encoder);
    return result;
}

ConnectionParams builtInDefaults(const QString &programFolder)
{
    const QHash<QString, QString> values =
        readIniSection(QDir(programFolder).filePath(ProgramSettingsFile), ProgramDatabaseGroup);
    ConnectionParams params;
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
    if (relative.contains(u'/') || QFileInfo(underProgram).isFile())
        return underProgram;
    return database;
}

} // namespace ConnectionFile
