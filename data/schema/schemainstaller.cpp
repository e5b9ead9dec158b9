/*
 * Creates databases from the schema script in the resources and adds to existing ones the objects
 * that joined the same version later. Both ways take their SQL from that one script, cut into
 * statements by splitStatements: createDatabase runs them all and then calls insertDefaultData,
 * while completeCurrentVersion looks up each listed object in the system tables and runs only the
 * statements that make a missing one. installProgramDatabase adds the checks on the program's
 * folder before it calls createDatabase. A new object of the current version therefore has to be
 * both in the script and in the lists here.
 */
#include "schemainstaller.h"

#include "defaultdata.h"

#include "data/users/builtinadministrator.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Expects the full resource path, prefix included, unlike defaultText, which adds its folder
// itself.
QString readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing built-in resource " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

namespace SchemaInstaller {

// createDatabase connects under this name, and in Firebird the user who creates a database becomes
// its owner.
QString databaseOwner()
{
    return u"LEDGORA"_s;
}

namespace {

// A trigger's body holds statements of its own, each ended by a semicolon: the trigger ends with
// the semicolon after its closing END. Its body has no nested BEGIN ... END block.
bool insideTriggerBody(const QString &statement)
{
    // Tested against the text gathered so far, from its start. The text may still begin with line
    // breaks left by the previous statement or a removed comment, hence the leading blanks in the
    // pattern.
    static const QRegularExpression trigger(u"^\\s*CREATE\\s+(OR\\s+ALTER\\s+)?TRIGGER\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // The word boundary keeps a name that merely finishes in these letters from being taken for
    // the closing END.
    static const QRegularExpression end(u"\\bEND\\s*$"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch() && !end.match(statement).hasMatch();
}

} // namespace

// Goes through the script once, character by character. Comments shrink to a blank or line break,
// quoted text is copied whole, and a semicolon outside both ends a statement unless a trigger body
// is open. "A; -- x;" followed by "B" on a new line gives the two statements "A" and "B".
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype size = script.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = script[i];
        const QChar next = i + 1 < size ? script[i + 1] : QChar();
        if (ch == u'-' && next == u'-') {
            // Stops on the line break, which the outer loop then steps over. The break added below
            // stands in for it, so words on either side of the comment do not run together.
            while (i < size && script[i] != u'\n')
                ++i;
            current += u'\n';
        } else if (ch == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(u"*/"_s, i + 2);
            // Moves to the closing slash, and the outer loop goes on after it. A comment that is
            // never closed swallows the rest of the script.
            i = end < 0 ? size : end + 1;
            current += u' ';
        } else if (ch == u'\'' || ch == u'"') {
            // Dialect 1 reads both quotes as string delimiters; a doubled quote stays inside.
            qsizetype end = i + 1;
            // Stops at a quote that is not followed by the same quote. In 'it''s' the pair in the
            // middle is jumped over by two, and the last quote ends the text. Without a closing
            // quote it runs to the end of the script.
            while (end < size && !(script[end] == ch && (end + 1 >= size || script[end + 1] != ch)))
                end += script[end] == ch ? 2 : 1;
            current += script.mid(i, end - i + 1);
            i = end;
        } else if (ch == u';' && insideTriggerBody(current)) {
            current += ch;
        } else if (ch == u';') {
            // Drops empty statements, such as those between two semicolons in a row.
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
        } else {
            current += ch;
        }
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

// Reads and splits the script anew at every call, so a caller that needs it repeatedly should keep
// the result.
QStringList schemaStatements()
{
    return splitStatements(readResource(u":/schema/schema85.sql"_s));
}

namespace {
// Columns, tables, list indexes and triggers that joined the current version after databases of
// that version were already in use.
// A column added by one statement with others names the first of them.
const QStringList LaterColumnsOfThisVersion = {u"SZLAKIF.GROSSTOTAL"_s, u"SZLAKIF.DUEAMOUNT"_s,
                                               u"SENTIMPERATIVES.VOUCHERUTOTAG"_s,
                                               u"CUSTOMER.NAMEKEY"_s,
                                               u"SZLEVF.MODIFYCOUNT"_s,
                                               u"AJANLF.MODIFYCOUNT"_s,
                                               u"DRAFTSOURCES.SEENMODIFICATIONS"_s};
const QStringList LaterTablesOfThisVersion = {u"DRAFTSOURCES"_s};
// Each name has to be spelled as in the system table and in the script's CREATE INDEX statement,
// capitals included, because both comparisons are exact. Adding, removing or moving a name also
// changes laterObjectsMark.
const QStringList LaterIndexesOfThisVersion = {
    u"SZLAKIF_OPENNUMBERORDER"_s,
    u"SZLAKIF_OPENCUSTOMERORDER"_s,
    u"SZLAKIF_CUR_DATEORDER"_s,
    u"SZLAKIF_CUR_DATEORDER_DESC"_s,
    u"SZLAKIF_CUR_NUMBERORDER"_s,
    u"SZLAKIF_CUR_NUMBERORDER_DESC"_s,
    u"SZLAKIF_CUR_CUSTOMERORDER"_s,
    u"SZLAKIF_CUR_CUSTOMERORDER_DESC"_s,
    u"SZLAKIF_CUR_TELJDAT"_s,
    u"SZLAKIF_CUR_TELJDAT_DESC"_s,
    u"SZLAKIF_CUR_DUEORDER"_s,
    u"SZLAKIF_CUR_DUEORDER_DESC"_s,
    u"SZLAKIF_CUR_NOTEORDER"_s,
    u"SZLAKIF_CUR_NOTEORDER_DESC"_s,
    u"BEBIZF_CUR_ROGZDAT"_s,
    u"BEBIZF_CUR_ROGZDAT_DESC"_s,
    u"BEBIZF_CUR_SORSZAM"_s,
    u"BEBIZF_CUR_SORSZAM_DESC"_s,
    u"BEBIZF_CUR_SZALLITO"_s,
    u"BEBIZF_CUR_SZALLITO_DESC"_s,
    u"BEBIZF_CUR_FIZHATIDO"_s,
    u"BEBIZF_CUR_FIZHATIDO_DESC"_s,
    u"BEBIZF_CUR_NOTEORDER"_s,
    u"BEBIZF_CUR_NOTEORDER_DESC"_s,
    u"SZLAKIF_OPENAMOUNTORDER"_s,
    u"SZLAKIF_SERIALNUMBER"_s,
    u"SZLAKIF_REPORTSTATE"_s,
    u"SZLAKIF_EINVOICE"_s,
    u"BEBIZF_BOOK"_s,
    u"VEVOSYNC_FOREIGNKEY"_s,
    u"CIKKSYNC_FOREIGNKEY"_s,
    u"FIZMODSYNC_FOREIGNKEY"_s,
    u"VALUTASYNC_FOREIGNKEY"_s,
    u"SZLAIMPORT_CUSTOMERID"_s,
    u"SZLAIMPORT_ARTICLEID"_s,
    u"SZLAIMPORT_PAYMODEID"_s,
    u"SZLAIMPORT_CURRENCYID"_s,
    u"PRODUCT_SZJORDER"_s,
    u"PRODUCT_ARTICLENRORDER"_s,
    u"PRODUCT_BARCODEORDER"_s,
    u"PRODUCT_WSQUANTITY"_s,
    u"PRODUCT_MINIMUMSTOCK"_s,
    u"PD_LOCALE_NAMEORDER"_s,
    u"SENTIMPERATIVES_DATEORDER"_s,
    u"SENTIMPERATIVES_CUSTOMER"_s,
    u"CUSTOMER_NAMEORDER"_s,
    u"PRODUCT_DISCOUNT"_s,
    u"PRODUCT_SUBTYPE"_s,
    u"SZLAKIF_RD_DAYORDER"_s,
    u"SZLAKIF_RD_DAYORDER_DESC"_s,
    u"SENTIMPERATIVES_NUMBERORDER"_s,
    u"CUSTOMER_NAMEORDER_DESC"_s,
    u"CUSTOMER_NAMEKEYORDER"_s,
    u"CUSTOMER_CITYKEYORDER"_s,
    u"CUSTOMER_TAXNRKEYORDER"_s,
    u"CUSTOMER_EMAILKEYORDER"_s,
    u"CUSTOMER_COUNTRYKEYORDER"_s,
    u"SZLAKIF_TELJDATORDER"_s,
    u"SZLAKIF_TELJDATORDER_DESC"_s,
    u"SZLAKIF_DUEDATEORDER"_s,
    u"SZLAKIF_DUEDATEORDER_DESC"_s,
    u"SZLAKIF_CUR_TELJDATORDER"_s,
    u"SZLAKIF_CUR_TELJDATORDER_DESC"_s,
    u"SZLAKIF_CUR_DUEDATEORDER"_s,
    u"SZLAKIF_CUR_DUEDATEORDER_DESC"_s,
    u"SZLAKIF_NOTEIDORDER"_s,
    u"SZLAKIF_NOTEIDORDER_DESC"_s,
    u"SZLAKIF_CUR_NOTEIDORDER"_s,
    u"SZLAKIF_CUR_NOTEIDORDER_DESC"_s,
    u"SZLAKIF_FULFILMENTGAP"_s,
    u"SZLAKIF_FULFILMENTGAP_DESC"_s,
    u"SZLAKIF_DUEGAP"_s,
    u"SZLAKIF_DUEGAP_DESC"_s,
};
const QStringList LaterTriggersOfThisVersion = {
    u"SZLAKIF_DUEAMOUNT"_s,
    u"SZLAKIT_GROSSTOTAL"_s,
    u"SZLAKIT_ENVFEE_GROSSTOTAL"_s,
    u"INSTALMENT_INVOICE_DUEAMOUNT"_s,
    u"VEVOSYNC_STAGEDBITS"_s,
    u"CIKKSYNC_STAGEDBITS"_s,
    u"FIZMODSYNC_STAGEDBITS"_s,
    u"VALUTASYNC_STAGEDBITS"_s,
    u"SENTIMPERATIVES_VOUCHERNUMBER"_s,
    u"SZLAKIF_REMINDERNUMBER"_s,
    u"CUSTOMER_SORTKEYS"_s,
};
// Rows written before some of these objects were there, and the statement that brings them up
// to date once the objects are in place.
struct LaterFill
{
    // Names as they stand in the lists above, with columns as "TABLE.COLUMN". One of them having
    // been missing is enough for the statement to run.
    QStringList objects;
    QString statement;
};
// Setting a column to itself changes no value, but it makes the update triggers fire for every
// row.
const LaterFill LaterFills[] = {
    {{u"SENTIMPERATIVES.VOUCHERUTOTAG"_s, u"SENTIMPERATIVES_VOUCHERNUMBER"_s,
      u"SZLAKIF_REMINDERNUMBER"_s},
     // The trigger copies each reminder's invoice number onto it.
     u"UPDATE SENTIMPERATIVES SET VOUCHERID = VOUCHERID"_s},
};

// A later object: whether the database has it, and which schema statements make it.
struct LaterObject
{
    QString name;
    QString presentQuery;
    // Applied to trimmed statements, so a pattern may anchor itself to the very beginning.
    QRegularExpression makingStatement;
    QVariantList presentParams; // the name, when empty
};

// Columns come first and triggers last, so that an index or trigger finds the columns it is built
// on when completeCurrentVersion goes through the list in this order.
QList<LaterObject> laterObjects()
{
    QList<LaterObject> objects;
    for (const QString &column : LaterColumnsOfThisVersion) {
        // "SZLAKIF.DUEAMOUNT" becomes the table SZLAKIF and the column DUEAMOUNT. The blank that
        // ends the pattern keeps a longer column name with the same beginning from matching.
        const QString table = column.section(u'.', 0, 0), name = column.section(u'.', 1);
        objects.append({column,
                        u"SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=? AND "
                        u"RDB$FIELD_NAME=?"_s,
                        QRegularExpression(u"^ALTER TABLE %1 ADD %2 "_s.arg(table, name)),
                        {table, name}});
    }
    // Matches every statement that mentions the table, not just the one creating it, so a missing
    // table also brings along whatever the script later adds to it, in script order.
    for (const QString &table : LaterTablesOfThisVersion)
        objects.append({table, u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=?"_s,
                        QRegularExpression(u"\\b%1\\b"_s.arg(table))});
    // The " ON " after the name tells SZLAKIF_DUEGAP from SZLAKIF_DUEGAP_DESC, which begins the
    // same way.
    for (const QString &index : LaterIndexesOfThisVersion)
        objects.append({index, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME=?"_s,
                        QRegularExpression(u"^CREATE (DESCENDING )?INDEX %1 ON "_s.arg(index))});
    for (const QString &trigger : LaterTriggersOfThisVersion)
        objects.append({trigger, u"SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=?"_s,
                        QRegularExpression(u"^CREATE TRIGGER %1 FOR "_s.arg(trigger))});
    return objects;
}
} // namespace

// A short fingerprint of the lists: the number of names, a colon and the SHA-1 of the joined names
// in hexadecimal. It changes when a name is added, removed or moved, but not when only the SQL of
// an object changes.
QString laterObjectsMark()
{
    const QStringList names = LaterColumnsOfThisVersion + LaterTablesOfThisVersion +
                              LaterIndexesOfThisVersion + LaterTriggersOfThisVersion;
    return QString::number(names.size()) + u':' +
           QString::fromLatin1(
               QCryptographicHash::hash(names.join(u',').toUtf8(), QCryptographicHash::Sha1)
                   .toHex());
}

// Returns the names of the objects found missing. When all are present, the script is not read and
// nothing is written.
QStringList completeCurrentVersion(Connection &db)
{
    QStringList added;
    QStringList statements; // read once, at the first object missing
    for (const LaterObject &object : laterObjects()) {
        if (db.openCursor(object.presentQuery, object.presentParams.isEmpty()
                                                   ? QVariantList{object.name}
                                                   : object.presentParams)
                .next())
            continue;
        if (statements.isEmpty())
            statements = schemaStatements();
        // Goes on after a match, because several statements may belong to one object.
        for (const QString &statement : statements) {
            if (!statement.contains(object.makingStatement))
                continue;
            try {
                db.execute(statement); // commits on its own
            } catch (const DbError &) {
                // made meanwhile by another workstation
            }
        }
        // Also reached when the statement failed because someone else had made the object, so the
        // fills below still run in that case.
        added.append(object.name);
    }
    // Runs only after all objects have had their turn, since a fill relies on the new triggers and
    // columns.
    for (const LaterFill &fill : LaterFills) {
        if (std::none_of(fill.objects.cbegin(), fill.objects.cend(),
                         [&added](const QString &name) { return added.contains(name); }))
            continue;
        try {
            db.execute(fill.statement); // commits on its own
        } catch (const DbError &) {
            // rows locked by another workstation: their readers check for rows left behind
        }
    }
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
    // Begins only after the file has been created. If the call above were inside, its refusal of
    // someone else's file would lead to the handler, which would delete that file.
    try {
        Connection db;
        db.open(params);
        // One statement per commit: a rejected change shows at its own commit and cannot
        // undo the statements before it.
        for (const QString &statement : schemaStatements())
            db.execute(statement);
        // An empty password means that none was chosen, and the built-in initial one is used
        // instead.
        insertDefaultData(db, QDate::currentDate(),
                          administratorPassword.isEmpty()
                              ? QString::fromUtf16(BuiltInAdministrator::DefaultInitialPassword)
                              : administratorPassword);
        db.close();
    } catch (...) {
        // The connection is local to the try block and is already destroyed here. A half-built
        // file is removed because it would make the next attempt answer AlreadyExists.
        QFile::remove(path);
        throw;
    }
    return CreateResult::Created;
}

// Only puts the path together; neither folder nor file has to exist.
QString programDatabasePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"GDBDatabase/LEDGORA.FDB"_s);
}

// Checks first and creates last: the two early returns leave the disk untouched, and the password
// is asked for only once the folder has proved writable.
ProgramDatabaseResult installProgramDatabase(const QString &programFolder)
{
    const QString path = programDatabasePath(programFolder);
    const QFileInfo info(path);
    if (info.exists())
        return ProgramDatabaseResult::AlreadyExists;
    // An older database beside the new path is reported to the caller, and no empty one is created
    // next to it.
    if (QFileInfo::exists(info.dir().filePath(u"LEDGORA.GDB"_s)))
        return ProgramDatabaseResult::OldDatabaseWaiting;
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error("Cannot create the folder " + info.absolutePath().toStdString());
    // Said here, in the folder's name: the engine would name the lock folder it falls back to.
    if (!QFileInfo(info.absolutePath()).isWritable())
        throw std::runtime_error("no permission to write into the folder " +
                                 info.absolutePath().toStdString());
    const QString administratorPassword = BuiltInAdministrator::initialPassword(programFolder);
    // The file may have appeared since the check above, so createDatabase can still answer
    // AlreadyExists, and that is passed on.
    return createDatabase(path, administratorPassword) == CreateResult::Created
               ? ProgramDatabaseResult::Created
               : ProgramDatabaseResult::AlreadyExists;
}

} // namespace SchemaInstaller
