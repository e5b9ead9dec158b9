#include "sessiontesting.h"
#include "passwordtesting.h"

#include "shell/login/passwordrules.h"
#include "shell/login/supervisorresetcode.h"
#include "shell/login/userlogin.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString MustChange =
    u"Ezt a jelszót biztonsági okokból kötelező megváltoztatni belépés előtt!"_s;
const QString WrongUserOrPassword = u"Wrong username or password!"_s;

} // namespace

class UserLoginTest : public SessionTest
{
protected:
    UserLogin login() { return UserLogin(*m_users, m_dialogs, m_texts, m_user); }
};

TEST_F(UserLoginTest, OnlyTheRightOneTimePasswordIsSentToBeChangedAndIsNoAttempt)
{
    struct Case
    {
        QString name;
        QString password;
        QString control;
        QString text;
        int attempts;
    };
    const Case cases[] = {
        {u"admin"_s, u"admin"_s, u"EdPassword"_s, MustChange, 0},
        // The password is checked first: another case or another account is a wrong password.
        {u"admin"_s, u"ADMIN"_s, u"PaBalloonBase"_s, WrongUserOrPassword, 1},
        {u"admin"_s, u"aDmIn"_s, u"PaBalloonBase"_s, WrongUserOrPassword, 1},
        {u"anna"_s, u"admin"_s, u"PaBalloonBase"_s, WrongUserOrPassword, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.password.toStdString());
        UserLogin dialog = login();
        const UserLogin::Result result = dialog.BuLoginClick(c.name, c.password);
        EXPECT_EQ(result.outcome, UserLogin::Outcome::Refused);
        ASSERT_TRUE(result.balloon);
        EXPECT_EQ(result.balloon->control, c.control);
        EXPECT_EQ(result.balloon->title, u"Warning!"_s);
        EXPECT_EQ(result.balloon->text, c.text);
        EXPECT_EQ(dialog.AttemptCounter(), c.attempts);
        EXPECT_EQ(m_user.UserId, -1);
    }
}

TEST_F(UserLoginTest, TheOneTimePasswordMarkIsKeptInTheDatabase)
{
    // The settings file names another first password after the database was made: the
    // database's own password and mark still decide.
    QFile settings(QDir(folder()).filePath(u"Ledgora.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Users]\r\nInitialAdministratorPassword=Kezdo-1234\r\n");
    settings.close();
    UserLogin dialog = login();
    EXPECT_EQ(dialog.BuLoginClick(u"admin"_s, u"admin"_s).balloon->text, MustChange);
    EXPECT_EQ(dialog.BuLoginClick(u"admin"_s, u"Kezdo-1234"_s).balloon->text, WrongUserOrPassword);

    // The mark is account 0's: another account that holds the same password just logs in.
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=?"_s,
                 {GetMD5HashString(u"admin"_s), Boss});
    EXPECT_EQ(dialog.BuLoginClick(u"boss"_s, u"admin"_s).outcome, UserLogin::Outcome::Accepted);
    EXPECT_EQ(m_user.UserId, Boss);

    // A password changed past the login dialog (the reset) clears the mark as well.
    m_users->SetSupervisorPassword(u"Ujjelszo-1"_s);
    EXPECT_FALSE(m_users->AdministratorPasswordMustChange());
    EXPECT_EQ(dialog.BuLoginClick(u"admin"_s, u"Ujjelszo-1"_s).outcome,
              UserLogin::Outcome::Accepted);
    EXPECT_EQ(m_user.UserId, 0);
}

TEST_F(UserLoginTest, ADatabaseWithoutTheMarkAsksWhileTheBuiltInDefaultPasswordIsKept)
{
    // Made before the mark was kept: account 0 with "admin" must change it, with another not.
    db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME='AdminPasswordMustChange'"_s);
    UserLogin dialog = login();
    EXPECT_EQ(dialog.BuLoginClick(u"admin"_s, u"admin"_s).balloon->text, MustChange);

    db().execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=0"_s,
                 {GetMD5HashString(u"Regi-jelszo1"_s)});
    EXPECT_EQ(dialog.BuLoginClick(u"admin"_s, u"Regi-jelszo1"_s).outcome,
              UserLogin::Outcome::Accepted);
}

