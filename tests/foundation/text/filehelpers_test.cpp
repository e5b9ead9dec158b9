/*
 * Checks the file helpers against real files in temporary folders: joining and trimming paths,
 * making and deleting folders, reading sizes and links, and turning a date into an archive name
 * and back. Failure is told in different ways: ForceDirectories returns true, GenUDirName throws,
 * and the size, link and date readers give 0 or empty text.
 */
#include "foundation/text/filehelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed when
// the QFile goes out of scope, so the content is written by the time the helper returns.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

TEST(ConcatFileName, JoinsWithExactlyOneSeparator)
{
    struct Row
    {
        QString dir;
        QString name;
        QString expected;
    };
    // An empty folder still gets its separator, so the result is a path from the root and not a
    // relative one.
    const Row rows[] = {
        {u"/data/"_s, u"a.txt"_s, u"/data/a.txt"_s},
        {u"/data"_s, u"a.txt"_s, u"/data/a.txt"_s},
        {u"/data"_s, u"/a.txt"_s, u"/data/a.txt"_s},
        {u"/data/"_s, u"/a.txt"_s, u"/data/a.txt"_s},
        {u""_s, u"a.txt"_s, u"/a.txt"_s},
        {u"/"_s, u"a.txt"_s, u"/a.txt"_s},
        {u"data"_s, u"sub/a.txt"_s, u"data/sub/a.txt"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.dir + u" + "_s + row.name).toStdString());
        EXPECT_EQ(ConcatFileName(row.dir, row.name), row.expected);
    }
}

TEST(CutDir, DropsOneTrailingSeparatorButKeepsTheRoot)
{
    struct Row
    {
        QString dir;
        QString expected;
    };
    // Just one separator is cut, so "/data//" keeps its other one; cutting the root would leave an
    // empty path.
    const Row rows[] = {
        {u"/data/"_s, u"/data"_s}, {u"/data"_s, u"/data"_s}, {u"/data//"_s, u"/data/"_s},
        {u"/"_s, u"/"_s},          {u""_s, u""_s},           {u"a/"_s, u"a"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dir.toStdString());
        EXPECT_EQ(CutDir(row.dir), row.expected);
    }
}

TEST(ForceDirectories, CreatesMissingParentsAndReportsFailureAsTrue)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString nested = temp.filePath(u"a/b/c"_s);

    // The return value is inverted: false means that the folder is there, so EXPECT_FALSE checks
    // for success.
    EXPECT_FALSE(ForceDirectories(nested + u'/'));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_FALSE(ForceDirectories(nested)); // already there

    // A plain file in a parent's place stops the creation whatever rights the user running the
    // tests has.
    writeFile(temp.filePath(u"file"_s));
    EXPECT_TRUE(ForceDirectories(temp.filePath(u"file/sub/dir"_s))); // a parent cannot be made
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"file/sub"_s)));
    EXPECT_FALSE(ForceDirectories(u"/"_s));
}

TEST(DeleteDirectory, RemovesTheWholeTreeButNothingOutsideIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString tree = temp.filePath(u"tree"_s);
    const QString outside = temp.filePath(u"outside"_s);
    ASSERT_TRUE(QDir().mkpath(tree + u"/sub/.hidden/deep"_s));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(tree + u"/a.txt"_s);
    writeFile(tree + u"/.dotfile"_s);
    writeFile(tree + u"/sub/.hidden/deep/b.txt"_s);
    writeFile(outside + u"/keep.txt"_s);
    // Both links lead out of the tree. Deleting must remove the links themselves, since following
    // either one would take keep.txt along.
    ASSERT_TRUE(QFile::link(outside, tree + u"/sub/link"_s));
    ASSERT_TRUE(QFile::link(outside + u"/keep.txt"_s, tree + u"/filelink"_s));

    DeleteDirectory(tree + u'/');

    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + u"/keep.txt"_s));

    // To QDir an empty path means the current folder, so this case has to end before anything is
    // listed or deleted.
    DeleteDirectory(QString()); // does nothing
    DeleteDirectory(temp.filePath(u"missing"_s));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST(DeleteDirContent, RemovesOnlyTheFilesDirectlyInTheFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    writeFile(temp.filePath(u"a.txt"_s));
    writeFile(temp.filePath(u".hidden"_s));
    ASSERT_TRUE(QDir().mkpath(temp.filePath(u"sub"_s)));
    writeFile(temp.filePath(u"sub/b.txt"_s));
    QFile readOnly(temp.filePath(u"a.txt"_s));
    // On Unix the right to delete a file comes from its folder, so a read-only file has to go like
    // the others.
    readOnly.setPermissions(QFile::ReadOwner);

    DeleteDirContent(temp.path());

    // Without the Hidden filter a leftover .hidden would not be listed and the test would pass
    // wrongly.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"sub"_s});
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(u"sub/b.txt"_s)));
}

TEST(GenUDirName, CreatesANewNumberedFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QRegularExpression pattern(u"^DBS([0-9]+)\\.TMP$"_s);

    const QString first = GenUDirName(temp.path(), u"DBS"_s);
    // The trailing separator must make no difference to where the folder goes, and the number must
    // differ from the first although the prefix is the same.
    const QString second = GenUDirName(temp.path() + u'/', u"DBS"_s);

    EXPECT_NE(first, second);
    for (const QString &path : {first, second}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        const auto match = pattern.match(QFileInfo(path).fileName());
        ASSERT_TRUE(match.hasMatch());
        EXPECT_GE(match.captured(1).toLongLong(), 1);
    }
}

