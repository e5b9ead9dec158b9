/*
 * Decides whether the buttons of the users page may act, and deletes the selected user itself.
 * Each click method looks at the logged-in user's rights and, where the choice of user matters, at
 * the current row of the shared user list, then returns either nothing or a warning balloon for
 * its button. Users are told apart by ID: a negative one means that no row is selected, and 0 is
 * the base user. The list, the texts and the user data are held by reference, so they must outlive
 * the page.
 */
#include "shell/users/userspage.h"

#include "data/users/userlist.h"
#include "data/users/users.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

UsersPage::UsersPage(UserList &userList, const TKorvProvider &texts,
                     const TLoginedUserData &loginedUser)
    : m_userList(userList)
    , m_texts(texts)
    , m_user(loginedUser)
{}

bool UsersPage::pageAllowed() const
{
    return AllowedFunctionThisUser(UsersPageRight, m_user);
}

// An empty answer from the provider gives the fallback, so the balloon never shows a blank text
// for a missing key.
QString UsersPage::textOr(const QString &key, const QString &fallback) const
{
    const QString answer = m_texts.GetValue(key);
    return answer.isEmpty() ? fallback : answer;
}

BalloonMessage UsersPage::refusal(const QString &control, const QString &text) const
{
    return {control, m_texts.GetValue(u"WarningCaption"_s) + u'!', text, BalloonIcon::Warning};
}

BalloonMessage UsersPage::notAllowed(const QString &control) const
{
    return refusal(control,
                   textOr(u"ShellFunctionNotAllowedWarning"_s,
                          u"Ez a funkció nem engedélyezett az aktuális felhasználónak!"_s));
}

// A closed or empty list gives -1, not 0, because 0 is a real user ID.
int UsersPage::selectedUserId() const
{
    const DataSet &users = m_userList.UserListT();
    if (!users.isActive() || users.isEmpty())
        return -1;
    return int(users.fieldByName(u"ID"_s).asInteger());
}

QString UsersPage::selectedUserName() const
{
    const DataSet &users = m_userList.UserListT();
    if (!users.isActive() || users.isEmpty())
        return {};
    return users.fieldByName(u"USERNAME"_s).asString();
}

bool UsersPage::selectedIsSupervisor() const
{
    const DataSet &users = m_userList.UserListT();
    if (!users.isActive() || users.isEmpty())
        return false;
    return users.fieldByName(u"SUPERVISOR"_s).asInteger() == 1;
}

std::optional<BalloonMessage> UsersPage::BuNewClick() const
{
    if (!m_user.Supervisor)
        return notAllowed(u"BuNew"_s);
    return std::nullopt;
}

std::optional<BalloonMessage> UsersPage::BuModifyClick() const
{
    // The right is tested before the selection, so a user without it gets the same refusal on an
    // empty list.
    if (!m_user.Supervisor)
        return notAllowed(u"BuModify"_s);
    if (selectedUserId() < 0)
        return refusal(u"BuModify"_s, m_texts.GetValue(u"MissingDataInformation"_s));
    return std::nullopt;
}

std::optional<BalloonMessage> UsersPage::BuModifyPasswordClick() const
{
    // The selection comes first here because the right depends on it: user 5 may change the
    // password of row 5, but needs Supervisor for row 7.
    const int selected = selectedUserId();
    if (selected < 0)
        return refusal(u"BuModifyPassword"_s, m_texts.GetValue(u"MissingDataInformation"_s));
    if (selected != m_user.UserId && !m_user.Supervisor)
        return notAllowed(u"BuModifyPassword"_s);
    return std::nullopt;
}

std::optional<BalloonMessage> UsersPage::BuEventLogClick() const
{
    if (!m_user.Supervisor)
        return notAllowed(u"BuEventLog"_s);
    return std::nullopt;
}

std::optional<BalloonMessage> UsersPage::BuDeleteClick()
{
    const int selected = selectedUserId();
    // Even a supervisor cannot delete the row he is logged in with.
    if (!m_user.Supervisor || selected == m_user.UserId) {
        return refusal(u"BuDelete"_s,
                       textOr(u"ShellDeleteUserRefusedWarning"_s,
                              u"Hiányzó jogosultság, vagy saját adatait akarja törölni!"_s));
    }
    if (selected == 0)
        return refusal(u"BuDelete"_s, textOr(u"ShellBaseUserNotDeletableWarning"_s,
                                             u"Az alapfelhasználó nem törölhető!"_s));
    // With no row selected (-1) a supervisor gets neither a deletion nor a balloon.
    if (selected > 0)
        m_userList.UserListT().remove();
    return std::nullopt;
}
