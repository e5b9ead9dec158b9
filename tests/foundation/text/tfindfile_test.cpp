/*
 * Runs the finder over a small temporary folder tree and compares the relative paths it collects.
 * The fixture builds the tree anew for each test; a test then sets the extensions, the kind of
 * entry and the depth, calls ExecFind and reads FileList. A further ExecFind without a folder
 * searches the last one again and replaces the list.
 */
#include "foundation/text/tfindfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A start folder with language files in several cases, other files, a hidden folder and
// nested folders.
class TFindFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // Folders come first, because opening a file for writing does not create the folder it
        // lies in.
        for (const QString &folder : {u"sub/inner"_s, u"empty"_s, u".hidden"_s})
            ASSERT_TRUE(QDir(m_temp.path()).mkpath(folder));
        for (const QString &file :
             {u"hu.lng"_s, u"EN.LNG"_s, u"notes.txt"_s, u"Makefile"_s, u".profile"_s,
              u"sub/de.lng"_s, u"sub/inner/x.Lng"_s, u".hidden/secret.lng"_s}) {
            QFile f(m_temp.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    // Sorts by character code, so a leading dot and capitals come before small letters; the
    // expected lists are written in that order.
    static QStringList sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    QTemporaryDir m_temp;
};

TEST_F(TFindFileTest, ListsFilesOfTheGivenExtensionsInAnyCase)
{
    TFindFile find;
    find.AddExtToList(u".lng"_s);
    find.setRecursive(false);
    find.ExecFind(m_temp.path());
    EXPECT_EQ(sorted(find.FileList), (QStringList{u"EN.LNG"_s, u"hu.lng"_s}));

    find.setRecursive(true);
    find.ExecFind();
    EXPECT_EQ(sorted(find.FileList),
              (QStringList{u"EN.LNG"_s, u"hu.lng"_s, u"sub/de.lng"_s, u"sub/inner/x.Lng"_s}));
}

TEST_F(TFindFileTest, WithoutExtensionsListsEveryFile)
{
    TFindFile find;
    find.ExecFind(m_temp.path());
    // The hidden file .profile is listed, but nothing from the .hidden folder: hidden folders are
    // not entered.
    EXPECT_EQ(sorted(find.FileList),
              (QStringList{u".profile"_s, u"EN.LNG"_s, u"Makefile"_s, u"hu.lng"_s, u"notes.txt"_s,
                           u"sub/de.lng"_s, u"sub/inner/x.Lng"_s}));
    EXPECT_TRUE(find.ExtInList(u".*"_s));
}

TEST_F(TFindFileTest, ANameWithoutDotIsItsOwnExtension)
{
    TFindFile find;
    find.AddExtToList(u"makefile"_s);
    find.ExecFind(m_temp.path());
    EXPECT_EQ(find.FileList, QStringList{u"Makefile"_s});
}

TEST_F(TFindFileTest, FolderSearchListsFoldersAndNeverFiles)
{
    TFindFile find;
    find.SetFindType(TFindFile::ftDirectory);
    EXPECT_EQ(find.GetFindType(), TFindFile::ftDirectory);
    // An extension is set to show that it does not filter folders.
    find.AddExtToList(u".lng"_s);
    find.ExecFind(m_temp.path());
    EXPECT_EQ(sorted(find.FileList), (QStringList{u"empty"_s, u"sub"_s, u"sub/inner"_s}));

    find.setRecursive(false);
    find.ExecFind();
    EXPECT_EQ(sorted(find.FileList), (QStringList{u"empty"_s, u"sub"_s}));
}

TEST_F(TFindFileTest, ALinkBackToAParentIsNotEntered)
{
    // Entering the link would start again from the top and list sub/loop/sub and so on; the link
    // itself is still listed as a folder.
    ASSERT_TRUE(QFile::link(m_temp.path(), m_temp.filePath(u"sub/loop"_s)));
    TFindFile find;
    find.SetFindType(TFindFile::ftDirectory);
    find.ExecFind(m_temp.path());
    EXPECT_EQ(sorted(find.FileList),
              (QStringList{u"empty"_s, u"sub"_s, u"sub/inner"_s, u"sub/loop"_s}));
}

TEST_F(TFindFileTest, GivesEntriesByIndex)
{
    TFindFile find;
    find.AddExtToList(u".txt"_s);
    // With a slash already at the end, GetFile must still join folder and name with just one.
    find.ExecFind(m_temp.path() + u'/');
    ASSERT_EQ(find.GetCount(), 1);
    EXPECT_EQ(find.GetFileRelative(0), u"notes.txt"_s);
    EXPECT_EQ(find.GetFile(0), m_temp.filePath(u"notes.txt"_s));
    EXPECT_EQ(find.GetFile(1), QString());
    EXPECT_EQ(find.GetFile(-1), QString());
    EXPECT_EQ(find.GetFileRelative(1), QString());
}

TEST_F(TFindFileTest, EmptyStartFolderOrStopFindsNothing)
{
    TFindFile find;
    find.FileList = QStringList{u"old"_s};
    find.ExecFind(QString());
    EXPECT_EQ(find.FileList, QStringList{u"old"_s}); // nothing done at all

    // Stop set before the call is still obeyed, and here the old list is emptied, unlike with the
    // empty folder above.
    find.Stop = true;
    find.ExecFind(m_temp.path());
    EXPECT_EQ(find.GetCount(), 0);
}

TEST(TFindFile, ExtensionListIsCaseInsensitive)
{
    // A new finder looks for files and goes into subfolders until told otherwise.
    TFindFile find;
    EXPECT_EQ(find.GetFindType(), TFindFile::ftFile);
    EXPECT_TRUE(find.recursive());
    find.AddExtToList(u".lnk"_s);
    EXPECT_TRUE(find.ExtInList(u".LNK"_s));
    EXPECT_FALSE(find.ExtInList(u".lng"_s));
    find.ClearExtList();
    EXPECT_FALSE(find.ExtInList(u".lnk"_s));
}

} // namespace
