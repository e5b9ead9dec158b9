#pragma once

#include <QString>

#include <functional>

class TConfig;
class TDataForm;
class UpgradeHost;

// What the administration window does before anyone has logged in: writing the connection file
// from values that have been tried, checking the administrator who starts the schema upgrade, the
// upgrade itself, and taking the settings of an old program generation's settings file into the
// database.
class AdminTasks
{
public:
    AdminTasks(TDataForm &data, TConfig &config, UpgradeHost &host, const QString &programFolder);

    enum class ConnectionFileResult
    {
        ConnectionFailed, // the values do not connect: nothing written
        Written,
        NotWritten, // the file could not be written
    };
    // Tries the three values and, when they connect, writes the connection file into the program
    // folder.
    ConnectionFileResult createConnectionFile(const QString &database, const QString &userName,
                                              const QString &password);
    QString connectionFilePath() const;

    // 0 accepted, 1 no administrator of that name, 2 wrong password, 3 the built-in
    // administrator's one-time password (marked so), which must be changed first. Only a
    // supervisor account counts as an administrator; password is as typed.
    int checkAdministrator(const QString &userName, const QString &password);

    // Whether the database says which schema version it holds (SETUP exists and its DBVERSION
    // is not empty), so that the upgrade can start from it.
    bool storedVersionKnown();
    // Runs the upgrade chain; startVersion 0 starts from the stored version.
    bool upgrade(int startVersion);

    // The whole number "DBVersion" of section "Vendrix" of an old settings file; 0 when the file
    // cannot be read or holds no such number.
    static int oldSettingsVersion(const QString &iniFile);
    // Copies the "name=value" lines of an old settings file (all but the first line and
    // "DBVersion") into the global settings keys, then makes the keys that belong to a user per
    // user again. False when the file cannot be read.
    bool copyOldSettings(const QString &iniFile);
    static bool copyOldSettings(TDataForm &data, TConfig &config, const QString &iniFile);
    bool settingsTableExists();

private:
    // Whether the database marks account 0's password as the one-time one.
    bool oneTimePasswordMarked();

    TDataForm &m_data;
    TConfig &m_config;
    UpgradeHost &m_host;
    QString m_programFolder;
};
