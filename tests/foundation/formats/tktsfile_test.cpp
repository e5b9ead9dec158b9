/*
 * Pins the layout of KTS containers and how TKTSFile and TKTPFile write, read and refuse them. The
 * helper written() runs entries through CreateKTS, AddStream and CloseKTS into memory, and
 * loaded() goes back through Load and SaveStream. Entry data come before the info record that
 * describes them; each record points back to the previous one and the footer to the last, so the
 * chain is followed from the end. TKTPFile adds bzip2 compression and a list of special entries,
 * both chosen by an entry's flag.
 */
#include "foundation/formats/tktsfile.h"

#include "formatstesting.h"
#include "foundation/formats/streamerror.h"
#include "foundation/formats/tktpfile.h"
#include "foundation/shared/datetimevalue.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace FormatsTesting;

namespace {

// 1970-01-02 12:00, stored as 129600 seconds.
constexpr TDateTime sampleTime = 25569.0 + 1.5;

// Makes 28 bytes: the position of the last info record sits at offset 8 with its upper half at 12,
// the fixed record length 36 at 16, the footer's own length 28 at 20, and the magic closes the
// file. A lastInfo of 0 means there is no entry.
QByteArray footerBytes(quint32 lastInfo)
{
    return le32(0) + le32(0) + le32(lastInfo) + le32(0) + le32(36) + le32(28) + "KTS1";
}

// A container written into memory by the given entries (name, bytes, flag).
struct Entry
{
    QString name;
    QByteArray data;
    quint32 flag = 0;
};

// Works with either container class, so the same kind of entry can be stored plain or compressed.
template <typename Container = TKTSFile>
QByteArray written(const QList<Entry> &entries)
{
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    Container container(&bytes);
    container.CreateKTS();
    for (const Entry &entry : entries) {
        QBuffer source;
        // setData has no effect on an open QBuffer, so it comes before open.
        source.setData(entry.data);
        source.open(QIODevice::ReadOnly);
        container.AddStream(source, entry.name, entry.flag, sampleTime);
    }
    container.CloseKTS();
    return bytes.data();
}

// The bytes of every entry of a loaded container, or nothing when it does not load.
template <typename Container = TKTSFile>
std::optional<QList<Entry>> loaded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Container container(&buffer);
    if (!container.Load()) {
        // A refused container must not keep entries from the part already read.
        EXPECT_EQ(container.GetCount(), 0);
        return std::nullopt;
    }
    QList<Entry> entries;
    for (int index = 0; index < container.GetCount(); ++index) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        container.SaveStream(index, out);
        entries.append(
            {container.GetFileNames(index), out.data(), container.GetFileInfos(index)->flags()});
    }
    return entries;
}

TEST(TKTSFile, EmptyContainerIsHeaderAndFooterOnly)
{
    const QByteArray bytes = written({});
    EXPECT_EQ(bytes, "KTS1" + le32(8) + footerBytes(0));
    const auto entries = loaded(bytes);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->isEmpty());
}

TEST(TKTSFile, OneEntryIsLaidOutAsReadByOtherPrograms)
{
    // The record length 42 is 36 fixed bytes plus the name and its zero. Data of 5 bytes after the
    // 8-byte header put the record at 13, the name at 13 + 36 = 49 and the footer at 55, which
    // makes 55 + 28 = 83 bytes.
    const QByteArray expected = "KTS1" + le32(8)                                  // header
                                + "hello"                                         // data at 8..12
                                + "KTS1" + le32(42) + le32(5) + le32(0) + le32(0) // info at 13
                                + le32(129600) + le32(0) + le32(0) + le32(0)      // age, prev
                                + QByteArray("a.txt\0", 6)                        // 49..54
                                + footerBytes(13);                                // 55
    const QByteArray bytes = written({{u"a.txt"_s, "hello"}});
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 83);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TKTSFile container(&buffer);
    ASSERT_TRUE(container.Load());
    const TKTSFileInfo *info = container.GetFileInfos(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fileSize(), 5u);
    // Does not count the name's zero, so it is one less than the stored 42.
    EXPECT_EQ(info->infoSize(), 41u);
    EXPECT_EQ(info->previousInfoPosition(), 0u);
    EXPECT_DOUBLE_EQ(info->fileDateTime(), sampleTime);
    EXPECT_EQ(container.GetSize(), 83);
}

