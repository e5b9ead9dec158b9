/*
 * Wraps the bzip2 library's compression and decompression in stream classes over a QIODevice. The
 * base class holds what both share: the library's record, a buffer for compressed bytes and
 * FStrmPos, the place where the stream last left the device. Written data pass through the library
 * into that buffer, which flushBuffer empties into the device; reading refills the buffer and
 * decompresses straight into the caller's memory. A compressed stream is complete only after
 * Finish, and a decompressing one throws once its output passes m_limit.
 */
#include "foundation/formats/tcustombzip2stream.h"

#include "foundation/formats/bz2library.h"
#include "foundation/formats/streamerror.h"

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <new>

#include <bzlib.h>

struct BZipRecord
{
    bz_stream stream;
};

namespace {

const char invalidOperation[] = "Invalid stream operation";

// The library reports a failure by a negative result; running out of memory is told apart
// so that callers can answer it as such.
template <typename Error>
int check(int result)
{
    if (result == BZ_MEM_ERROR)
        throw std::bad_alloc();
    if (result < 0)
        throw Error("error " + std::to_string(result));
    return result;
}

qint64 join(unsigned int low, unsigned int high)
{
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. Low 5 and high 1
    // give 4294967301.
    return qint64((quint64(high) << 32) | low);
}

// The library counts in unsigned ints; larger requests go in pieces.
unsigned int pieceOf(qint64 count)
{
    return unsigned(std::min<qint64>(count, UINT_MAX));
}

} // namespace

TCustomBZip2Stream::TCustomBZip2Stream(QIODevice &Strm)
    : FStrm(Strm)
    , FStrmPos(Strm.pos())
    , FBZRec(std::make_unique<BZipRecord>())
    , FBuffer(bufferSize, Qt::Uninitialized)
{
    // Null allocation functions make the library use malloc and free.
    std::memset(&FBZRec->stream, 0, sizeof FBZRec->stream);
}

TCustomBZip2Stream::~TCustomBZip2Stream() = default;

void TCustomBZip2Stream::Progress()
{
    if (FOnProgress)
        FOnProgress();
}

// The device may be moved by others between two calls. Seeking only when it was moved also spares
// devices that cannot seek.
void TCustomBZip2Stream::restoreStreamPosition()
{
    if (FStrm.pos() != FStrmPos && !FStrm.seek(FStrmPos))
        throw StreamError(StreamError::Kind::Read, "Cannot return to the bzip2 stream's place");
}

TBZCompressionStream::TBZCompressionStream(TBlockSize100k BlockSize, QIODevice &Dest)
    : TCustomBZip2Stream(Dest)
{
    check<EBZCompressionError>(libbz2().BZ2_bzCompressInit(&FBZRec->stream, int(BlockSize), 0, 0));
    FBZRec->stream.next_out = FBuffer.data();
    FBZRec->stream.avail_out = bufferSize;
}

TBZCompressionStream::~TBZCompressionStream()
{
    if (!m_finished) {
        try {
            Finish();
        } catch (const std::exception &) {
            // A destructor cannot report; callers that need to know call Finish() themselves.
        }
    }
    libbz2().BZ2_bzCompressEnd(&FBZRec->stream);
}

qint64 TBZCompressionStream::Read(char *, qint64)
{
    throw EBZCompressionError(invalidOperation);
}

qint64 TBZCompressionStream::Write(const char *Buffer, qint64 Count)
{
    if (m_finished)
        throw EBZCompressionError(invalidOperation);
    bz_stream &stream = FBZRec->stream;
    qint64 done = 0;
    // The library gets at most UINT_MAX bytes at a time and is called until it has taken them all.
    // The output buffer is emptied whenever it is full, so each call finds room; compressed bytes
    // may still wait in it when Write returns.
    while (done < Count) {
        stream.next_in = const_cast<char *>(Buffer + done);
        stream.avail_in = pieceOf(Count - done);
        const unsigned int given = stream.avail_in;
        while (stream.avail_in > 0) {
            check<EBZCompressionError>(libbz2().BZ2_bzCompress(&stream, BZ_RUN));
            if (stream.avail_out == 0)
                flushBuffer();
            Progress();
        }
        done += given;
    }
    return Count;
}

qint64 TBZCompressionStream::Seek(qint64 Offset, SeekOrigin Origin)
{
    // Only a question for the position is allowed; the answer counts the uncompressed bytes taken
    // in.
    if (Offset != 0 || Origin != SeekOrigin::Current)
        throw EBZCompressionError(invalidOperation);
    return join(FBZRec->stream.total_in_lo32, FBZRec->stream.total_in_hi32);
}

void TBZCompressionStream::Finish()
{
    if (m_finished)
        return;
    // Set before the work, so a Finish that throws is not tried again by the destructor.
    m_finished = true;
    bz_stream &stream = FBZRec->stream;
    stream.avail_in = 0;
    // BZ_FINISH has to be repeated until BZ_STREAM_END, as what the library still holds may need
    // more than one buffer; the flush after the loop writes the last, partly filled one.
    while (check<EBZCompressionError>(libbz2().BZ2_bzCompress(&stream, BZ_FINISH)) !=
           BZ_STREAM_END) {
        if (stream.avail_out == 0)
            flushBuffer();
    }
    flushBuffer();
}

