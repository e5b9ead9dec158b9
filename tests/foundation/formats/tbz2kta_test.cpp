/*
 * Packs small files into archives and takes them apart again, checking TBz2Kta against two
 * independent views: TKorvTar for the raw members and the bzip2 program for their content. A file
 * travels as a member named with an underscore, its path with backslashes and .bz2; the appid and
 * version members follow the files. Bad names, links and damage are tried with archives built or
 * altered by hand. The last test covers compressfile and decompressfile, which work on single
 * files without an archive and answer with result codes.
 */
#include "foundation/formats/tbz2kta.h"

#include "formatstesting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace FormatsTesting;

namespace {

// Gives each test its own temporary folder with data/a.txt and the larger data/sub/b.txt, so that
// both a file at the root and one in a subfolder are packed.
class TBz2KtaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(path(u"data/sub"_s)));
        ASSERT_TRUE(writeFile(path(u"data/a.txt"_s), "first file"));
        ASSERT_TRUE(writeFile(path(u"data/sub/b.txt"_s), QByteArray("second file ").repeated(900)));
        files = {path(u"data/a.txt"_s), path(u"data/sub/b.txt"_s)};
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Lists the raw names in the order of TarMap, which the tests expect to be the order of
    // adding: _c.txt.bz2 comes after _sub\b.txt.bz2.
    QList<QByteArray> memberNames(const QString &archive)
    {
        TKorvTar tar;
        tar.OpenTarFile(archive, QIODevice::ReadOnly);
        QList<QByteArray> names;
        for (const TKorvTar::TarMapEntry &entry : tar.TarMap)
            names.append(entry.name);
        return names;
    }

    // Returns the stored bytes without decompressing them. A negative result from GetBuffer
    // becomes an empty array, and the buffer limits a member to 1000000 bytes.
    QByteArray memberBytes(const QString &archive, const QByteArray &name)
    {
        TKorvTar tar;
        tar.OpenTarFile(archive, QIODevice::ReadOnly);
        QByteArray bytes(1000000, Qt::Uninitialized);
        const qint64 got = tar.GetBuffer(name, bytes.data(), bytes.size());
        return got < 0 ? QByteArray() : bytes.left(got);
    }

    // An archive made member by member, each file member holding content compressed.
    QString craftedArchive(const QList<QByteArray> &names, const QByteArray &content = "evil")
    {
        const QByteArray packed = bzip2Tool({u"-c"_s}, content).output;
        const QString archive = path(u"crafted.kta"_s);
        TKorvTar tar;
        EXPECT_GE(tar.CreateTarFile(archive), 0);
        for (const QByteArray &name : names)
            tar.AddBuffer(packed.constData(), packed.size(), name);
        tar.CloseTarFile();
        return archive;
    }

    // Every file and link below folder, relative to it.
    QStringList entriesBelow(const QString &folder)
    {
        QStringList found;
        const QDir base(folder);
        // Hidden and system entries are included so that leftover temporary files and broken links
        // show up too.
        const QFileInfoList infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &info : infos) {
            found.append(base.relativeFilePath(info.filePath()));
            // isDir() follows links, so without the second test a link to a folder would be
            // entered and the files outside listed.
            if (info.isDir() && !info.isSymLink()) {
                for (const QString &below : entriesBelow(info.filePath()))
                    found.append(info.fileName() + u'/' + below);
            }
        }
        found.sort();
        return found;
    }

    QStringList files;
    TBz2Kta kta;

private:
    QTemporaryDir m_dir;
};

TEST_F(TBz2KtaTest, StoresEveryFileCompressedUnderItsPathBelowTheRootFolder)
{
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"Vendrix_dbexport"_s, u"12.2.00"_s, files, path(u"data"_s), archive);
    EXPECT_EQ(memberNames(archive),
              (QList<QByteArray>{"_a.txt.bz2", "_sub\\b.txt.bz2", "appid", "version"}));
    // Both texts are stored with their closing zero byte: 16 characters and the zero make 17. The
    // explicit length keeps that byte, which a plain literal would lose.
    EXPECT_EQ(memberBytes(archive, "appid"), QByteArray("Vendrix_dbexport\0", 17));
    EXPECT_EQ(memberBytes(archive, "version"), QByteArray("12.2.00\0", 8));

    // Each file member is a bzip2 stream the stock program reads.
    const QByteArray packed = memberBytes(archive, "_sub\\b.txt.bz2");
    EXPECT_TRUE(packed.startsWith("BZh1"));
    EXPECT_EQ(bzip2Tool({u"-t"_s}, packed).exitCode, 0);
    EXPECT_EQ(bzip2Tool({u"-dc"_s}, packed).output, readFile(files[1]));
}

