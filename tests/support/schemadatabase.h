#pragma once

#include "foundation/db/connection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Fixture base for tests that need the database of a new installation: each test gets its own
// copy of one version-85 database with its default rows, which the schema installer makes once
// per build of the test program (installing commits every schema statement alone, which takes a
// while) and keeps in the temporary folder.
class SchemaDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's own folder; the copy lies at databaseFileName() below it.
    QString folder() const { return m_folder.path(); }
    QString databasePath() const;
    // Where below the folder the copy goes; "LEDGORA.FDB" unless a test needs a program folder.
    virtual QString databaseFileName() const;
    // The embedded engine's parameters for the copy, as the database's owner.
    ConnectionParams params() const;
    // An attachment to the copy, opened on first use.
    Connection &db();
    // Another workstation's attachment to the same copy.
    std::unique_ptr<Connection> openSecondConnection() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Connection> m_db;
};
