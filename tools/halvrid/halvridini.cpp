#include "tools/halvrid/halvridini.h"

#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxAddresses = 10;

// The value in the code page, or nothing when the code page lacks one of its characters.
std::optional<QByteArray> ansi(const QString &text)
{
    const QByteArray bytes = CodePage::toWin1250(text);
    if (CodePage::fromWin1250(bytes) != text)
        return std::nullopt;
    return bytes;
}

// The scrambled value, or nothing when it cannot be kept.
std::optional<QByteArray> scrambled(TSymEncoder &encoder, const QString &text)
{
    const std::optional<QByteArray> bytes = ansi(text);
    if (!bytes || bytes->size() > TSymEncoder::maxWordLength)
        return std::nullopt;
    return encoder.Encrypt(*bytes);
}

[[noreturn]] void failWriting(const QString &path, int error)
{
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " + std::strerror(error));
}

// Writes a new file beside the target, owner-only from its creation, and puts it in the
// target's place; an earlier file of any mode is replaced, and stays as it was on a failure.
void writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        failWriting(path, errno);
    qsizetype written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        failWriting(path, error);
    }
}

} // namespace

namespace HalvridIni {

Contents contents(const QString &database, const QString &userName, const QString &password)
{
    const std::optional<QByteArray> databaseBytes = ansi(database);
    if (!databaseBytes)
        throw std::invalid_argument("The connection string holds a character that "
                                    "Windows-1250 lacks: " +
                                    database.toStdString());
    TSymEncoder encoder;
    const std::optional<QByteArray> user = scrambled(encoder, userName);
    const std::optional<QByteArray> secret = scrambled(encoder, password);

    Contents result;
    result.userNameStored = user.has_value();
    result.passwordStored = secret.has_value();
    result.bytes = "[Vendrix-Network]\r\n"
                   "Database=" +
                   *databaseBytes +
                   "\r\n"
                   "User_Name=" +
                   user.value_or(QByteArray()) +
                   "\r\n"
                   "Password=" +
                   secret.value_or(QByteArray()) + "\r\n";
    return result;
}

Contents write(const QString &outputDir, const QString &database, const QString &userName,
               const QString &password)
{
    const Contents result = contents(database, userName, password);
    const QString path = QDir(outputDir).filePath(QString::fromUtf16(FileName));
    writeOwnerOnly(path, result.bytes);
    return result;
}

QStringList GetLocalIPAddresses()
{
    char hostName[256] = {};
    if (::gethostname(hostName, sizeof hostName - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo *found = nullptr;
    if (::getaddrinfo(hostName, nullptr, &hints, &found) != 0)
        return {};
    QStringList addresses;
    for (const addrinfo *entry = found; entry && addresses.size() < MaxAddresses;
         entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.append(QString::fromLatin1(text));
    }
    ::freeaddrinfo(found);
    return addresses;
}

QString hostOf(const QStringList &addresses)
{
    return addresses.isEmpty() ? u"127.0.0.1"_s : addresses.first();
}

} // namespace HalvridIni
