#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

// An HTTP proxy on 127.0.0.1 for tests that opens CONNECT tunnels to 127.0.0.1 only, and only
// for requests carrying basic credentials for its one user; others get 407 with a basic
// challenge. A thread of its own serves one connection at a time.
class ProxyTestServer
{
public:
    // Throws std::runtime_error when it cannot listen.
    ProxyTestServer(const QByteArray &user, const QByteArray &password);
    ~ProxyTestServer();
    ProxyTestServer(const ProxyTestServer &) = delete;
    ProxyTestServer &operator=(const ProxyTestServer &) = delete;

    quint16 port() const { return m_port; }
    int tunnelCount() const { return m_tunnels; }
    int refusalCount() const { return m_refusals; }
    // The Proxy-Authorization values of every request, empty for a request without one.
    QList<QByteArray> authorizations() const;

private:
    void run();
    void serve(int socket);
    void relay(int client, int target, const QByteArray &pending);

    QByteArray m_expectedAuthorization;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_tunnels = 0;
    std::atomic<int> m_refusals = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_authorizations;
    std::thread m_thread;
};