// A file below the root keeps its subfolders in the member name; a file elsewhere is stored under
// its bare name.
TEST_F(TBz2KtaTest, FilesOutsideTheRootFolderKeepOnlyTheirNames)
{
    ASSERT_TRUE(QDir().mkpath(path(u"database"_s)));
    ASSERT_TRUE(writeFile(path(u"database/c.txt"_s), "c"));
    struct Row
    {
        const char *why;
        QString root;
        QList<QByteArray> names;
    };
    // The second root differs in case and ends with a slash. In the third, database begins with
    // the letters of data but is a different folder, so c.txt must count as outside.
    const Row rows[] = {
        {"no root folder", QString(), {"_a.txt.bz2", "_b.txt.bz2", "_c.txt.bz2"}},
        {"root compared ignoring case",
         QFileInfo(path(u"data"_s)).path() + u"/DATA/"_s,
         {"_a.txt.bz2", "_sub\\b.txt.bz2", "_c.txt.bz2"}},
        {"a folder whose name only starts like the root",
         path(u"data"_s),
         {"_a.txt.bz2", "_sub\\b.txt.bz2", "_c.txt.bz2"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const QString archive = path(u"backup.kta"_s);
        kta.Compress(u"app"_s, u"1"_s, files + QStringList{path(u"database/c.txt"_s)}, row.root,
                     archive);
        EXPECT_EQ(memberNames(archive), row.names + QList<QByteArray>({"appid", "version"}));
    }
}

TEST_F(TBz2KtaTest, ListsChecksAndIdentifiesItsFiles)
{
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"Vendrix_dbexport"_s, u"12.2.00"_s, files, path(u"data"_s), archive);
    // The names come back without underscore and .bz2, with forward slashes, and without the appid
    // and version members.
    EXPECT_EQ(kta.GetFileList(archive), (QStringList{u"a.txt"_s, u"sub/b.txt"_s}));

    struct Row
    {
        QStringList names;
        bool exists;
    };
    // All names asked for must be present, whatever their case and with their folders; an empty
    // list is therefore met by a readable archive.
    const Row rows[] = {
        {{u"A.TXT"_s}, true},
        {{u"a.txt"_s, u"SUB/b.txt"_s}, true},
        {{u"a.txt"_s, u"c.txt"_s}, false},
        {{u"b.txt"_s}, false}, // only with its folder
        {{}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.names.join(u',').toStdString());
        EXPECT_EQ(kta.CheckFileExists(archive, row.names), row.exists);
    }

    QString appId, version;
    EXPECT_TRUE(kta.GetVersion(archive, appId, version));
    EXPECT_EQ(appId, u"Vendrix_dbexport"_s);
    EXPECT_EQ(version, u"12.2.00"_s);

    const QString withoutVersion = craftedArchive({"_x.bz2"});
    {
        // The tar object is destroyed at the end of the block, before GetVersion opens the same
        // file.
        TKorvTar tar;
        tar.OpenTarFile(withoutVersion, QIODevice::ReadWrite);
        tar.AddBuffer("app\0", 4, "appid");
    }
    // Both variables still hold the values of the first call, so the checks show that a found
    // appid is passed on even on failure and that a missing version clears the old text.
    EXPECT_FALSE(kta.GetVersion(withoutVersion, appId, version));
    EXPECT_EQ(appId, u"app"_s);
    EXPECT_EQ(version, QString());

    const QString notAnArchive = path(u"data/a.txt"_s);
    EXPECT_FALSE(kta.GetVersion(notAnArchive, appId, version));
    EXPECT_EQ(appId, QString());
    EXPECT_TRUE(kta.GetFileList(notAnArchive).isEmpty());
    // No names to look for still gives false here, because the archive itself cannot be read.
    EXPECT_FALSE(kta.CheckFileExists(notAnArchive, {}));
}

TEST_F(TBz2KtaTest, ExtractsAllFilesOrOneWithOrWithoutItsFolders)
{
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"app"_s, u"1"_s, files, path(u"data"_s), archive);

    EXPECT_TRUE(kta.Decompress(archive, path(u"all"_s)));
    // Decompress makes the target folder itself, and appid and version do not become files.
    EXPECT_EQ(entriesBelow(path(u"all"_s)), (QStringList{u"a.txt"_s, u"sub"_s, u"sub/b.txt"_s}));
    EXPECT_EQ(readFile(path(u"all/sub/b.txt"_s)), readFile(files[1]));

    EXPECT_TRUE(kta.Decompress(archive, u"sub/b.txt"_s, path(u"flat"_s), false));
    EXPECT_EQ(entriesBelow(path(u"flat"_s)), QStringList{u"b.txt"_s});
    // The member is found with either slash and in any case, but the file gets the spelling of the
    // request, not that of the archive.
    EXPECT_TRUE(kta.Decompress(archive, u"SUB\\B.TXT"_s, path(u"kept"_s), true));
    EXPECT_EQ(entriesBelow(path(u"kept"_s)), (QStringList{u"SUB"_s, u"SUB/B.TXT"_s}));
    EXPECT_EQ(readFile(path(u"kept/SUB/B.TXT"_s)), readFile(files[1]));
    EXPECT_FALSE(kta.Decompress(archive, u"c.txt"_s, path(u"none"_s), true));
}

