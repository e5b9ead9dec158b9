#include "schemadatabase.h"

#include "data/schema/schemainstaller.h"
#include "schemakey.h"
#include "foundation/db/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace {

struct InstalledDatabase
{
    QString path;
    QString error;
};

// The installed database is kept between runs and shared by every test program: its name
// carries the key of the schema files it was made from and the current year (a new database's
// books are those of the year it is made in). Files of other keys are dropped once they are
// some days old (another checkout may still be using its own).
QString cachedDatabasePath()
{
    const QDir cache(QDir::temp().filePath(u"ledgora-test-schema"_s));
    return cache.filePath(QString::fromLatin1(LEDGORA_SCHEMA_KEY).left(16) + u'-' +
                          QString::number(QDate::currentDate().year()) + u".fdb"_s);
}

void dropOldDatabases(const QDir &cache, const QString &kept)
{
    const QDateTime before = QDateTime::currentDateTime().addDays(-3);
    for (const QFileInfo &old : cache.entryInfoList({u"*.fdb"_s}, QDir::Files)) {
        if (old.filePath() != kept && old.lastModified() < before)
            QFile::remove(old.filePath());
    }
}

void install(InstalledDatabase &installed)
{
    installed.path = cachedDatabasePath();
    if (QFileInfo::exists(installed.path))
        return;
    const QFileInfo target(installed.path);
    if (!QDir().mkpath(target.path())) {
        installed.error = u"No folder for the installed test database: "_s + target.path();
        return;
    }
    // Test programs started side by side wait for the first one to install, then copy its file.
    QLockFile lock(installed.path + u".lock"_s);
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        installed.error = u"The installed test database is locked: "_s + installed.path;
        return;
    }
    if (QFileInfo::exists(installed.path))
        return;
    dropOldDatabases(QDir(target.path()), installed.path);
    // Made under another name, so that no test ever copies a half-made file.
    const QString making = installed.path + u".tmp"_s;
    QFile::remove(making);
    try {
        SchemaInstaller::createDatabase(making);
    } catch (const DbError &e) {
        installed.error = e.message();
        return;
    }
    if (!QFile::rename(making, installed.path))
        installed.error = u"The installed test database could not be kept: "_s + installed.path;
}

// Made on first use in this process.
const InstalledDatabase &installedDatabase()
{
    static const InstalledDatabase installed = [] {
        InstalledDatabase result;
        install(result);
        return result;
    }();
    return installed;
}

} // namespace

void SchemaDatabaseTest::SetUp()
{
    const InstalledDatabase &installed = installedDatabase();
    ASSERT_TRUE(installed.error.isEmpty()) << installed.error.toStdString();
    ASSERT_TRUE(m_folder.isValid());
    const QString path = databasePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(QFile::copy(installed.path, path));
}

void SchemaDatabaseTest::TearDown()
{
    m_db.reset();
}

QString SchemaDatabaseTest::databasePath() const
{
    return m_folder.filePath(databaseFileName());
}

QString SchemaDatabaseTest::databaseFileName() const
{
    return u"LEDGORA.FDB"_s;
}

ConnectionParams SchemaDatabaseTest::params() const
{
    ConnectionParams result;
    result.database = databasePath();
    result.user = SchemaInstaller::databaseOwner();
    return result;
}

Connection &SchemaDatabaseTest::db()
{
    if (!m_db) {
        m_db = std::make_unique<Connection>();
        m_db->open(params());
    }
    return *m_db;
}

std::unique_ptr<Connection> SchemaDatabaseTest::openSecondConnection() const
{
    auto connection = std::make_unique<Connection>();
    connection->open(params());
    return connection;
}
