#pragma once

#include "shell/requests/outerrequests.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSocketNotifier;

// The running program's end of the local socket: each connection of a process of the same user
// brings one request, which the handler answers on the window thread. A process of another user
// (where the system tells the peer), a request that is not one, or one longer than
// OuterRequests::MaxRequestBytes is refused; none of them reaches the handler.
class OuterRequestServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<int(const OuterRequest &request)>;

    explicit OuterRequestServer(Handler handler, QObject *parent = nullptr);
    ~OuterRequestServer() override;

    enum class Listen { Listening, OtherProgramRunning, Failed };
    // Listens on the socket path (only this user may connect). A socket left behind by a program
    // that ended is replaced; one where a program answers is left alone.
    Listen listen(const QString &path, QString *error = nullptr);
    QString path() const;

signals:
    // A connection was refused without reaching the handler (another user, a bad request).
    void refused(const QString &reason);

private:
    class Connection;

    bool bindAndListen(const QString &path, QString *error);
    void close();
    void accept();
    void read(Connection *connection);

    Handler m_handler;
    QString m_path;
    int m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
};

// Sends one request to the program listening on the socket and waits for its answer; nullopt
// when no program answers there within the time.
std::optional<int> sendOuterRequest(const QString &path, const OuterRequest &request,
                                    int timeoutMs = 5000);
