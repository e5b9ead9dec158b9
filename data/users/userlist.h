#pragma once

#include <QString>

#include <memory>

class Connection;
class DataSet;
class DialogService;
class InstallationKey;
class TKorvProvider;
struct TLoginedUserData;
struct TQuilmoAuthData;

// The data module's list of the user accounts (UserListT, the whole USERLIST table) and the
// account edits of the user editor made through it. Every post and delete reaches the database
// at once; a delete is confirmed first.
class UserList
{
public:
    UserList(Connection &db, DialogService &dialogs, const TKorvProvider &texts,
             const TLoginedUserData &loginedUser, const InstallationKey &installationKey);
    ~UserList();
    UserList(const UserList &) = delete;
    UserList &operator=(const UserList &) = delete;

    DataSet &UserListT() { return *m_userListT; }
    // The column titles and the kinds of user in the language in use, after a change of it.
    void TextsChanged();

    // Appends and posts an account; nothing when the trimmed user name or password is empty.
    // The first account of an empty USERLIST gets ID 0, the built-in administrator's.
    void CreateNewUserAccount(const QString &userName, const QString &password,
                              const QString &access, const QString &fullName,
                              const TQuilmoAuthData &quilmo, bool supervisor);
    // Edits and posts the current row; passwords change through the password window, so the
    // password argument is not used.
    void ModifyUserAccount(const QString &userName, const QString &password, const QString &access,
                           const QString &fullName, const TQuilmoAuthData &quilmo, bool supervisor);
    // Edits and posts only the current row's technical user.
    void StoreQuilmoAuthData(const TQuilmoAuthData &quilmo);

    // Stores the new password of the account (as typed, as its digest) in the list read afresh;
    // the built-in administrator's one-time password mark goes with a change of account 0.
    // False when the database has no row of that id.
    bool SetUserPassword(int userId, const QString &password);
    // Whether the account's stored password is this one (IsCurrentPassword).
    bool IsCurrentPassword(int userId, const QString &password);

private:
    void setAccountFields(const QString &userName, const QString &access, const QString &fullName,
                          const TQuilmoAuthData &quilmo, bool supervisor);
    void setQuilmoFields(const TQuilmoAuthData &quilmo);

    Connection &m_db;
    const InstallationKey &m_installationKey;
    const TKorvProvider &m_texts;
    std::unique_ptr<DataSet> m_userListT;
};
