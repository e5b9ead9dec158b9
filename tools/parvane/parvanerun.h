#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Connection;
class TUpgradeCommand;

// One run of the upgrade program over the program folder: the connection of its connection
// file, the administrator check, the version check and the download from the upgrade service,
// and the installation of the downloaded package.
class ParvaneRun
{
public:
    enum class VersionCheck { Failed, NoNewerVersion, NewerVersion };
    // Why the last admit refused: the field at fault, or the users logged in.
    enum class Refusal { None, Name, Password, LoggedInUsers, Other };
    // Bytes received so far of the announced size, for a gauge.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit ParvaneRun(const QString &programFolder);
    ~ParvaneRun();

    // False, with problem() set, when the connection file is missing or the database cannot be
    // reached.
    bool connect();
    // The supervisor's check, and that nobody is logged in. False with problem() set when
    // refused; the later steps refuse to run until it has passed.
    bool admit(const QString &name, const QString &password);
    // Asks the upgrade service for a version newer than the main program's. A newer version's
    // announced digest is stored in the database: only a package with that digest is installed.
    VersionCheck checkNewVersion();
    // Downloads the announced package into the program folder. While it downloads the database
    // is marked as being upgraded, so that nobody logs in meanwhile.
    bool download(const Progress &progress = {});
    // Installs the package of the program folder against the stored digest.
    bool install();
    // admit and install: a package downloaded before is put in place.
    bool upgrade(const QString &name, const QString &password);
    // Starts the main program of the program folder by its full path in administrator mode,
    // after letting go of the database (attached again when the start fails).
    bool restartProgram();

    QString problem() const { return m_problem; }
    Refusal refusal() const { return m_refusal; }
    // The users logged in when admit refused for them, "name (computer)" each.
    QStringList loggedInUsers() const { return m_loggedInUsers; }
    QString mainProgram() const;
    // The version of the main program of the folder; empty when the folder has none.
    QString currentVersion() const;
    QString newVersion() const { return m_newVersion; }
    // Called with each upgrade-service command before it is sent (its transport's settings).
    std::function<void(TUpgradeCommand &command)> prepareCommand;
    qint64 newVersionSize() const { return m_newVersionSize; }

private:
    QString packageFile() const;

    QString m_folder;
    QString m_problem;
    std::unique_ptr<Connection> m_db;
    bool m_admitted = false;
    Refusal m_refusal = Refusal::None;
    QStringList m_loggedInUsers;
    QString m_newVersion;
    qint64 m_newVersionSize = 0;
};
