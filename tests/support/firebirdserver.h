#pragma once

#include "foundation/db/connection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/types.h>

// A private Firebird server for tests: its own configuration, security database, user, lock
// folder and port, listening on 127.0.0.1 only. It runs as a child of the test and is killed
// when the object goes (or with the test process, should that die first).
class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Why no server can run on this machine (its package is missing); empty when one can.
    static QString unavailableReason();
    // The server's WireCrypt setting, before start() or restart(): "Required" (as the README's
    // network steps have it) unless a test sets another. With "Disabled" the program's
    // attachments (which require encryption) are turned away.
    void setWireCrypt(const QString &setting) { m_wireCrypt = setting; }
    // False, with the reason in error(), when the server cannot be set up or does not listen.
    bool start();
    QString error() const { return m_error; }
    bool isRunning() const { return m_pid > 0; }
    // Ends the server abruptly, as a crash or a pulled cable would.
    void kill();
    // Stops the server without closing a connection (SIGSTOP), as a server that hangs or a
    // network cut looks to its clients: nothing answers, nothing is refused. thaw() lets it go on
    // (SIGCONT). kill() ends a frozen server too.
    void freeze();
    void thaw();
    // Starts the server again after kill(), on the same port with the same databases, as an
    // administrator restarting it would. False, with the reason in error(), when it does not
    // listen again or takes no attachment in time.
    bool restart();

    // The database shut down as an administrator does for maintenance (gfix -shut full -force 0:
    // every attachment ended, new ones refused), and brought online again. False, with the
    // reason in error(), when the tool fails.
    bool shutDown(const QString &path);
    bool bringOnline(const QString &path);

    quint16 port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // Local addresses on which the server process's port is listening, e.g. "127.0.0.1".
    QStringList listeningAddresses() const;

    // A new empty database owned by the server's user, made with the embedded engine and
    // reached through the server with the returned parameters.
    ConnectionParams createDatabase(const QString &name);
    // The server's path for a database file in its data folder.
    QString databasePath(const QString &name) const;
    // How a client reaches a database file through this server.
    ConnectionParams paramsFor(const QString &path) const;
    // A copy, in this server's data folder, of an installation's database that the test made
    // with the embedded engine (owner: the parameters of its owner, no attachment left open),
    // reached through this server by the server's user: every table and the id generator are
    // granted to PUBLIC first, as the program's login works on them. Throws when it cannot.
    ConnectionParams serveInstallationCopy(const ConnectionParams &owner, const QString &name);

private:
    struct ListeningSocket
    {
        QString address;
        QString inode; // as /proc names it, "socket:[1234]"
    };
    QList<ListeningSocket> listeningSockets() const;
    bool listensItself() const;
    bool prepareRoot();
    bool writeConfiguration(bool keepPort = false);
    bool runGfix(const QStringList &arguments);
    bool createUser();
    bool launch();
    bool waitUntilListening();
    bool waitUntilServing();

    QTemporaryDir m_root;
    QString m_error;
    QString m_user = QStringLiteral("LEDGORA_TEST");
    QString m_password;
    QString m_wireCrypt = QStringLiteral("Required");
    quint16 m_port = 0;
    pid_t m_pid = -1;
};

// Fixture base for tests that need a server; skips the test when none can be started.
class FirebirdServerTest : public ::testing::Test
{
protected:
    void SetUp() override;

    FirebirdServer &server() { return *m_server; }

private:
    std::unique_ptr<FirebirdServer> m_server;
};