TEST_F(UserLoginTest, APasswordWithCharactersTheCodePageLacksNeverMatches)
{
    // Such a password would be stored as the digest of "alma?12"; typed at the login it matches
    // neither that password nor anything else.
    ASSERT_TRUE(storeUserPassword(*m_userList, Anna, u"alma?12"_s));
    UserLogin dialog = login();
    for (const QString &typed : {u"alma☃12"_s, u"alma😀12"_s}) {
        SCOPED_TRACE(typed.toStdString());
        const UserLogin::Result result = dialog.BuLoginClick(u"anna"_s, typed);
        EXPECT_EQ(result.outcome, UserLogin::Outcome::Refused);
        ASSERT_TRUE(result.balloon);
        EXPECT_EQ(result.balloon->text, WrongUserOrPassword);
        const UserLogin::AccountCheck account = dialog.LaModifyPasswordClick(u"anna"_s, typed);
        EXPECT_EQ(account.userId, -1);
        ASSERT_TRUE(account.refusal);
        EXPECT_EQ(account.refusal->text, WrongUserOrPassword);
    }
    EXPECT_EQ(m_user.UserId, -1);
    EXPECT_EQ(dialog.BuLoginClick(u"anna"_s, u"alma?12"_s).outcome, UserLogin::Outcome::Accepted);
    EXPECT_EQ(m_user.UserId, Anna);
}

TEST_F(UserLoginTest, TheThirdFailureInOneDialogEndsTheLogin)
{
    UserLogin dialog = login();
    const UserLogin::Result first = dialog.BuLoginClick(u"anna"_s, u"korte1"_s);
    EXPECT_EQ(first.outcome, UserLogin::Outcome::Refused);
    ASSERT_TRUE(first.balloon);
    EXPECT_EQ(first.balloon->control, u"PaBalloonBase"_s);
    EXPECT_EQ(first.balloon->text, WrongUserOrPassword);
    // A name nobody bears counts as well, and gives the same answer (no hint which was wrong).
    const UserLogin::Result second = dialog.BuLoginClick(u"nobody"_s, u"alma12"_s);
    EXPECT_EQ(second.outcome, UserLogin::Outcome::Refused);
    EXPECT_EQ(second.balloon, first.balloon);
    EXPECT_EQ(dialog.AttemptCounter(), 2);

    EXPECT_EQ(dialog.BuLoginClick(u"anna"_s, u"Alma12"_s).outcome,
              UserLogin::Outcome::AttemptsExhausted);
    EXPECT_EQ(m_user.UserId, -1);
    dialog.warnMaxAttempts();
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].text, m_texts.GetValue(u"MaxLoginAttemptWarning"_s));
    EXPECT_EQ(m_dialogs.shown[0].type, itWarning);

    // A new dialog starts counting again.
    UserLogin next = login();
    EXPECT_EQ(next.BuLoginClick(u"anna"_s, u"alma12"_s).outcome, UserLogin::Outcome::Accepted);
}

TEST_F(UserLoginTest, TwoFailuresThenTheRightPasswordLogIn)
{
    UserLogin dialog = login();
    dialog.BuLoginClick(u"anna"_s, u"x"_s);
    dialog.BuLoginClick(u"Anna"_s, u"alma12"_s); // names are compared exactly
    const UserLogin::Result result = dialog.BuLoginClick(u"anna"_s, u"alma12"_s);

    EXPECT_EQ(result.outcome, UserLogin::Outcome::Accepted);
    EXPECT_FALSE(result.balloon);
    EXPECT_EQ(m_user.UserId, Anna);
    EXPECT_EQ(m_user.UserName, u"anna"_s);
    EXPECT_EQ(m_user.FullName, u"Kovács Anna"_s);
    EXPECT_FALSE(m_user.Supervisor);
    EXPECT_TRUE(m_user.LoginDate.isValid());
}

