#include "shell/requests/outerrequestserver.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcRequests, "ledgora.shell.requests")

// The time a connection may take to send its request.
constexpr int RequestTimeoutMs = 5000;

// Whether the process at the other end runs as this user; true where the system does not tell.
bool peerIsThisUser(const QLocalSocket &socket)
{
#if defined(SO_PEERCRED)
    struct ucred credentials
    {
    };
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socket.socketDescriptor()), &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#else
    Q_UNUSED(socket)
    return true;
#endif
}

} // namespace

OuterRequestServer::OuterRequestServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &OuterRequestServer::accept);
}

OuterRequestServer::~OuterRequestServer()
{
    m_server->close();
}

OuterRequestServer::Listen OuterRequestServer::listen(const QString &path, QString *error)
{
    if (m_server->listen(path))
        return Listen::Listening;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError || QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) {
            probe.disconnectFromServer();
            return Listen::OtherProgramRunning;
        }
        // Left behind by a program that ended.
        QLocalServer::removeServer(path);
        if (m_server->listen(path))
            return Listen::Listening;
    }
    if (error)
        *error = m_server->errorString();
    return Listen::Failed;
}

QString OuterRequestServer::path() const
{
    return m_server->fullServerName();
}

void OuterRequestServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            qCWarning(lcRequests) << "A request from another user's process was refused.";
            emit refused(u"another user"_s);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void OuterRequestServer::read(QLocalSocket *socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("request").toByteArray();
    buffer += socket->read(OuterRequests::MaxRequestBytes - buffer.size() + 1);
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() >= OuterRequests::MaxRequestBytes) {
            emit refused(u"too long"_s);
            answer(socket, OuterRequests::WrongRequest);
            return;
        }
        socket->setProperty("request", buffer);
        return;
    }
    const std::optional<OuterRequest> request = OuterRequests::parse(buffer.left(end));
    if (!request) {
        emit refused(u"not a request"_s);
        answer(socket, OuterRequests::WrongRequest);
        return;
    }
    answer(socket, m_handler(*request));
}

void OuterRequestServer::answer(QLocalSocket *socket, int answer)
{
    socket->setProperty("answered", true);
    socket->write(QByteArray::number(answer) + '\n');
    socket->flush();
    socket->disconnectFromServer();
}

std::optional<int> sendOuterRequest(const QString &path, const OuterRequest &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(OuterRequests::encode(request));
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < 64) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            break;
        reply += socket.read(64);
    }
    const qsizetype end = reply.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    bool ok = false;
    const int answer = reply.left(end).trimmed().toInt(&ok);
    return ok ? std::optional<int>(answer) : std::nullopt;
}

#include "moc_outerrequestserver.cpp"