TEST_F(TBz2KtaTest, ExtractedFilesGetTheTimeOfExtraction)
{
    QFile file(files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An old source time makes the check below fail if extraction copied it.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                                 QFileDevice::FileModificationTime));
    file.close();
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"app"_s, u"1"_s, files, archive);
    // Five seconds of slack allow for file systems that store times coarsely.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    ASSERT_TRUE(kta.Decompress(archive, path(u"out"_s)));
    EXPECT_GE(QFileInfo(path(u"out/a.txt"_s)).lastModified(), before);
}

TEST_F(TBz2KtaTest, AFileThatCannotBePackedFailsTheWholeArchive)
{
    const QString archive = path(u"backup.kta"_s);
    // The missing file comes last, after two good ones, so a partly built archive must be removed
    // again.
    EXPECT_THROW(
        kta.Compress(u"app"_s, u"1"_s, files + QStringList{path(u"missing.ini"_s)}, archive),
        std::runtime_error);
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_THROW(kta.Compress(u"app"_s, u"1"_s, files, path(u"no/folder/backup.kta"_s)),
                 std::runtime_error);
    // Empty entries are passed over.
    kta.Compress(u"app"_s, u"1"_s, {QString(), files[0]}, archive);
    EXPECT_EQ(kta.GetFileList(archive), QStringList{u"a.txt"_s});
}

