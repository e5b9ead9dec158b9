/*
 * Checks that PrivateFolder::ensure leaves a folder with mode 0700, whether it makes the folder or
 * finds one with wider rights, and that it refuses a file or a link at that path. The last test
 * lets several threads ask for the same folders at once.
 */
#include "foundation/shared/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Uses lstat, so a link would show its own mode and not its target's; the mask keeps the nine
// permission bits only.
mode_t modeOf(const QString &path)
{
    // The empty braces are an initialiser, so after a failed lstat the mode reads as 0.
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 0777;
}

TEST(PrivateFolderTest, AMissingFolderIsMadeForTheUserAloneAndAnOpenOneIsClosed)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString made = QDir(base.path()).filePath(u"made"_s);
    QString error;
    ASSERT_TRUE(PrivateFolder::ensure(made, &error)) << error.toStdString();
    EXPECT_EQ(modeOf(made), mode_t(0700));

    const QString open = QDir(base.path()).filePath(u"open"_s);
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0755), 0);
    // The umask can take bits away from the mode given to mkdir, so chmod makes sure that the
    // folder really starts out open.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_TRUE(PrivateFolder::ensure(open, &error)) << error.toStdString();
    EXPECT_EQ(modeOf(open), mode_t(0700));
}

TEST(PrivateFolderTest, AFileOrALinkInTheFoldersPlaceIsRefused)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QDir dir(base.path());
    QFile file(dir.filePath(u"file"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(dir.mkdir(u"target"_s));
    // The target is a proper folder of the same user, so a refusal can only be due to the link
    // itself.
    ASSERT_TRUE(QFile::link(dir.filePath(u"target"_s), dir.filePath(u"link"_s)));

    for (const QString &name : {u"file"_s, u"link"_s}) {
        QString error;
        EXPECT_FALSE(PrivateFolder::ensure(dir.filePath(name), &error)) << name.toStdString();
        EXPECT_TRUE(error.contains(u"not a folder of this user"_s)) << error.toStdString();
    }
}

// Programs of one user started at the same moment make the same folder: each gets it.
TEST(PrivateFolderTest, ProcessesMakingTheSameFolderAtOnceAllGetIt)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    constexpr int Folders = 200;
    constexpr int Threads = 6;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // Six threads walk the same 200 names, so each folder is asked for six times and made
        // once. The lambda holds the locals by reference, which is sound because the threads are
        // joined before the test ends.
        threads.emplace_back([&] {
            for (int f = 0; f < Folders; ++f) {
                if (!PrivateFolder::ensure(QDir(base.path()).filePath(QString::number(f))))
                    ++refused;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(refused.load(), 0);
}

} // namespace