TEST_F(UserLoginTest, AUserMarkedAsLoggedInIsRefusedUnlessASupervisor)
{
    struct Case
    {
        int userId;
        QString name;
        QString password;
        QString loginTo;
        bool accepted;
    };
    const Case cases[] = {
        {Anna, u"anna"_s, u"alma12"_s, u"DESK_02"_s, false},
        {Anna, u"anna"_s, u"alma12"_s, u"DESK_01"_s, false}, // this computer too
        {Boss, u"boss"_s, u"fonok99"_s, u"DESK_02"_s, true},
    };
    for (const Case &c : cases) {
        setLoginTo(c.userId, c.loginTo);
        m_user = TLoginedUserData{};
        m_user.UserId = -1;
        UserLogin dialog = login();
        const UserLogin::Result result = dialog.BuLoginClick(c.name, c.password);
        if (c.accepted) {
            EXPECT_EQ(result.outcome, UserLogin::Outcome::Accepted);
            EXPECT_EQ(m_user.UserId, c.userId);
            continue;
        }
        EXPECT_EQ(result.outcome, UserLogin::Outcome::Refused);
        ASSERT_TRUE(result.balloon);
        EXPECT_EQ(result.balloon->control, u"EdUsername"_s);
        EXPECT_EQ(result.balloon->text,
                  u"A felhasználó már be van jelentkezve másik gépen: "_s + c.loginTo);
        EXPECT_EQ(dialog.AttemptCounter(), 0);
        EXPECT_EQ(m_user.UserId, -1);
        // The password-change link refuses him the same way.
        EXPECT_EQ(dialog.LaModifyPasswordClick(c.name, c.password).refusal, result.balloon);
    }
}

TEST_F(UserLoginTest, TheAdministratorChangesTheOneTimePasswordAndLogsInWithTheNewOne)
{
    UserLogin dialog = login();
    ASSERT_EQ(dialog.BuLoginClick(u"admin"_s, u"admin"_s).balloon->text, MustChange);

    // The link accepts the one-time password as the current one.
    const UserLogin::AccountCheck account = dialog.LaModifyPasswordClick(u"admin"_s, u"admin"_s);
    ASSERT_FALSE(account.refusal);
    EXPECT_EQ(account.userId, 0);
    ASSERT_TRUE(storeUserPassword(*m_userList, account.userId, u"Titok123"_s));
    EXPECT_TRUE(isNewForm(storedDigest(0), u"Titok123"_s));
    EXPECT_EQ(dialog.passwordChangedBalloon().text,
              u"Your password has been changed. Log in with the new password!"_s);

    EXPECT_FALSE(m_users->AdministratorPasswordMustChange());

    // The old password is now simply wrong, for the login and the link alike.
    const UserLogin::Result old = dialog.BuLoginClick(u"admin"_s, u"admin"_s);
    EXPECT_EQ(old.outcome, UserLogin::Outcome::Refused);
    ASSERT_TRUE(old.balloon);
    EXPECT_EQ(old.balloon->text, WrongUserOrPassword);
    EXPECT_EQ(dialog.LaModifyPasswordClick(u"admin"_s, u"admin"_s).refusal, old.balloon);
    EXPECT_EQ(dialog.AttemptCounter(), 1);
    EXPECT_EQ(dialog.BuLoginClick(u"admin"_s, u"Titok123"_s).outcome, UserLogin::Outcome::Accepted);
    EXPECT_EQ(m_user.UserId, 0);
    EXPECT_TRUE(m_user.Supervisor);
}

TEST_F(UserLoginTest, APasswordChangeWithAWrongCurrentPasswordChangesNothing)
{
    UserLogin dialog = login();
    const QString before = storedDigest(Anna);
    const UserLogin::AccountCheck account = dialog.LaModifyPasswordClick(u"anna"_s, u"rossz"_s);
    EXPECT_EQ(account.userId, -1);
    ASSERT_TRUE(account.refusal);
    EXPECT_EQ(account.refusal->control, u"PaBalloonBase"_s);
    EXPECT_EQ(account.refusal->text, WrongUserOrPassword);
    EXPECT_EQ(dialog.AttemptCounter(), 0); // the link counts no attempt
    EXPECT_EQ(storedDigest(Anna), before);
}

TEST_F(UserLoginTest, APasswordIsStoredAsTypedBlanksIncluded)
{
    ASSERT_TRUE(storeUserPassword(*m_userList, Anna, u" alma123"_s));
    UserLogin dialog = login();
    EXPECT_EQ(dialog.BuLoginClick(u"anna"_s, u"alma123"_s).outcome, UserLogin::Outcome::Refused);
    EXPECT_EQ(dialog.BuLoginClick(u"anna"_s, u" alma123"_s).outcome, UserLogin::Outcome::Accepted);
}

