#pragma once

#include "foundation/shared/balloonmessage.h"
#include "shell/users/accesspoints.h"

#include "data/users/quilmoauthdata.h"

#include <QString>

#include <memory>
#include <optional>

class Connection;
class DataSet;
class InstallationKey;
class TKorvProvider;
class UserList;
class Users;
struct TLoginedUserData;

// The user editor's logic: a new user or the user list's current row, the rights boxes, the
// checks of a new user, the copying of rights and of the online-reporting technical user, and
// the store through the user list. Only a supervisor stores anything: for anyone else the
// changes are refused with the balloon of the users page.
class UserEditor
{
public:
    enum FormKind { NewUser = 0, ModifyUser = 1 };

    UserEditor(UserList &userList, Users &users, Connection &db, const TKorvProvider &texts,
               const InstallationKey &installationKey, const TLoginedUserData &loginedUser);
    ~UserEditor();

    // Prepares a new user (0) or the current row of the user list (1); supervisor: the edited
    // row is a supervisor.
    void InitForm(int formKind, bool supervisor);

    int formKind() const { return fFormKind; }
    bool superVisor() const { return fSuperVisor; }
    AccessPoints &accessPoints() { return m_access; }
    const AccessPoints &accessPoints() const { return m_access; }
    // The row's name, full name and technical user as prepared (empty for a new user's names).
    // A key that this workstation cannot open (sealed with another installation's key) is
    // offered empty and marked unreadable; left as offered, it is stored back as it was.
    QString userName() const { return m_userName; }
    QString fullName() const { return m_fullName; }
    const TQuilmoAuthData &quilmo() const { return m_quilmo; }
    bool signatureKeyUnreadable() const { return m_signatureKeyUnreadable; }
    bool exchangeKeyUnreadable() const { return m_exchangeKeyUnreadable; }

    // Whether the rights can be copied from another user: an ordinary row, and other users exist.
    bool copyPanelVisible() const;
    // Every user but the built-in administrator, by name: the list the rights are copied from.
    DataSet &copyList();
    // Ticks the boxes from the user's rights; false when the user has no row.
    bool copyRightsFrom(int userId);

    std::optional<BalloonMessage> ValidateNewUser(const QString &userName, const QString &password,
                                                  const QString &repetition);
    // Stores the user: a new account, or the row prepared by InitForm (64 rights for a
    // supervisor row, the supervisor mark kept, the password untouched). A technical-user key
    // equal to the one offered keeps its stored form. Refused, with nothing stored, unless the
    // logged-in user is a supervisor.
    std::optional<BalloonMessage> store(const QString &userName, const QString &password,
                                        const QString &fullName, const TQuilmoAuthData &quilmo);

    // The test button's store: the edited row's technical user alone, read back as offered (a new
    // user's is stored with the user on OK); tested: the credentials as the reporting client
    // reads them. Refused, with nothing stored, unless the logged-in user is a supervisor.
    std::optional<BalloonMessage> storeQuilmo(const TQuilmoAuthData &quilmo,
                                              TQuilmoAuthData &tested);

    // The technical user's fields are locked when all four are filled.
    static bool quilmoLocked(const TQuilmoAuthData &quilmo);
    // Fills only the empty technical-user fields of the ordinary users; refused unless the
    // logged-in user is a supervisor.
    std::optional<BalloonMessage> copyQuilmoToOtherUsers(const TQuilmoAuthData &quilmo);
    // The firm's technical user from the base settings; a key of the firm's that this
    // workstation cannot open leaves the one in current.
    TQuilmoAuthData baseQuilmoData(const TQuilmoAuthData &current = {});

private:
    void prepareQuilmo(int userId);
    // The technical user as stored: trimmed, and the keys equal to the ones offered in the form
    // they were read in, so that a key this workstation cannot open is not overwritten.
    TQuilmoAuthData keptForm(const TQuilmoAuthData &quilmo) const;
    std::optional<BalloonMessage> refusedUnlessSupervisor(const QString &control) const;
    // An empty user name, or one another account has in any letter case.
    std::optional<BalloonMessage> refusedName(const QString &userName, int exceptUserId) const;
    std::optional<BalloonMessage> locateEditedRow(const QString &control);

    UserList &m_userList;
    Users &m_users;
    Connection &m_db;
    const TKorvProvider &m_texts;
    const InstallationKey &m_installationKey;
    const TLoginedUserData &m_loginedUser;
    std::unique_ptr<DataSet> m_copyList;
    AccessPoints m_access;
    int fFormKind = NewUser;
    bool fSuperVisor = false;
    int m_userId = -1; // the edited row
    QString m_userName;
    QString m_fullName;
    TQuilmoAuthData m_quilmo;       // as offered
    TQuilmoAuthData m_storedQuilmo; // as read from the row
    bool m_signatureKeyUnreadable = false;
    bool m_exchangeKeyUnreadable = false;
};
