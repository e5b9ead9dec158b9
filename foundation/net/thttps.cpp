/*
 * Sends HTTP requests with curl and gathers the reply body in memory. The public methods build a
 * body and hand it to perform, which repeats performOnce while a proxy answers 407 and the
 * credentials handler supplies new ones. An attempt has its own curl handle and a TransferContext,
 * through which onHeader, onBody and onTransferInfo collect the reply, report progress and end the
 * transfer early. The outcome is returned as a Reply, and perform also leaves it in the members
 * behind GetResponseCode and the Last... getters. Those members and m_method are shared by all
 * requests of an object, so it serves one request at a time.
 */
#include "foundation/net/thttps.h"
#include "foundation/net/curltls.h"

#include "foundation/text/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QLoggingCategory>
#include <QUrl>

#include <exception>
#include <memory>
#include <stdexcept>

#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcHttps, "ledgora.https")

// A proxy that keeps refusing the credentials its handler gives is not asked forever.
constexpr int MaxProxyAuthRetries = 3;
// A long because easy_setopt is variadic and reads this option as one. The sixteenth redirect ends
// the transfer with an error.
constexpr long MaxRedirects = 15;


// What the library's callbacks need during one transfer. An exception from a caller's handler
// must not cross the library's C frames: it is kept here, the transfer is ended, and it is
// thrown again once the library has returned.
struct TransferContext
{
    CURL *curl = nullptr;
    // These point at the handler members of THTTPS and must be set before the transfer starts. The
    // handlers themselves may be empty.
    const TWorkBeginHandler *workBegin = nullptr;
    const TWorkHandler *work = nullptr;
    const TWorkEndHandler *workEnd = nullptr;
    QByteArray caFile;

    QByteArray body; // of the latest reply in the chain (redirects, proxy refusals)
    qint64 bodyRead = 0;
    // Records why onBody ended the transfer, since curl reports just a write error for it.
    bool tooLarge = false;
    bool readBegun = false;
    bool writeBegun = false;
    bool writeEnded = false;
    std::exception_ptr handlerError;

    // The read timeout: the longest the transfer may go without a byte either way. (The
    // library's low-speed limit averages over its last five seconds, so a request just sent
    // counted as traffic and a silent server was given up only some seconds after the limit.)
    qint64 idleLimitMs = 0;
    QElapsedTimer sinceLastByte;
    // -1 is a count curl does not report, so the first comparison always sees a change.
    curl_off_t lastDownloaded = -1;
    curl_off_t lastUploaded = -1;

    // A header line received counts as traffic too: the library's byte counts cover only bodies.
    void headerReceived() { sinceLastByte.start(); }

    // Returns true once neither count has changed for longer than idleLimitMs; the first call just
    // starts the clock. With a limit of 120000 ms, unchanged counts are tolerated at 120000 ms and
    // end the transfer at 120001. The test is for a difference, not for growth, because the counts
    // can fall back when a redirect starts another request.
    bool idleTooLong(curl_off_t downloaded, curl_off_t uploaded)
    {
        if (!sinceLastByte.isValid() || downloaded != lastDownloaded || uploaded != lastUploaded) {
            lastDownloaded = downloaded;
            lastUploaded = uploaded;
            sinceLastByte.start();
            return false;
        }
        return sinceLastByte.elapsed() > idleLimitMs;
    }

