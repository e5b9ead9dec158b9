#pragma once

#include "data/upgrade/databaseupgrade.h"
#include "data/upgrade/upgradehost.h"

#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"

#include "tests/support/tempdatabase.h"

#include <QMap>
#include <QStringList>

#include <memory>

// Records what the upgrade shows, and answers language keys with themselves.
class FakeUpgradeHost : public UpgradeHost
{
public:
    void startupSplashText(const QString &text) override { startupTexts.append(text); }
    void showUpgradeSplash() override { ++splashShown; }
    void upgradeSplashText(const QString &text) override { splashTexts.append(text); }
    void upgradeSplashProgress(int percent) override { lastPercent = percent; }
    void closeUpgradeSplash() override { ++splashClosed; }
    void information(const QString &text) override { informations.append(text); }
    void separateAddress() override { ++addressSplits; }

    QStringList startupTexts, splashTexts, informations;
    int splashShown = 0, splashClosed = 0, lastPercent = -1, addressSplits = 0;
};

// Where a made old database and its installation key are kept.
struct OldDatabaseFiles
{
    QString database;
    QString key;
};

// A database of an old schema version: the first-version tables, carried by the upgrade chain
// up to the version asked for, with the settings facade of the administrator over it.
class OldDatabase
{
public:
    // "3" gives the first-version tables only; a step version ("25", "60") the database that
    // the chain leaves after that step.
    // With documents, the master data of the first versions and one open invoice put in at
    // version 3 first.
    explicit OldDatabase(const QString &version = QStringLiteral("3"), bool withDocuments = true);

    Connection &db() { return m_database.db(); }
    // The database file and the folder that holds it with its installation key.
    QString path() const { return m_database.path(); }
    QString folder() const { return m_database.folder(); }
    TConfig &config() { return *m_config; }
    FakeUpgradeHost &host() { return m_host; }
    SchemaUpgrade &upgrade() { return *m_upgrade; }

    // Runs the whole upgrade with this start version (0: the stored one).
    bool run(int startVersion = 0);

    QString setupVersion();
    int count(const QString &sql);
    QString text(const QString &sql);

private:
    explicit OldDatabase(const OldDatabaseFiles &files);

    TempDatabase m_database;
    InstallationKey m_key;
    std::unique_ptr<TConfig> m_config;
    FakeUpgradeHost m_host;
    std::unique_ptr<SchemaUpgrade> m_upgrade;
};

// "TABLE.COLUMN" -> type, subtype, length, scale and NOT NULL of every user table's columns.
QMap<QString, QString> columnTypes(Connection &db, const QStringList &skippedTables = {});
QStringList userTables(Connection &db);
