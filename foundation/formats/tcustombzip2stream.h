#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QIODevice;

// bzip2 block sizes of 100 k to 900 k; the library takes the values 1 to 9.
enum TBlockSize100k { bs1 = 1, bs2, bs3, bs4, bs5, bs6, bs7, bs8, bs9 };

// Base of every bzip2 failure: a library error ("error <code>") or an operation the stream
// does not offer ("Invalid stream operation").
class EBZip2Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EBZCompressionError : public EBZip2Error
{
public:
    using EBZip2Error::EBZip2Error;
};

class EBZDecompressionError : public EBZip2Error
{
public:
    using EBZip2Error::EBZip2Error;
};

enum class SeekOrigin { Beginning, Current, End };

struct BZipRecord;

// A bzip2 stream over another stream FStrm, which stays with the caller. FStrm is kept
// where this stream left it: another user that moves it in between does no harm.
class TCustomBZip2Stream
{
public:
    static constexpr int bufferSize = 131072;

    virtual ~TCustomBZip2Stream();
    TCustomBZip2Stream(const TCustomBZip2Stream &) = delete;
    TCustomBZip2Stream &operator=(const TCustomBZip2Stream &) = delete;

    // Called after every step of the library.
    void setOnProgress(std::function<void()> handler) { FOnProgress = std::move(handler); }

protected:
    explicit TCustomBZip2Stream(QIODevice &Strm);

    void Progress();
    void restoreStreamPosition();

    QIODevice &FStrm;
    qint64 FStrmPos = 0;
    std::function<void()> FOnProgress;
    std::unique_ptr<BZipRecord> FBZRec;
    QByteArray FBuffer;
};

// Write-only: compresses what is written into FStrm. Finish() ends the bzip2 stream; a
// stream destroyed unfinished finishes itself but can then no longer report a failure.
class TBZCompressionStream : public TCustomBZip2Stream
{
public:
    TBZCompressionStream(TBlockSize100k BlockSize, QIODevice &Dest);
    ~TBZCompressionStream() override;

    // Throws EBZCompressionError ("Invalid stream operation").
    qint64 Read(char *Buffer, qint64 Count);
    // Throws EBZCompressionError for a library error, StreamError when FStrm takes no more.
    qint64 Write(const char *Buffer, qint64 Count);
    // Only a zero move from the current position; answers the number of bytes taken in.
    qint64 Seek(qint64 Offset, SeekOrigin Origin);
    // Writes the end of the bzip2 stream; further writes are invalid operations.
    void Finish();

    // (1 - out / in) * 100; 0 before any input.
    double CompressionRate() const;

private:
    void flushBuffer();

    bool m_finished = false;
};

// Read-only: decompresses one bzip2 stream from FStrm's current position. A few bytes can
// stand for gigabytes, so the decompressed data have a limit: at least
// MinDecompressedLimit, and MaxExpansion times the compressed bytes from the start position
// to the end of Source where that is more.
class TBZDecompressionStream : public TCustomBZip2Stream
{
public:
    static constexpr qint64 MinDecompressedLimit = qint64(1) << 30; // 1 GiB
    static constexpr qint64 MaxExpansion = 100;

    explicit TBZDecompressionStream(QIODevice &Source);
    // With a limit of its own instead (bytes).
    TBZDecompressionStream(QIODevice &Source, qint64 DecompressedLimit);
    ~TBZDecompressionStream() override;

    qint64 DecompressedLimit() const { return m_limit; }

    // Fewer bytes than asked only at the end of the bzip2 stream. Data that end before the
    // stream does throw EBZDecompressionError, so a cut stream never passes for a whole one;
    // so do data that grow past the limit.
    qint64 Read(char *Buffer, qint64 Count);
    // Throws EBZDecompressionError ("Invalid stream operation").
    qint64 Write(const char *Buffer, qint64 Count);
    // To 0 from the beginning restarts at the start of FStrm; forward moves read and discard;
    // anything else is an invalid operation. Answers the decompressed position.
    qint64 Seek(qint64 Offset, SeekOrigin Origin);

private:
    void start();
    qint64 totalOut() const;

    qint64 m_limit = MinDecompressedLimit;
    bool m_streamEnded = false;
};
