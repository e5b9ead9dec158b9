#pragma once

#include "foundation/formats/tcustombzip2stream.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Compresses and decompresses whole streams and files with bzip2. Every operation answers
// with a result code instead of throwing; a failed operation that created a file removes it.
// Decompressed data beyond TBZDecompressionStream's limit are a BZip2Error.
class TBZip2
{
public:
    static constexpr quint8 Success = 0;
    static constexpr quint8 OutOfMemory = 255;
    static constexpr quint8 BZip2Error = 254;
    static constexpr quint8 CannotCreate = 252;
    static constexpr quint8 CannotOpen = 251;
    static constexpr quint8 StreamFailure = 250;
    static constexpr quint8 OtherError = 247;

    // The whole of Source, from its start, into Dest at Dest's position.
    quint8 MemCompressToMem(QIODevice &Source, QIODevice &Dest);
    // From Source's position into Dest at Dest's position.
    quint8 MemDecompressToMem(QIODevice &Source, QIODevice &Dest);
    quint8 FileCompressToFile(const QString &SourceFile, const QString &DestFile);
    quint8 FileDecompressToFile(const QString &SourceFile, const QString &DestFile);
    quint8 MemCompressToFile(QIODevice &Source, const QString &DestFile);
    quint8 MemDecompressToFile(QIODevice &Source, const QString &DestFile);
    quint8 FileCompressToMem(const QString &SourceFile, QIODevice &Dest);
    quint8 FileDecompressToMem(const QString &SourceFile, QIODevice &Dest);

    int BufferSize() const { return FBufferSize; }
    // Ignored for a size below 1.
    void setBufferSize(int size);
    TBlockSize100k CompressBlockSize() const { return FCompressBlockSize; }
    void setCompressBlockSize(TBlockSize100k size) { FCompressBlockSize = size; }

private:
    void compress(QIODevice &Source, QIODevice &Dest);
    void decompress(QIODevice &Source, QIODevice &Dest);

    int FBufferSize = 65536;
    QByteArray Buffer;
    TBlockSize100k FCompressBlockSize = bs1;
};