TEST(TKTSFile, EntriesChainBackwardsAndLoadInWritingOrder)
{
    const QByteArray bytes = written({{u"one"_s, "ABC"}, {u"second"_s, "DEFGH"}, {u"e"_s, ""}});
    // First info record at 11; the second one's previous position points at it.
    EXPECT_EQ(bytes.mid(56, 4), "KTS1");
    // Bytes 28 to 35 of a record hold the previous record's position, low half first. The first
    // record ends at 11 + 36 + 4 = 51, and 5 bytes of data put the second at 56.
    EXPECT_EQ(bytes.mid(56 + 28, 8), le32(11) + le32(0));

    const auto entries = loaded(bytes);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3);
    EXPECT_EQ(entries->at(0).name, u"one"_s);
    EXPECT_EQ(entries->at(0).data, "ABC");
    EXPECT_EQ(entries->at(1).name, u"second"_s);
    EXPECT_EQ(entries->at(1).data, "DEFGH");
    EXPECT_EQ(entries->at(2).name, u"e"_s);
    EXPECT_TRUE(entries->at(2).data.isEmpty()); // an entry of length 0 saves as nothing
}

TEST(TKTSFile, FileIndexFindsTheLastEntryOfExactlyThatName)
{
    QBuffer buffer;
    buffer.setData(written({{u"a.txt"_s, "1"}, {u"b.txt"_s, "2"}, {u"a.txt"_s, "3"}}));
    buffer.open(QIODevice::ReadOnly);
    TKTSFile container(&buffer);
    ASSERT_TRUE(container.Load());

    struct Row
    {
        QString name;
        int index;
    };
    const Row rows[] = {
        {u"a.txt"_s, 2},
        {u"b.txt"_s, 1},
        {u"A.TXT"_s, -1}, // names are compared case-sensitively
        {u"c.txt"_s, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(container.FileIndex(row.name), row.index);
    }
    // Positions outside the list yield an empty name or a null pointer, so callers must check
    // before they use the info.
    EXPECT_EQ(container.GetFileNames(3), QString());
    EXPECT_EQ(container.GetFileInfos(-1), nullptr);
}

TEST(TKTSFile, KeepsDatesToTheNearestSecond)
{
    struct Row
    {
        TDateTime value;
        qint64 seconds;
    };
    // Seconds are rounded to the nearest and counted from day 25569. The last row is 20089.75 days
    // after it, times 86400.
    const Row rows[] = {
        {25569.0, 0},
        {25569.0 + 0.4 / 86400, 0},
        {25569.0 + 0.6 / 86400, 1},
        {25569.0 - 0.6 / 86400, -1},
        {25568.0, -86400},      // before 1970: a negative count
        {45658.75, 1735754400}, // 2025-01-01 18:00
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.seconds);
        TKTSFileInfo info;
        info.setFileDateTime(row.value);
        // The count is a signed 64-bit number split into two halves; for -1 both are 0xFFFFFFFF,
        // so they have to be joined unsigned before the cast.
        EXPECT_EQ(qint64(quint64(info.record().HAge) << 32 | info.record().LAge), row.seconds);
        EXPECT_NEAR(info.fileDateTime(), 25569.0 + double(row.seconds) / 86400, 1e-9);
    }
}

TEST(TKTSFile, NamesTravelInTheSystemCodePage)
{
    const QString name = u"árvíztűrő.txt"_s;
    const QByteArray bytes = written({{name, "x"}});
    // One byte for each accented letter; in UTF-8 each would take two.
    EXPECT_TRUE(bytes.contains("\xe1rv\xedzt\xfbr\xf5.txt\0"));
    const auto entries = loaded(bytes);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->at(0).name, name);
}

