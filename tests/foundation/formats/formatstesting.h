/*
 * Gives the format tests their common tools: whole files read and written in one call, repeatable
 * random bytes, the installed bzip2 program as an independent judge of streams, and a device that
 * breaks partway. The helpers report failure through their return values, so the calling test has
 * to check them.
 */
#pragma once

#include "tests/support/qstringprinting.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <ostream>

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toHex(' ').toStdString() << '"';
}

namespace FormatsTesting {

// A file that cannot be opened looks the same as an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

inline QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Bytes that compress badly, so that the streams go through several buffers.
inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    // The fixed seed makes each run test the same bytes.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

struct ToolResult
{
    // Is -1 when the program did not start, timed out or crashed.
    int exitCode = -1;
    QByteArray output;
};

// The stock bzip2 program over input, e.g. {"-dc"} to decompress or {"-t"} to test.
inline ToolResult bzip2Tool(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral("bzip2"), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Without the end of input bzip2 would keep waiting for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

// A device that gives or takes `good` bytes and then fails, while claiming `size` bytes.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(qint64 size, qint64 good)
        : m_size(size)
        , m_good(good)
    {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return transfer(data, maxSize); }
    qint64 writeData(const char *, qint64 maxSize) override { return transfer(nullptr, maxSize); }

private:
    qint64 transfer(char *data, qint64 maxSize)
    {
        // With m_good 10, a first request for 100 gets 10 bytes and the next one gets -1.
        const qint64 count = qMin(maxSize, m_good - m_done);
        if (count <= 0)
            return -1;
        // Writes pass no buffer, so their bytes are only counted.
        if (data)
            memset(data, 'x', size_t(count));
        m_done += count;
        return count;
    }

    qint64 m_size;
    qint64 m_good;
    qint64 m_done = 0;
};

} // namespace FormatsTesting