    template <typename Call>
    bool guarded(Call &&call)
    {
        // After one handler has thrown, no other is called, not even the end handlers run after
        // the transfer, so the first exception is the one kept.
        if (handlerError)
            return false;
        try {
            call();
            return true;
        } catch (...) {
            handlerError = std::current_exception();
            return false;
        }
    }
    bool beginWork(TWorkMode mode, qint64 max)
    {
        // An unset handler counts as success; calling an empty std::function would throw and end
        // the transfer.
        return !*workBegin || guarded([&] { (*workBegin)(mode, max); });
    }
    bool progress(TWorkMode mode, qint64 count)
    {
        return !*work || guarded([&] { (*work)(mode, count); });
    }
    bool endWork(TWorkMode mode)
    {
        return !*workEnd || guarded([&] { (*workEnd)(mode); });
    }
    // Can be reached from onTransferInfo, onBody and performOnce; writeEnded lets the end handler
    // run once per attempt.
    bool endWriting()
    {
        if (!writeBegun || writeEnded)
            return true;
        writeEnded = true;
        return endWork(TWorkMode::Write);
    }
    // Clearing readBegun gives the next reply of a redirect chain its own begin and end calls.
    bool endReading()
    {
        if (!readBegun)
            return true;
        readBegun = false;
        return endWork(TWorkMode::Read);
    }
};

// Receives one header line per call, without a terminating zero, hence the length test before the
// comparison. Returning anything but length makes curl end the transfer.
size_t onHeader(char *data, size_t size, size_t count, void *userData)
{
    auto *context = static_cast<TransferContext *>(userData);
    const size_t length = size * count;
    context->headerReceived();
    // A status line starts another reply; what came before belonged to one that was passed by.
    if (length >= 5 && qstrncmp(data, "HTTP/", 5) == 0) {
        context->body.clear();
        context->bodyRead = 0;
        if (!context->endReading())
            return 0;
    }
    return length;
}

size_t onBody(char *data, size_t size, size_t count, void *userData)
{
    auto *context = static_cast<TransferContext *>(userData);
    const size_t length = size * count;
    // A reply may start before onTransferInfo has seen the last upload count, so writing is closed
    // here before reading is reported.
    if (!context->endWriting())
        return 0;
    if (!context->readBegun) {
        curl_off_t announced = -1;
        // The length stays -1 when the reply does not announce one; the begin handler then gets 0
        // as its maximum.
        libcurl().easy_getinfo(context->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // A reply announced as too large is refused before a byte is stored and before the begin
        // handler runs, so no end call is owed.
        if (announced > THTTPS::MaxReplySize) {
            context->tooLarge = true;
            return 0;
        }
        context->readBegun = true;
        if (!context->beginWork(TWorkMode::Read, announced > 0 ? qint64(announced) : 0))
            return 0;
    }
    // Checked again on each block, because the length may not have been announced. With 268435000
    // bytes read, a block of 1000 would make 268436000, over the limit of 268435456, and is
    // refused before it is appended.
    if (context->bodyRead + qint64(length) > THTTPS::MaxReplySize) {
        context->tooLarge = true;
        return 0;
    }
    context->body.append(data, qsizetype(length));
    context->bodyRead += qint64(length);
    return context->progress(TWorkMode::Read, context->bodyRead) ? length : 0;
}

// Curl calls this regularly even when no data moves, which is what lets a silent server be
// noticed. A nonzero result ends the transfer. For a body of 1000 bytes seen at 0, 400 and 1000,
// the handlers get begin(1000), progress 400, progress 1000 and end.
int onTransferInfo(void *userData, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal,
                   curl_off_t uploaded)
{
    auto *context = static_cast<TransferContext *>(userData);
    if (context->handlerError || context->idleTooLong(downloaded, uploaded))
        return 1;
    // A request without a body has no upload total, so it reports no writing.
    if (uploadTotal <= 0 || context->writeEnded)
        return 0;
    if (!context->writeBegun) {
        context->writeBegun = true;
        if (!context->beginWork(TWorkMode::Write, qint64(uploadTotal)))
            return 1;
    }
    if (uploaded > 0 && !context->progress(TWorkMode::Write, qint64(uploaded)))
        return 1;
    if (uploaded >= uploadTotal && !context->endWriting())
        return 1;
    return 0;
}

// The charset named by a Content-Type value, empty when it names none.
QByteArray charsetOf(const char *contentType)
{
    if (!contentType)
        return {};
    for (const QByteArray &part : QByteArray(contentType).split(';')) {
        const QByteArray item = part.trimmed();
        // The name is matched in any letter case and quotes are dropped: text/html;
        // charset="ISO-8859-2" gives ISO-8859-2.
        if (item.toLower().startsWith("charset="))
            return item.mid(8).replace('"', QByteArray()).trimmed();
    }
    return {};
}

QString decodeBody(const QByteArray &body, const QByteArray &charset)
{
    const QByteArray name = charset.toUpper();
    if (name.isEmpty() || name == "UTF-8" || name == "UTF8")
        return QString::fromUtf8(body);
    try {
        return CodePage::toUnicode(body, name.constData());
    } catch (const std::invalid_argument &) {
        return QString::fromUtf8(body); // a charset unknown here: the services write UTF-8
    }
}

void writeAll(QIODevice &target, const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        target.write(bytes);
}

QByteArray readWhole(QIODevice &source)
{
    // A random-access device is rewound, so its position on entry does not matter; a sequential
    // one cannot be and gives what it has left.
    if (!source.isSequential())
        source.seek(0);
    return source.readAll();
}

} // namespace

