/*
 * Tests the account side of Users against a temporary database: checking passwords, filling
 * account data, the login mark in USERLIST.LOGINTO, the list of logged-in users and the user log.
 * SetUp creates the tables, inserts three accounts and opens a workstation named DESK_A, but logs
 * nobody in. The tests then change rows through the fixture's connection, call Users through the
 * workstation's connection, and compare both the returned values and the stored rows. Results are
 * the codes 0 accepted, 1 unknown name, 2 wrong password and 3 logged in on another computer.
 */
#include "userstesting.h"

#include "data/users/passwordhash.h"

#include "tests/support/liveloginmark.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class UserServicesTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A fatal failure in the base SetUp does not stop this method by itself, and the
        // statements below need the database.
        ASSERT_FALSE(HasFatalFailure());
        createUserTables(db());
        insertTestUsers(db());
        m_workstation = std::make_unique<Workstation>(database().params(), u"DESK_A"_s);
    }

    Workstation &desk() { return *m_workstation; }
    Users &users() { return m_workstation->users; }

    // Reads through the fixture's connection rather than the workstation's, so it shows what
    // another computer would find. An unknown user gives an empty text just as an empty mark does.
    QString loginTo(int userId)
    {
        return db().scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID = ?"_s, {userId}).toString();
    }

private:
    std::unique_ptr<Workstation> m_workstation;
};

} // namespace

