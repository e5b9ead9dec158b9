#pragma once

#include "foundation/shared/balloonmessage.h"
#include "data/users/accessrights.h"

#include <optional>

class TKorvProvider;
class UserList;
struct TLoginedUserData;

// The decisions of the users page: only supervisors create, edit and delete users and read the
// user log; a user may change his own password. A refusal is a balloon at the button.
class UsersPage
{
public:
    static constexpr int UsersPageRight = AccessRight::UsersPage;

    UsersPage(UserList &userList, const TKorvProvider &texts, const TLoginedUserData &loginedUser);

    // False: the no-right panel covers the page.
    bool pageAllowed() const;

    // Each answers nothing when the action may go on (the caller opens its window), else the
    // balloon.
    std::optional<BalloonMessage> BuNewClick() const;
    std::optional<BalloonMessage> BuModifyClick() const;
    std::optional<BalloonMessage> BuModifyPasswordClick() const;
    std::optional<BalloonMessage> BuEventLogClick() const;
    // Deletes the selected row after the data module's confirmation (a "no" aborts silently).
    std::optional<BalloonMessage> BuDeleteClick();

    // The selected row of the user list.
    int selectedUserId() const;
    QString selectedUserName() const;
    bool selectedIsSupervisor() const;

private:
    BalloonMessage refusal(const QString &control, const QString &text) const;
    QString textOr(const QString &key, const QString &fallback) const;
    BalloonMessage notAllowed(const QString &control) const;

    UserList &m_userList;
    const TKorvProvider &m_texts;
    const TLoginedUserData &m_user;
};
