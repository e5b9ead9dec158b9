#pragma once

#include <QString>

#include <memory>

class Connection;

// One run of the upgrade program over the program folder: the connection of its connection
// file, the administrator check and the installation of the downloaded package.
class ParvaneRun
{
public:
    explicit ParvaneRun(const QString &programFolder);
    ~ParvaneRun();

    // False, with problem() set, when the connection file is missing or the database cannot be
    // reached.
    bool connect();
    // Checks the supervisor, that nobody is logged in, and installs the package of the program
    // folder against the digest announced for it. False with problem() set when refused.
    bool upgrade(const QString &name, const QString &password);
    // Starts the main program of the program folder by its full path in administrator mode.
    bool restartProgram();

    QString problem() const { return m_problem; }
    QString mainProgram() const;

private:
    QString m_folder;
    QString m_problem;
    std::unique_ptr<Connection> m_db;
};
