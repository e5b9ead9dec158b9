/*
 * Checks the administrator's tasks directly, without their window, on an application started as
 * administrator. The fixture builds AdminTasks from that application's data form and settings, and
 * the tests compare return values and the rows left in USERLIST and CONFIGKEY. Files to read are
 * written into the test's program folder.
 */
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/upgrade/upgradehost.h"
#include "data/users/users.h"
#include "shell/admin/admintasks.h"
#include "shell/tmainform.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AdminTasksTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp(), so without this return the
        // lines below would use an application that may not exist.
        if (HasFatalFailure())
            return;
        LedgoraApplication &app = startedAsAdministrator();
        m_tasks = std::make_unique<AdminTasks>(*app.DataForm(), *app.MainForm()->config(),
                                               m_host, folder());
    }
    void TearDown() override
    {
        // The tasks were built on the application's objects, so they go before the base class
        // clears up.
        m_tasks.reset();
        ShellTest::TearDown();
    }

    // WriteOnly empties an existing file, so one name can serve several cases in turn. The file is
    // closed, and its bytes written out, when it goes out of scope on return.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Gives an empty text both for a missing key and for an empty value; tests for a key's absence
    // therefore select its ID and look at isValid().
    QString keyValue(const QString &name)
    {
        return db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s, {name})
            .toString();
    }

    UpgradeHost m_host;
    std::unique_ptr<AdminTasks> m_tasks;
};

} // namespace

// The results as the cases show them: 0 for a supervisor with the right password, 1 for a name
// that is unknown or no supervisor, 2 for a wrong password and 3 for the right one-time password
// that has not been changed yet. The clerk gets 1 even with the right password.
TEST_F(AdminTasksTest, OnlyASupervisorWithTheRightPasswordIsAnAdministrator)
{
    db().execute(u"INSERT INTO USERLIST (ID, SUPERVISOR, ACCESS, USERPASSWORD, USERNAME) "
                 "VALUES (77, 0, '', ?, 'clerk')"_s,
                 {GetMD5HashString(u"pw"_s)});
    // The new database's one-time password opens nothing before it has been changed.
    EXPECT_EQ(m_tasks->checkAdministrator(u"admin"_s, u"admin"_s), 3);
    EXPECT_EQ(m_tasks->checkAdministrator(u"admin"_s, u"wrong"_s), 2);
    m_application->UserServices()->SetSupervisorPassword(u"admin2"_s);
    EXPECT_EQ(m_tasks->checkAdministrator(u"admin"_s, u"admin2"_s), 0); // the salted form
    EXPECT_EQ(m_tasks->checkAdministrator(u"admin"_s, u"admin"_s), 2);
    // A supervisor whose password an earlier version stored as its MD5 digest.
    db().execute(u"INSERT INTO USERLIST (ID, SUPERVISOR, ACCESS, USERPASSWORD, USERNAME) "
                 "VALUES (78, 1, '', ?, 'chief')"_s,
                 {GetMD5HashString(u"regi-9"_s)});
    EXPECT_EQ(m_tasks->checkAdministrator(u"chief"_s, u"regi-9"_s), 0);
    EXPECT_EQ(m_tasks->checkAdministrator(u"chief"_s, u"regi-8"_s), 2);
    EXPECT_EQ(m_tasks->checkAdministrator(u"clerk"_s, u"pw"_s), 1);
    EXPECT_EQ(m_tasks->checkAdministrator(u"nobody"_s, u"admin"_s), 1);
    // The quotes are taken as part of the name, so the answer is the same as for an unknown user.
    EXPECT_EQ(m_tasks->checkAdministrator(u"x' OR '1'='1"_s, u"admin"_s), 1);
}

TEST_F(AdminTasksTest, TheStartVersionComesFromTheOldSettingsFile)
{
    struct Case
    {
        const char *name;
        QByteArray contents;
        int version;
    };
    // Only a number under DBVersion in the [Vendrix] section counts; the same line in another
    // section gives 0, like a text that is no number.
    const Case cases[] = {
        {"version", "[Vendrix]\r\nDBVersion=24\r\n", 24},
        {"other section", "[Other]\r\nDBVersion=24\r\n", 0},
        {"missing", "[Vendrix]\r\nLanguage=hu\r\n", 0},
        {"not a number", "[Vendrix]\r\nDBVersion=abc\r\n", 0},
        {"empty file", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AdminTasks::oldSettingsVersion(writeFile(u"Ledgora.ini"_s, c.contents)),
                  c.version);
    }
    EXPECT_EQ(AdminTasks::oldSettingsVersion(QDir(folder()).filePath(u"none.ini"_s)), 0);
}

TEST_F(AdminTasksTest, OldSettingsAreTakenInAsGlobalKeysWithTheUserKeysMadePerUserAgain)
{
    // Already present, to show that a known key gets the file's value: "before" becomes "after".
    db().execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                 "VALUES (990001, 1, 'OldKnownKey', 'before', '')"_s);
    // Each line tries one rule. The first is passed over even though it has an equals sign, as are
    // the line without one and DBVersion. The others are split at the first equals sign only, so
    // "PrinterName=Office=2" gives the value "Office=2", and quotes and semicolons in a value are
    // stored as they are.
    const QString file = writeFile(
        u"Ledgora.ini"_s,
        "FirstLine=not a setting\r\n"
        "OldKnownKey=after\r\n"
        "NewQuotedKey=it's 'quoted'; DROP TABLE CONFIGKEY\r\n"
        "a line without an equals sign\r\n"
        "DBVersion=24\r\n"
        "PrinterName=Office=2\r\n");

    ASSERT_TRUE(m_tasks->copyOldSettings(file));

    EXPECT_EQ(keyValue(u"OldKnownKey"_s), u"after"_s);
    EXPECT_EQ(keyValue(u"NewQuotedKey"_s), u"it's 'quoted'; DROP TABLE CONFIGKEY"_s);
    EXPECT_EQ(keyValue(u"PrinterName"_s), u"Office=2"_s);
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME='FirstLine'"_s).isValid());
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME='DBVersion'"_s).isValid());
    EXPECT_EQ(db().scalar(u"SELECT ISGLOBAL FROM CONFIGKEY WHERE KEYNAME='NewQuotedKey'"_s)
                  .toInt(),
              1);
    // PrinterName is one of the keys kept per user, so it loses the global mark that NewQuotedKey
    // keeps.
    EXPECT_EQ(db().scalar(u"SELECT ISGLOBAL FROM CONFIGKEY WHERE KEYNAME='PrinterName'"_s)
                  .toInt(),
              0);
    EXPECT_FALSE(m_tasks->copyOldSettings(QDir(folder()).filePath(u"none.ini"_s)));
}
