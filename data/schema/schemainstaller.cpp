#include "schemainstaller.h"

#include "defaultdata.h"

#include "data/users/builtinadministrator.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing built-in resource " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

namespace SchemaInstaller {

QString databaseOwner()
{
    return u"LEDGORA"_s;
}

namespace {

// A trigger's body holds statements of its own, each ended by a semicolon: the trigger ends with
// the semicolon after its closing END. Its body has no nested BEGIN ... END block.
bool insideTriggerBody(const QString &statement)
{
    static const QRegularExpression trigger(u"^\\s*CREATE\\s+(OR\\s+ALTER\\s+)?TRIGGER\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(u"\\bEND\\s*$"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch() && !end.match(statement).hasMatch();
}

} // namespace

QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype size = script.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = script[i];
        const QChar next = i + 1 < size ? script[i + 1] : QChar();
        if (ch == u'-' && next == u'-') {
            while (i < size && script[i] != u'\n')
                ++i;
            current += u'\n';
        } else if (ch == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? size : end + 1;
            current += u' ';
        } else if (ch == u'\'' || ch == u'"') {
            // Dialect 1 reads both quotes as string delimiters; a doubled quote stays inside.
            qsizetype end = i + 1;
            while (end < size && !(script[end] == ch && (end + 1 >= size || script[end + 1] != ch)))
                end += script[end] == ch ? 2 : 1;
            current += script.mid(i, end - i + 1);
            i = end;
        } else if (ch == u';' && insideTriggerBody(current)) {
            current += ch;
        } else if (ch == u';') {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

QStringList schemaStatements()
{
    return splitStatements(readResource(u":/schema/schema85.sql"_s));
}

namespace {
// Tables and list indexes that joined the current version after databases of that version were
// already in use.
const QStringList LaterTablesOfThisVersion = {u"DRAFTSOURCES"_s};
const QStringList LaterIndexesOfThisVersion = {
    u"SZLAKIF_OPENNUMBERORDER"_s,   u"SZLAKIF_OPENCUSTOMERORDER"_s,
    u"SZLAKIF_CUR_DATEORDER"_s,     u"SZLAKIF_CUR_DATEORDER_DESC"_s,
    u"SZLAKIF_CUR_NUMBERORDER"_s,   u"SZLAKIF_CUR_NUMBERORDER_DESC"_s,
    u"SZLAKIF_CUR_CUSTOMERORDER"_s, u"SZLAKIF_CUR_CUSTOMERORDER_DESC"_s,
    u"SZLAKIF_CUR_TELJDAT"_s,       u"SZLAKIF_CUR_TELJDAT_DESC"_s,
    u"SZLAKIF_CUR_DUEORDER"_s,      u"SZLAKIF_CUR_DUEORDER_DESC"_s,
    u"SZLAKIF_CUR_NOTEORDER"_s,     u"SZLAKIF_CUR_NOTEORDER_DESC"_s,
    u"BEBIZF_CUR_ROGZDAT"_s,        u"BEBIZF_CUR_ROGZDAT_DESC"_s,
    u"BEBIZF_CUR_SORSZAM"_s,        u"BEBIZF_CUR_SORSZAM_DESC"_s,
    u"BEBIZF_CUR_SZALLITO"_s,       u"BEBIZF_CUR_SZALLITO_DESC"_s,
    u"BEBIZF_CUR_FIZHATIDO"_s,      u"BEBIZF_CUR_FIZHATIDO_DESC"_s,
    u"BEBIZF_CUR_NOTEORDER"_s,      u"BEBIZF_CUR_NOTEORDER_DESC"_s,
    u"VEVOSYNC_FOREIGNKEY"_s,       u"CIKKSYNC_FOREIGNKEY"_s,
    u"FIZMODSYNC_FOREIGNKEY"_s,     u"VALUTASYNC_FOREIGNKEY"_s,
    u"SZLAIMPORT_CUSTOMERID"_s,     u"SZLAIMPORT_ARTICLEID"_s,
    u"SZLAIMPORT_PAYMODEID"_s,      u"SZLAIMPORT_CURRENCYID"_s,
};

// The statements of the schema script that make a later object: a table's (with its indexes and
// triggers, which name it) or an index's own.
QRegularExpression makingStatement(const QString &name, bool table)
{
    return table ? QRegularExpression(u"\\b%1\\b"_s.arg(name))
                 : QRegularExpression(u"^CREATE (DESCENDING )?INDEX %1 ON "_s.arg(name));
}

// The names of a list as SQL text literals (the names are this file's own).
QString nameLiterals(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'\'' + name + u'\'');
    return quoted.join(u',');
}
} // namespace

QStringList completeCurrentVersion(Connection &db)
{
    // Which of the later objects the database has, by one statement: a start that finds them all
    // (the usual one) reads nothing more.
    QSet<QString> present;
    {
        Cursor found = db.openCursor(
            u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1) "
            "UNION ALL SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN (%2)"_s
                .arg(nameLiterals(LaterTablesOfThisVersion),
                     nameLiterals(LaterIndexesOfThisVersion)));
        while (found.next())
            present.insert(found.toString(0));
    }
    QStringList added;
    QStringList statements; // read once, at the first object missing
    const auto add = [&](const QString &name, bool table) {
        if (present.contains(name))
            return;
        if (statements.isEmpty())
            statements = schemaStatements();
        const QRegularExpression making = makingStatement(name, table);
        for (const QString &statement : std::as_const(statements)) {
            if (!statement.contains(making))
                continue;
            try {
                db.execute(statement); // commits on its own
            } catch (const DbError &) {
                // made meanwhile by another workstation
            }
        }
        added.append(name);
    };
    for (const QString &table : LaterTablesOfThisVersion)
        add(table, true);
    for (const QString &index : LaterIndexesOfThisVersion)
        add(index, false);
    return added;
}

CreateResult createDatabase(const QString &path, const QString &administratorPassword)
{
    if (QFileInfo::exists(path))
        return CreateResult::AlreadyExists;

    ConnectionParams params;
    params.database = path;
    params.user = databaseOwner();
    // Refuses an existing file itself, so a file made meanwhile by someone else stays intact.
    Connection::createDatabase(params);
    try {
        Connection db;
        db.open(params);
        // One statement per commit: a rejected change shows at its own commit and cannot
        // undo the statements before it.
        for (const QString &statement : schemaStatements())
            db.execute(statement);
        insertDefaultData(db, QDate::currentDate(),
                          administratorPassword.isEmpty()
                              ? QString::fromUtf16(BuiltInAdministrator::DefaultInitialPassword)
                              : administratorPassword);
        db.close();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return CreateResult::Created;
}

QString programDatabasePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"GDBDatabase/LEDGORA.FDB"_s);
}

ProgramDatabaseResult installProgramDatabase(const QString &programFolder)
{
    const QString path = programDatabasePath(programFolder);
    const QFileInfo info(path);
    if (info.exists())
        return ProgramDatabaseResult::AlreadyExists;
    if (QFileInfo::exists(info.dir().filePath(u"LEDGORA.GDB"_s)))
        return ProgramDatabaseResult::OldDatabaseWaiting;
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error("Cannot create the folder " + info.absolutePath().toStdString());
    const QString administratorPassword = BuiltInAdministrator::initialPassword(programFolder);
    return createDatabase(path, administratorPassword) == CreateResult::Created
               ? ProgramDatabaseResult::Created
               : ProgramDatabaseResult::AlreadyExists;
}

} // namespace SchemaInstaller
