#pragma once

#include <QString>

class Connection;
class QVariant;

// The facts about the database itself, kept in the one-row table SETUP: the schema version,
// whether users must log in and whether the network upgrade program is replacing the program
// files. Nothing is cached, so a flag another workstation sets is seen at the next read. Each
// column is added on first use when an older database lacks it.
class TSetup
{
public:
    explicit TSetup(Connection &db);
    TSetup(const TSetup &) = delete;
    TSetup &operator=(const TSetup &) = delete;

    int GetProfileId() const { return m_profileId; } // the SETUP row worked on, 1
    void SetProfileId(int profileId) { m_profileId = profileId; }

    // Reads never throw: a database that cannot be read gives false or the empty text.
    bool GetNeedUserLogin();
    QString GetDBVersion();
    bool GetUpgradeInProgress();
    // The SHA-256 digest (hexadecimal) the upgrade service announced for the downloaded package.
    QString GetUpgradePackageDigest();

    // Writes throw DbError when the database refuses and SettingsError when there is no row to
    // write to, so that a version or flag is never reported stored when it is not.
    void SetNeedUserLogin(bool value);
    void SetDBVersion(const QString &value); // carriage returns dropped, outer blanks trimmed
    void SetUpgradeInProgress(bool value);
    void SetUpgradePackageDigest(const QString &sha256);

private:
    void ensureColumn(const QString &column, const QString &definition);
    bool SetupColumnExists(const QString &column);
    // The column's value in the row; a column an older database lacks is added first.
    QVariant readSetupValue(const QString &column, const QString &definition);
    bool ReadSetupFlag(const QString &column, const QString &definition);
    QString ReadSetupText(const QString &column, const QString &definition);
    void WriteSetupValue(const QString &column, const QString &definition, const QVariant &value);

    Connection &m_db;
    int m_profileId = 1;
};
