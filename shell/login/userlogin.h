#pragma once

#include "foundation/shared/balloonmessage.h"

#include <QString>

#include <optional>

class DialogService;
class TKorvProvider;
class UserList;
class Users;
struct TLoginedUserData;

// The checks behind the login dialog: the account check with its three attempts per dialog,
// the built-in administrator's one-time password that must be changed before he gets in, the
// refusal of an ordinary user marked as logged in elsewhere, and the password-change and
// forgotten-password links.
class UserLogin
{
public:
    static constexpr int MaxAttempts = 3;

    UserLogin(Users &users, DialogService &dialogs, const TKorvProvider &texts,
              TLoginedUserData &loginedUser);

    enum class Outcome {
        Refused,           // the balloon says why; the dialog stays open
        Accepted,          // the logged-in user record holds the user
        AttemptsExhausted, // the third failure: the program is to end
    };
    struct Result
    {
        Outcome outcome = Outcome::Refused;
        std::optional<BalloonMessage> balloon;
    };

    // The login button (and Enter). On acceptance the logged-in user record is replaced.
    Result BuLoginClick(const QString &userName, const QString &password);
    int AttemptCounter() const { return m_attemptCounter; }
    // The warning shown before the program ends after the third failure.
    void warnMaxAttempts();

    // The password-change link: the account whose password may be changed, or the refusal.
    struct AccountCheck
    {
        int userId = -1;
        std::optional<BalloonMessage> refusal;
    };
    AccountCheck LaModifyPasswordClick(const QString &userName, const QString &password);
    // The balloon after a password was changed from the login dialog.
    BalloonMessage passwordChangedBalloon() const;

    // The forgotten-password link: true when the administrator-password reset is to open;
    // otherwise the balloon is set.
    bool ForgottenPasswordClick(const QString &userName, const QString &password,
                                std::optional<BalloonMessage> &refusal);
    QString GetBaseUserName();

private:
    // Users::CheckLogin with the typed password; a password that no stored one can be is wrong.
    int checkLogin(const QString &userName, const QString &password, TLoginedUserData &account,
                   QString &loginTo);
    BalloonMessage warning(const QString &control, const QString &text) const;
    BalloonMessage wrongUserOrPassword() const;
    BalloonMessage loggedInElsewhere(const QString &loginTo) const;
    BalloonMessage mustChangePassword() const;

    Users &m_users;
    DialogService &m_dialogs;
    const TKorvProvider &m_texts;
    TLoginedUserData &m_loginedUser;
    int m_attemptCounter = 0;
};

// Stores the new password of the account (as typed, as its digest) through the data module's
// user list; false when the list has no row of that id.
bool storeUserPassword(UserList &userList, int userId, const QString &password);
