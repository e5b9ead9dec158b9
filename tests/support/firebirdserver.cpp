/*
 * Runs a private Firebird server as a child process, with its configuration, users and databases
 * in a temporary folder. start builds that folder, writes the configuration with a free port,
 * creates the users through the embedded engine and only then launches the server and waits for
 * its port. The port and the password it settles go into the parameters that paramsFor hands out,
 * so start comes before any connection. m_pid tells whether a child is there to be frozen, thawed
 * or killed. Steps that return false leave the reason in m_error.
 */
#include "firebirdserver.h"

#include "foundation/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; serverEnvironment reads it.
extern char **environ;

using namespace Qt::StringLiterals;

namespace {

// Where Debian's firebird3.0 packages put the server, its tools and its shared files.
const QString PackageRoot = u"/usr/lib/x86_64-linux-gnu/firebird/3.0"_s;
// Full paths, because execve does not search PATH.
const QString ServerProgram = u"/usr/sbin/firebird"_s;
const QString IsqlProgram = u"/usr/bin/isql-fb"_s;
const QString GfixProgram = u"/usr/bin/gfix"_s;
const QString PackageSecurityDatabase = u"/var/lib/firebird/3.0/system/security3.fdb"_s;

// isc_wirecrypt_incompatible: the server answered and turned the client's encryption away.
constexpr int WireCryptMismatchCode = 335545064;

// The limit for each single wait: a run of isql or gfix, the server's port, and the first
// attachment after a restart.
constexpr auto StartTimeout = std::chrono::seconds(60);
constexpr unsigned long PollInterval = 25; // milliseconds

// A port nobody listens on right now, chosen by the system.
quint16 freePort()
{
    // Binding to port 0 makes the system choose, and getsockname tells which port it was. It is
    // free only until someone else takes it, which is why start tries more than once. 0 means
    // failure.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Tells that somebody listens on the port, not who; waitUntilListening asks listensItself for
// that.
bool acceptsConnections(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// An unreadable file gives an empty text, so a message built from a missing log merely lacks its
// last part.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // The length is compared in bytes, not characters: "é" is one character but two bytes in
    // UTF-8. A partial write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// Starts a program with the given environment, its output going to a file. The child dies with
// the thread that started it, so a crashed test leaves no server behind.
pid_t spawn(const QString &program, const QStringList &arguments, const QStringList &environment,
            const QString &outputPath)
{
    // These arrays own the bytes that argv points to, so they must live until the fork. The
    // pointers are taken once the list is complete.
    std::vector<QByteArray> argumentBytes{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    // execve finds the end of both lists by a null pointer.
    argv.push_back(nullptr);

    // Prepared before the fork, since the child must not allocate memory: another thread may have
    // held the allocator's lock when the process was copied.
    std::vector<QByteArray> environmentBytes;
    for (const QString &entry : environment)
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const QByteArray output = outputPath.toLocal8Bit();
    // Emptied at each start, so the log holds only the latest run. The copies dup2 makes in the
    // child do not inherit O_CLOEXEC and survive the exec.
    const int outputFd = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (outputFd < 0)
        return -1;
    // Taken before the fork, for the child to compare with.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, its death sends no signal any more. The
        // child then has another parent and must end by itself.
        if (::getppid() != parent)
            ::_exit(126);
        // A program that asks for input meets the end of the file instead of waiting at the
        // terminal.
        const int nullFd = ::open("/dev/null", O_RDONLY);
        ::dup2(nullFd, STDIN_FILENO);
        ::dup2(outputFd, STDOUT_FILENO);
        ::dup2(outputFd, STDERR_FILENO);
        ::close_range(3, ~0U, 0); // no file of the test, a database above all, stays held
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outputFd);
    // A failed fork gives -1 here. A program that could not be executed still has a pid, and shows
    // only later by the exit code 127.
    return pid;
}

// Waits for a child to end; its exit code, or -1 when it did not end in time (it is killed).
int waitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    // The steady clock does not jump when the system time is set.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // A child ended by a signal gives 128 plus the signal's number, as in a shell: SIGKILL, 9,
        // gives 137.
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // After the kill the wait blocks, but only briefly, and it leaves no zombie behind.
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(PollInterval);
    }
}

QString ipv4FromProc(const QString &hex)
{
    in_addr address{};
    // On a little-endian machine "0100007F" is the number 0x0100007F, whose bytes in memory are 7F
    // 00 00 01: 127.0.0.1.
    address.s_addr = hex.toUInt(nullptr, 16); // the kernel writes it in host byte order
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

QString ipv6FromProc(const QString &hex)
{
    in6_addr address{};
    // The address is four words of 8 hex digits, each in host byte order, so each is converted on
    // its own. For ::1 the last word reads "01000000" on a little-endian machine and becomes the
    // bytes 00 00 00 01.
    for (int word = 0; word < 4; ++word) {
        const quint32 value = hex.mid(word * 8, 8).toUInt(nullptr, 16);
        std::memcpy(reinterpret_cast<char *>(&address) + word * 4, &value, 4);
    }
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

QStringList serverEnvironment(const QString &root)
{
    QStringList environment;
    // Variables such as ISC_USER or FIREBIRD on the developer's machine would change the login or
    // the root folder of the server and its tools, so none are passed on; the three below are set
    // anew.
    for (char **entry = environ; *entry; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        if (!text.startsWith(u"FIREBIRD"_s) && !text.startsWith(u"ISC_"_s))
            environment << text;
    }
    environment << u"FIREBIRD="_s + root << u"FIREBIRD_LOCK="_s + root + u"/lock"_s
                << u"FIREBIRD_TMP="_s + root + u"/tmp"_s;
    return environment;
}

} // namespace

FirebirdServer::FirebirdServer()
{
    // Base 36 gives only digits and letters, so the password can stand between quotes in the SQL
    // script without escaping.
    m_password = u"pw%1"_s.arg(QRandomGenerator::global()->generate64(), 0, 36);
}

FirebirdServer::~FirebirdServer()
{
    // The server must be gone before its folder: m_root is a member and is destroyed only after
    // this body.
    kill();
}

QString FirebirdServer::unavailableReason()
{
    // The first missing path is named; an empty text means that all are there. The security
    // database is not in the list, because prepareRoot can do without the package's copy.
    for (const QString &path : {ServerProgram, IsqlProgram, GfixProgram, PackageRoot + u"/plugins"_s,
                                PackageRoot + u"/intl/libfbintl.so"_s}) {
        if (!QFileInfo::exists(path))
            return u"The Firebird 3 server package is not installed (%1 is missing)."_s.arg(path);
    }
    return QString();
}

bool FirebirdServer::start()
{
    m_error = unavailableReason();
    if (!m_error.isEmpty())
        return false;
    if (!m_root.isValid()) {
        m_error = u"No temporary folder for the server: "_s + m_root.errorString();
        return false;
    }
    // The order counts: the engine inside isql reads the configuration and uses the plugins and
    // the security database from this root, so all of them must be there before createUser.
    if (!prepareRoot() || !writeConfiguration() || !createUser())
        return false;
    // Another program may take the chosen port before the server binds it: choose again.
    for (int attempt = 1; attempt < 3; ++attempt) {
        // Three launches at most: two here, each failed one followed by a new port, and a last one
        // below. waitUntilListening leaves no process running when it fails, so two servers never
        // share the root.
        if (launch() && waitUntilListening())
            return true;
        if (!writeConfiguration())
            return false;
    }
    return launch() && waitUntilListening();
}

bool FirebirdServer::prepareRoot()
{
    const QDir root(m_root.path());
    for (const QString &folder : {u"lock"_s, u"tmp"_s, u"data"_s}) {
        if (!root.mkpath(folder)) {
            m_error = u"Cannot make the server's folder "_s + root.filePath(folder);
            return false;
        }
    }
    for (const QString &shared : {u"plugins"_s, u"firebird.msg"_s, u"plugins.conf"_s}) {
        if (!QFile::link(PackageRoot + u'/' + shared, root.filePath(shared))) {
            m_error = u"Cannot link the package's "_s + shared;
            return false;
        }
    }
    // The character sets module must really lie under the server's root: linked, the server
    // finds it under another path and knows no WIN1250.
    for (const QString &intl : {u"intl/libfbintl.so"_s, u"intl/fbintl.conf"_s}) {
        // mkpath also succeeds when the folder exists, so the second round passes it.
        if (!root.mkpath(u"intl"_s) ||
            !QFile::copy(PackageRoot + u'/' + intl, root.filePath(intl))) {
            m_error = u"Cannot copy the package's "_s + intl;
            return false;
        }
    }
    // A copy of the package's security database; where that cannot be read (not run as root
    // or firebird), an empty database serves: the user manager adds its tables.
    const QString securityDatabase = root.filePath(u"security3.fdb"_s);
    if (!QFile::copy(PackageSecurityDatabase, securityDatabase)) {
        try {
            // A plain path without a host: the file is made in this process, as no server runs
            // yet.
            ConnectionParams params;
            params.database = securityDatabase;
            Connection::createDatabase(params, 8192, false);
        } catch (const DbError &e) {
            m_error = u"Cannot make a security database: "_s + e.message();
            return false;
        }
    }
    // QFile::copy also copies the permissions, and the server, which runs as this user, must be
    // able to write the file.
    QFile::setPermissions(securityDatabase, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool FirebirdServer::writeConfiguration(bool keepPort)
{
    const QDir root(m_root.path());
    const QString securityDatabase = root.filePath(u"security3.fdb"_s);
    // restart keeps the port, so that parameters handed out earlier still lead to the server.
    if (!keepPort)
        m_port = freePort();
    if (m_port == 0) {
        m_error = u"No free port on 127.0.0.1"_s;
        return false;
    }
    // The first arg call fills %1. The second fills %2, %3 and %4 in the order of its arguments,
    // not of the text: the security database, the temporary folder, the encryption setting.
    const QString configuration = uR"(# Private server of one test run.
RemoteServicePort = %1
RemoteBindAddress = 127.0.0.1
RemoteAuxPort = 0
ServerMode = Super
SecurityDatabase = %2
AuthServer = Srp256, Srp
UserManager = Srp
WireCrypt = %4
TempDirectories = %3
DatabaseAccess = Full
)"_s.arg(m_port)
                                      .arg(securityDatabase, root.filePath(u"tmp"_s), m_wireCrypt);
    // Must name the same file as SecurityDatabase above, hence the shared variable.
    const QString databases = u"security.db = %1\n"_s.arg(securityDatabase);
    if (!writeFile(root.filePath(u"firebird.conf"_s), configuration) ||
        !writeFile(root.filePath(u"databases.conf"_s), databases)) {
        m_error = u"Cannot write the server's configuration"_s;
        return false;
    }
    return true;
}

bool FirebirdServer::createUser()
{
    // The embedded engine writes the user into the security database before the server holds
    // that file.
    const QDir root(m_root.path());
    const QString script = root.filePath(u"create-user.sql"_s);
    const QString output = root.filePath(u"create-user.log"_s);
    // SYSDBA gets the same password: the administrator's tools (gfix) work as SYSDBA.
    writeFile(script, u"CREATE USER %1 PASSWORD '%2';\nCREATE OR ALTER USER SYSDBA PASSWORD "
                      "'%2';\nCOMMIT;\n"_s.arg(m_user, m_password));
    // The database is given by its path alone, so isql opens it without a server. With -b it stops
    // at the first failing statement and reports it by its exit code.
    const pid_t pid = spawn(IsqlProgram,
                            {u"-q"_s, u"-b"_s, u"-user"_s, u"SYSDBA"_s, u"-i"_s, script,
                             root.filePath(u"security3.fdb"_s)},
                            serverEnvironment(m_root.path()), output);
    // A program that could not be started counts as exit code -1, like one that ran out of time.
    const int exitCode = pid > 0 ? waitForExit(pid, StartTimeout) : -1;
    if (exitCode != 0) {
        m_error = u"Creating the test user failed (%1): %2"_s.arg(exitCode).arg(readAll(output));
        return false;
    }
    return true;
}

bool FirebirdServer::launch()
{
    // Success means only that a child exists. If the program cannot be executed,
    // waitUntilListening finds the child ended. The server gets no arguments: it finds its
    // settings through FIREBIRD in the environment.
    m_pid = spawn(ServerProgram, {}, serverEnvironment(m_root.path()),
                  QDir(m_root.path()).filePath(u"server.log"_s));
    if (m_pid <= 0) {
        m_error = u"Cannot start "_s + ServerProgram;
        return false;
    }
    return true;
}

bool FirebirdServer::waitUntilListening()
{
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // waitpid has already collected the ended child. The pid may now go to another process, so
        // it is forgotten at once and kill cannot hit a stranger.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = u"The server stopped at start-up: "_s +
                      readAll(QDir(m_root.path()).filePath(u"server.log"_s));
            return false;
        }
        // The cheap connection attempt comes first; /proc is searched only when somebody answers.
        if (acceptsConnections(m_port) && listensItself())
            return true;
        QThread::msleep(PollInterval);
    }
    // A server that is too slow is stopped before the next attempt starts another on the same
    // root.
    kill();
    m_error = u"The server did not listen on port %1 in time."_s.arg(m_port);
    return false;
}

void FirebirdServer::kill()
{
    // Makes a second call harmless, such as the destructor's after a failed start.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // SIGKILL ends a frozen server too. After this wait the process is gone and its files and port
    // are released, which restart relies on to use the same port.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

void FirebirdServer::freeze()
{
    // The stopped process keeps its sockets open and the system still completes new connections to
    // the port, but nobody answers: clients wait instead of being refused.
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

void FirebirdServer::thaw()
{
    // The server goes on where it stopped; for one that is not frozen this changes nothing.
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

bool FirebirdServer::restart()
{
    // This is like a crash: the server gets no chance to close its databases.
    kill();
    // The configuration is written again: a test may have changed a setting.
    return writeConfiguration(true) && launch() && waitUntilListening() && waitUntilServing();
}

bool FirebirdServer::runGfix(const QStringList &arguments)
{
    const QDir root(m_root.path());
    const QString output = root.filePath(u"gfix.log"_s);
    // The login is added after the caller's options, so callers pass only the operation and the
    // database.
    const pid_t pid = spawn(GfixProgram,
                            arguments + QStringList{u"-user"_s, u"SYSDBA"_s, u"-password"_s,
                                                    m_password},
                            serverEnvironment(m_root.path()), output);
    // Waits until gfix has ended, so the change is made when the caller goes on.
    const int exitCode = pid > 0 ? waitForExit(pid, StartTimeout) : -1;
    if (exitCode != 0) {
        m_error = u"gfix %1 failed (%2): %3"_s.arg(arguments.join(u' ')).arg(exitCode).arg(
            readAll(output));
        return false;
    }
    return true;
}

bool FirebirdServer::shutDown(const QString &path)
{
    // Full shutdown lets nobody attach, not even the administrator, until bringOnline. Force with
    // 0 seconds breaks off existing attachments without waiting. The database is named with host
    // and port, so the request goes to the running server instead of opening the file beside it.
    return runGfix({u"-shut"_s, u"full"_s, u"-force"_s, u"0"_s, paramsFor(path).database});
}

bool FirebirdServer::bringOnline(const QString &path)
{
    // Takes the same path as shutDown and returns the database to normal use.
    return runGfix({u"-online"_s, u"normal"_s, paramsFor(path).database});
}

bool FirebirdServer::waitUntilServing()
{
    // Listening is not yet serving: a server still recovering after a kill may turn an
    // attachment away for a while ("connection rejected by remote interface"), longer on a busy
    // machine. Ready is when a real attachment to a database of its own succeeds.
    const QString probe = databasePath(u"ready"_s);
    try {
        // Made by its local path at the first restart and used again at later ones.
        if (!QFileInfo::exists(probe)) {
            ConnectionParams local;
            local.database = probe;
            local.user = m_user;
            local.password = m_password;
            Connection::createDatabase(local, 8192, false);
        }
    } catch (const DbError &e) {
        m_error = u"Cannot make the server's probe database: "_s + e.message();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    QString lastError;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            Connection probeConnection;
            // Goes over the port, unlike the creation above, so success proves that the server
            // itself takes attachments.
            probeConnection.open(paramsFor(probe));
            probeConnection.close();
            return true;
        } catch (const DbError &e) {
            // A server set not to encrypt answers the client that requires it with the
            // mismatch: it serves, and turns this client away.
            if (e.gdsCode() == WireCryptMismatchCode)
                return true;
            // Kept for the message below: only the last refusal is reported if the time runs out.
            lastError = e.message();
        }
        QThread::msleep(PollInterval);
    }
    m_error = u"The restarted server listens but takes no attachment: "_s + lastError;
    return false;
}

QList<FirebirdServer::ListeningSocket> FirebirdServer::listeningSockets() const
{
    QList<ListeningSocket> sockets;
    // The kernel's tables write the port as four capital hex digits: 3050 becomes "0BEA", and the
    // leading zero is needed for the comparison.
    const QString portHex = u"%1"_s.arg(uint(m_port), 4, 16, QChar(u'0')).toUpper();
    for (const QString &table : {u"/proc/net/tcp"_s, u"/proc/net/tcp6"_s}) {
        const QStringList lines = readAll(table).split(u'\n');
        // The first line holds the column headings.
        for (const QString &line : lines.mid(1)) {
            // The columns are padded with varying blanks, which simplified reduces to one. Field 1
            // is the local address with its port, field 3 the state and field 9 the socket's
            // inode.
            const QStringList fields = line.simplified().split(u' ');
            if (fields.size() < 10 || fields[3] != u"0A"_s) // 0A: listening
                continue;
            const QStringList local = fields[1].split(u':');
            if (local.size() != 2 || local[1] != portHex)
                continue;
            // 8 hex digits are an IPv4 address, the 32 of the other table an IPv6 one. The inode
            // is written as the links in a process's fd folder show it, so that listensItself can
            // compare the texts.
            sockets.append({local[0].size() == 8 ? ipv4FromProc(local[0]) : ipv6FromProc(local[0]),
                            u"socket:["_s + fields[9] + u']'});
        }
    }
    return sockets;
}

QStringList FirebirdServer::listeningAddresses() const
{
    QStringList addresses;
    for (const ListeningSocket &socket : listeningSockets())
        addresses << socket.address;
    return addresses;
}

bool FirebirdServer::listensItself() const
{
    // Someone else may hold the port: the listening socket must be one of the server's files.
    const QDir files(u"/proc/%1/fd"_s.arg(m_pid));
    // These links lead to no real file, and QDir lists such links only with QDir::System. Qt puts
    // the folder before the target, so only the part after the last slash, such as
    // "socket:[4711]", is kept.
    QStringList held;
    for (const QFileInfo &file : files.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        held << file.symLinkTarget().section(u'/', -1);
    const QList<ListeningSocket> sockets = listeningSockets();
    // all_of is true for an empty list, so that case is tested first. Every socket on the port
    // must be the server's; one held by another process is enough to say no.
    return !sockets.isEmpty() && std::all_of(sockets.cbegin(), sockets.cend(),
                                             [&](const auto &s) { return held.contains(s.inode); });
}

QString FirebirdServer::databasePath(const QString &name) const
{
    // The file's path for local access; clients of the server need paramsFor of it.
    return QDir(m_root.path()).filePath(u"data/"_s + name + u".fdb"_s);
}

ConnectionParams FirebirdServer::paramsFor(const QString &path) const
{
    ConnectionParams params;
    params.database = u"127.0.0.1/%1:%2"_s.arg(m_port).arg(path);
    params.user = m_user;
    params.password = m_password;
    return params;
}

ConnectionParams FirebirdServer::serveInstallationCopy(const ConnectionParams &owner,
                                                       const QString &name)
{
    {
        // Lives only in this block, so that the grants are made and the connection is gone before
        // the file is copied.
        Connection db;
        db.open(owner);
        // The server's user does not own this database, so each table and view, and the generator
        // IDGEN, is opened to everyone. The loop leaves the system tables out; COALESCE treats a
        // missing flag as 0.
        db.execute(u"EXECUTE BLOCK AS DECLARE N VARCHAR(64); BEGIN FOR SELECT TRIM("
                   "RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 "
                   "INTO :N DO EXECUTE STATEMENT 'GRANT ALL ON ' || :N || ' TO PUBLIC'; "
                   "EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE IDGEN TO PUBLIC'; END"_s);
    }
    const QString path = databasePath(name);
    // Needs owner.database to be a plain file path. QFile::copy does not overwrite, so a name
    // already used ends in the exception.
    if (!QFile::copy(owner.database, path))
        throw std::runtime_error("The database could not be copied for the server.");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::WriteGroup);
    return paramsFor(path);
}

ConnectionParams FirebirdServer::createDatabase(const QString &name)
{
    ConnectionParams local;
    local.database = databasePath(name);
    // The server's own user creates the database and so owns it, which is why no grants are needed
    // as in serveInstallationCopy.
    local.user = m_user;
    local.password = m_password;
    Connection::createDatabase(local, 8192, false);
    return paramsFor(local.database);
}

void FirebirdServerTest::SetUp()
{
    const QString unavailable = FirebirdServer::unavailableReason();
    // A machine without the package skips the test; a package that is there but does not start is
    // a failure.
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    // Each test gets a new server, so one that froze or killed its server does not disturb the
    // next.
    m_server = std::make_unique<FirebirdServer>();
    if (!m_server->start())
        FAIL() << m_server->error().toStdString();
}
