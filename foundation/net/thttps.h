#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// Asked for proxy credentials when the proxy refuses the request; fills in both and returns
// true to have the request sent again with them, false to leave it refused (status 407).
using TProxyAuthHandler = std::function<bool(QString &UserName, QString &Password)>;

// Which direction a transfer's progress counts: the request body or the reply body.
enum class TWorkMode { Read, Write };
using TWorkBeginHandler = std::function<void(TWorkMode mode, qint64 workCountMax)>;
using TWorkHandler = std::function<void(TWorkMode mode, qint64 workCount)>;
using TWorkEndHandler = std::function<void(TWorkMode mode)>;

// The HTTP(S) transport of the system's own services: GET, POST and the multipart upload of
// the command protocol, through an optional proxy with basic authentication. It never throws
// for a transport failure (no connection, TLS refused, time-out, error status): callers judge
// the request by the reply body and GetResponseCode. Only an exception thrown by one of the
// caller's own handlers reaches the caller, after the transfer has been ended. A reply body
// larger than MaxReplySize fails the request likewise (a warning in the log says why).
//
// TLS is version 1.2 or 1.3, and the server's certificate must be valid for the host and lead
// to a CA of the system's store (none on a system without one) or of the CA file set with
// SetCAFile. The CA file starts as the "Network/CAFile" entry of the program's settings file
// Ledgora.ini in the program folder.
class THTTPS
{
public:
    static constexpr int DefaultReadTimeout = 120000;         // ms
    static constexpr qint64 MaxReplySize = 256 * 1024 * 1024; // bytes of one reply body

    THTTPS();
    ~THTTPS();
    THTTPS(const THTTPS &) = delete;
    THTTPS &operator=(const THTTPS &) = delete;

    // No proxy while the server is empty. Port 0 leaves the proxy's port to the library (1080).
    QString GetProxyServer() const { return m_proxyServer; }
    void SetProxyServer(const QString &server) { m_proxyServer = server; }
    int GetProxyPort() const { return m_proxyPort; }
    void SetProxyPort(int port) { m_proxyPort = port; }
    QString GetProxyUser() const { return m_proxyUser; }
    void SetProxyUser(const QString &user) { m_proxyUser = user; }
    QString GetProxyPassword() const { return m_proxyPassword; }
    void SetProxyPassword(const QString &password) { m_proxyPassword = password; }
    TProxyAuthHandler GetProxyAuthHandler() const { return m_proxyAuthHandler; }
    void SetProxyAuthHandler(TProxyAuthHandler handler) { m_proxyAuthHandler = std::move(handler); }

    QString GetUserAgent() const { return m_userAgent; }
    void SetUserAgent(const QString &userAgent) { m_userAgent = userAgent; }

    // Extra trusted CAs (PEM) beside the system's store; empty for none. A file that cannot
    // be read fails every TLS request rather than being passed over.
    QString GetCAFile() const { return m_caFile; }
    void SetCAFile(const QString &filePath) { m_caFile = filePath; }

    // How long a connection may wait for the peer before the request fails (whole seconds).
    int GetReadTimeout() const { return m_readTimeout; }
    void SetReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }

    // HTTP status of the last request: that of the proxy when the proxy refused it, 0 when no
    // HTTP reply arrived at all.
    int GetResponseCode() const { return m_responseCode; }

    // Progress of the request body (Write) and of each reply body (Read) with counts so far;
    // the maximum is 0 when the reply does not announce its length.
    TWorkBeginHandler GetDownloadBeginHandler() const { return m_workBegin; }
    void SetDownloadBeginHandler(TWorkBeginHandler handler) { m_workBegin = std::move(handler); }
    TWorkHandler GetDownloadProgressHandler() const { return m_work; }
    void SetDownloadProgressHandler(TWorkHandler handler) { m_work = std::move(handler); }
    TWorkEndHandler GetDownloadEndHandler() const { return m_workEnd; }
    void SetDownloadEndHandler(TWorkEndHandler handler) { m_workEnd = std::move(handler); }

    // The reply body as text (its charset, else UTF-8); empty unless the request succeeded.
    QString Get(const QString &url);
    // The reply body, or what arrived of it, written to AResposeContent.
    void Get(const QString &url, QIODevice &AResposeContent);
    // Posts the whole of Source as "multipart/form-data; boundary=" + Boundary.
    void Post(const QString &url, QIODevice &Source, QIODevice &Response,
              const QByteArray &Boundary);
    // Posts Source as the one file field "commandfile" of a multipart body.
    void SendFile(const QString &url, QIODevice &Source, QIODevice &Response,
                  const QByteArray &Boundary, const QString &FileName);

    // Posts Body as it stands with the content type and extra header lines ("Name: value")
    // given, as a SOAP call needs; the reply body whatever the status (GetResponseCode tells
    // it; 0 when no reply arrived). A reply that did not arrive whole (cut off, timed out, too
    // large) gives an empty body: LastReplyComplete tells it apart from an empty reply.
    QByteArray PostContent(const QString &url, const QByteArray &Body,
                           const QByteArray &ContentType,
                           const QList<QByteArray> &ExtraHeaders = {});

    // Sends Body with another method (PUT, PATCH...) the way PostContent posts it.
    QByteArray SendContent(const QByteArray &Method, const QString &url, const QByteArray &Body,
                           const QByteArray &ContentType,
                           const QList<QByteArray> &ExtraHeaders = {});
    // The last request failed in its TLS layer (handshake, certificate, CA file), not before.
    bool LastFailureWasTls() const { return m_lastFailureWasTls; }
    // The last request went out whole, its body included: the server may have acted on it even
    // when no reply came back. False when it failed before that (no connection, TLS refused).
    bool LastRequestSent() const { return m_lastRequestSent; }
    // The last reply arrived whole: the transfer ended without an error.
    bool LastReplyComplete() const { return m_lastReplyComplete; }

    void SetBufferSize(int BufferSize) { Q_UNUSED(BufferSize) }

private:
    struct Reply;
    Reply perform(const QString &url, const QByteArray *postBody, const QByteArray &contentType,
                  const QList<QByteArray> &extraHeaders = {});
    Reply performOnce(const QString &url, const QByteArray *postBody, const QByteArray &contentType,
                      const QList<QByteArray> &extraHeaders);

    QString m_proxyServer;
    int m_proxyPort = 0;
    QString m_proxyUser;
    QString m_proxyPassword;
    TProxyAuthHandler m_proxyAuthHandler;
    QString m_userAgent;
    QString m_caFile;
    int m_readTimeout = DefaultReadTimeout;
    int m_responseCode = 0;
    QByteArray m_method; // empty: GET, or POST with a body
    bool m_lastFailureWasTls = false;
    bool m_lastRequestSent = false;
    bool m_lastReplyComplete = false;
    TWorkBeginHandler m_workBegin;
    TWorkHandler m_work;
    TWorkEndHandler m_workEnd;
};
