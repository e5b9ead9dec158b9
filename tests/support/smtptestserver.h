#pragma once

#include "tests/support/testcertificates.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// One message as the server accepted it.
struct SmtpReceived
{
    QByteArray mailFrom;            // the address of MAIL FROM, without the angle brackets
    QList<QByteArray> recipients;   // those of RCPT TO
    QByteArray data;                // the message, dot-unstuffed, without the final "."
    bool overTls = false;           // the session had switched to TLS by STARTTLS
    QByteArray user;                // the login of the session; empty without one

    // The value of a header (first occurrence, unfolded); empty when absent.
    QByteArray header(const QByteArray &name) const;
    QByteArray body() const;
};

// An SMTP server on 127.0.0.1 (a port of its own) for tests: a thread of its own serves one
// connection at a time, offers STARTTLS (TLS 1.2 and later, with the identity given) and a
// login (PLAIN and LOGIN, only after STARTTLS), and records every message it accepts.
class SmtpTestServer
{
public:
    struct Options
    {
        bool offerStartTls = true;
        // TLS from the first byte, before the greeting (as on port 465); no STARTTLS then.
        bool implicitTls = false;
        // The one login accepted; an empty user: the server offers no login.
        QByteArray user;
        QByteArray password;
        // The message of this number (1 the first of the server's life) is answered with
        // 554, or the connection is cut in the middle of its data; 0: never.
        int refuseMessage = 0;
        int dropInMessage = 0;
    };

    // Throws std::runtime_error when it cannot listen or load the identity.
    SmtpTestServer(const TestIdentity &identity, Options options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    quint16 port() const { return m_port; }
    QList<SmtpReceived> messages() const;
    int connectionCount() const { return m_connections; }
    // The commands of every session in order, as received (a login's secrets masked).
    QList<QByteArray> commands() const;

private:
    class Session;
    void run();
    void serve(int socket);

    Options m_options;
    void *m_context = nullptr; // SSL_CTX
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<int> m_connections = 0;
    std::atomic<bool> m_stopping = false;
    int m_messageNumber = 0;

    mutable std::mutex m_mutex;
    QList<SmtpReceived> m_messages;
    QList<QByteArray> m_commands;
    std::thread m_thread;
};
