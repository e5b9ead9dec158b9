#pragma once

#include "foundation/db/connection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh dialect-1 WIN1250 database in a temporary folder, opened with the embedded engine.
// The folder and everything in it go away with the object.
class TempDatabase
{
public:
    // Throws DbError when the database cannot be made. `user` becomes the owner of the database
    // and of what the connection creates in it.
    explicit TempDatabase(const QString &user = QStringLiteral("SYSDBA"));
    // A copy of the database file copyFrom, and of the files besides (kept under their names).
    TempDatabase(const QString &user, const QString &copyFrom, const QStringList &besides = {});
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    Connection &db() { return *m_connection; }
    const ConnectionParams &params() const { return m_params; }
    QString path() const { return m_params.database; }
    // For other files a test needs next to the database.
    QString folder() const { return m_folder.path(); }

    // Ends the attachment (db() must not be used after), e.g. to copy the file.
    void close() { m_connection.reset(); }

    // Another attachment to the same file, as a second workstation would have.
    std::unique_ptr<Connection> openConnection() const;

private:
    QTemporaryDir m_folder;
    ConnectionParams m_params;
    std::unique_ptr<Connection> m_connection;
};

// Fixture base for tests that need a database: each test gets its own.
class TempDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Throw when SetUp could not make the database, so that a fixture going on with it fails its
    // own test instead of ending the test program.
    Connection &db() { return database().db(); }
    TempDatabase &database() const;
    std::unique_ptr<Connection> openSecondConnection() const
    {
        return database().openConnection();
    }

private:
    std::unique_ptr<TempDatabase> m_database;
};
