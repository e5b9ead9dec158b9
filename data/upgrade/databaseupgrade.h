#pragma once

#include <QDate>
#include <QString>

class Connection;
class TConfig;
class UpgradeHost;

// Carries a database of any older schema version up to the current one by running the fixed
// chain of version steps (upgradesteps.sql): each step alters the schema, migrates data, fills
// default rows and records the version it reached. Only an administrator starts it.
//
// Every statement of a step runs alone and is committed at once; a statement that the database
// rejects (a table, index or column that is already there or missing) is skipped, so a step can
// run again on a database that already has its changes. Anything else that fails ends the step
// and the run; the version recorded so far stays, and the next run starts at the failed step.
class SchemaUpgrade
{
public:
    // The settings facade is the administrator's (user 0); it shares the connection.
    SchemaUpgrade(Connection &db, TConfig &config, UpgradeHost &host);

    // StartVersion 0 takes the version stored in the database; any other value replaces it.
    // True when the chain ran to its end or nothing had to run; false when a step failed, which
    // failedStep() and failure() then describe. Nothing is shown for a failure.
    bool Execute(int StartVersion);

    QString failedStep() const { return m_failedStep; }
    QString failure() const { return m_failure; }

    // The version that a run with StartVersion 0 starts from: SETUP.DBVERSION as a whole number,
    // 3 when it is not one. A database without that column (below 26) gives the version that
    // its earlier steps recorded among the settings ("3.1" and "3.2" count as 4 and 5, the
    // versions whose run continues after them), or 3 when there is none.
    int storedVersion();

    // The date that decides the current year of the books built from old documents.
    void setToday(const QDate &today) { m_today = today; }

    // For tests: stops before the first step that would reach beyond this version.
    void setStopAfter(const QString &reaches) { m_stopAfter = reaches; }

private:
    Connection &m_db;
    TConfig &m_config;
    UpgradeHost &m_host;
    QDate m_today = QDate::currentDate();
    QString m_stopAfter;
    QString m_failedStep;
    QString m_failure;
};

// The administrator's upgrade: SchemaUpgrade::Execute without the failure's details.
bool DatabaseUpgrade(Connection &db, TConfig &config, UpgradeHost &host, int StartVersion);

// Makes the settings keys that belong to a workstation's user (printers, language, window sizes,
// list filters, hotkeys, style) per-user keys again, as they are after settings were taken in as
// global ones.
void SetDBConfigIsGlobal(TConfig &config);

// Runs "SELECT <FieldName> FROM <TableName>": true when it gives no row, false when it gives
// rows or fails (a missing table or column).
bool IsEmptyTable(Connection &db, const QString &TableName, const QString &FieldName);
// Whether LANGUAGE still has its first layout, with an ID column; false when it cannot be read.
bool IsOldLanguageTable(Connection &db);
