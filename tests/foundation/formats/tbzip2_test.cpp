/*
 * Checks the bzip2 classes against the bzip2 program in both directions, so that an error shared
 * by compressor and decompressor cannot hide. The TBZip2 tests go through its memory and file
 * operations, which answer with result codes; the later tests use TBZCompressionStream and
 * TBZDecompressionStream directly, which throw instead. The helpers compressed() and
 * decompressed() pass a byte array through QBuffers, and FailingDevice stands in where a device
 * has to break partway.
 */
#include "foundation/formats/tbzip2.h"

#include "formatstesting.h"
#include "foundation/formats/streamerror.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;
using namespace FormatsTesting;

namespace {

QByteArray compressed(const QByteArray &data, TBlockSize100k blockSize = bs1)
{
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    TBZip2 bzip2;
    bzip2.setCompressBlockSize(blockSize);
    EXPECT_EQ(bzip2.MemCompressToMem(source, dest), TBZip2::Success);
    return dest.data();
}

// The result code and what came out.
std::pair<quint8, QByteArray> decompressed(const QByteArray &data)
{
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    // On failure dest may already hold part of the data, so callers that expect an error look at
    // the code alone.
    const quint8 result = TBZip2().MemDecompressToMem(source, dest);
    return {result, dest.data()};
}

TEST(TBZip2, WritesStreamsTheBzip2ProgramReadsAndReadsThemBack)
{
    // The empty input must still give a valid stream. The random bytes exceed the 100000-byte
    // block of bs1, and the zeros try the opposite, a long run that shrinks to almost nothing.
    const QByteArray samples[] = {
        {},
        "a",
        randomBytes(300000, 1), // several library and stream buffers
        QByteArray(1000000, '\0'),
    };
    for (const QByteArray &data : samples) {
        SCOPED_TRACE(data.size());
        const QByteArray packed = compressed(data);
        const ToolResult tool = bzip2Tool({u"-dc"_s}, packed);
        EXPECT_EQ(tool.exitCode, 0);
        EXPECT_EQ(tool.output, data);
        EXPECT_EQ(decompressed(packed), std::pair(TBZip2::Success, data));
    }
}

TEST(TBZip2, ReadsStreamsOfTheBzip2Program)
{
    // Both parts fit into one block of 900000 bytes, the size -9 selects, so the reader has to
    // take the block size from the stream instead of its own default.
    const QByteArray data = randomBytes(200000, 2) + QByteArray(500000, 'z');
    const ToolResult tool = bzip2Tool({u"-9c"_s}, data);
    ASSERT_EQ(tool.exitCode, 0);
    EXPECT_EQ(decompressed(tool.output), std::pair(TBZip2::Success, data));
}

TEST(TBZip2, BlockSizeIsTheOneOfTheStreamHeader)
{
    EXPECT_TRUE(compressed("x").startsWith("BZh1"));
    EXPECT_TRUE(compressed("x", bs5).startsWith("BZh5"));
    EXPECT_TRUE(compressed("x", bs9).startsWith("BZh9"));
}

TEST(TBZip2, CompressesAllOfSourceAndDecompressesFromItsPosition)
{
    QBuffer source;
    source.setData("whole text");
    source.open(QIODevice::ReadOnly);
    // Compressing ignores this position: the result below is "whole text", not "text".
    source.seek(6);
    QBuffer dest;
    dest.open(QIODevice::ReadWrite);
    dest.write("PRE");
    TBZip2 bzip2;
    ASSERT_EQ(bzip2.MemCompressToMem(source, dest), TBZip2::Success);
    EXPECT_TRUE(dest.data().startsWith("PREBZh1"));

    // Decompressing starts where the source stands; from 0 it would meet PRE instead of the BZh
    // header.
    dest.seek(3);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(bzip2.MemDecompressToMem(dest, out), TBZip2::Success);
    EXPECT_EQ(out.data(), "whole text");
}

TEST(TBZip2, FailuresComeBackAsResultCodes)
{
    const QByteArray packed = compressed(randomBytes(50000, 3));
    struct Row
    {
        const char *why;
        QByteArray input;
        quint8 result;
    };
    // Chopping ten bytes takes away end mark and checksum while the compressed blocks before them
    // stay intact, and that must still be an error.
    const Row rows[] = {
        {"not bzip2", "plain text, not compressed", TBZip2::BZip2Error},
        {"nothing", {}, TBZip2::BZip2Error},
        {"cut short", packed.chopped(10), TBZip2::BZip2Error}, // never a partial success
        {"cut after the header", packed.left(4), TBZip2::BZip2Error},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(decompressed(row.input).first, row.result);
    }

    QBuffer source;
    source.setData(packed);
    source.open(QIODevice::ReadOnly);
    // Takes 1000 of the 50000 bytes and then fails, which must be told apart from bad bzip2 data.
    FailingDevice full(0, 1000);
    full.open(QIODevice::WriteOnly);
    EXPECT_EQ(TBZip2().MemDecompressToMem(source, full), TBZip2::StreamFailure);
    // Promises 100000 bytes but breaks after 10, so a failed read must not pass for the end of the
    // source.
    FailingDevice unreadable(100000, 10);
    unreadable.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    EXPECT_EQ(TBZip2().MemCompressToMem(unreadable, dest), TBZip2::StreamFailure);
}

TEST(TBZip2, FileOperationsTellMissingFilesApartAndLeaveNoBrokenFile)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain.txt"_s);
    const QString packed = dir.filePath(u"plain.txt.bz2"_s);
    const QString unpacked = dir.filePath(u"unpacked.txt"_s);
    const QByteArray data = randomBytes(100000, 4);
    ASSERT_TRUE(writeFile(plain, data));
    TBZip2 bzip2;
    ASSERT_EQ(bzip2.FileCompressToFile(plain, packed), TBZip2::Success);
    EXPECT_EQ(bzip2Tool({u"-t"_s}, readFile(packed)).exitCode, 0);
    ASSERT_EQ(bzip2.FileDecompressToFile(packed, unpacked), TBZip2::Success);
    EXPECT_EQ(readFile(unpacked), data);

    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    EXPECT_EQ(bzip2.FileCompressToMem(plain, memory), TBZip2::Success);
    memory.seek(0);
    const QString fromMemory = dir.filePath(u"from-memory.txt"_s);
    EXPECT_EQ(bzip2.MemDecompressToFile(memory, fromMemory), TBZip2::Success);
    EXPECT_EQ(readFile(fromMemory), data);