double TBZCompressionStream::CompressionRate() const
{
    const qint64 in = join(FBZRec->stream.total_in_lo32, FBZRec->stream.total_in_hi32);
    const qint64 out = join(FBZRec->stream.total_out_lo32, FBZRec->stream.total_out_hi32);
    // 1000 bytes in and 250 out give 75; output larger than the input gives a negative rate.
    return in == 0 ? 0.0 : (1.0 - double(out) / double(in)) * 100.0;
}

void TBZCompressionStream::flushBuffer()
{
    bz_stream &stream = FBZRec->stream;
    const qint64 pending = bufferSize - stream.avail_out;
    if (pending > 0) {
        restoreStreamPosition();
        if (FStrm.write(FBuffer.constData(), pending) != pending)
            throw StreamError(StreamError::Kind::Write, "Cannot write the compressed data");
        FStrmPos = FStrm.pos();
    }
    stream.next_out = FBuffer.data();
    stream.avail_out = bufferSize;
}

namespace {

qint64 limitFor(const QIODevice &source)
{
    // The size of a sequential device is not known ahead, so the minimum applies.
    if (source.isSequential())
        return TBZDecompressionStream::MinDecompressedLimit;
    const qint64 compressed = std::max<qint64>(source.size() - source.pos(), 0);
    // Keeps the multiplication below from overflowing.
    const qint64 ceiling =
        std::numeric_limits<qint64>::max() / TBZDecompressionStream::MaxExpansion;
    return std::max(TBZDecompressionStream::MinDecompressedLimit,
                    std::min(compressed, ceiling) * TBZDecompressionStream::MaxExpansion);
}

} // namespace

TBZDecompressionStream::TBZDecompressionStream(QIODevice &Source)
    : TBZDecompressionStream(Source, limitFor(Source))
{}

TBZDecompressionStream::TBZDecompressionStream(QIODevice &Source, qint64 DecompressedLimit)
    : TCustomBZip2Stream(Source)
    , m_limit(DecompressedLimit)
{
    start();
}

TBZDecompressionStream::~TBZDecompressionStream()
{
    libbz2().BZ2_bzDecompressEnd(&FBZRec->stream);
}

void TBZDecompressionStream::start()
{
    // Also clears avail_in and the totals, so after a rewind no old input is used and the limit
    // counts from 0 again.
    std::memset(&FBZRec->stream, 0, sizeof FBZRec->stream);
    check<EBZDecompressionError>(libbz2().BZ2_bzDecompressInit(&FBZRec->stream, 0, 0));
    m_streamEnded = false;
}

qint64 TBZDecompressionStream::totalOut() const
{
    return join(FBZRec->stream.total_out_lo32, FBZRec->stream.total_out_hi32);
}

qint64 TBZDecompressionStream::Read(char *Buffer, qint64 Count)
{
    bz_stream &stream = FBZRec->stream;
    qint64 done = 0;
    // Returns less than Count only at the end of the compressed stream; TBZip2::decompress ends
    // its loop on that.
    while (done < Count && !m_streamEnded) {
        bool inputExhausted = false;
        if (stream.avail_in == 0) {
            restoreStreamPosition();
            const qint64 got = FStrm.read(FBuffer.data(), bufferSize);
            if (got < 0)
                throw StreamError(StreamError::Kind::Read, "Cannot read the compressed data");
            FStrmPos = FStrm.pos();
            stream.next_in = FBuffer.data();
            stream.avail_in = unsigned(got);
            inputExhausted = got == 0;
            if (!inputExhausted)
                Progress();
        }
        stream.next_out = Buffer + done;
        stream.avail_out = pieceOf(Count - done);
        const unsigned int room = stream.avail_out;
        const int result = check<EBZDecompressionError>(libbz2().BZ2_bzDecompress(&stream));
        const unsigned int produced = room - stream.avail_out;
        done += produced;
        if (totalOut() > m_limit) {
            throw EBZDecompressionError("The decompressed data grow past the limit of " +
                                        std::to_string(m_limit) + " bytes");
        }
        // Without more input the library may still hold output, so only a call that also produces
        // nothing means the data were cut short.
        if (result == BZ_STREAM_END)
            m_streamEnded = true;
        else if (inputExhausted && produced == 0)
            throw EBZDecompressionError("error " + std::to_string(BZ_UNEXPECTED_EOF));
    }
    return done;
}

qint64 TBZDecompressionStream::Write(const char *, qint64)
{
    throw EBZDecompressionError(invalidOperation);
}

qint64 TBZDecompressionStream::Seek(qint64 Offset, SeekOrigin Origin)
{
    if (Origin == SeekOrigin::Beginning && Offset == 0) {
        // The old library state has to be released first, since start zeroes the record that
        // points to it.
        libbz2().BZ2_bzDecompressEnd(&FBZRec->stream);
        start();
        if (!FStrm.seek(0))
            throw StreamError(StreamError::Kind::Read, "Cannot return to the compressed data");
        FStrmPos = 0;
        return 0;
    }
    // Other moves go forward only, by decompressing and dropping bytes: at 1000, a seek to 1500
    // from the beginning skips 500 and one to 400 throws. Past the end the loop stops and the
    // returned position is the real end.
    qint64 skip = -1;
    if (Origin == SeekOrigin::Current && Offset >= 0)
        skip = Offset;
    else if (Origin == SeekOrigin::Beginning && Offset >= totalOut())
        skip = Offset - totalOut();
    if (skip < 0)
        throw EBZDecompressionError(invalidOperation);
    char discard[8192];
    while (skip > 0) {
        const qint64 got = Read(discard, std::min<qint64>(skip, sizeof discard));
        if (got == 0)
            break;
        skip -= got;
    }
    return totalOut();
}
