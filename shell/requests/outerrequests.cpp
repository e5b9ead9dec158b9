/*
 * Turns requests to the running program into one line of JSON and back, and settles where its
 * socket lies and which file an import may name. encode and parse must use the same keys and kind
 * names, since parse gives nothing for a line it does not know. The path check stands apart from
 * parsing: parse takes any string as the file, and only checkImportFile holds it against the
 * import folder.
 */
#include "shell/requests/outerrequests.h"

#include "foundation/shared/privatefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

OuterRequest OuterRequest::pageMessage(int message)
{
    OuterRequest request;
    request.kind = Kind::Message;
    request.message = message;
    return request;
}

OuterRequest OuterRequest::import(const QString &file, int identifier)
{
    OuterRequest request;
    request.kind = Kind::Import;
    request.identifier = identifier;
    request.file = file;
    return request;
}

OuterRequest OuterRequest::commandLine(const QStringList &arguments)
{
    OuterRequest request;
    request.kind = Kind::CommandLine;
    request.arguments = arguments;
    return request;
}

namespace OuterRequests {

std::optional<OuterRequest> parse(const QByteArray &line)
{
    // The line comes without its newline, so 8191 bytes plus the newline just fill the limit of
    // 8192, and 8192 bytes are already too many.
    if (line.size() >= MaxRequestBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString kind = object.value(u"request"_s).toString();
    if (kind == u"message"_s) {
        const QJsonValue message = object.value(u"message"_s);
        if (!message.isDouble())
            return std::nullopt;
        // No range is checked here, and toInt gives 0 for a number that is not whole: 2000.5
        // becomes message 0.
        return OuterRequest::pageMessage(message.toInt());
    }
    if (kind == u"import"_s) {
        const QJsonValue identifier = object.value(u"identifier"_s);
        const QJsonValue file = object.value(u"file"_s);
        if (!identifier.isDouble() || !file.isString())
            return std::nullopt;
        return OuterRequest::import(file.toString(), identifier.toInt());
    }
    if (kind == u"commandline"_s) {
        const QJsonValue arguments = object.value(u"arguments"_s);
        if (!arguments.isArray())
            return std::nullopt;
        QStringList list;
        // One entry that is not a string drops the whole request rather than shortening the list;
        // an empty array is still a request.
        for (const QJsonValue &argument : arguments.toArray()) {
            if (!argument.isString())
                return std::nullopt;
            list.append(argument.toString());
        }
        return OuterRequest::commandLine(list);
    }
    return std::nullopt;
}

QByteArray encode(const OuterRequest &request)
{
    QJsonObject object;
    switch (request.kind) {
    case OuterRequest::Kind::Message:
        object.insert(u"request"_s, u"message"_s);
        object.insert(u"message"_s, request.message);
        break;
    case OuterRequest::Kind::Import:
        object.insert(u"request"_s, u"import"_s);
        object.insert(u"identifier"_s, request.identifier);
        object.insert(u"file"_s, request.file);
        break;
    case OuterRequest::Kind::CommandLine:
        object.insert(u"request"_s, u"commandline"_s);
        object.insert(u"arguments"_s, QJsonArray::fromStringList(request.arguments));
        break;
    }
    // JSON escapes line breaks inside strings, so the only raw newline is the one added here,
    // where the server cuts the request.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

// The added slash keeps "/app/Import2/a" from counting as inside "/app/Import"; the folder itself
// is not inside either. Both paths must already be cleaned.
bool inside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + u'/');
}

} // namespace

std::optional<QString> socketFolder(QString *error)
{
    return PrivateFolder::forUser(u"ledgora"_s, error);
}

// Resolving links first gives one installation the same socket by whatever path it is reached; a
// folder that cannot be resolved falls back to its cleaned absolute path. Sixteen hash digits keep
// the name at 24 characters however long the folder is, as a socket address has little room.
QString socketPath(const QString &socketFolder, const QString &programFolder)
{
    const QString installation = QFileInfo(programFolder).canonicalFilePath().isEmpty()
                                     ? QDir::cleanPath(QDir(programFolder).absolutePath())
                                     : QFileInfo(programFolder).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(installation.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(socketFolder).filePath(u"program-"_s + QString::fromLatin1(hash.left(16)));
}

QString importFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"Import"_s);
}

Answer checkImportFile(const QString &programFolder, const QString &file, QString *path)
{
    const QString trimmed = file.trimmed();
    if (trimmed.isEmpty() || !QDir::isAbsolutePath(trimmed))
        return FileRefused;
    const QString folder = QDir::cleanPath(QDir(importFolder(programFolder)).absolutePath());
    // Cleaning removes ".." before the comparison: "/app/Import/../a" becomes "/app/a" and is
    // refused. This runs before the existence test, so FileMissing is never given for a path named
    // outside the folder.
    const QString named = QDir::cleanPath(trimmed);
    if (!inside(named, folder))
        return FileRefused;
    const QFileInfo info(named);
    if (!info.exists())
        return FileMissing;
    // The path as it really is: a link inside the folder may point anywhere.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    // Both sides are resolved, so an import folder that is itself a link still matches. A file
    // that vanished meanwhile resolves to an empty path and is refused.
    if (realFolder.isEmpty() || !inside(real, realFolder) || !QFileInfo(real).isFile())
        return FileRefused;
    if (path)
        *path = real;
    return Accepted;
}

} // namespace OuterRequests
