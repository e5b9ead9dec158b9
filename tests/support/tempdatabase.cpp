/*
 * Gives tests a database file of their own in a temporary folder, with an open connection to it.
 * The first request for an owner creates an empty database in a folder of the process; a
 * TempDatabase copies that one, or a file the caller names, and attaches to the copy. The fixture
 * makes a TempDatabase before each test and drops it afterwards, so its tests share no data.
 */
#include "tempdatabase.h"

#include "foundation/db/dberror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Making a database costs the engine about a second, copying one a few milliseconds: the empty
// database of each owner is made once per process, the way a test's own would be made, and each
// test gets a copy of it.
QString emptyTestDatabaseOf(const QString &user)
{
    static QMutex mutex;
    static QTemporaryDir folder;
    static QHash<QString, QString> made;
    // Held while the database is being made, so two threads asking for the same owner cannot both
    // create it.
    const QMutexLocker locker(&mutex);
    if (const auto found = made.constFind(user); found != made.constEnd())
        return *found;
    if (!folder.isValid())
        throw DbError(0, 0,
                      u"No temporary folder for the empty test database: "_s + folder.errorString());
    ConnectionParams params;
    // The number of databases made so far keeps the names apart: the first owner gets empty-0.fdb,
    // the next empty-1.fdb.
    params.database = folder.filePath(u"empty-%1.fdb"_s.arg(made.size()));
    params.user = user;
    Connection::createDatabase(params, 8192, false);
    // Entered only after creation has succeeded, so an owner whose creation threw is not taken for
    // ready.
    made.insert(user, params.database);
    return params.database;
}

} // namespace

TempDatabase::TempDatabase(const QString &user)
{
    if (!m_folder.isValid())
        throw DbError(0, 0,
                      u"No temporary folder for a test database: "_s + m_folder.errorString());
    m_params.database = m_folder.filePath(u"test.fdb"_s);
    m_params.user = user;
    if (!QFile::copy(emptyTestDatabaseOf(user), m_params.database))
        throw DbError(0, 0, u"Cannot copy the empty test database to "_s + m_params.database);
    m_connection = std::make_unique<Connection>();
    m_connection->open(m_params);
}

TempDatabase::TempDatabase(const QString &user, const QString &copyFrom, const QStringList &besides)
{
    if (!m_folder.isValid())
        throw DbError(0, 0,
                      u"No temporary folder for a test database: "_s + m_folder.errorString());
    m_params.database = m_folder.filePath(u"test.fdb"_s);
    m_params.user = user;
    if (!QFile::copy(copyFrom, m_params.database))
        throw DbError(0, 0, u"Cannot copy the test database "_s + copyFrom);
    // QFile::copy carries the permissions over, so the copy of a read-only file could not be
    // written without this.
    QFile::setPermissions(m_params.database, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString &beside : besides) {
        // Only the file name is kept and QFile::copy does not overwrite, so two files of the same
        // name from different folders end in the exception.
        if (!QFile::copy(beside, m_folder.filePath(QFileInfo(beside).fileName())))
            throw DbError(0, 0, u"Cannot copy "_s + beside);
    }
    m_connection = std::make_unique<Connection>();
    m_connection->open(m_params);
}

// Members are destroyed in reverse order of declaration: the connection closes before m_folder
// deletes the database file.
TempDatabase::~TempDatabase() = default;

std::unique_ptr<Connection> TempDatabase::openConnection() const
{
    auto connection = std::make_unique<Connection>();
    connection->open(m_params);
    return connection;
}

void TempDatabaseTest::SetUp()
{
    try {
        m_database = std::make_unique<TempDatabase>();
    } catch (const DbError &e) {
        // After a fatal failure in SetUp, GoogleTest skips the test body but still calls TearDown,
        // where resetting the empty pointer does nothing.
        FAIL() << "Cannot create the test database: " << e.message().toStdString();
    }
}

void TempDatabaseTest::TearDown()
{
    m_database.reset();
}

TempDatabase &TempDatabaseTest::database() const
{
    if (!m_database)
        throw std::logic_error("No test database: SetUp could not make it (see its failure)");
    return *m_database;
}
