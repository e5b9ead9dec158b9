/*
 * Uploads one local file to an FTP server through libcurl, in a single blocking call that reports
 * failures as a result with a reason. The request's names are checked and the file is opened
 * before libcurl is touched, so bad input never reaches the network. The data then goes to a name
 * ending in .part, and two commands queued for after the transfer rename it.
 */
#include "foundation/net/ftpupload.h"

#include "foundation/net/curltls.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {


// A name of one folder level or file: no separators, no control characters, not "." or "..".
bool plainName(const QString &name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

bool plainServer(const QString &server)
{
    // Only a host with an optional port passes, so a user name, a path or a bracketed address
    // cannot slip into the URL built from it.
    static const QRegularExpression allowed(u"^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$"_s);
    return allowed.match(server).hasMatch();
}

size_t readUploadChunk(char *buffer, size_t size, size_t count, void *stream)
{
    auto *file = static_cast<QFile *>(stream);
    const qint64 read = file->read(buffer, qint64(size * count));
    // Zero tells libcurl the file has ended, so a failed read must abort instead; otherwise it
    // would look like a normal end.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

} // namespace

FtpUploadResult FtpUpload::store(const FtpUploadRequest &request)
{
    QString server = request.server.trimmed();
    if (server.startsWith(u"ftp://"_s, Qt::CaseInsensitive))
        server = server.mid(6);
    if (server.endsWith(u'/'))
        server.chop(1);
    if (!plainServer(server))
        return {false, u"invalid server name"_s};
    if (!plainName(request.remoteName))
        return {false, u"invalid file name"_s};
    QStringList folders;
    // Empty parts are dropped, so /a//b/ and a/b both mean folder b inside a, starting from the
    // login folder.
    for (const QString &folder : request.remoteDir.trimmed().split(u'/', Qt::SkipEmptyParts)) {
        if (!plainName(folder))
            return {false, u"invalid folder name"_s};
        folders.append(QString::fromLatin1(QUrl::toPercentEncoding(folder)));
    }
    const QString partName = request.remoteName + u".part"_s;
    QFile file(request.localFile);
    if (!file.open(QIODevice::ReadOnly))
        return {false, u"the export file cannot be read"_s};

    CurlTls::initOnce();
    std::unique_ptr<CURL, CurlTls::CurlDeleter> curl(libcurl().easy_init());
    if (!curl)
        return {false, u"the transfer cannot be started"_s};
    CURL *handle = curl.get();
    QString path = u"ftp://"_s + server + u'/';
    if (!folders.isEmpty())
        path += folders.join(u'/') + u'/';
    // The URL needs the name percent-encoded because libcurl decodes it, while the rename commands
    // below go out as written and take the raw name.
    path += QString::fromLatin1(QUrl::toPercentEncoding(partName));
    const QByteArray url = path.toUtf8();
    const QByteArray user = request.userName.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(
        request.caFile.isEmpty() ? CurlTls::configuredCaFile() : request.caFile);
    // Renamed whole once stored (the names checked above hold no line break).
    std::unique_ptr<curl_slist, CurlTls::SlistDeleter> after(libcurl().slist_append(
        nullptr, (u"RNFR "_s + partName).toUtf8().constData()));
    // Appending to an existing list keeps its head, so the owner stays valid. The order matters:
    // RNTO completes the rename that RNFR began.
    libcurl().slist_append(after.get(), (u"RNTO "_s + request.remoteName).toUtf8().constData());
    char error[CURL_ERROR_SIZE] = {};

    libcurl().easy_setopt(handle, CURLOPT_URL, url.constData());
    libcurl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    libcurl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    libcurl().easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    libcurl().easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    libcurl().easy_setopt(handle, CURLOPT_USE_SSL,
                     long(request.allowUnencrypted ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    CurlTls::requireVerifiedPeer(handle, &caFile);
    libcurl().easy_setopt(handle, CURLOPT_FTP_USE_EPSV, request.passive ? 1L : 0L);
    // Setting a port option is what switches libcurl to active mode; "-" lets it choose the local
    // address itself.
    if (!request.passive)
        libcurl().easy_setopt(handle, CURLOPT_FTPPORT, "-");
    libcurl().easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    libcurl().easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    libcurl().easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    libcurl().easy_setopt(handle, CURLOPT_READFUNCTION, readUploadChunk);
    libcurl().easy_setopt(handle, CURLOPT_READDATA, &file);
    libcurl().easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // These commands run only after the data has been transferred without error, and a refused
    // rename fails the whole call.
    libcurl().easy_setopt(handle, CURLOPT_POSTQUOTE, after.get());
    libcurl().easy_setopt(handle, CURLOPT_NOPROXY, "*");
    libcurl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    libcurl().easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than one byte per second for 60 seconds ends the transfer. There is no limit on the
    // total time, so a large file may take as long as it keeps moving.
    libcurl().easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    libcurl().easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = libcurl().easy_perform(handle);
    if (code != CURLE_OK) {
        const QString reason = error[0] ? QString::fromUtf8(error)
                                        : QString::fromUtf8(libcurl().easy_strerror(code));
        return {false, reason};
    }
    return {true, {}};
}
