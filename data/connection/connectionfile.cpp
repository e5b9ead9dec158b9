/*
 * Reads and writes the INI file that holds the database connection string with a scrambled user
 * name and password. Reading decodes the raw bytes from Windows-1250, collects one section's keys
 * into a map and then descrambles the two credentials. Writing goes the other way: contents()
 * builds all the bytes in memory and write() has the finished file swapped into place. Since
 * contents() throws before any file is touched, a connection string that cannot be encoded leaves
 * the earlier file alone.
 */
#include "data/connection/connectionfile.h"

#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The size check keeps a lone quote character, which would otherwise count as both ends of a pair.
QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The encoder works on code page bytes, so the text is turned back into them first; another
// encoding would feed it different bytes for accented letters.
QString descrambled(const QString &value, TSymEncoder &encoder)
{
    return CodePage::fromWin1250(encoder.Decrypt(CodePage::toWin1250(value)));
}

// The value in the code page, or nothing when the code page lacks one of its characters.
std::optional<QByteArray> ansi(const QString &text)
{
    const QByteArray bytes = CodePage::toWin1250(text);
    // A character the code page lacks does not survive the round trip, so comparing the texts
    // finds it whatever was put in its place.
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

// The error number is passed in because later calls, such as the clean-up, may overwrite errno.
[[noreturn]] void failWriting(const QString &path, int error)
{
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " + std::strerror(error));
}

// Writes a new file beside the target, owner-only from its creation, and puts it in the
// target's place; an earlier file of any mode is replaced, and stays as it was on a failure.
void writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // mkstemp replaces the six X's in this buffer, which then holds the real name for the rename
    // and the unlink. Staying beside the target keeps both on one file system, as rename needs.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        failWriting(path, errno);
    qsizetype written = 0;
    int error = 0;
    // write may take only part of the bytes, so each round continues at the offset reached; an
    // interrupted call is simply repeated.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as an I/O error, or the loop would never end.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += n;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after a failure, and the first error is the one kept for the
    // message.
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

namespace ConnectionFile {

bool namesServer(const QString &database)
{
    // For "host:ledgora" the colon is at 4, so it names a server; for "C:\data" it is at 1 after a
    // letter, so it does not. A one-letter host name therefore reads as a drive.
    const qsizetype colon = database.indexOf(u':');
    if (colon <= 0 || database.startsWith(u'/'))
        return false;
    // "C:\path": a drive letter, not a host.
    return !(colon == 1 && database.at(0).isLetter());
}

QHash<QString, QString> readIniSection(const QString &filePath, const QString &section)
{
    QHash<QString, QString> values;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QString text = CodePage::fromWin1250(file.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the CR that splitting at LF leaves at the end of a line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // A header without a closing bracket matches no section, so it still ends the one
            // being read.
            inSection = end > 0 &&
                        line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Only the first equals sign separates, so a value may contain more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString().toUpper();
        if (!values.contains(key))
            values.insert(key, unquoted(line.mid(equals + 1).trimmed().toString()));
    }
    return values;
}

std::optional<ConnectionFileValues> read(const QString &filePath, TSymEncoder &encoder)
{
    // A file that exists but cannot be opened passes this test and yields values built from empty
    // strings, not nullopt.
    if (!QFileInfo(filePath).isFile())
        return std::nullopt;
    const QHash<QString, QString> values = readIniSection(filePath, QString::fromUtf16(Section));
    ConnectionFileValues result;
    result.database = values.value(u"DATABASE"_s);
    result.userName = descrambled(values.value(u"USER_NAME"_s), encoder);
    result.password = descrambled(values.value(u"PASSWORD"_s), encoder);
    return result;
}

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
    // The section name written here must stay equal to Section, which read() looks up.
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

// The folder must already exist: nothing creates it, and the temporary file cannot be made without
// it.
Contents write(const QString &outputDir, const QString &database, const QString &userName,
               const QString &password)
{
    const Contents result = contents(database, userName, password);
    const QString path = QDir(outputDir).filePath(QString::fromUtf16(FileName));
    writeOwnerOnly(path, result.bytes);
    return result;
}

} // namespace ConnectionFile
