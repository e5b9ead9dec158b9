/*
 * Packs and unpacks the messages that a test server exchanges with the program. An incoming
 * request passes through readUpload, which cuts the file out of the multipart body, and then
 * readContainer, which turns it into entries to search with findEntry. Replies go the other way,
 * from entries through writeContainer into a body. Unreadable input gives nullopt, which differs
 * from a container without entries.
 */
#include "tests/support/servicetestprotocol.h"

#include "foundation/formats/tktpfile.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace ServiceTestProtocol {

namespace {

QByteArray quotedParameter(const QByteArray &line, const QByteArray &name)
{
    const QByteArray key = name + "=\"";
    // The first match counts, and name=" also occurs inside filename=", so the name parameter has
    // to come first in the line.
    const qsizetype start = line.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + key.size();
    return line.mid(valueStart, line.indexOf('"', valueStart) - valueStart);
}

} // namespace

std::optional<Upload> readUpload(const HttpRequest &request)
{
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!contentType.startsWith(prefix))
        return std::nullopt;
    // Everything after the prefix is the boundary, so it must be unquoted and the header's last
    // parameter.
    const QByteArray boundary = contentType.mid(prefix.size());
    const QByteArray opening = "--" + boundary + "\r\n";
    // The line break before the last boundary belongs to the delimiter, not to the file. The body
    // must end right after the two dashes.
    const QByteArray closing = "\r\n--" + boundary + "--";
    const QByteArray &body = request.body;
    if (!body.startsWith(opening) || !body.endsWith(closing))
        return std::nullopt;
    const qsizetype headEnd = body.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;

    Upload upload;
    for (const QByteArray &line : body.mid(opening.size(), headEnd - opening.size()).split('\n')) {
        const QByteArray header = line.trimmed();
        if (header.toLower().startsWith("content-disposition:")) {
            upload.fieldName = quotedParameter(header, "name");
            upload.fileName = quotedParameter(header, "filename");
        } else if (header.toLower().startsWith("content-type:")) {
            // 13 is the length of "content-type:". Lowercasing serves the comparison alone, so the
            // value keeps its case.
            upload.contentType = header.mid(13).trimmed();
        }
    }
    const qsizetype contentStart = headEnd + 4;
    // With boundary "B" the closing takes 7 bytes; if the head ends at 40 in a body of 100, the
    // content starts at 44 and is 49 bytes long.
    upload.content = body.mid(contentStart, body.size() - closing.size() - contentStart);
    return upload;
}

std::optional<std::vector<Entry>> readContainer(const QByteArray &bytes)
{
    // QBuffer wants a pointer to a modifiable array, hence the copy.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TKTPFile container(&buffer);
    if (!container.Load())
        return std::nullopt;
    std::vector<Entry> entries;
    for (int index = 0; index < container.GetCount(); ++index) {
        QBuffer content;
        content.open(QIODevice::WriteOnly);
        container.SaveStream(index, content);
        const TKTSFileInfo *info = container.GetFileInfos(index);
        entries.push_back(
            {container.GetFileNames(index), content.data(), info->flags(), info->fileDateTime()});
    }
    return entries;
}

std::optional<std::vector<Entry>> requestEntries(const HttpRequest &request)
{
    const std::optional<Upload> upload = readUpload(request);
    if (!upload)
        return std::nullopt;
    return readContainer(upload->content);
}

// The pointer leads into the given vector, so it must not outlive it, and changing the vector may
// invalidate it. The first of several equal names wins.
const Entry *findEntry(const std::vector<Entry> &entries, const QString &name)
{
    for (const Entry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QByteArray writeContainer(const std::vector<Entry> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKTPFile container(&buffer);
    container.CreateKTS();
    for (const Entry &entry : entries) {
        QByteArray content = entry.bytes;
        QBuffer source(&content);
        source.open(QIODevice::ReadOnly);
        container.AddStream(source, entry.name, entry.flags, entry.dateTime);
    }
    // The container must be closed before bytes is returned, while its buffer is still open.
    container.CloseKTS();
    buffer.close();
    return bytes;
}

HttpReply reply(const QByteArray &commandFile, const QByteArray &dataFile)
{
    std::vector<Entry> entries{{u"command.txt"_s, commandFile}};
    // Empty data adds no entry at all, so findEntry gives nullptr for data.xml.
    if (!dataFile.isEmpty())
        entries.push_back({u"data.xml"_s, dataFile});
    HttpReply answer;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    answer.body = writeContainer(entries);
    return answer;
}

} // namespace ServiceTestProtocol
