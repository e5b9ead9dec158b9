/*
 * Decides what the login dialog may do, without touching a widget: each check returns an outcome,
 * an id or a balloon for the dialog to show. Both the login and the password-change link go
 * through checkLogin, so they judge a name and password alike. The attempt counter moves only in
 * BuLoginClick, and the shared logged-in user record is written only there, on acceptance.
 */
#include "shell/login/userlogin.h"

#include "shell/login/passwordrules.h"

#include "data/users/builtinadministrator.h"
#include "data/users/userlist.h"
#include "data/users/users.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

// Result codes of Users::CheckUser and Users::CheckLogin.
constexpr int Accepted = 0;
constexpr int NoSuchUser = 1;
constexpr int WrongPassword = 2;
constexpr int LoggedInElsewhere = 3;

} // namespace

UserLogin::UserLogin(Users &users, DialogService &dialogs, const TKorvProvider &texts,
                     TLoginedUserData &loginedUser)
    : m_users(users)
    , m_dialogs(dialogs)
    , m_texts(texts)
    , m_loginedUser(loginedUser)
{}

BalloonMessage UserLogin::warning(const QString &control, const QString &text) const
{
    return PasswordRules::warning(control, text, m_texts);
}

// An unknown name and a wrong password get the same text, which does not say which of the two was
// wrong.
BalloonMessage UserLogin::wrongUserOrPassword() const
{
    return warning(u"PaBalloonBase"_s, m_texts.GetValue(u"WrongUsernameOrPasswordInformation"_s));
}

BalloonMessage UserLogin::loggedInElsewhere(const QString &loginTo) const
{
    return warning(u"EdUsername"_s,
                   m_texts.GetValue(u"UserLoggedInElsewhereInformation"_s) + u' ' + loginTo);
}

BalloonMessage UserLogin::mustChangePassword() const
{
    return warning(u"EdPassword"_s,
                   m_texts.GetValue(u"PasswordChangeRequiredInformation"_s));
}

int UserLogin::checkLogin(const QString &userName, const QString &password,
                          TLoginedUserData &account, QString &loginTo)
{
    // Such a password is answered without asking Users. The outputs are emptied so that the caller
    // does not read leftovers from an earlier check.
    if (!PasswordRules::isStorable(password)) {
        account = TLoginedUserData{};
        loginTo.clear();
        return WrongPassword;
    }
    return m_users.CheckLogin(userName, password, account, loginTo);
}

UserLogin::Result UserLogin::BuLoginClick(const QString &userName, const QString &password)
{
    // The check fills a local record, so a refused login leaves the shared one as it was.
    TLoginedUserData account;
    QString loginTo;
    const int check = checkLogin(userName, password, account, loginTo);
    if (check == Accepted) {
        // The right one-time password: the administrator changes it through the link first.
        if (account.UserId == BuiltInAdministrator::UserId &&
            m_users.AdministratorPasswordMustChange())
            return {Outcome::Refused, mustChangePassword()};
        m_loginedUser = account;
        return {Outcome::Accepted, std::nullopt};
    }
    // Returned before the counter, so this refusal does not use up an attempt; neither does the
    // demand for a password change above.
    if (check == LoggedInElsewhere)
        return {Outcome::Refused, loggedInElsewhere(loginTo)};

    // With MaxAttempts at 3, failures one and two give a balloon, and the third makes the counter
    // 3 and ends the attempts without one. The counter is not reset, so a further failure would
    // give the same outcome.
    ++m_attemptCounter;
    if (m_attemptCounter >= MaxAttempts)
        return {Outcome::AttemptsExhausted, std::nullopt};
    return {Outcome::Refused, wrongUserOrPassword()};
}

void UserLogin::warnMaxAttempts()
{
    m_dialogs.Information(m_texts.GetValue(u"MaxLoginAttemptWarning"_s), false, itWarning);
}

UserLogin::AccountCheck UserLogin::LaModifyPasswordClick(const QString &userName,
                                                         const QString &password)
{
    TLoginedUserData account;
    QString loginTo;
    const int check = checkLogin(userName, password, account, loginTo);
    // There is no test for the one-time password here, unlike in BuLoginClick: this link is the
    // way the administrator gets rid of it.
    if (check == Accepted)
        return {account.UserId, std::nullopt};
    if (check == LoggedInElsewhere)
        return {-1, loggedInElsewhere(loginTo)};
    return {-1, wrongUserOrPassword()};
}

BalloonMessage UserLogin::passwordChangedBalloon() const
{
    return {u"EdPassword"_s, m_texts.GetValue(u"InformationCaption"_s) + u'!',
            m_texts.GetValue(u"LoginByNewPasswordInformation"_s), BalloonIcon::Information};
}

bool UserLogin::ForgottenPasswordClick(const QString &userName, const QString &password,
                                       std::optional<BalloonMessage> &refusal)
{
    int userId = 0;
    QString loginTo;
    // Only an unknown name stops here. A wrong password is to be expected from someone who has
    // forgotten it, so the other result codes go on.
    if (m_users.CheckUser(userName, password, userId, loginTo, false) ==
        NoSuchUser) {
        refusal = warning(u"EdUsername"_s, m_texts.GetValue(u"WrongUsernameInformation"_s));
        return false;
    }
    // The reset serves the built-in administrator alone; users with other names get an explanation
    // instead.
    if (userName != GetBaseUserName()) {
        refusal = BalloonMessage{u"EdUsername"_s, m_texts.GetValue(u"InformationCaption"_s) + u'!',
                                 m_texts.GetValue(u"ForgottenPasswordBeforeInformation"_s),
                                 BalloonIcon::Warning};
        return false;
    }
    // Clears what the caller may have passed in, so that true comes with no refusal.
    refusal.reset();
    return true;
}

QString UserLogin::GetBaseUserName()
{
    // Looked up by the fixed id, so the account is still found after its name was changed.
    return m_users.GetUserNameByUserId(BuiltInAdministrator::UserId);
}

bool storeUserPassword(UserList &userList, int userId, const QString &password)
{
    return userList.SetUserPassword(userId, password);
}
