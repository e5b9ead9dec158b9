#pragma once

#include "tests/support/qstringprinting.h"

#include "shell/users/ui/userpageservices.h"

#include "data/users/userlist.h"
#include "foundation/settings/installationkey.h"
#include "tests/data/users/userstesting.h"
#include "tests/support/schemadatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <ostream>

struct BalloonMessage;

void PrintTo(const BalloonMessage &balloon, std::ostream *out);

// The database of a new installation with three more accounts beside the built-in
// administrator (0, "admin"): "anna" (ordinary; the invoice page, new invoices, the users
// page), "béla" (ordinary, no rights, logged in on another computer) and "főnök" (a second
// supervisor, stored with no rights at all). One workstation works on it with the data
// module's user list open; nobody is logged in until a test logs somebody in.
class UserPageTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static QString access(std::initializer_list<int> rights);
    // A new account; answers its id.
    int addUser(const QString &name, const QString &access, bool supervisor,
                const QString &loginTo = QString());
    void logIn(int userId);
    // The stored row of a user, column by column; empty when there is none.
    QVariantMap stored(int userId);
    int userCount();
    // Makes the user list's row of the user current.
    void select(int userId);

    Workstation &desk() { return *m_desk; }
    UserList &list() { return *m_list; }
    const InstallationKey &key() { return *m_key; }
    UserPageServices services();

    int anna = -1;
    int bela = -1;
    int fonok = -1;
    bool webshopEnabled = true;
    QStringList helpTopics; // the help topics the windows opened

private:
    std::optional<InstallationKey> m_key;
    std::unique_ptr<Workstation> m_desk;
    std::unique_ptr<UserList> m_list;
};

// The balloon text for a function the current user may not use.
inline const QString NotAllowed = QStringLiteral("Ez a funkció nem engedélyezett az aktuális felhasználónak!");
