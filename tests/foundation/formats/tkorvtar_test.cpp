/*
 * Pins the byte layout of TKorvTar archives and the way they are read back. Tests create an
 * archive or write its bytes by hand, open it, and then look at State, at the entries of TarMap
 * and at what GetBuffer and GetFile return. A file starts with an 8-byte header; each member
 * follows as its own header, its name with a closing zero, and its data.
 */
#include "foundation/formats/tkorvtar.h"

#include "formatstesting.h"
#include "foundation/formats/streamerror.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace FormatsTesting;

namespace {

class TKorvTarTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // An archive holding the given members made from memory.
    QString archiveOf(const QList<std::pair<QByteArray, QByteArray>> &members)
    {
        const QString file = path(u"archive.kta"_s);
        TKorvTar tar;
        EXPECT_GE(tar.CreateTarFile(file), 0);
        for (const auto &[name, bytes] : members)
            tar.AddBuffer(bytes.constData(), bytes.size(), name);
        // Closed before returning, so callers get the path of a finished file they can read or
        // change.
        tar.CloseTarFile();
        return file;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(TKorvTarTest, AnArchiveWithoutMembersIsItsHeader)
{
    const QString file = archiveOf({});
    EXPECT_EQ(readFile(file), "@KTA" + le32(8));
    TKorvTar tar;
    EXPECT_GE(tar.OpenTarFile(file, QIODevice::ReadOnly), 0);
    EXPECT_EQ(tar.State, stEmpty);
    EXPECT_TRUE(tar.TarMap.isEmpty());
}

TEST_F(TKorvTarTest, AMemberFromMemoryIsLaidOutAsReadByOtherPrograms)
{
    const QString file = archiveOf({{"appid", "abc"}});
    // A member header counts 34 fixed bytes (4 magic, 4 length, 10 zeros, four numbers of 4), then
    // the name and its zero, so appid gives 40. The file is 8 + 40 + 3 = 51 bytes.
    const QByteArray expected = "@KTA" + le32(8)                                 // archive
                                + "@KTA" + le32(40) + QByteArray(10, '\0')       // 34 + 5 + 1
                                + le32(3) + le32(0) + le32(0) + le32(0xFFFFFFFF) // size, attr, date
                                + QByteArray("appid\0", 6) + "abc";
    EXPECT_EQ(readFile(file), expected);

    TKorvTar tar;
    tar.OpenTarFile(file, QIODevice::ReadOnly);
    ASSERT_EQ(tar.State, stNormal);
    char buffer[1000];
    EXPECT_EQ(tar.GetBuffer("appid", buffer, sizeof buffer), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "abc");
    // The result is the number of bytes copied, so a buffer that is too small shows up as a short
    // count and not as -1.
    EXPECT_EQ(tar.GetBuffer("APPID", buffer, 2), 2); // names ignore case; the buffer limits
    EXPECT_EQ(tar.GetBuffer("version", buffer, sizeof buffer), -1);
}

TEST_F(TKorvTarTest, OpeningTellsWhatKindOfFileItIs)
{
    struct Row
    {
        const char *why;
        std::optional<QByteArray> content;
        TStateType state;
    };
    // Exactly 8 bytes count as empty; a ninth byte makes the state stNormal, even though it is too
    // short for a member and TarMap stays empty.
    const Row rows[] = {
        {"no file", std::nullopt, stNoFile},
        {"shorter than a header", QByteArray("@KTA"), stBadSize},
        {"empty", QByteArray(), stBadSize},
        {"other magic", "@KTB" + le32(8), stBadMAGIC},
        {"only the header", "@KTA" + le32(8), stEmpty},
        {"a header and more", "@KTA" + le32(8) + "x", stNormal},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const QString file = path(u"state.kta"_s);
        QFile::remove(file);
        if (row.content) {
            ASSERT_TRUE(writeFile(file, *row.content));
        }
        TKorvTar tar;
        const int handle = tar.OpenTarFile(file, QIODevice::ReadOnly);
        EXPECT_EQ(tar.State, row.state);
        // A handle comes back for damaged files too, so a caller has to look at State before using
        // the archive.
        EXPECT_EQ(handle < 0, row.state == stNoFile);
        EXPECT_TRUE(tar.TarMap.isEmpty());
    }
}

TEST_F(TKorvTarTest, FilesKeepSizeDateAndReadOnlyAttribute)
{
    const QString source = path(u"source.dat"_s);
    const QByteArray data = randomBytes(150000, 11); // more than two copy pieces
    ASSERT_TRUE(writeFile(source, data));
    const QDateTime modified(QDate(2019, 8, 7), QTime(6, 5, 4));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // Comes after the date is set, because a read-only file could no longer be opened for writing.
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    const QString file = path(u"archive.kta"_s);
    TKorvTar tar;
    ASSERT_GE(tar.CreateTarFile(file), 0);
    EXPECT_GT(tar.AddFile(source, "_Source.dat.bz2"), 0);
    EXPECT_LT(tar.AddFile(path(u"missing.dat"_s), "_missing.bz2"), 0);
    tar.CloseTarFile();

    tar.OpenTarFile(file, QIODevice::ReadOnly);
    ASSERT_EQ(tar.TarMap.size(), 1);
    const TFileInfo &info = tar.TarMap.at(0).info;
    EXPECT_EQ(tar.TarMap.at(0).name, "_Source.dat.bz2");
    EXPECT_EQ(info.PositionL, 8u);
    EXPECT_EQ(info.SizeL, quint32(data.size()));
    // DOS date and time packed in 32 bits: years since 1980, month, day, hour, minute and seconds
    // halved, so 4 seconds are stored as 2. An odd second could not come back exactly; the date
    // above has an even one.
    EXPECT_EQ(info.Age, quint32((2019 - 1980) << 25 | 8 << 21 | 7 << 16 | 6 << 11 | 5 << 5 | 2));
    EXPECT_EQ(info.Attribs & 0x01, 0x01u);

    const QString extracted = path(u"extracted.dat"_s);
    EXPECT_EQ(tar.GetFile("_source.DAT.bz2", extracted), 0);
    EXPECT_EQ(readFile(extracted), data);
    EXPECT_EQ(QFileInfo(extracted).lastModified(), modified);
    EXPECT_FALSE(QFileInfo(extracted).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(tar.GetFile("_other.bz2", path(u"other.dat"_s)), -1);
    EXPECT_EQ(tar.GetFile("_source.dat.bz2", path(u"no/folder/x.dat"_s)), -1);
}

TEST_F(TKorvTarTest, MapSkipsForeignBlocksAndStopsAtADamagedHeader)
{
    const QByteArray member = "@KTA" + le32(36) + QByteArray(10, '\0') + le32(2) + le32(0) +
                              le32(0) + le32(0xFFFFFFFF) + QByteArray("a\0", 2) + "AA";
    struct Row
    {
        const char *why;
        QByteArray tail;
        QList<QByteArray> names;
    };
    // The damaged tails carry 8 + 26 = 34 bytes, enough for the fixed part, so they fail on the
    // length field: 34 leaves no room for the name's zero, 1000 runs past the end. Members found
    // before the damage stay in the map, and equal names are both kept.
    const Row rows[] = {
        {"a foreign block of 34 bytes is passed over", QByteArray(34, 'x') + member, {"a"}},
        {"fewer than 34 bytes end the map", member + QByteArray(33, 'x'), {"a"}},
        {"a header length below 35", member + "@KTA" + le32(34) + QByteArray(26, '\0'), {"a"}},
        {"a name past the end", member + "@KTA" + le32(1000) + QByteArray(26, '\0'), {"a"}},
        {"two members", member + member, {"a", "a"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const QString file = path(u"map.kta"_s);
        ASSERT_TRUE(writeFile(file, "@KTA" + le32(8) + row.tail));
        TKorvTar tar;
        tar.OpenTarFile(file, QIODevice::ReadOnly);
        QList<QByteArray> names;
        for (const TKorvTar::TarMapEntry &entry : tar.TarMap)
            names.append(entry.name);
        EXPECT_EQ(names, row.names);
    }
}

TEST_F(TKorvTarTest, AMemberCutShortIsNeverReadAsWhole)
{
    const QString file = archiveOf({{"_data.bz2", randomBytes(1000, 12)}});
    ASSERT_TRUE(writeFile(file, readFile(file).chopped(1)));
    TKorvTar tar;
    tar.OpenTarFile(file, QIODevice::ReadOnly);
    ASSERT_EQ(tar.TarMap.size(), 1);
    char buffer[2000];
    // The header still promises 1000 bytes and 999 are there. The large buffer asks for the lost
    // byte too and fails, while a buffer of 999 asks for no more than what is left and succeeds.
    EXPECT_EQ(tar.GetBuffer("_data.bz2", buffer, sizeof buffer), -1);
    EXPECT_EQ(tar.GetBuffer("_data.bz2", buffer, 999), 999);
    const QString extracted = path(u"data.bz2"_s);
    EXPECT_THROW(tar.GetFile("_data.bz2", extracted), StreamError);
    // No partial target may remain when GetFile throws.
    EXPECT_FALSE(QFile::exists(extracted));
}

} // namespace