TEST(TKTSFile, LoadRejectsDamagedContainersWithoutReadingOutsideThem)
{
    // "one" = "ABC": info at 11, name 47..50; "second" = "DEFGH": data 51..55, info at 56,
    // name 92..98; footer at 99, size 127.
    const QByteArray good = written({{u"one"_s, "ABC"}, {u"second"_s, "DEFGH"}});
    ASSERT_EQ(good.size(), 127);
    ASSERT_TRUE(loaded(good));

    struct Row
    {
        const char *why;
        qsizetype offset;
        QByteArray bytes;
    };
    // The offsets follow from the layout. The footer is at 99, so the last position is at 99 + 8 =
    // 107 and its upper half at 111. The second record is at 56, so its length is at 60, its data
    // size at 64 and its previous position at 84. Data start at the record's position minus their
    // size: with size 4 written at offset 19 the first entry would start at 11 - 4 = 7, inside the
    // 8-byte header.
    const Row rows[] = {
        {"header magic", 0, "KTS2"},
        {"header size", 4, le32(9)},
        {"footer magic", 123, "XXXX"},
        {"info size in the footer", 115, le32(40)},
        {"last position past the end", 107, le32(1000)},
        {"last position in the header", 107, le32(4)},
        {"last position at the footer", 107, le32(99)},
        {"last position above 4 GiB", 111, le32(1)},
        {"chain points at itself", 84, le32(56)},
        {"chain points forwards", 84, le32(60)},
        {"length past the start", 64, le32(1000)},
        {"length above 4 GiB", 68, le32(1)},
        {"first data overlap the first record", 19, le32(4)},
        {"record without a name", 60, le32(36)},
        {"name past the footer", 60, le32(200)},
        {"name without its zero", 98, "x"},
        {"zero inside the name", 93, QByteArray(1, '\0')},
        {"record magic", 11, "KTSX"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        QByteArray damaged = good;
        damaged.replace(row.offset, row.bytes.size(), row.bytes);
        EXPECT_FALSE(loaded(damaged));
    }
    // 35 is one byte less than the smallest container, 8 + 28; at 126 the last byte of the footer
    // magic is gone.
    for (const qsizetype size : {0, 7, 8, 35, 126}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(loaded(good.left(size)));
    }
}

TEST(TKTSFile, LoadRejectsContainersTheFuzzerFoundHarmful)
{
    // Each of these made a reader without the footer and chain checks read past the end of
    // the stream or accept entries outside it. With a correct footer magic they must still
    // fail, on the chain alone.
    const QString names[] = {u"kts-record-past-end.bin"_s, u"kts-short-record-past-end.bin"_s,
                             u"kts-name-past-end.bin"_s, u"kts-entries-overlap.bin"_s};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readFile(QStringLiteral(LEDGORA_FORMATS_TESTDATA "/") + name);
        // An unreadable sample would give empty bytes, which do not load either, and the test
        // would pass without testing anything.
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(loaded<TKTPFile>(bytes));
        QByteArray withMagic = bytes;
        withMagic.replace(bytes.size() - 4, 4, "KTS1");
        EXPECT_FALSE(loaded<TKTPFile>(withMagic));
    }
}

TEST(TKTSFile, AFailedEntryLeavesTheContainerAsItWas)
{
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    TKTSFile container(&bytes);
    container.CreateKTS();
    QBuffer first;
    first.setData("first");
    first.open(QIODevice::ReadOnly);
    container.AddStream(first, u"first"_s, 0, sampleTime);
    const QByteArray before = bytes.data();

    FailingDevice source(100, 10); // claims 100 bytes, gives 10
    source.open(QIODevice::ReadOnly);
    EXPECT_THROW(container.AddStream(source, u"broken"_s, 0, sampleTime), StreamError);
    // The 10 bytes that the source did deliver must not remain in the container.
    EXPECT_EQ(bytes.data(), before);
    EXPECT_EQ(container.GetCount(), 1);

    QBuffer last;
    last.setData("last");
    last.open(QIODevice::ReadOnly);
    // The container stays usable: this entry has to link to the first as if the failed one had not
    // been tried.
    container.AddStream(last, u"last"_s, 0, sampleTime);
    container.CloseKTS();
    const auto entries = loaded(bytes.data());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->at(1).data, "last");
}