// The result of one attempt. The defaults describe an attempt that never started, which is what
// performOnce returns when curl gives no handle.
struct THTTPS::Reply
{
    bool transferred = false; // the library finished the transfer without an error
    bool requestSent = false; // the request went out whole, its body included
    int status = 0;
    QByteArray body;
    QByteArray charset;
};

THTTPS::THTTPS()
    : m_userAgent(u"Korvana HTTPS"_s)
    , m_caFile(CurlTls::configuredCaFile())
{
    CurlTls::initOnce();
}

THTTPS::~THTTPS() = default;

QString THTTPS::Get(const QString &url)
{
    // A cut-off transfer or a status outside 200 to 299 gives an empty string, so the text of an
    // error page is not returned here; the overload below writes it.
    const Reply reply = perform(url, nullptr, "text/html");
    if (!reply.transferred || reply.status < 200 || reply.status > 299)
        return {};
    return decodeBody(reply.body, reply.charset);
}

void THTTPS::Get(const QString &url, QIODevice &AResposeContent)
{
    writeAll(AResposeContent, perform(url, nullptr, "text/html").body);
}

void THTTPS::Post(const QString &url, QIODevice &Source, QIODevice &Response,
                  const QByteArray &Boundary)
{
    // Source must already hold the multipart framing, since Boundary is only named in the header
    // here; SendFile builds the framing itself.
    const QByteArray body = readWhole(Source);
    writeAll(Response, perform(url, &body, "multipart/form-data; boundary=" + Boundary).body);
}

// Frames the file as a single multipart part. With boundary X the body is --X, two header lines,
// an empty line, the file's bytes and --X--. The boundary must not occur in the file's data.
void THTTPS::SendFile(const QString &url, QIODevice &Source, QIODevice &Response,
                      const QByteArray &Boundary, const QString &FileName)
{
    const QByteArray crlf("\r\n");
    QByteArray body;
    body += "--" + Boundary + crlf;
    body +=
        CodePage::toWin1250(u"Content-Disposition: form-data; name=\"commandfile\"; filename=\""_s +
                            FileName + u"\""_s) +
        crlf;
    body += "Content-type: application/octet-stream" + crlf + crlf;
    body += readWhole(Source);
    // The line break before the closing boundary belongs to the boundary, so the receiver gets the
    // file's bytes without an addition.
    body += crlf + "--" + Boundary + "--";

    writeAll(Response, perform(url, &body, "multipart/form-data; boundary=" + Boundary).body);
}

QByteArray THTTPS::PostContent(const QString &url, const QByteArray &Body,
                               const QByteArray &ContentType, const QList<QByteArray> &ExtraHeaders)
{
    Reply reply = perform(url, &Body, ContentType, ExtraHeaders);
    return reply.transferred ? std::move(reply.body) : QByteArray();
}

