#include "foundation/db/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace Qt::StringLiterals;

TEST(DatabasePath, AccentedFolderAndFileNamesWork)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"számlák"_s));
    ConnectionParams params;
    params.database = folder.filePath(u"számlák/főkönyv.fdb"_s);
    Connection::createDatabase(params, 16384, false);
    EXPECT_TRUE(QFileInfo::exists(params.database));

    Connection db;
    db.open(params);
    EXPECT_EQ(db.scalar(u"SELECT MON$DATABASE_NAME FROM MON$DATABASE"_s),
              QVariant(params.database));
    EXPECT_EQ(db.scalar(u"SELECT MON$PAGE_SIZE FROM MON$DATABASE"_s), QVariant(16384));
    EXPECT_EQ(db.scalar(u"SELECT MON$SQL_DIALECT FROM MON$DATABASE"_s), QVariant(1));
    EXPECT_EQ(db.scalar(u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s), QVariant(0));
    EXPECT_EQ(db.scalar(u"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"_s),
              QVariant(u"WIN1250"_s));
}

// Firebird takes the character set of file names from the process's locale once, at its first
// use. The program has set the user's locale (QCoreApplication does) by then; so does this test.
int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
