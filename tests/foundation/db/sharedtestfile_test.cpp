// The folder the test programs keep their shared files in (the installed database, the old
// databases of the upgrade tests): the user's own and closed to others; one that is a link or
// another user's is never used (the run keeps its files apart), and the clean-up drops only the
// cache's own old files.

#include "tests/support/environmentoverride.h"
#include "tests/support/sharedtestfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace Qt::StringLiterals;

// Named: the test programs build their files together.
namespace sharedtestfile {

void writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Last changed four days ago.
void age(const QString &path)
{
    const time_t old = QDateTime::currentDateTime().addDays(-4).toSecsSinceEpoch();
    const utimbuf times{old, old};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

mode_t modeOf(const QString &path)
{
    struct stat found = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &found), 0);
    return found.st_mode & 07777;
}

// Where the files go below base when the folder there is taken: never below it.
bool keptApart(const QString &base, const QString &name)
{
    const QString folder = sharedTestFolderBelow(base, name);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    return !folder.startsWith(base + u'/');
}

TEST(SharedTestFolderTest, IsMadeForTheOwnerAloneBelowTheBaseAndFoundAgain)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = sharedTestFolderBelow(base.path(), u"schema"_s);
    EXPECT_EQ(folder, base.path() + u"/ledgora-tests/schema"_s);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(base.path() + u"/ledgora-tests"_s), mode_t(0700));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(sharedTestFolderBelow(base.path(), u"schema"_s), folder);

    // Kept between runs below the user's cache folder; for the run in the temporary folder.
    QTemporaryDir cache;
    QTemporaryDir temporary;
    ASSERT_TRUE(cache.isValid() && temporary.isValid());
    const EnvironmentOverride cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const EnvironmentOverride temporaryFolder("TMPDIR", QFile::encodeName(temporary.path()));
    EXPECT_EQ(sharedTestFolder(u"schema"_s), cache.path() + u"/ledgora-tests/schema"_s);
    const QString run = temporary.path() + u"/ledgora-tests-%1/upgrade"_s.arg(::getuid());
    EXPECT_EQ(sharedTestFolder(u"upgrade"_s, SharedTestFolderLife::Run), run);
    EXPECT_EQ(modeOf(run), mode_t(0700));
}

TEST(SharedTestFolderTest, AFolderOpenToOthersIsClosedALinkOrAnotherUsersIsNeverUsed)
{
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(base.isValid() && elsewhere.isValid());
    const QString top = base.path() + u"/ledgora-tests"_s;

    // The user's own folder, left open to others: closed.
    ASSERT_TRUE(QDir().mkpath(top + u"/schema"_s));
    ASSERT_EQ(::chmod(QFile::encodeName(top + u"/schema"_s).constData(), 0777), 0);
    EXPECT_EQ(sharedTestFolderBelow(base.path(), u"schema"_s), top + u"/schema"_s);
    EXPECT_EQ(modeOf(top + u"/schema"_s), mode_t(0700));

    // A link where a level goes, to a folder holding an old file of the cache's kind: the files
    // go elsewhere, and the clean-up of a file made there leaves the linked folder alone.
    const QString victim = elsewhere.path() + u"/old.fdb"_s;
    writeFile(victim);
    age(victim);
    ASSERT_TRUE(QFile::link(elsewhere.path(), top + u"/upgrade"_s));
    EXPECT_TRUE(keptApart(base.path(), u"upgrade"_s));
    makeSharedTestFile(QDir(sharedTestFolderBelow(base.path(), u"upgrade"_s)).filePath(u"a.fdb"_s),
                       [](const QString &making) { writeFile(making); });
    EXPECT_TRUE(QFile::exists(victim));
    ASSERT_TRUE(QDir(top).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), top));
    EXPECT_TRUE(keptApart(base.path(), u"schema"_s));
    EXPECT_TRUE(QFile::exists(victim));

    // Another user's folder, closed to others (only a test that may give a folder away makes
    // one).
    if (::geteuid() != 0)
        return;
    QTemporaryDir given;
    const QString foreign = given.path() + u"/ledgora-tests"_s;
    ASSERT_TRUE(QDir().mkdir(foreign));
    ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    EXPECT_TRUE(keptApart(given.path(), u"schema"_s));
}

TEST(SharedTestFileTest, TheCleanUpDropsOnlyTheCachesOwnOldFiles)
{
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(base.isValid() && elsewhere.isValid());
    const QDir folder(sharedTestFolderBelow(base.path(), u"upgrade"_s));
    struct Entry
    {
        QString name;
        bool old;
        bool dropped;
    };
    const QList<Entry> entries{
        {u"aaaa-3-rows.fdb"_s, true, true},       // an old file of the kind
        {u"aaaa-3-rows.key"_s, true, true},       // its companion
        {u"bbbb-5-empty.fdb.tmp"_s, true, true},  // a half-made one left by a crash
        {u"cccc-5-empty.fdb"_s, false, false},    // a newer one another checkout may use
        {u"notes.txt"_s, true, false},            // not the cache's
    };
    for (const Entry &entry : entries) {
        writeFile(folder.filePath(entry.name));
        if (entry.old)
            age(folder.filePath(entry.name));
    }
    // An old link of the kind, to another folder's old file: neither goes.
    const QString target = elsewhere.path() + u"/kept.fdb"_s;
    writeFile(target);
    age(target);
    ASSERT_TRUE(QFile::link(target, folder.filePath(u"dddd-7-rows.fdb"_s)));

    int made = 0;
    const QString path = folder.filePath(u"eeee-9-rows.fdb"_s);
    makeSharedTestFile(
        path,
        [&](const QString &making) {
            ++made;
            writeFile(making, "made");
        },
        {u".key"_s});
    EXPECT_EQ(made, 1);
    for (const Entry &entry : entries)
        EXPECT_EQ(QFile::exists(folder.filePath(entry.name)), !entry.dropped)
            << entry.name.toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath(u"dddd-7-rows.fdb"_s)).isSymLink());
    EXPECT_TRUE(QFile::exists(target));

    // Found again, it is taken as it is; a link in its place is refused.
    makeSharedTestFile(path, [&](const QString &) { ++made; });
    EXPECT_EQ(made, 1);
    const QString linked = folder.filePath(u"ffff-9-rows.fdb"_s);
    ASSERT_TRUE(QFile::link(target, linked));
    EXPECT_THROW(makeSharedTestFile(linked, [&](const QString &) { ++made; }), std::runtime_error);
    EXPECT_EQ(made, 1);
}

} // namespace sharedtestfile
