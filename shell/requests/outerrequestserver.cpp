#include "shell/requests/outerrequestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

// The local socket is the system's own (a Unix domain socket watched by the event loop): the
// program needs no network library for it, so none is loaded at its start.

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcRequests, "ledgora.shell.requests")

// The time a connection may take to send its request.
constexpr int RequestTimeoutMs = 5000;
// The time a program that answers on an existing socket has to take the probe's connection.
constexpr int ProbeTimeoutMs = 1000;

// The full path of a socket name: a bare name lies in the system's temporary folder.
QString fullSocketPath(const QString &path)
{
    return QFileInfo(path).isAbsolute() ? path : QDir(QDir::tempPath()).filePath(path);
}

// The socket address of a path; false when the path does not fit into one.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Waits until the descriptor is ready for the events or the deadline passes.
bool waitFor(int descriptor, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd watched{descriptor, events, 0};
        const int result = ::poll(&watched, 1, int(deadline.remainingTime()));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

// Connects a new socket to the path within the time; -1 when no program takes the connection.
int connectTo(const QString &path, const QDeadlineTimer &deadline)
{
    sockaddr_un address{};
    if (!socketAddress(fullSocketPath(path), address))
        return -1;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return -1;
    for (;;) {
        if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
            0)
            return descriptor;
        if (errno == EINTR)
            continue;
        // A full queue of connections waiting to be taken: tried again while the time lasts.
        if (errno == EAGAIN && !deadline.hasExpired()) {
            ::poll(nullptr, 0, 10);
            continue;
        }
        if (errno == EINPROGRESS && waitFor(descriptor, POLLOUT, deadline)) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return descriptor;
        }
        ::close(descriptor);
        return -1;
    }
}

// Whether the process at the other end runs as this user; true where the system does not tell.
bool peerIsThisUser(int descriptor)
{
#if defined(SO_PEERCRED)
    struct ucred credentials
    {
    };
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(descriptor, &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#else
    Q_UNUSED(descriptor)
    return true;
#endif
}

} // namespace

// One accepted connection: its request as it comes in, until it is answered or given up.
class OuterRequestServer::Connection : public QObject
{
public:
    Connection(int descriptor, QObject *parent)
        : QObject(parent)
        , descriptor(descriptor)
        , notifier(new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this))
    {}
    ~Connection() override { ::close(descriptor); }

    // Ends the connection: the peer sees its end, the object goes once the event loop is back.
    void end()
    {
        notifier->setEnabled(false);
        ::shutdown(descriptor, SHUT_RDWR);
        deleteLater();
    }
    void answer(int value)
    {
        // A few bytes, which an empty socket's buffer always takes.
        const QByteArray line = QByteArray::number(value) + '\n';
        [[maybe_unused]] const ssize_t written =
            ::send(descriptor, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
        end();
    }

    const int descriptor;
    QSocketNotifier *const notifier;
    QByteArray request;
};

OuterRequestServer::OuterRequestServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{}

OuterRequestServer::~OuterRequestServer()
{
    close();
}

void OuterRequestServer::close()
{
    if (m_descriptor < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    // The socket's file goes with the server: a later start finds no program there.
    QFile::remove(m_path);
}

bool OuterRequestServer::bindAndListen(const QString &path, QString *error)
{
    sockaddr_un address{};
    if (!socketAddress(path, address)) {
        if (error)
            *error = u"The socket path %1 is too long."_s.arg(path);
        return false;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        if (error)
            *error = systemError(errno);
        return false;
    }
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int bindError = errno;
        ::close(descriptor);
        errno = bindError;
        if (error)
            *error = systemError(bindError);
        return false;
    }
    // Only this user may connect.
    if (::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(descriptor, 50) != 0) {
        const int listenError = errno;
        ::close(descriptor);
        ::unlink(address.sun_path);
        errno = listenError;
        if (error)
            *error = systemError(listenError);
        return false;
    }
    m_descriptor = descriptor;
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &OuterRequestServer::accept);
    return true;
}