// The folder holds copies of databases and settings files, in a temporary folder all share.
TEST(GenUDirName, TheNewFolderIsOpenToItsOwnerOnly)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = GenUDirName(temp.path(), u"DBS"_s);

    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The wider mask takes in the setuid, setgid and sticky bits too, so the mode must be exactly
    // 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST(GenUDirName, EndsWithAnErrorWhenNoFolderCanBeMade)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    writeFile(temp.filePath(u"file"_s));
    // No number can succeed under a missing folder or a plain file, so trying the next number
    // after each failure has to come to an end.
    EXPECT_THROW(GenUDirName(temp.filePath(u"missing"_s), u"KVI"_s), std::runtime_error);
    EXPECT_THROW(GenUDirName(temp.filePath(u"file"_s), u"KVI"_s), std::runtime_error);
}

TEST(CreateRandomWinTmpDir, MakesAKviFolderInTheTemporaryFolder)
{
    const QString path = CreateRandomWinTmpDir();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(
        QRegularExpression(u"^KVI[0-9]+\\.TMP$"_s).match(QFileInfo(path).fileName()).hasMatch());
    // This folder lies in the system's temporary folder, where no QTemporaryDir clears it away, so
    // the test removes it; rmdir works because it is still empty.
    QDir().rmdir(path);
}

TEST(GetFileSizeByName, GivesTheSizeOfAReadableFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    writeFile(temp.filePath(u"five"_s), "12345");
    writeFile(temp.filePath(u"empty"_s), "");
    EXPECT_EQ(GetFileSizeByName(temp.filePath(u"five"_s)), 5);
    EXPECT_EQ(GetFileSizeByName(temp.filePath(u"empty"_s)), 0);
    // A missing file and a folder give the same 0 as an empty file, so a caller cannot learn from
    // the size whether the file exists.
    EXPECT_EQ(GetFileSizeByName(temp.filePath(u"missing"_s)), 0);
    EXPECT_EQ(GetFileSizeByName(temp.path()), 0);
}

TEST(GetLnkFilePath, GivesTheTargetOfALink)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString target = temp.filePath(u"program"_s);
    writeFile(target);
    ASSERT_TRUE(QFile::link(target, temp.filePath(u"shortcut"_s)));
    EXPECT_EQ(GetLnkFilePath(temp.filePath(u"shortcut"_s)), target);
    // An ordinary file and a missing path both give empty text, so a filled result means that
    // there was a link.
    EXPECT_EQ(GetLnkFilePath(target), QString());
    EXPECT_EQ(GetLnkFilePath(temp.filePath(u"missing"_s)), QString());
}

TEST(ArchiveFilename, CarriesTheDateToTheSecond)
{
    // The 600 milliseconds must be dropped and not rounded: rounding up would carry 23:59:59 over
    // into 1 February and change the whole name.
    const TDateTime when =
        DateTimeValue::fromDateTime(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 600)));
    const QString name = GetArchiveFilenameFromDate(u"DISAVE"_s, when);
    EXPECT_EQ(name, u"DISAVE20240131235959.vrx"_s);
    EXPECT_EQ(GetDateFromArchiveFilename(u"DISAVE"_s, name),
              DateTimeValue::fromDateTime(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))));

    const TDateTime early =
        DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3)));
    // Month, day, hour, minute and second are padded to two digits, which keeps the date at 14
    // digits and lets it be read back by position.
    EXPECT_EQ(GetArchiveFilenameFromDate(u"X"_s, early), u"X20240305010203.vrx"_s);
}

TEST(ArchiveFilename, UnreadableDatesGiveZero)
{
    struct Row
    {
        QString fileName;
        double expected;
    };
    // The time 14:07:09 is 50829 seconds, about 0.5883 of a day, added to day 45356. The date
    // starts after as many characters as the prefix has, without comparing them, so "ABCDEF"
    // passes for "DISAVE". The row with the minus sign also has 14 characters there, which shows
    // that the length alone is not enough: each must be a digit.
    const Row rows[] = {
        {u"DISAVE20240305140709.vrx"_s, 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0},
        {u"ABCDEF20240305140709"_s,
         45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0}, // only the length counts
        {u"DISAVE2024030514070x.vrx"_s, 0},
        {u"DISAVE20240230140709.vrx"_s, 0}, // February 30
        {u"DISAVE20241305140709.vrx"_s, 0},
        {u"DISAVE20240305250709.vrx"_s, 0},
        {u"DISAVE2024030514.vrx"_s, 0},
        {u"DISAVE-2024030514070.vrx"_s, 0},
        {u""_s, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fileName.toStdString());
        // The 0 for an unreadable name is also the number of 30 December 1899, so callers have to
        // take it as "no date".
        EXPECT_DOUBLE_EQ(GetDateFromArchiveFilename(u"DISAVE"_s, row.fileName), row.expected);
    }
}

} // namespace
