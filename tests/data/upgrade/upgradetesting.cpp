/*
 * Makes databases of old schema versions for the upgrade tests and reads back their structure. The
 * base script, the optional rows and the upgrade chain produce a database once, and it is kept
 * with its installation key in a shared folder. Each OldDatabase copies that pair into its own
 * temporary folder and sets up settings and an upgrade over the copy, so tests can change it
 * freely. Building and later runs use the same fixed day. The functions at the end describe tables
 * and columns in a form that can be compared between databases.
 */
#include "upgradetesting.h"

#include "data/schema/schemainstaller.h"
#include "foundation/db/dberror.h"
#include "tests/support/sharedtestfile.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The path is compiled in through a macro, which has to be a string literal because it is also
// joined to the error text. A missing script throws, so no test goes on with an empty database.
QString baseScript()
{
    QFile file(QStringLiteral(BASE3_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing " BASE3_SQL);
    return QString::fromUtf8(file.readAll());
}

// Rows as the first program versions wrote them. Names carry apostrophes and the acute accent
// that older versions let in.
const char *const FirstVersionRows[] = {
    "INSERT INTO VALUTA (ID, VALUTANEV, SZORZO) VALUES (1, 'Ft', 1)",
    "INSERT INTO VALUTA (ID, VALUTANEV, SZORZO) VALUES (2, 'EUR', 300)",
    "INSERT INTO VALUTA (ID, VALUTANEV, SZORZO) VALUES (3, 'Dollár', 280)",
    "INSERT INTO AFAKULCS (ID, AFA, MEGN) VALUES (1, 27, '27%')",
    "INSERT INTO AFAKULCS (ID, AFA, MEGN) VALUES (2, 5, '5%')",
    "INSERT INTO ME (ID, ME) VALUES (1, 'kg')",
    "INSERT INTO ME (ID, ME) VALUES (2, 'db')",
    "INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE) VALUES (1, 'Készpénz', 0, 1)",
    "INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE) VALUES (2, 'Átutalás', 8, 0)",
    "INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE) VALUES (3, 'Bankkártya', 0, 1)",
    "INSERT INTO CATEGORY (ID, NAME, PARENTID) VALUES (1, 'Alkatrész', 0)",
    "INSERT INTO CIKKCATEGORY (ID, CIKKID, CATEGORYID) VALUES (1, 10, 1)",
    "INSERT INTO CIKK (ID, CIKKNEV, SZJ, CIKKSZAM, ME, AFA, AFAAZO, KESZLET, EGYSEGAR, UTBESZAR, "
    "KEDVEZMENY, MEGJEGYZES) VALUES (10, 'Csavar ´M6´', '', 'CS-6', 'db', 27, 1, 100, 12.5, 8, 0, "
    "'It''s here')",
    "INSERT INTO VEVO (ID, VEVONEV, VEVOIRSZ, VEVOCIM, VEVOBANK, VEVOADOSZAM, KEDVEZMENY) VALUES "
    "(20, 'O''Brien Kft.', '1111', 'Budapest, Fő utca 1.', '1234567812345678', '12345678211', 0)",
    "INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VEVOBANK, "
    "SZALLITOBANK, PELDANYSZAM, LEZARVA, FIZETVE, VALUTAID, ALAPVALUTAID, VALUTANEV, "
    "ALAPVALUTANEV) "
    "VALUES (101, '2012.03.01', 1, 'A', 2012, 20, 'O''Brien Kft.', '1234567812345678', '', 2, 1, "
    "1, 1, 1, 'Ft', 'Ft')",
    "INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VEVOBANK, "
    "SZALLITOBANK, PELDANYSZAM, LEZARVA, FIZETVE, VALUTAID, ALAPVALUTAID, VALUTANEV, "
    "ALAPVALUTANEV) "
    "VALUES (102, '2012.05.01', 7, 'B', 2012, 20, 'O''Brien Kft.', '12345-678', "
    "'111122223333444455556666', 3, 1, 0, 2, 1, 'EUR', 'Ft')",
    "INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VEVOBANK, "
    "SZALLITOBANK, PELDANYSZAM, LEZARVA, FIZETVE, VALUTAID, ALAPVALUTAID, VALUTANEV, "
    "ALAPVALUTANEV) "
    "VALUES (103, '2013.02.01', 5, 'A', 2013, 20, 'O''Brien Kft.', '1234567890', '1234''678', 2, "
    "1, 1, 1, 1, 'Ft', 'Ft')",
    "INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, ELOTAG, UTOTAG, VEVONEV, PELDANYSZAM, LEZARVA, "
    "VALUTAID, ALAPVALUTAID, VALUTANEV, ALAPVALUTANEV) VALUES (104, '2013.03.01', 0, 'A', 2013, "
    "'Draft customer', 2, 0, 1, 1, 'Ft', 'Ft')",
    "INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, AFA, MENNYISEG, EGYSEGAR) VALUES "
    "(1001, 101, 10, 'Csavar ´M6´', 'db', 27, 10, 12.5)",
    "INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, AFA, MENNYISEG, EGYSEGAR) VALUES "
    "(1002, 101, 0, 'Munkadíj', 'óra', 27, 2, 5000)",
    "INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, AFA, MENNYISEG, EGYSEGAR) VALUES "
    "(1003, 102, 10, 'Csavar', 'db', 27, 3, 0.5)",
    "INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, AFA, MENNYISEG, EGYSEGAR) VALUES "
    "(1004, 103, 10, 'Csavar', 'db', 5, 1, 99.99)",
    "INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, AFA, MENNYISEG, EGYSEGAR) VALUES "
    "(1005, 104, 10, 'Csavar', 'db', 27, 4, 12.5)",
    "INSERT INTO BEPENZTARBIZ (ID, SZAMLAAZO, SORSZAM, UTOTAG, BEFIZETONEV, BEFIZDATUM, "
    "BEFIZOSSZEG, VALUTANEV) VALUES (201, 101, 1, 2012, 'O''Brien Kft.', '2012.03.01', 23875, "
    "'Ft')",
    "INSERT INTO BEPENZTARBIZ (ID, SZAMLAAZO, SORSZAM, UTOTAG, BEFIZETONEV, BEFIZDATUM, "
    "BEFIZOSSZEG, VALUTANEV) VALUES (202, 103, 2, 2013, 'O''Brien Kft.', '2013.02.01', 104.99, "
    "'Ft')",
    "INSERT INTO SZLEVF (ID, ROGZDAT, SORSZAM, UTOTAG, VEVONEV, PELDANYSZAM, LEZARVA, VALUTAID, "
    "ALAPVALUTAID, VALUTANEV, ALAPVALUTANEV) VALUES (301, '2013.01.10', 1, 2013, 'O''Brien Kft.', "
    "1, 1, 1, 1, 'Ft', 'Ft')",
    "INSERT INTO AJANLF (ID, ROGZDAT, SORSZAM, UTOTAG, VEVONEV, PELDANYSZAM, LEZARVA, FIZETVE, "
    "VALUTAID, ALAPVALUTAID, VALUTANEV, ALAPVALUTANEV) VALUES (401, '2014.07.08', 1, 2014, 'X', 1, "
    "1, 0, 1, 1, 'Ft', 'Ft')",
    "INSERT INTO AJANLF (ID, ROGZDAT, SORSZAM, UTOTAG, VEVONEV, PELDANYSZAM, LEZARVA, FIZETVE, "
    "VALUTAID, ALAPVALUTAID, VALUTANEV, ALAPVALUTANEV) VALUES (402, '2014.07.09', 2, 2014, 'Y', 1, "
    "1, 0, 1, 1, 'Ft', 'Ft')",
    "SET GENERATOR IDGEN TO 1000000",
};

} // namespace

namespace {

// Both the folder where a database is made and the folder of a test's copy use this name. Only the
// shared pair is named differently, with the ending .key.
const QString InstallationKeyFile = u"installation.key"_s;
// The day the upgrade takes for today: the books of the invoices' years stay in the past.
const QDate UpgradeToday(2013, 6, 1);

// Puts in the first-version tables (and rows) and carries them by the chain up to version.
void buildOldDatabase(Connection &db, InstallationKey &key, const QString &version,
                      bool withDocuments)
{
    // Firebird takes one statement per call, so the script is split first.
    for (const QString &statement : SchemaInstaller::splitStatements(baseScript()))
        db.execute(statement);
    // The rows use the first-version tables and columns, so they must go in before any step runs.
    // This way the chain has real data to convert.
    if (withDocuments) {
        for (const char *row : FirstVersionRows)
            db.execute(QString::fromUtf8(row));
    }
    // Version 3 is the base script itself, so neither settings nor a chain are needed.
    if (version == u"3"_s)
        return;
    // The settings, host and upgrade live only for the build. What the host records here never
    // reaches the host that a test looks at.
    TConfig config(db, 0, key);
    FakeUpgradeHost host;
    SchemaUpgrade upgrade(db, config, host);
    upgrade.setToday(UpgradeToday);
    upgrade.setStopAfter(version);
    // The 0 makes the chain start from the version stored in the database. A failed build throws
    // before anything is copied, so a half-upgraded database is not kept for other tests.
    if (!upgrade.Execute(0))
        throw std::runtime_error("Cannot build the old database: " +
                                 upgrade.failure().toStdString());
}

// Old databases are made once per build of the test program and version, and copied for each
// test; the parts of a program, run side by side, share them. The file names carry the
// program's build.
OldDatabaseFiles cachedOldDatabase(const QString &version, bool withDocuments)
{
    // The link leads to the running test program. Its path, change time and size together make the
    // key, so a rebuilt program gets fresh databases instead of those made by older upgrade code.
    const QString program = QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    // Sixteen hex digits of the digest keep the file name short; the hash serves only for naming.
    const QString buildKey = QString::fromLatin1(
        QCryptographicHash::hash((program + u'|' +
                                  QString::number(QFileInfo(program).lastModified().toMSecsSinceEpoch()) +
                                  u'|' + QString::number(QFileInfo(program).size()))
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16));
    const QDir cache(sharedTestFolder(u"upgrade"_s, SharedTestFolderLife::Run));
    // Version 35 with documents gives a name ending in "-35-rows", and without them "-35-empty",
    // so the two kinds never share a file.
    const QString base = cache.filePath(u"%1-%2-%3"_s.arg(buildKey, version,
                                                          withDocuments ? u"rows"_s : u"empty"_s));
    OldDatabaseFiles cached{base + u".fdb"_s, base + u".key"_s};
    makeSharedTestFile(cached.database, [&](const QString &making) {
        TempDatabase made;
        {
            // The inner block ends the key's life before the database is closed and the files are
            // copied.
            InstallationKey key =
                InstallationKey::openOrCreate(made.folder() + u"/"_s + InstallationKeyFile);
            buildOldDatabase(made.db(), key, version, withDocuments);
        }
        // The connection has to be closed before the copy, since an open Firebird file may not yet
        // hold everything on disk.
        made.close();
        // QFile::copy does not overwrite, so a key left by an earlier unfinished attempt would
        // make the next copy fail.
        QFile::remove(cached.key);
        // The key is copied first, and the database only if that worked, so a kept database has
        // its key beside it.
        if (!QFile::copy(made.folder() + u"/"_s + InstallationKeyFile, cached.key) ||
            !QFile::copy(made.path(), making))
            throw std::runtime_error("Cannot keep the old test database " + base.toStdString());
    }, {u".key"_s});
    return cached;
}

// The key file of the copy, beside it.
QString copiedKey(const QString &cachedKey, const QString &folder)
{
    const QString path = folder + u"/"_s + InstallationKeyFile;
    // Going on without the key would let openOrCreate make a new one that does not belong to the
    // copied database.
    if (!QFile::copy(cachedKey, path))
        throw std::runtime_error("Cannot copy the key of the old test database");
    return path;
}

} // namespace

// The files must exist before the members can be set up, so this constructor finds or makes them
// and hands them to the private one.
OldDatabase::OldDatabase(const QString &version, bool withDocuments)
    : OldDatabase(cachedOldDatabase(version, withDocuments))
{
}

// The key is copied into the folder of m_database, so m_database has to stay declared before
// m_key; members are initialised in the order of declaration.
OldDatabase::OldDatabase(const OldDatabaseFiles &files)
    : m_database(u"SYSDBA"_s, files.database)
    , m_key(InstallationKey::openOrCreate(copiedKey(files.key, m_database.folder())))
{
    m_config = std::make_unique<TConfig>(db(), 0, m_key);
    // The upgrade is handed the connection, settings and host by reference. It is declared after
    // them in the class and so is destroyed first.
    m_upgrade = std::make_unique<SchemaUpgrade>(db(), *m_config, m_host);
    m_upgrade->setToday(UpgradeToday);
}

bool OldDatabase::run(int startVersion)
{
    const bool result = m_upgrade->Execute(startVersion);
    // Settings read before the run may be out of date after it. The cache is dropped after a
    // failed run too, so tests read what the database really holds.
    m_config->ClearCache();
    return result;
}

QString OldDatabase::setupVersion()
{
    // Asks the table directly, past the settings object and its cache.
    return text(u"SELECT DBVERSION FROM SETUP"_s);
}

int OldDatabase::count(const QString &sql)
{
    return db().scalar(sql).toInt();
}

QString OldDatabase::text(const QString &sql)
{
    return db().scalar(sql).toString();
}

// Keys are built from the names and kept sorted by the map, so two databases can be compared
// whatever order their columns were created in.
QMap<QString, QString> columnTypes(Connection &db, const QStringList &skippedTables)
{
    QMap<QString, QString> result;
    // System names can come padded with blanks, hence TRIM. Only text columns have a character
    // length; others fall back to the length in bytes. A null system flag counts as a user table,
    // and views are left out by their stored definition.
    Cursor cursor = db.openCursor(
        u"SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
        "COALESCE(f.RDB$FIELD_SUB_TYPE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), "
        "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(rf.RDB$NULL_FLAG, 0) "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL"_s);
    while (cursor.next()) {
        if (skippedTables.contains(cursor.toString(0)))
            continue;
        // A nullable INTEGER column, for example, reads "type 8/0 length 4 scale 0 notnull 0".
        result.insert(cursor.toString(0) + u'.' + cursor.toString(1),
                      u"type %1/%2 length %3 scale %4 notnull %5"_s.arg(cursor.toInt(2))
                          .arg(cursor.toInt(3))
                          .arg(cursor.toInt(4))
                          .arg(cursor.toInt(5))
                          .arg(cursor.toInt(6)));
    }
    return result;
}

QStringList userTables(Connection &db)
{
    QStringList tables;
    // Uses the same filter as columnTypes, and sorts so that two lists can be compared directly.
    Cursor cursor = db.openCursor(u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                  "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                  "ORDER BY 1"_s);
    while (cursor.next())
        tables.append(cursor.toString(0));
    return tables;
}
