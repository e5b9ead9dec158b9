/*
 * Checks that the administrator's first password comes from the settings file in the program
 * folder, with a built-in default when that file is absent.
 */
#include "data/users/builtinadministrator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BuiltInAdministrator, InitialPasswordIsASettingWithTheBuiltInDefault)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    EXPECT_EQ(BuiltInAdministrator::initialPassword(programFolder.path()), u"admin"_s);

    QFile settings(programFolder.filePath(u"Ledgora.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Users]\r\nInitialAdministratorPassword=Kezdo-1234\r\n");
    // Closing writes the text out before the second call reads it.
    settings.close();
    EXPECT_EQ(BuiltInAdministrator::initialPassword(programFolder.path()), u"Kezdo-1234"_s);
}