TEST(TKTSFile, FileContainerRoundTripsFilesWithTheirDates)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"source.txt"_s);
    ASSERT_TRUE(writeFile(source, "file content"));
    const QDateTime modified(QDate(2021, 3, 4), QTime(5, 6, 7));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const QString path = dir.filePath(u"package.ktp"_s);
    {
        TKTSFile container(path); // a missing file is created
        container.CreateKTS();
        container.AddFile(source, u"source.txt"_s, 0);
        container.AddFile(dir.filePath(u"missing.txt"_s), u"missing.txt"_s, 0); // adds nothing
        container.CloseKTS();
        EXPECT_EQ(container.GetCount(), 1);
    }
    // Here true opens the file for reading. The writing container above had to go out of scope
    // first, since it keeps other openers out.
    TKTSFile container(path, true);
    ASSERT_TRUE(container.Load());
    ASSERT_EQ(container.GetCount(), 1);
    EXPECT_NEAR(container.GetFileInfos(0)->fileDateTime(), DateTimeValue::fromDateTime(modified),
                1e-9);

    const QString saved = dir.filePath(u"saved.txt"_s);
    // Longer than the entry, so a leftover tail would show if the old file were overwritten
    // without being cut.
    ASSERT_TRUE(writeFile(saved, "an older and longer content"));
    EXPECT_TRUE(container.SaveFile(0, saved));
    EXPECT_EQ(readFile(saved), "file content");
    EXPECT_FALSE(container.SaveFile(1, dir.filePath(u"none.txt"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"none.txt"_s)));

    const QString copy = dir.filePath(u"copy.ktp"_s);
    EXPECT_TRUE(container.WriteToFile(copy));
    EXPECT_EQ(readFile(copy), readFile(path));
    EXPECT_FALSE(container.WriteToFile(dir.filePath(u"no/such/folder.ktp"_s)));
}

TEST(TKTSFile, AWritableFileContainerIsKeptFromOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"package.ktp"_s);
    ASSERT_TRUE(writeFile(path, written({{u"a"_s, "1"}})));
    {
        TKTSFile reader(path, true);
        TKTSFile otherReader(path, true);
        EXPECT_TRUE(reader.Load());
        EXPECT_TRUE(otherReader.Load());
        // Two readers can share the file, but a writer is refused while they hold it; the scope
        // ends both so that the writer below can open.
        EXPECT_THROW(TKTSFile writer(path), StreamError);
    }
    TKTSFile writer(path);
    EXPECT_THROW(TKTSFile reader(path, true), StreamError);
    // A missing file is created, a missing folder is not, so the constructor throws.
    EXPECT_THROW(TKTSFile missing(dir.filePath(u"no/such/folder.ktp"_s)), StreamError);
}

TEST(TKTPFile, CompressedSpecialEntriesAreStoredAsBzip2AndComeBackWhole)
{
    const QByteArray text = QByteArray("command=GetVersion\r\n").repeated(500);
    // In the flag, 1 asks for compression and 2 marks an entry as special, so 3 does both.
    const QByteArray bytes = written<TKTPFile>({{u"command.txt"_s, text, 3},
                                                {u"plain.txt"_s, "plain", 0},
                                                {u"flag2.txt"_s, "special", 2},
                                                {u"empty.xml"_s, "", 1}});

    // Read as a plain container, the stored bytes are a bzip2 stream of the entry.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TKTSFile plain(&buffer);
    ASSERT_TRUE(plain.Load());
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    plain.SaveStream(0, stored);
    EXPECT_EQ(plain.GetFileInfos(0)->fileSize(), quint64(stored.data().size()));
    // The text is 20 x 500 = 10000 bytes, so the stored stream has to stay below 1000.
    EXPECT_LT(stored.data().size(), text.size() / 10);
    // An outside bzip2 program unpacks the stored bytes, which shows that they are a standard
    // stream and not just one the class itself can read.
    const ToolResult tool = bzip2Tool({u"-dc"_s}, stored.data());
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(tool.output, text);

    buffer.seek(0);
    TKTPFile container(&buffer);
    ASSERT_TRUE(container.Load());
    ASSERT_EQ(container.GetCount(), 4);
    const QByteArray expected[] = {text, "plain", "special", ""};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        container.SaveStream(index, out);
        EXPECT_EQ(out.data(), expected[index]);
    }
    EXPECT_EQ(container.GetSpecialFileCount(), 2);
    EXPECT_EQ(container.GetSpecialFileNames(0), u"command.txt"_s);
    // Special entries are numbered on their own: number 1 here is entry 2 of the container.
    EXPECT_EQ(container.GetSpecialFileNames(1), u"flag2.txt"_s);
    EXPECT_EQ(container.GetSpecialFileNames(2), QString());
    EXPECT_TRUE(container.FileIsSpecial(0));
    EXPECT_FALSE(container.FileIsSpecial(1));
    EXPECT_TRUE(container.FileIsSpecial(2));
    EXPECT_FALSE(container.FileIsSpecial(4));

    container.Clear();
    EXPECT_EQ(container.GetCount(), 0);
    EXPECT_EQ(container.GetSpecialFileCount(), 0);
}