QByteArray THTTPS::SendContent(const QByteArray &Method, const QString &url,
                               const QByteArray &Body, const QByteArray &ContentType,
                               const QList<QByteArray> &ExtraHeaders)
{
    // The method reaches performOnce through this member. It must be cleared on both ways out,
    // since a handler's exception may pass through; otherwise the next Post would go out with this
    // method.
    m_method = Method;
    try {
        Reply reply = perform(url, &Body, ContentType, ExtraHeaders);
        m_method.clear();
        return reply.transferred ? std::move(reply.body) : QByteArray();
    } catch (...) {
        m_method.clear();
        throw;
    }
}

THTTPS::Reply THTTPS::perform(const QString &url, const QByteArray *postBody,
                              const QByteArray &contentType, const QList<QByteArray> &extraHeaders)
{
    // Reset first, because a handler's exception skips the assignments at the end, and the getters
    // must not then describe the request before.
    m_responseCode = 0;
    m_lastFailureWasTls = false;
    m_lastRequestSent = false;
    m_lastReplyComplete = false;
    for (int retry = 0;; ++retry) {
        Reply reply = performOnce(url, postBody, contentType, extraHeaders);
        // The handler is asked while retry is 0, 1 or 2, so a request goes out at most four times.
        if (reply.status == 407 && !m_proxyServer.isEmpty() && m_proxyAuthHandler &&
            retry < MaxProxyAuthRetries) {
            // The handler works on copies: when it declines, the stored credentials stay as they
            // were. Accepted ones are kept for later requests too.
            QString user = m_proxyUser;
            QString password = m_proxyPassword;
            if (m_proxyAuthHandler(user, password)) {
                m_proxyUser = user;
                m_proxyPassword = password;
                continue;
            }
        }
        m_responseCode = reply.status;
        m_lastRequestSent = reply.requestSent;
        m_lastReplyComplete = reply.transferred;
        return reply;
    }
}

