#include "schemadatabase.h"

#include "schemakey.h"
#include "sharedtestfile.h"

#include "data/schema/schemainstaller.h"
#include "foundation/db/dberror.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

struct InstalledDatabase
{
    QString path;
    QString error;
};

// The installed database is kept between runs in the user's test cache and shared by every test
// program: its name carries the key of the schema files it was made from and the current year (a
// new database's books are those of the year it is made in). Files of other keys are dropped once
// they are some days old (another checkout may still be using its own).
QString cachedDatabasePath()
{
    const QDir cache(sharedTestFolder(u"schema"_s));
    return cache.filePath(QString::fromLatin1(LEDGORA_SCHEMA_KEY).left(16) + u'-' +
                          QString::number(QDate::currentDate().year()) + u".fdb"_s);
}

void install(InstalledDatabase &installed)
{
    try {
        installed.path = cachedDatabasePath();
        makeSharedTestFile(installed.path, [](const QString &making) {
            SchemaInstaller::createDatabase(making);
        });
    } catch (const DbError &e) {
        installed.error = e.message();
    } catch (const std::exception &e) {
        installed.error = QString::fromStdString(e.what());
    }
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