    const QString missing = dir.filePath(u"missing.bz2"_s);
    EXPECT_EQ(bzip2.FileDecompressToMem(missing, memory), TBZip2::CannotOpen);
    EXPECT_EQ(bzip2.FileCompressToFile(missing, dir.filePath(u"out.bz2"_s)), TBZip2::CannotOpen);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"out.bz2"_s)));
    memory.seek(0);
    EXPECT_EQ(bzip2.MemCompressToFile(memory, dir.filePath(u"no/folder/out.bz2"_s)),
              TBZip2::CannotCreate);

    // A damaged source leaves no half-written file under the wanted name.
    ASSERT_TRUE(writeFile(packed, readFile(packed).chopped(20)));
    // The unpacked file still exists from the successful run above, so the failure must also
    // remove the older file; TBz2Kta keeps it in the same situation.
    EXPECT_EQ(bzip2.FileDecompressToFile(packed, unpacked), TBZip2::BZip2Error);
    EXPECT_FALSE(QFile::exists(unpacked));
}

TEST(TBZCompressionStream, IsWriteOnlyAndCountsWhatItTook)
{
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    TBZCompressionStream stream(bs1, dest);
    EXPECT_EQ(stream.CompressionRate(), 0.0);
    const QByteArray data(10000, 'a');
    int steps = 0;
    stream.setOnProgress([&steps] { ++steps; });
    EXPECT_EQ(stream.Write(data.constData(), data.size()), data.size());
    EXPECT_GT(steps, 0);
    // Seeking by 0 moves nothing and serves to ask how many bytes were taken in.
    EXPECT_EQ(stream.Seek(0, SeekOrigin::Current), 10000);
    EXPECT_THROW(stream.Seek(1, SeekOrigin::Current), EBZCompressionError);
    EXPECT_THROW(stream.Seek(0, SeekOrigin::Beginning), EBZCompressionError);
    char byte;
    EXPECT_THROW(stream.Read(&byte, 1), EBZCompressionError);
    // Ends the stream: later writes are refused, and dest then holds a complete bzip2 stream that
    // the failed calls above did not disturb.
    stream.Finish();
    EXPECT_GT(stream.CompressionRate(), 99.0);
    EXPECT_THROW(stream.Write("b", 1), EBZCompressionError);
    EXPECT_EQ(bzip2Tool({u"-dc"_s}, dest.data()).output, data);
}

TEST(TBZCompressionStream, FinishesWhenDestroyed)
{
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    {
        // The block destroys the stream while dest still exists, because the destructor has to
        // write the rest of the compressed data there.
        TBZCompressionStream stream(bs1, dest);
        stream.Write("unfinished", 10);
    }
    EXPECT_EQ(bzip2Tool({u"-dc"_s}, dest.data()).output, "unfinished");
}