THTTPS::Reply THTTPS::performOnce(const QString &url, const QByteArray *postBody,
                                  const QByteArray &contentType,
                                  const QList<QByteArray> &extraHeaders)
{
    Reply reply;
    std::unique_ptr<CURL, CurlTls::CurlDeleter> curl(libcurl().easy_init());
    if (!curl)
        return reply;
    CURL *handle = curl.get();

    TransferContext context;
    context.curl = handle;
    context.workBegin = &m_workBegin;
    context.work = &m_work;
    context.workEnd = &m_workEnd;
    context.caFile = QFile::encodeName(m_caFile);
    context.idleLimitMs = m_readTimeout;

    std::unique_ptr<curl_slist, CurlTls::SlistDeleter> headers;
    auto addHeader = [&headers](const QByteArray &line) {
        // An append that fails returns null and leaves the list intact, so that line is skipped.
        // On success the old pointer is released first, because reset would free the list that the
        // new pointer still refers to.
        if (curl_slist *list = libcurl().slist_append(headers.get(), line.constData())) {
            (void)headers.release();
            headers.reset(list);
        }
    };
    addHeader("Accept: text/html, */*");
    addHeader("Content-Type: " + contentType);
    addHeader("Expect:"); // the services do not answer "100 Continue"
    for (const QByteArray &line : extraHeaders)
        addHeader(line);

    const QByteArray encodedUrl = QUrl(url).toEncoded();
    const QByteArray userAgent = m_userAgent.toUtf8();

    libcurl().easy_setopt(handle, CURLOPT_URL, encodedUrl.constData());
    // Keeps curl from using signals for time-outs, which would affect the whole process.
    libcurl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    libcurl().easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    libcurl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request with a body (its data, often an account) follows a redirect only to https:
    // never in clear to wherever the answer points.
    libcurl().easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, postBody ? "https" : "http,https");
    libcurl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl().easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects);
    libcurl().easy_setopt(handle, CURLOPT_USERAGENT, userAgent.constData());
    libcurl().easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // Limits the connection phase; silence on a standing connection is left to idleTooLong, which
    // uses the same number.
    libcurl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(m_readTimeout));

    CurlTls::requireVerifiedPeer(handle, &context.caFile);

    // Only the proxy set here is used, never one from the environment.
    const QByteArray proxy = m_proxyServer.trimmed().toUtf8();
    const QByteArray proxyUser = m_proxyUser.toUtf8();
    const QByteArray proxyPassword = m_proxyPassword.toUtf8();
    libcurl().easy_setopt(handle, CURLOPT_PROXY, proxy.constData());
    libcurl().easy_setopt(handle, CURLOPT_NOPROXY, "");
    if (!proxy.isEmpty()) {
        if (m_proxyPort > 0)
            libcurl().easy_setopt(handle, CURLOPT_PROXYPORT, long(m_proxyPort));
        libcurl().easy_setopt(handle, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        // Without a user name nothing is sent to the proxy; its 407 then makes perform ask the
        // handler.
        if (!proxyUser.isEmpty()) {
            libcurl().easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            libcurl().easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }

    if (postBody) {
        libcurl().easy_setopt(handle, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. Curl does not copy the data, so
        // postBody must stay unchanged until easy_perform returns.
        libcurl().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
        libcurl().easy_setopt(handle, CURLOPT_POSTFIELDS, postBody->constData());
        // Replaces just the method word; the body is still sent the way a POST sends it.
        if (!m_method.isEmpty())
            libcurl().easy_setopt(handle, CURLOPT_CUSTOMREQUEST, m_method.constData());
    }

    libcurl().easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    libcurl().easy_setopt(handle, CURLOPT_HEADERDATA, &context);
    libcurl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    libcurl().easy_setopt(handle, CURLOPT_WRITEDATA, &context);
    libcurl().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    libcurl().easy_setopt(handle, CURLOPT_XFERINFODATA, &context);
    // Without this curl would not call onTransferInfo, and both the idle limit and the upload
    // progress would be lost.
    libcurl().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = libcurl().easy_perform(handle);
    // Closes whatever a failed transfer left begun; after a normal end of writing the first call
    // does nothing.
    context.endWriting();
    context.endReading();

    long status = 0;
    libcurl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A proxy that refuses the tunnel for an https address leaves no response code. Its own answer
    // is taken here so that perform can see the 407.
    if (status == 0)
        libcurl().easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &status);
    // The string belongs to the curl handle, so charsetOf must copy from it before the handle is
    // freed on return.
    const char *replyType = nullptr;
    libcurl().easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &replyType);

    // Says nothing about the status: a 500 reply that arrived whole counts as transferred.
    reply.transferred = result == CURLE_OK;
    // Request bytes reach the counter only once the connection stands; a body counts when all
    // of it went out.
    long requestBytes = 0;
    libcurl().easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
    curl_off_t uploaded = 0;
    libcurl().easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    // With a body of 1000 bytes of which 400 went out, this is false.
    reply.requestSent = requestBytes > 0 && (!postBody || uploaded >= curl_off_t(postBody->size()));
    m_lastFailureWasTls = result == CURLE_SSL_CONNECT_ERROR ||
                          result == CURLE_PEER_FAILED_VERIFICATION ||
                          result == CURLE_SSL_CACERT_BADFILE || result == CURLE_SSL_CERTPROBLEM ||
                          result == CURLE_SSL_CIPHER || result == CURLE_SSL_ENGINE_NOTFOUND ||
                          result == CURLE_SSL_ENGINE_INITFAILED;
    reply.status = int(status);
    reply.body = std::move(context.body);
    reply.charset = charsetOf(replyType);
    if (context.tooLarge) {
        qCWarning(lcHttps).noquote() << "The reply from" << QUrl(url).host() << "is larger than"
                                     << MaxReplySize << "bytes and was refused.";
        reply.transferred = false;
        // Some callers write the body without looking at transferred, so the partial data must go.
        reply.body.clear();
    }

    // Thrown last, when curl has returned and the fields above are set; the smart pointers free
    // the handle and the header list.
    if (context.handlerError)
        std::rethrow_exception(context.handlerError);
    return reply;
}
