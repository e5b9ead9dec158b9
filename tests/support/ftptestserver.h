#pragma once

#include <QProcess>
#include <QString>

// An FTP server on 127.0.0.1 (a port of its own) for tests: the packaged pyftpdlib serving one
// user's folder, with TLS when a certificate is given, and breaking off a stored file after
// dropAfter bytes when that is not negative. Stopped with the object.
class FtpTestServer
{
public:
    struct Options
    {
        QString root;
        QString user = QStringLiteral("ledgora");
        QString password = QStringLiteral("titok-123");
        QString certificateFile; // PEM; empty: plain FTP only
        QString keyFile;
        int dropAfter = -1;
    };

    explicit FtpTestServer(const Options &options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // What the server wrote on its error channel (its log, with every command it heard) so far.
    QString log();

private:
    QProcess m_process;
    int m_port = 0;
    QString m_log;
};