OuterRequestServer::Listen OuterRequestServer::listen(const QString &path, QString *error)
{
    close();
    const QString fullPath = fullSocketPath(path);
    if (bindAndListen(fullPath, error))
        return Listen::Listening;
    if (errno == EADDRINUSE || QFileInfo::exists(fullPath)) {
        const int probe = connectTo(fullPath, QDeadlineTimer(ProbeTimeoutMs));
        if (probe >= 0) {
            ::close(probe);
            return Listen::OtherProgramRunning;
        }
        // Left behind by a program that ended.
        QFile::remove(fullPath);
        if (bindAndListen(fullPath, error))
            return Listen::Listening;
    }
    return Listen::Failed;
}

QString OuterRequestServer::path() const
{
    return m_path;
}

void OuterRequestServer::accept()
{
    for (;;) {
        const int descriptor = ::accept4(m_descriptor, nullptr, nullptr,
                                         SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        auto *connection = new Connection(descriptor, this);
        if (!peerIsThisUser(descriptor)) {
            qCWarning(lcRequests) << "A request from another user's process was refused.";
            emit refused(u"another user"_s);
            connection->end();
            continue;
        }
        connect(connection->notifier, &QSocketNotifier::activated, connection,
                [this, connection] { read(connection); });
        QTimer::singleShot(RequestTimeoutMs, connection, [connection] { connection->end(); });
    }
}

void OuterRequestServer::read(Connection *connection)
{
    char buffer[4096];
    const qsizetype room = OuterRequests::MaxRequestBytes - connection->request.size() + 1;
    const ssize_t count =
        ::recv(connection->descriptor, buffer, size_t(std::min<qsizetype>(room, sizeof buffer)), 0);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (count <= 0) {
        // The peer ended the connection before its request was whole.
        connection->end();
        return;
    }
    connection->request.append(buffer, count);
    const qsizetype end = connection->request.indexOf('\n');
    if (end < 0) {
        if (connection->request.size() >= OuterRequests::MaxRequestBytes) {
            emit refused(u"too long"_s);
            connection->answer(OuterRequests::WrongRequest);
        }
        return;
    }
    const std::optional<OuterRequest> request = OuterRequests::parse(connection->request.left(end));
    if (!request) {
        emit refused(u"not a request"_s);
        connection->answer(OuterRequests::WrongRequest);
        return;
    }
    // The handler may run the event loop (a window it opens): the connection takes nothing more
    // meanwhile, and may have been given up by its time when the handler returns.
    connection->notifier->setEnabled(false);
    const QPointer<Connection> guard(connection);
    const int answer = m_handler(*request);
    if (guard)
        connection->answer(answer);
}

std::optional<int> sendOuterRequest(const QString &path, const OuterRequest &request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const int descriptor = connectTo(path, deadline);
    if (descriptor < 0)
        return std::nullopt;
    const QByteArray encoded = OuterRequests::encode(request);
    qsizetype sent = 0;
    QByteArray reply;
    bool ok = true;
    while (ok && sent < encoded.size()) {
        const ssize_t count = ::send(descriptor, encoded.constData() + sent,
                                     size_t(encoded.size() - sent), MSG_NOSIGNAL);
        if (count > 0)
            sent += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && errno == EAGAIN)
            ok = waitFor(descriptor, POLLOUT, deadline);
        else
            ok = false;
    }
    while (ok && !reply.contains('\n') && reply.size() < 64) {
        char buffer[64];
        const ssize_t count = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (count > 0)
            reply.append(buffer, count);
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && errno == EAGAIN)
            ok = waitFor(descriptor, POLLIN, deadline);
        else
            ok = false;
    }
    ::close(descriptor);
    const qsizetype end = reply.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    bool number = false;
    const int answer = reply.left(end).trimmed().toInt(&number);
    return number ? std::optional<int>(answer) : std::nullopt;
}

#include "moc_outerrequestserver.cpp"