TEST_F(UserServicesTest, CheckUserAnswersByNamePasswordAndLoginMark)
{
    db().execute(u"UPDATE USERLIST SET LOGINTO = 'DESK_B' WHERE ID IN (0, 1)"_s);
    // Kept in a variable, so that what liveLoginOf returns lives until the test ends.
    const auto annaOnDeskB = liveLoginOf(database().params(), 1);
    struct Row
    {
        QString name;
        QString password;
        bool oldMode;
        int result;
        int userId;
        QString loginTo;
    };
    // A refusal for name or password gives user id 0, which is also the administrator's id, so the
    // result code has to be looked at before the id. For anna with the right password the code is
    // 3 with id 1 and DESK_B, but in the old mode it is 0 with an empty place.
    const Row rows[] = {
        {u"nobody"_s, u"alma"_s, false, 1, 0, QString()},
        {u"anna"_s, u"körte"_s, false, 2, 0, QString()},
        {u"ANNA"_s, u"alma"_s, false, 1, 0, QString()}, // names match exactly
        // Logged in elsewhere: refused for a user, accepted for the administrator; both hand
        // back where.
        {u"anna"_s, u"alma"_s, false, 3, 1, u"DESK_B"_s},
        {u"admin"_s, u"admin"_s, false, 0, 0, u"DESK_B"_s},
        {u"O'Brien"_s, u"körte"_s, false, 0, 2, QString()},
        // The old mode ignores the login mark.
        {u"nobody"_s, u"alma"_s, true, 1, 0, QString()},
        {u"anna"_s, u"körte"_s, true, 2, 0, QString()},
        {u"anna"_s, u"alma"_s, true, 0, 1, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(u"%1/%2 old=%3"_s.arg(row.name, row.password).arg(row.oldMode).toStdString());
        // Values that no case expects: they show that both output arguments are overwritten even
        // when the login is refused.
        int userId = -1;
        QString where = u"stale"_s;
        EXPECT_EQ(
            users().CheckUser(row.name, row.password, userId, where, row.oldMode),
            row.result);
        EXPECT_EQ(userId, row.userId);
        EXPECT_EQ(where, row.loginTo);
    }
}

TEST_F(UserServicesTest, FillUserDataByLoginReadsTheMatchingAccount)
{
    const TLoginedUserData anna = users().FillUserDataByLogin(u"anna"_s, u"alma"_s);
    EXPECT_EQ(anna.UserId, 1);
    EXPECT_EQ(anna.UserName, u"anna"_s);
    EXPECT_EQ(anna.FullName, u"Kovács Anna"_s);
    EXPECT_EQ(anna.Access, u"101"_s + QString(61, u'0'));
    EXPECT_FALSE(anna.Supervisor);
    // The login date is the time on the workstation's clock, not something read from the row.
    EXPECT_EQ(anna.LoginDate, desk().clock.current);

    const TLoginedUserData admin =
        users().FillUserDataByLogin(u"admin"_s, u"admin"_s);
    EXPECT_EQ(admin.UserId, 0);
    EXPECT_TRUE(admin.Supervisor);

    // A wrong password yields an empty account instead of an error. Its UserId 0 equals the
    // administrator's, so the empty UserName is what tells the two apart.
    const TLoginedUserData nobody = users().FillUserDataByLogin(u"anna"_s, u"körte"_s);
    EXPECT_EQ(nobody.UserId, 0);
    EXPECT_TRUE(nobody.UserName.isEmpty());
    EXPECT_TRUE(nobody.Access.isEmpty());
    EXPECT_FALSE(nobody.Supervisor);
}

TEST_F(UserServicesTest, CheckLoginFillsTheAccountFromTheRowItAccepts)
{
    db().execute(u"UPDATE USERLIST SET LOGINTO = 'DESK_B' WHERE ID IN (0, 1)"_s);
    const auto annaOnDeskB = liveLoginOf(database().params(), 1);
    struct Row
    {
        QString name;
        QString password;
        int result;
        int userId;
        QString userName; // empty: no account handed back
        QString loginTo;
    };
    // Code 3 refuses the login but still hands back the account and the place, unlike codes 1 and
    // 2, which empty both.
    const Row rows[] = {
        {u"nobody"_s, u"alma"_s, 1, 0, QString(), QString()},
        {u"anna"_s, u"körte"_s, 2, 0, QString(), QString()},
        {u"anna"_s, u"alma"_s, 3, 1, u"anna"_s, u"DESK_B"_s},
        {u"admin"_s, u"admin"_s, 0, 0, u"admin"_s, u"DESK_B"_s},
        {u"O'Brien"_s, u"körte"_s, 0, 2, u"O'Brien"_s, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(u"%1/%2"_s.arg(row.name, row.password).toStdString());
        // Filled with leftovers on purpose: after codes 1 and 2 nothing of an earlier account may
        // remain.
        TLoginedUserData account;
        account.UserId = 77;
        account.UserName = u"stale"_s;
        QString where = u"stale"_s;
        EXPECT_EQ(users().CheckLogin(row.name, row.password, account, where),
                  row.result);
        EXPECT_EQ(account.UserId, row.userId);
        EXPECT_EQ(account.UserName, row.userName);
        EXPECT_EQ(where, row.loginTo);
    }

    TLoginedUserData anna;
    QString where;
    // The same account and place variables go through a refusal and then an acceptance, so the
    // second call has to work on used ones.
    ASSERT_EQ(users().CheckLogin(u"anna"_s, u"alma"_s, anna, where), 3);
    // Emptying the mark is enough to turn the answer for anna from 3 into 0.
    db().execute(u"UPDATE USERLIST SET LOGINTO = '' WHERE ID = 1"_s);
    ASSERT_EQ(users().CheckLogin(u"anna"_s, u"alma"_s, anna, where), 0);
    EXPECT_EQ(anna.FullName, u"Kovács Anna"_s);
    EXPECT_EQ(anna.Access, u"101"_s + QString(61, u'0'));
    EXPECT_FALSE(anna.Supervisor);
    EXPECT_EQ(anna.LoginDate, desk().clock.current);
    TLoginedUserData admin;
    ASSERT_EQ(users().CheckLogin(u"admin"_s, u"admin"_s, admin, where), 0);
    EXPECT_TRUE(admin.Supervisor);
    // These are the 64 ones stored by insertTestUsers. They come from the ACCESS column, while
    // Supervisor is a column of its own.
    EXPECT_EQ(admin.Access, QString(64, u'1'));
}

TEST_F(UserServicesTest, LoginWritesAnOldDigestAnewAndRefusesWrongPasswordsInBothForms)
{
    // Reads the stored text itself, to tell whether a login rewrote it.
    const auto storedOf = [this](int userId) {
        return db().scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID = ?"_s, {userId}).toString();
    };
    // The test is meaningful only if the row starts with the old MD5 digest, hence the fatal
    // check.
    ASSERT_EQ(storedOf(1), GetMD5HashString(u"alma"_s));
    TLoginedUserData account;
    QString where;
    // A wrong password leaves the old row as it is.
    EXPECT_EQ(users().CheckLogin(u"anna"_s, u"körte"_s, account, where), Users::WrongPassword);
    EXPECT_EQ(storedOf(1), GetMD5HashString(u"alma"_s));

    // A digest cannot be turned back into its password, so an accepted login, which has the plain
    // text at hand, is the moment to store the new form.
    ASSERT_EQ(users().CheckLogin(u"anna"_s, u"alma"_s, account, where), Users::Accepted);
    EXPECT_EQ(account.UserId, 1);
    const QString renewed = storedOf(1);
    EXPECT_TRUE(renewed.startsWith(u"pbkdf2-sha256$"_s)) << qPrintable(renewed);
    EXPECT_TRUE(PasswordHash::matches(renewed, u"alma"_s));

    // The new form opens with the same password, the next login leaves it be, and every check
    // refuses a wrong one.
    ASSERT_EQ(users().CheckLogin(u"anna"_s, u"alma"_s, account, where), Users::Accepted);
    EXPECT_EQ(storedOf(1), renewed);
    // Capitals count in a password: "Alma" is refused where "alma" opens.
    EXPECT_EQ(users().CheckLogin(u"anna"_s, u"Alma"_s, account, where), Users::WrongPassword);
    int userId = -1;
    // Both modes have to understand the new form, since by now the row of anna no longer holds an
    // MD5 digest.
    for (const bool oldMode : {false, true}) {
        EXPECT_EQ(users().CheckUser(u"anna"_s, u"alma"_s, userId, where, oldMode), Users::Accepted);
        EXPECT_EQ(users().CheckUser(u"anna"_s, u"alm"_s, userId, where, oldMode),
                  Users::WrongPassword);
    }
    EXPECT_TRUE(IsCurrentPassword(db(), 1, u"alma"_s));
    EXPECT_FALSE(IsCurrentPassword(db(), 1, u"körte"_s));

    // The old mode (the administrator window's database, maybe not upgraded) writes nothing.
    ASSERT_EQ(users().CheckUser(u"O'Brien"_s, u"körte"_s, userId, where, true), Users::Accepted);
    // The account of O'Brien has not logged in before in this test, so its digest was still due
    // for renewal and the old mode left it alone.
    EXPECT_EQ(storedOf(2), GetMD5HashString(u"körte"_s));
}

TEST_F(UserServicesTest, LoginKeepsWorkingWhereTheOldDigestCannotBeReplaced)
{
    // As a database whose password column still has the old width: the new text is refused.
    db().execute(u"ALTER TABLE USERLIST ADD CONSTRAINT OLD_PASSWORD_WIDTH"
                 " CHECK (CHAR_LENGTH(USERPASSWORD) <= 32)"_s);
    // An MD5 digest is 32 hexadecimal digits, so the existing rows satisfy the constraint, while
    // the longer new form breaks it. The failed update must neither spoil the accepted login nor
    // damage the stored digest.
    TLoginedUserData account;
    QString where;
    EXPECT_EQ(users().CheckLogin(u"O'Brien"_s, u"körte"_s, account, where), Users::Accepted);
    EXPECT_EQ(account.UserId, 2);
    EXPECT_EQ(db().scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID = 2"_s).toString(),
              GetMD5HashString(u"körte"_s));
}

TEST_F(UserServicesTest, IdAndNameLookUps)
{
    EXPECT_EQ(users().GetUserIDByLogin(u"O'Brien"_s, u"körte"_s), 2);
    // Failure is reported as 0, which is also the id of the administrator, so 0 alone does not say
    // that the login failed.
    EXPECT_EQ(users().GetUserIDByLogin(u"O'Brien"_s, u"alma"_s), 0);
    EXPECT_EQ(users().GetUserNameByUserId(2), u"O'Brien"_s);
    EXPECT_EQ(users().GetUserNameByUserId(99), QString());
}

TEST_F(UserServicesTest, LoginMarkNamesThisComputerUntilLogout)
{
    users().LoginUser(1);
    EXPECT_EQ(loginTo(1), u"DESK_A"_s);
    EXPECT_TRUE(users().CheckUserLoginTo(1));
    // An account with an empty mark and an id without a row both count as not logged in here.
    EXPECT_FALSE(users().CheckUserLoginTo(2));
    EXPECT_FALSE(users().CheckUserLoginTo(99));

    // A second workstation on the same database: the mark names DESK_A, so the same question is
    // answered with no on DESK_B.
    Workstation other(database().params(), u"DESK_B"_s);
    EXPECT_FALSE(other.users.CheckUserLoginTo(1));

    users().LogoutUser(1);
    EXPECT_EQ(loginTo(1), QString());
    EXPECT_FALSE(users().CheckUserLoginTo(1));
    EXPECT_TRUE(desk().shell.loggedEvents.isEmpty());
}

TEST_F(UserServicesTest, ComputerNameWithApostropheIsStoredAndRecognisedAsItIs)
{
    desk().shell.computer = u"PAT''S_PC"_s; // as the shell hands it: apostrophes doubled
    // The write and the later comparison both have to undo the doubling. If just one of them did,
    // the computer would not recognise its own mark.
    users().LoginUser(2);
    EXPECT_EQ(loginTo(2), u"PAT'S_PC"_s);
    EXPECT_TRUE(users().CheckUserLoginTo(2));
}

TEST_F(UserServicesTest, FailedLoginMarkIsWrittenToTheSystemLog)
{
    desk().shell.computer = QString(70, u'X'); // LOGINTO holds 64 characters
    // The 70 characters do not fit, so the update fails. LoginUser does not throw then: the mark
    // stays empty and the log entry starts with the failed statement.
    users().LoginUser(1);
    EXPECT_EQ(loginTo(1), QString());
    ASSERT_EQ(desk().shell.loggedEvents.size(), 1);
    EXPECT_EQ(desk().shell.loggedEvents[0].kind, 1);
    EXPECT_EQ(desk().shell.loggedEvents[0].source, u"Korvana Invoice 12.2.00"_s);
    EXPECT_TRUE(desk().shell.loggedEvents[0].text.startsWith(u"UPDATE USERLIST SET LOGINTO"_s));
}

TEST_F(UserServicesTest, CheckLoginedUsersListsWhoIsLoggedInWhere)
{
    QStringList nobody;
    // True means that nobody who counts is logged in. The second argument says whether
    // administrators count.
    EXPECT_TRUE(users().CheckLoginedUsers(nobody, true));
    EXPECT_TRUE(nobody.isEmpty());

    db().execute(u"UPDATE USERLIST SET LOGINTO = 'DESK_B' WHERE ID = 0"_s);
    db().execute(u"UPDATE USERLIST SET LOGINTO = 'DESK_C' WHERE ID = 2"_s);
    QStringList all;
    EXPECT_FALSE(users().CheckLoginedUsers(all, true));
    // Ordered by name in code-page order: capitals first.
    EXPECT_EQ(all, (QStringList{u"O'Brien (DESK_C)"_s, u"admin (DESK_B)"_s}));

    QStringList withoutAdministrators;
    EXPECT_FALSE(users().CheckLoginedUsers(withoutAdministrators, false));
    EXPECT_EQ(withoutAdministrators, QStringList{u"O'Brien (DESK_C)"_s});

    // The administrator is still marked at DESK_B, but is left out by the false argument, so the
    // answer becomes true.
    db().execute(u"UPDATE USERLIST SET LOGINTO = '' WHERE ID = 2"_s);
    QStringList onlyAdministrator;
    EXPECT_TRUE(users().CheckLoginedUsers(onlyAdministrator, false));
}

TEST_F(UserServicesTest, UserLogKeepsEveryEntryAndCutsWhatTheColumnsCannotHold)
{
    // The carriage return at the end of the name must not reach the column.
    users().AddUserLogRecord(1, u"anna\r"_s, u"Számla törlése: O'Brien Kft."_s);
    // The limit is 255 characters, not bytes: an é takes two bytes in UTF-8, and 255 of the 300
    // are kept.
    users().AddUserLogRecord(2, u"O'Brien"_s, QString(300, u'é'));
    // A negative user id writes nothing. Its row would sort first by USERID and fail the first
    // check below.
    users().AddUserLogRecord(-1, u"anna"_s, u"not written"_s);

    Cursor cursor = db().openCursor(
        u"SELECT USERID, USERNAME, LOGDATE, LOGTEXT FROM USERLOG ORDER BY USERID"_s);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.toInt(0), 1);
    EXPECT_EQ(cursor.toString(1), u"anna"_s);
    EXPECT_EQ(cursor.toDateTime(2), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(cursor.toString(3), u"Számla törlése: O'Brien Kft."_s);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.toString(1), u"O'Brien"_s);
    EXPECT_EQ(cursor.toString(3), QString(255, u'é'));
    EXPECT_FALSE(cursor.next());
}

TEST_F(UserServicesTest, SupervisorPasswordChangesOnlyTheBuiltInAdministrator)
{
    users().SetSupervisorPassword(u"új jelszó"_s);
    int userId = -1;
    QString where;
    // The new password is accepted, the old one is refused with 2, and the password of anna still
    // works.
    EXPECT_EQ(users().CheckUser(u"admin"_s, u"új jelszó"_s, userId, where, false), 0);
    EXPECT_EQ(users().CheckUser(u"admin"_s, u"admin"_s, userId, where, false), 2);
    EXPECT_EQ(users().CheckUser(u"anna"_s, u"alma"_s, userId, where, false), 0);
}
