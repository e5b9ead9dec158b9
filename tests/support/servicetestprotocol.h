#pragma once

#include "foundation/shared/datetimevalue.h"
#include "tests/support/httpstestserver.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The service server's side of the command protocol, for test servers: reading the uploaded
// request container and writing reply containers.
namespace ServiceTestProtocol {

struct Entry
{
    QString name;
    QByteArray bytes; // as they were added, decompressed
    quint32 flags = 3;
    TDateTime dateTime = 0;
};

// The one file field of a multipart/form-data upload.
struct Upload
{
    QByteArray fieldName;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray content;
};

// The file field of the request's body, split at the boundary its Content-Type names; empty
// when the body is no such upload.
std::optional<Upload> readUpload(const HttpRequest &request);
// The entries of a KTP container; empty when the bytes are no container.
std::optional<std::vector<Entry>> readContainer(const QByteArray &bytes);
// The container the request uploaded, read; empty when there is none.
std::optional<std::vector<Entry>> requestEntries(const HttpRequest &request);
const Entry *findEntry(const std::vector<Entry> &entries, const QString &name);

QByteArray writeContainer(const std::vector<Entry> &entries);
// A 200 reply whose body is a container of command.txt and, when not empty, data.xml.
HttpReply reply(const QByteArray &commandFile, const QByteArray &dataFile = {});

} // namespace ServiceTestProtocol