TEST_F(UserLoginTest, APasswordOfAnAccountDeletedMeanwhileIsNotReportedAsStored)
{
    // The user list was read while the account still existed; another workstation deletes it.
    m_userList->UserListT().open();
    std::unique_ptr<Connection> other = openSecondConnection();
    other->execute(u"DELETE FROM USERLIST WHERE ID=?"_s, {Anna});

    EXPECT_FALSE(storeUserPassword(*m_userList, Anna, u"ujjelszo"_s));
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM USERLIST WHERE ID=?"_s, {Anna}).isValid());
    // The others are still changed as usual.
    EXPECT_TRUE(storeUserPassword(*m_userList, Boss, u"ujjelszo"_s));
    EXPECT_TRUE(isNewForm(storedDigest(Boss), u"ujjelszo"_s));
}

TEST_F(UserLoginTest, NewPasswordsAreCheckedInOrder)
{
    struct Case
    {
        QString password;
        QString repetition;
        QString control; // empty: accepted
        QString text;
    };
    const QString missing = m_texts.GetValue(u"MissingDataInformation"_s);
    const QString unstorable =
        u"A jelszóban olyan karakter van, amelyet a program nem tud tárolni: csak a "
        "közép-európai (Windows-1250) kódlap betűi, számjegyei és jelei használhatók!"_s;
    const Case cases[] = {
        {u"   "_s, u"   "_s, u"EdPassword1"_s, missing},
        {u"abcde"_s, u"abcde"_s, u"EdPassword1"_s, u"Minimum length 6 character"_s},
        {u"      "_s, u"      "_s, u"EdPassword1"_s, missing},
        {u" abcde "_s, u" abcde "_s, u"EdPassword1"_s, u"Minimum length 6 character"_s},
        {u"abcdef"_s, u" "_s, u"EdPassword2"_s, missing},
        {u"abcdef"_s, u"abcdeg"_s, u"EdPassword2"_s, u"Wrong repetition!"_s},
        {u"abcdef"_s, u"abcdef "_s, QString(), QString()}, // compared trimmed
        {u" abcdef"_s, u" abcdef"_s, QString(), QString()},
        // Only what the code page holds: a snowman or an emoji would be stored as "?".
        {u"jelsz☃1"_s, u"jelsz☃1"_s, u"EdPassword1"_s, unstorable},
        {u"ab😀cdef"_s, QString(), u"EdPassword1"_s, unstorable},
        {u"abcdñe"_s, u"abcdñe"_s, u"EdPassword1"_s, unstorable},
        {u"árvíztűrő €"_s, u"árvíztűrő €"_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        const std::optional<BalloonMessage> refusal = PasswordRules::ValidateNewPassword(
            c.password, c.repetition, u"EdPassword1"_s, u"EdPassword2"_s, m_texts);
        if (c.control.isEmpty()) {
            EXPECT_FALSE(refusal) << c.password.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal) << c.password.toStdString();
        EXPECT_EQ(refusal->control, c.control) << c.password.toStdString();
        EXPECT_EQ(refusal->text, c.text) << c.password.toStdString();
        EXPECT_EQ(refusal->title, u"Warning!"_s);
    }
}

TEST_F(UserLoginTest, OnlyTheBuiltInAdministratorMayResetHisPassword)
{
    struct Case
    {
        QString name;
        bool opens;
        QString text;
    };
    const Case cases[] = {
        {u"nobody"_s, false, u"Wrong or nonexistent username!"_s},
        {u"anna"_s, false, m_texts.GetValue(u"ForgottenPasswordBeforeInformation"_s)},
        {u"boss"_s, false, m_texts.GetValue(u"ForgottenPasswordBeforeInformation"_s)},
        {u"ADMIN"_s, false, u"Wrong or nonexistent username!"_s},
        {u"admin"_s, true, QString()},
    };
    UserLogin dialog = login();
    for (const Case &c : cases) {
        std::optional<BalloonMessage> refusal;
        EXPECT_EQ(dialog.ForgottenPasswordClick(c.name, u"barmi1"_s, refusal), c.opens)
            << c.name.toStdString();
        if (c.opens) {
            EXPECT_FALSE(refusal);
            continue;
        }
        ASSERT_TRUE(refusal) << c.name.toStdString();
        EXPECT_EQ(refusal->control, u"EdUsername"_s);
        EXPECT_EQ(refusal->text, c.text);
    }
    EXPECT_EQ(dialog.AttemptCounter(), 0);
}

// The security code of the administrator's password reset.
class ResetCodeTest : public ::testing::Test
{
protected:
    QTemporaryDir m_folder;
    QDateTime m_now = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    SupervisorResetCode m_code{m_folder.path(), [this] { return m_now; }};

    QString codeInFile() const
    {
        QFile file(m_code.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QRegularExpressionMatch match =
            QRegularExpression(u"Biztonsági kód: ([0-9A-F]{8})\n"_s)
                .match(QString::fromUtf8(file.readAll()));
        return match.hasMatch() ? match.captured(1) : QString();
    }
};

TEST_F(ResetCodeTest, AFreshRandomCodeGoesToAnOwnerOnlyFile)
{
    ASSERT_TRUE(m_code.issue());
    const QString first = codeInFile();
    ASSERT_EQ(first.size(), SupervisorResetCode::CodeLength);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(m_code.filePath()) & others);

    // A new dialog makes a new code; the old one is void.
    ASSERT_TRUE(m_code.issue());
    const QString second = codeInFile();
    EXPECT_NE(second, first);
    EXPECT_NE(m_code.IsSecurityCodeValid(first), SupervisorResetCode::Check::Valid);
}

TEST_F(ResetCodeTest, TheRightCodeHoldsOnceAndIsRemoved)
{
    ASSERT_TRUE(m_code.issue());
    const QString code = codeInFile();
    EXPECT_EQ(m_code.IsSecurityCodeValid(u" "_s + code + u' '), SupervisorResetCode::Check::Valid);
    EXPECT_FALSE(QFile::exists(m_code.filePath()));
    EXPECT_EQ(m_code.IsSecurityCodeValid(code), SupervisorResetCode::Check::Void);
}

TEST_F(ResetCodeTest, WrongCodesUseUpTheAttempts)
{
    ASSERT_TRUE(m_code.issue());
    const QString code = codeInFile();
    const QString wrong = code == u"00000000"_s ? u"00000001"_s : u"00000000"_s;
    // Five tries, as the README promises: four wrong codes leave it, the fifth voids it.
    for (int attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(m_code.IsSecurityCodeValid(wrong), SupervisorResetCode::Check::Wrong);
    EXPECT_TRUE(QFile::exists(m_code.filePath()));
    EXPECT_EQ(m_code.IsSecurityCodeValid(wrong), SupervisorResetCode::Check::Void);
    EXPECT_FALSE(QFile::exists(m_code.filePath()));
    // Not even the right code helps any more.
    EXPECT_EQ(m_code.IsSecurityCodeValid(code), SupervisorResetCode::Check::Void);
}

TEST_F(ResetCodeTest, TheCodeExpires)
{
    ASSERT_TRUE(m_code.issue());
    const QString code = codeInFile();
    const QString wrong = code == u"00000000"_s ? u"00000001"_s : u"00000000"_s;
    // Valid for 15 minutes, as the README promises.
    m_now = m_now.addSecs(15 * 60);
    EXPECT_EQ(m_code.IsSecurityCodeValid(wrong), SupervisorResetCode::Check::Wrong);
    m_now = m_now.addSecs(1);
    EXPECT_EQ(m_code.IsSecurityCodeValid(code), SupervisorResetCode::Check::Void);
    EXPECT_FALSE(QFile::exists(m_code.filePath()));
}

TEST_F(ResetCodeTest, NoCodeIsValidWithoutIssueAndAnUnusedCodeDiesWithItsDialog)
{
    EXPECT_EQ(m_code.IsSecurityCodeValid(u"00000000"_s), SupervisorResetCode::Check::Void);
    QString path;
    {
        SupervisorResetCode dialogCode(m_folder.path());
        ASSERT_TRUE(dialogCode.issue());
        path = dialogCode.filePath();
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ResetCodeTest, ALinkPlantedAtTheFileNameIsNotWrittenThrough)
{
    const QString target = QDir(m_folder.path()).filePath(u"target.txt"_s);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    ASSERT_TRUE(QFile::link(target, m_code.filePath()));
    ASSERT_TRUE(m_code.issue());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(m_code.filePath()).isSymLink());
}