TEST(TBZDecompressionStream, SeeksForwardOrBackToTheStartOnly)
{
    const QByteArray data = randomBytes(20000, 5);
    QBuffer source;
    source.setData(compressed(data));
    source.open(QIODevice::ReadOnly);
    TBZDecompressionStream stream(source);
    QByteArray piece(10, Qt::Uninitialized);

    EXPECT_EQ(stream.Read(piece.data(), 10), 10);
    // From position 10, skipping 100 more gives 110.
    EXPECT_EQ(stream.Seek(100, SeekOrigin::Current), 110);
    EXPECT_EQ(stream.Read(piece.data(), 10), 10);
    EXPECT_EQ(piece, data.mid(110, 10));
    EXPECT_EQ(stream.Seek(5000, SeekOrigin::Beginning), 5000);
    EXPECT_EQ(stream.Read(piece.data(), 10), 10);
    EXPECT_EQ(piece, data.mid(5000, 10));
    // The stream stands at 5010, so 10 lies behind it. Only 0 is accepted as a backward target, by
    // starting over.
    EXPECT_THROW(stream.Seek(10, SeekOrigin::Beginning), EBZDecompressionError);
    EXPECT_THROW(stream.Seek(-1, SeekOrigin::Current), EBZDecompressionError);
    EXPECT_THROW(stream.Seek(0, SeekOrigin::End), EBZDecompressionError);
    EXPECT_THROW(stream.Write("x", 1), EBZDecompressionError);

    EXPECT_EQ(stream.Seek(0, SeekOrigin::Beginning), 0);
    EXPECT_EQ(stream.Read(piece.data(), 10), 10);
    EXPECT_EQ(piece, data.left(10));
    // Past the end the stream stops there and says where.
    EXPECT_EQ(stream.Seek(100000, SeekOrigin::Beginning), data.size());
    EXPECT_EQ(stream.Read(piece.data(), 10), 0);
}

TEST(TBZDecompressionStream, DataGrowingPastTheLimitAreRefused)
{
    const QByteArray data = randomBytes(300000, 13);
    const QByteArray packed = compressed(data);
    struct Row
    {
        const char *why;
        qint64 limit;
        bool whole;
    };
    // The limit itself is still allowed; the first byte beyond it is an error.
    const Row rows[] = {
        {"exactly the limit", data.size(), true},
        {"one byte more", data.size() - 1, false},
        {"far more", 1000, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        QBuffer source;
        source.setData(packed);
        source.open(QIODevice::ReadOnly);
        TBZDecompressionStream stream(source, row.limit);
        // The spare byte makes Read ask for more than there is, so it has to reach the end of the
        // data in the first row.
        QByteArray out(data.size() + 1, Qt::Uninitialized);
        if (row.whole) {
            EXPECT_EQ(stream.Read(out.data(), out.size()), data.size());
            continue;
        }
        try {
            stream.Read(out.data(), out.size());
            ADD_FAILURE() << "no error";
        } catch (const EBZDecompressionError &error) {
            EXPECT_NE(std::string(error.what()).find("limit of " + std::to_string(row.limit)),
                      std::string::npos)
                << error.what();
        }
    }
}

// The limit is 1 GiB, or 100 times the compressed bytes ahead where that is more: data that
// compress very well but are of an ordinary size still come back whole.
TEST(TBZDecompressionStream, TheLimitFollowsTheCompressedSize)
{
    const QByteArray zeros(20 * 1024 * 1024, '\0');
    const QByteArray packed = compressed(zeros);
    // Makes sure the factor of 100 alone would refuse these data, so that success is due to the 1
    // GiB floor.
    ASSERT_LT(packed.size() * 100, zeros.size());
    const auto [result, out] = decompressed(packed);
    EXPECT_EQ(result, TBZip2::Success);
    // EXPECT_EQ would print both 20 MiB arrays as hex on failure.
    EXPECT_TRUE(out == zeros);

    struct Row
    {
        qint64 size;
        qint64 position;
        qint64 limit;
    };
    const qint64 gib = qint64(1) << 30;
    // 100 times 20000000 is 2000000000, above 1 GiB (1073741824). With 1000000 bytes ahead the
    // product is 100000000, so 1 GiB holds.
    const Row rows[] = {
        {1000, 0, gib},
        {20000000, 0, 2000000000},
        {20000000, 19000000, gib}, // only the bytes ahead count
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.size);
        QBuffer source;
        // These bytes are no bzip2 stream; the limit comes from size and position alone.
        source.setData(QByteArray(row.size, 'x'));
        source.open(QIODevice::ReadOnly);
        source.seek(row.position);
        EXPECT_EQ(TBZDecompressionStream(source).DecompressedLimit(), row.limit);
    }
}

TEST(TBZDecompressionStream, CarriesOnWhereItWasWhenOthersMovedTheSource)
{
    const QByteArray data = randomBytes(400000, 6); // compressed, more than one input piece
    QBuffer source;
    source.setData(compressed(data));
    source.open(QIODevice::ReadOnly);
    TBZDecompressionStream stream(source);
    QByteArray out(data.size() + 1, Qt::Uninitialized);
    ASSERT_EQ(stream.Read(out.data(), 1000), 1000);
    // The stream must remember its own place in the source and return to it before fetching its
    // next input piece.
    source.seek(0);
    // Asks for 399001 bytes, one more than remain, and gets 399000.
    EXPECT_EQ(stream.Read(out.data() + 1000, out.size() - 1000), data.size() - 1000);
    out.chop(1);
    EXPECT_EQ(out, data);
}

} // namespace
