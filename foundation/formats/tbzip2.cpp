/*
 * Runs bzip2 over whole devices and files and answers failures with a one-byte result code. The
 * public operations differ in direction and in what they open; the work is done in compress and
 * decompress, which loop over pieces of FBufferSize bytes and throw on trouble. resultOf is the
 * one place where those exceptions become codes, and intoNewFile adds the care for a destination
 * file on top of it. A source file is opened before its destination is created, so a source that
 * cannot be opened leaves the destination untouched.
 */
#include "foundation/formats/tbzip2.h"

#include "foundation/formats/streamerror.h"

#include <QFile>

#include <new>

using namespace Qt::StringLiterals;

namespace {

quint8 codeOf(const StreamError &error)
{
    switch (error.kind()) {
    case StreamError::Kind::Create:
        return TBZip2::CannotCreate;
    case StreamError::Kind::Open:
        return TBZip2::CannotOpen;
    case StreamError::Kind::Read:
    case StreamError::Kind::Write:
        break;
    }
    return TBZip2::StreamFailure;
}

// Runs operation and translates what it throws. The handler for std::exception has to stay last,
// since std::bad_alloc is derived from it and would otherwise be answered as OtherError.
template <typename Operation>
quint8 resultOf(Operation operation)
{
    try {
        operation();
        return TBZip2::Success;
    } catch (const std::bad_alloc &) {
        return TBZip2::OutOfMemory;
    } catch (const EBZip2Error &) {
        return TBZip2::BZip2Error;
    } catch (const StreamError &error) {
        return codeOf(error);
    } catch (const std::exception &) {
        return TBZip2::OtherError;
    }
}

void openSource(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw StreamError(StreamError::Kind::Open, "Cannot open " + file.fileName().toStdString());
}

// Creates DestFile, runs operation on it and removes it again when the operation fails, so
// that no half-written file is left behind under the wanted name.
template <typename Operation>
quint8 intoNewFile(const QString &DestFile, Operation operation)
{
    // Stays false when DestFile cannot be opened for writing, so a file that refused to open is
    // not removed.
    bool created = false;
    const quint8 result = resultOf([&] {
        QFile dest(DestFile);
        if (!dest.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw StreamError(StreamError::Kind::Create, "Cannot create " + DestFile.toStdString());
        created = true;
        operation(dest);
        // QFile buffers writes, so a full disk may only show here; without the flush it could pass
        // as Success.
        if (!dest.flush())
            throw StreamError(StreamError::Kind::Write, "Cannot write " + DestFile.toStdString());
    });
    if (result != TBZip2::Success && created)
        QFile::remove(DestFile);
    return result;
}

} // namespace

// A size of 0 would keep decompress looping for ever: it would read 0 bytes, and 0 is not less
// than a buffer size of 0.
void TBZip2::setBufferSize(int size)
{
    // The buffer only exists while a decompression runs, and nothing runs concurrently.
    if (size > 0)
        FBufferSize = size;
}

void TBZip2::compress(QIODevice &Source, QIODevice &Dest)
{
    if (!Source.seek(0))
        throw StreamError(StreamError::Kind::Read, "Cannot read the data to compress");
    TBZCompressionStream stream(FCompressBlockSize, Dest);
    QByteArray piece(FBufferSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = Source.read(piece.data(), piece.size());
        if (got < 0)
            throw StreamError(StreamError::Kind::Read, "Cannot read the data to compress");
        if (got == 0)
            break;
        stream.Write(piece.constData(), got);
    }
    // Called here although the stream's destructor would finish too, because the destructor
    // swallows errors.
    stream.Finish();
}

void TBZip2::decompress(QIODevice &Source, QIODevice &Dest)
{
    TBZDecompressionStream stream(Source);
    Buffer.resize(FBufferSize);
    struct ReleaseBuffer
    {
        QByteArray &buffer;
        ~ReleaseBuffer() { buffer = QByteArray(); }
    } release{Buffer};
    for (;;) {
        const qint64 got = stream.Read(Buffer.data(), Buffer.size());
        if (got > 0 && Dest.write(Buffer.constData(), got) != got)
            throw StreamError(StreamError::Kind::Write, "Cannot write the decompressed data");
        // Read fills the buffer unless the data end. With 65536-byte pieces, 100000 bytes arrive
        // as 65536 and 34464, and the second ends the loop; exactly 65536 bytes take one more
        // read, which returns 0.
        if (got < Buffer.size())
            break;
    }
}

quint8 TBZip2::MemCompressToMem(QIODevice &Source, QIODevice &Dest)
{
    return resultOf([&] { compress(Source, Dest); });
}

quint8 TBZip2::MemDecompressToMem(QIODevice &Source, QIODevice &Dest)
{
    return resultOf([&] { decompress(Source, Dest); });
}

quint8 TBZip2::FileCompressToFile(const QString &SourceFile, const QString &DestFile)
{
    QFile source(SourceFile);
    const quint8 opened = resultOf([&] { openSource(source); });
    if (opened != Success)
        return opened;
    return intoNewFile(DestFile, [&](QFile &dest) { compress(source, dest); });
}

quint8 TBZip2::FileDecompressToFile(const QString &SourceFile, const QString &DestFile)
{
    QFile source(SourceFile);
    const quint8 opened = resultOf([&] { openSource(source); });
    if (opened != Success)
        return opened;
    return intoNewFile(DestFile, [&](QFile &dest) { decompress(source, dest); });
}

quint8 TBZip2::MemCompressToFile(QIODevice &Source, const QString &DestFile)
{
    return intoNewFile(DestFile, [&](QFile &dest) { compress(Source, dest); });
}

quint8 TBZip2::MemDecompressToFile(QIODevice &Source, const QString &DestFile)
{
    return intoNewFile(DestFile, [&](QFile &dest) { decompress(Source, dest); });
}

quint8 TBZip2::FileCompressToMem(const QString &SourceFile, QIODevice &Dest)
{
    // With no destination file to clean up, one resultOf covers opening and work alike; what
    // reached Dest before a failure stays there.
    return resultOf([&] {
        QFile source(SourceFile);
        openSource(source);
        compress(source, Dest);
    });
}

quint8 TBZip2::FileDecompressToMem(const QString &SourceFile, QIODevice &Dest)
{
    return resultOf([&] {
        QFile source(SourceFile);
        openSource(source);
        decompress(source, Dest);
    });
}