TEST(TKTPFile, AnEntryThatCannotBeCompressedFailsVisiblyAndAddsNothing)
{
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    TKTPFile container(&bytes);
    container.CreateKTS();
    // Breaks off after 70000 of the claimed 100000 bytes, so the failure comes in the middle of
    // the entry. The final comparison expects an empty container, header and footer alone, with no
    // leftover of the stream.
    FailingDevice source(100000, 70000);
    source.open(QIODevice::ReadOnly);
    EXPECT_THROW(container.AddStream(source, u"data.xml"_s, 3, sampleTime), EBZCompressionError);
    EXPECT_EQ(container.GetCount(), 0);
    EXPECT_EQ(container.GetSpecialFileCount(), 0);
    container.CloseKTS();
    EXPECT_EQ(bytes.data(), "KTS1" + le32(8) + footerBytes(0));
}

TEST(TKTPFile, ACorruptCompressedEntryIsNeverSavedAsIfWhole)
{
    QByteArray bytes = written<TKTPFile>({{u"data.xml"_s, randomBytes(5000, 7), 1}});
    // Entry data start at 8, behind the header, so this is byte 40 of the bzip2 stream. XOR with a
    // non-zero value is sure to change it. Load still succeeds because the records are intact; the
    // damage shows when the entry is unpacked.
    bytes[8 + 40] = char(bytes[8 + 40] ^ 0x55); // inside the compressed block
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TKTPFile container(&buffer);
    ASSERT_TRUE(container.Load());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(container.SaveStream(0, out), EBZDecompressionError);

    QTemporaryDir dir;
    const QString saved = dir.filePath(u"data.xml"_s);
    EXPECT_FALSE(container.SaveFile(0, saved));
    EXPECT_FALSE(QFile::exists(saved));
}

TEST(TKTPFile, ADamagedEntryIsNamedInTheErrorAndLeavesAnEarlierFileAsItWas)
{
    QByteArray bytes = written<TKTPFile>({{u"data.xml"_s, randomBytes(5000, 15), 1}});
    bytes[8 + 40] = char(bytes[8 + 40] ^ 0x55); // inside the compressed block
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TKTPFile container(&buffer);
    ASSERT_TRUE(container.Load());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // EXPECT_THROW checks the type alone, so the error is caught by hand to look at its text.
    try {
        container.SaveStream(0, out);
        ADD_FAILURE() << "no error";
    } catch (const EBZDecompressionError &error) {
        EXPECT_TRUE(QByteArray(error.what()).startsWith("Cannot decompress data.xml: "))
            << error.what();
    }

    QTemporaryDir dir;
    const QString saved = dir.filePath(u"data.xml"_s);
    ASSERT_TRUE(writeFile(saved, "earlier content"));
    EXPECT_FALSE(container.SaveFile(0, saved));
    EXPECT_EQ(readFile(saved), "earlier content");
    // Lists hidden files too, so a temporary file left next to the target would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"data.xml"_s});
}

} // namespace
