#include "foundation/formats/bz2library.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

// The first call loads the library; a short text compressed through the table is a bzip2 stream
// ("BZh" and the block size) that decompresses through it to the same text.
TEST(Bz2Library, LoadsAtTheFirstCallAndCompressesThroughTheTable)
{
    const Bz2Library &bz2 = libbz2();
    QByteArray text = "Ledgora, Ledgora, Ledgora: the same words pack small.";
    QByteArray packed(1024, '\0');
    bz_stream stream;
    std::memset(&stream, 0, sizeof stream);
    ASSERT_EQ(bz2.BZ2_bzCompressInit(&stream, 1, 0, 0), BZ_OK);
    stream.next_in = text.data();
    stream.avail_in = unsigned(text.size());
    stream.next_out = packed.data();
    stream.avail_out = unsigned(packed.size());
    EXPECT_EQ(bz2.BZ2_bzCompress(&stream, BZ_FINISH), BZ_STREAM_END);
    packed.truncate(int(stream.total_out_lo32));
    EXPECT_EQ(bz2.BZ2_bzCompressEnd(&stream), BZ_OK);
    EXPECT_TRUE(packed.startsWith("BZh1"));

    QByteArray unpacked(1024, '\0');
    std::memset(&stream, 0, sizeof stream);
    ASSERT_EQ(bz2.BZ2_bzDecompressInit(&stream, 0, 0), BZ_OK);
    stream.next_in = packed.data();
    stream.avail_in = unsigned(packed.size());
    stream.next_out = unpacked.data();
    stream.avail_out = unsigned(unpacked.size());
    EXPECT_EQ(bz2.BZ2_bzDecompress(&stream), BZ_STREAM_END);
    unpacked.truncate(int(stream.total_out_lo32));
    EXPECT_EQ(bz2.BZ2_bzDecompressEnd(&stream), BZ_OK);
    EXPECT_EQ(unpacked, text);
}