TEST_F(TBz2KtaTest, NothingIsWrittenOutsideTheTargetFolder)
{
    const QString outside = path(u"outside"_s);
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString absolute = QDir::toNativeSeparators(path(u"outside/abs.txt"_s));
    // Turns /tmp/x/outside/abs.txt, for example, into _\tmp\x\outside\abs.txt.bz2, with the
    // separators that Compress writes.
    const QByteArray absoluteName = "_" + absolute.toUtf8().replace('/', '\\') + ".bz2";
    struct Row
    {
        const char *why;
        QByteArray name;
    };
    // Names with .. or an absolute path would leave the target. The last three would not, yet an
    // empty, dot or missing name part is refused just the same.
    const Row rows[] = {
        {"parent folder", "_..\\outside\\evil.txt.bz2"},
        {"parent folder with slashes", "_../outside/evil.txt.bz2"},
        {"parent below a folder", "_sub\\..\\..\\outside\\evil.txt.bz2"},
        {"absolute path", absoluteName},
        {"absolute with slashes", "_" + path(u"outside/abs.txt"_s).toUtf8() + ".bz2"},
        {"empty folder name", "_sub\\\\evil.txt.bz2"},
        {"this folder", "_.\\evil.txt.bz2"},
        {"nothing after the underscore", "_.bz2"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const QString target = path(u"target"_s);
        QDir(target).removeRecursively();
        // The bad member stands between two good ones: good.txt shows that extraction began, and
        // the absence of after.txt that it ended at the bad name.
        const QString archive = craftedArchive({"_good.txt.bz2", row.name, "_after.txt.bz2"});
        EXPECT_FALSE(kta.Decompress(archive, target));
        EXPECT_EQ(entriesBelow(outside), QStringList());
        EXPECT_EQ(entriesBelow(target), QStringList{u"good.txt"_s}); // stopped at the bad one
    }
}

TEST_F(TBz2KtaTest, SymbolicLinksInTheTargetFolderAreNotFollowed)
{
    const QString outside = path(u"outside"_s);
    const QString target = path(u"target"_s);
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(writeFile(path(u"outside/victim.txt"_s), "keep"));
    // One link stands for a folder on the way to the file, the other for the file itself; writing
    // through either would change the outside folder.
    ASSERT_TRUE(QFile::link(outside, path(u"target/link"_s)));
    ASSERT_TRUE(QFile::link(path(u"outside/victim.txt"_s), path(u"target/victim.txt"_s)));

    for (const QByteArray &name :
         {QByteArray("_link\\evil.txt.bz2"), QByteArray("_victim.txt.bz2")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(kta.Decompress(craftedArchive({name}), target));
        EXPECT_EQ(entriesBelow(outside), QStringList{u"victim.txt"_s});
        EXPECT_EQ(readFile(path(u"outside/victim.txt"_s)), "keep");
    }
    EXPECT_FALSE(
        kta.Decompress(craftedArchive({"_link\\evil.txt.bz2"}), u"link/evil.txt"_s, target, true));
    EXPECT_EQ(entriesBelow(outside), QStringList{u"victim.txt"_s});
}

TEST_F(TBz2KtaTest, OneMemberByNameStaysBelowTheTargetFolderToo)
{
    const QString archive = craftedArchive({"_..\\evil.txt.bz2"});
    const QString target = path(u"target"_s);
    EXPECT_FALSE(kta.Decompress(archive, u"../evil.txt"_s, target, true));
    // This is where ../evil.txt would land, seen from the target folder.
    EXPECT_FALSE(QFile::exists(path(u"evil.txt"_s)));
    // Without its folders only the bare name is used, which is safe.
    EXPECT_TRUE(kta.Decompress(archive, u"../evil.txt"_s, target, false));
    EXPECT_EQ(entriesBelow(target), QStringList{u"evil.txt"_s});
    EXPECT_FALSE(QFile::exists(path(u"evil.txt"_s)));
}

TEST_F(TBz2KtaTest, DamagedArchivesAreNotExtracted)
{
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"app"_s, u"1"_s, files, path(u"data"_s), archive);
    const QByteArray whole = readFile(archive);

    struct Row
    {
        const char *why;
        QByteArray bytes;
        bool extracted;
    };
    // The whole archive is the control: it is copied in the same way, so the other failures come
    // from the damage. Header only differs from an archive with just appid and version, which
    // extracts nothing but succeeds.
    const Row rows[] = {
        {"whole", whole, true},
        {"cut inside the first member", whole.left(60), false},
        {"cut inside the second member", whole.left(whole.indexOf("_sub") + 40), false},
        {"a bit flipped in a member",
         QByteArray(whole).replace(whole.indexOf("BZh1") + 30, 1, "\xff"), false},
        {"header only", "@KTA" + le32(8), false},
        {"other magic", "@KTX" + whole.mid(4), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const QString damaged = path(u"damaged.kta"_s);
        ASSERT_TRUE(writeFile(damaged, row.bytes));
        const QString target = path(u"target"_s);
        QDir(target).removeRecursively();
        EXPECT_EQ(kta.Decompress(damaged, target), row.extracted);
    }
}

// The target is written beside its old self and renamed once whole: a member that fails
// leaves the file already there untouched and no temporary file behind.
TEST_F(TBz2KtaTest, AMemberThatFailsLeavesTheFileAlreadyThere)
{
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"app"_s, u"1"_s, {files[0]}, archive);
    const QByteArray whole = readFile(archive);
    const QString damaged = path(u"damaged.kta"_s);
    // One byte is exchanged within the bzip2 stream and the length stays the same, so the layout
    // of the archive is intact and only the compressed data are wrong.
    ASSERT_TRUE(
        writeFile(damaged, QByteArray(whole).replace(whole.indexOf("BZh1") + 20, 1, "\xff")));
    const QString target = path(u"target"_s);
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(writeFile(path(u"target/a.txt"_s), "the file already there"));

    EXPECT_FALSE(kta.Decompress(damaged, target));
    EXPECT_FALSE(kta.Decompress(damaged, u"a.txt"_s, target, false));

    EXPECT_EQ(readFile(path(u"target/a.txt"_s)), "the file already there");
    // The listing includes hidden entries, so a forgotten temporary file would appear here.
    EXPECT_EQ(entriesBelow(target), QStringList{u"a.txt"_s});

    // An existing file is no obstacle in itself: a sound member replaces it.
    EXPECT_TRUE(kta.Decompress(archive, target));
    EXPECT_EQ(readFile(path(u"target/a.txt"_s)), "first file");
}

TEST_F(TBz2KtaTest, AnArchiveWithoutFileMembersExtractsNothingSuccessfully)
{
    const QString archive = path(u"backup.kta"_s);
    kta.Compress(u"app"_s, u"1"_s, {}, archive);
    EXPECT_EQ(memberNames(archive), (QList<QByteArray>{"appid", "version"}));
    // Nothing to extract counts as success, unlike an archive that cannot be read.
    EXPECT_TRUE(kta.Decompress(archive, path(u"target"_s)));
    EXPECT_TRUE(kta.GetFileList(archive).isEmpty());
}

TEST_F(TBz2KtaTest, FileCompressionCodes)
{
    const QString source = files[1];
    const QString packed = path(u"b.txt.bz2"_s);
    EXPECT_EQ(compressfile(source, packed), Bz2FileResult::Done);
    EXPECT_TRUE(readFile(packed).startsWith("BZh1"));
    EXPECT_EQ(bzip2Tool({u"-dc"_s}, readFile(packed)).output, readFile(source));
    const QString unpacked = path(u"b.txt"_s);
    EXPECT_EQ(decompressfile(packed, unpacked), Bz2FileResult::Done);
    EXPECT_EQ(readFile(unpacked), readFile(source));

    const QString fromTool = path(u"tool.bz2"_s);
    ASSERT_TRUE(writeFile(fromTool, bzip2Tool({u"-9c"_s}, "made by bzip2").output));
    // The new text is far shorter than the one already at this path, so a file neither truncated
    // nor replaced would show a tail of the old.
    EXPECT_EQ(decompressfile(fromTool, unpacked), Bz2FileResult::Done);
    EXPECT_EQ(readFile(unpacked), "made by bzip2");

    const QString garbage = path(u"garbage.bz2"_s);
    ASSERT_TRUE(writeFile(garbage, "not compressed"));
    const QString cut = path(u"cut.bz2"_s);
    // A bzip2 stream ends with 80 bits of end mark and checksum, so cutting 8 bytes spares the
    // compressed blocks and damages only that trailer.
    ASSERT_TRUE(writeFile(cut, readFile(packed).chopped(8)));
    const QString out = path(u"out.txt"_s);
    struct Row
    {
        const char *why;
        quint8 (*operation)(const QString &, const QString &);
        QString source;
        QString dest;
        quint8 result;
    };
    // A missing source and one that exists but cannot be opened, such as a folder, have different
    // codes; a destination that cannot be made has its own.
    const Row rows[] = {
        {"missing source", compressfile, path(u"missing"_s), out, Bz2FileResult::SourceMissing},
        {"missing source", decompressfile, path(u"missing"_s), out, Bz2FileResult::SourceMissing},
        {"source is a folder", compressfile, path(u"data"_s), out, Bz2FileResult::CannotOpen},
        {"destination folder missing", compressfile, source, path(u"no/out"_s),
         Bz2FileResult::CannotCreate},
        {"not bzip2", decompressfile, garbage, out, Bz2FileResult::BZip2Error},
        {"cut short", decompressfile, cut, out, Bz2FileResult::BZip2Error},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(row.operation(row.source, row.dest), row.result);
        EXPECT_FALSE(QFile::exists(row.dest)); // nothing, or nothing half-written, is left
    }
}

} // namespace
