#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// A network link on 127.0.0.1 to a port on 127.0.0.1 that a test can cut as a pulled cable or a
// dropped route does: from the cut on nothing passes either way, neither data nor the closing of
// a connection, and nothing is refused; the connections stay open at both ends. A thread of its
// own relays every connection.
class CuttableLink
{
public:
    // Throws std::runtime_error when it cannot listen.
    explicit CuttableLink(quint16 target);
    ~CuttableLink();
    CuttableLink(const CuttableLink &) = delete;
    CuttableLink &operator=(const CuttableLink &) = delete;

    quint16 port() const { return m_port; }
    void cut() { m_cut = true; }
    // Connections taken so far.
    int connections() const { return m_connections; }

private:
    void run();

    quint16 m_target;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_cut = false;
    std::atomic<int> m_connections = 0;
    std::thread m_thread;
};
