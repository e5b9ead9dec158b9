/*
 * Tests the list of user accounts against a real temporary database. The fixture creates the user
 * tables, an installation key and a workstation with its own connection and scripted dialogs, then
 * opens the list over them. Tests change accounts through the list or its data set and read the
 * stored row back through the fixture's connection. They cover the ids and rights given, how
 * passwords and technical user secrets are stored, the question before deleting, and the computed
 * display fields.
 */
#include "data/users/passwordhash.h"
#include "data/users/quilmoauthdata.h"
#include "data/users/userlist.h"
#include "userstesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/installationkey.h"
#include "foundation/shared/silentabort.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The list writes through the workstation's connection, while stored and userCount read through
// the fixture's own. They therefore see only what the list has committed.
class UserListTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before its database is used.
        ASSERT_FALSE(HasFatalFailure());
        createUserTables(db());
        m_key = InstallationKey::openOrCreate(database().folder() + u"/installation.key"_s);
        // The list is handed parts of the workstation and the key, so both must exist before it.
        // Being declared last, it is also destroyed first.
        m_desk = std::make_unique<Workstation>(database().params(), u"DESK_A"_s);
        m_list = std::make_unique<UserList>(m_desk->db, m_desk->dialogs, m_desk->texts,
                                            m_desk->loginedUser, *m_key);
        m_list->UserListT().open();
    }

    UserList &list() { return *m_list; }
    DataSet &userListT() { return m_list->UserListT(); }
    Workstation &desk() { return *m_desk; }
    const InstallationKey &key() { return *m_key; }

    // The stored row of a user name, column by column.
    QVariantMap stored(const QString &userName)
    {
        // An unknown name gives an empty map, which the tests use to show that an account is gone.
        QVariantMap row;
        Cursor cursor = db().openCursor(u"SELECT * FROM USERLIST WHERE USERNAME = ?"_s, {userName});
        if (cursor.next()) {
            for (int i = 0; i < cursor.columnCount(); ++i)
                row.insert(cursor.column(i).name, cursor.value(i));
        }
        return row;
    }

    // Counts rows in the table, whereas recordCount tells what the open data set holds; some tests
    // check both.
    int userCount() { return db().scalar(u"SELECT COUNT(*) FROM USERLIST"_s).toInt(); }

private:
    std::optional<InstallationKey> m_key;
    std::unique_ptr<Workstation> m_desk;
    std::unique_ptr<UserList> m_list;
};

// Rights of an ordinary user: 64 characters, of which the first two are set.
const QString Rights = u"11"_s + QString(62, u'0');

} // namespace

TEST_F(UserListTest, FirstAccountBecomesTheBuiltInAdministratorAndLaterOnesGetNewIds)
{
    list().CreateNewUserAccount(u"főnök"_s, u"titok"_s, GetAccountStringSuperVisor(),
                                u"Nagy Főnök"_s, {}, true);
    list().CreateNewUserAccount(u"anna"_s, u"titok"_s, Rights, u"Kovács Anna"_s, {}, false);

    // Salted: the same password is kept as two different texts.
    const QVariantMap boss = stored(u"főnök"_s);
    // The first account in an empty table gets the id 0; later ones get positive ids.
    EXPECT_EQ(boss.value(u"ID"_s).toInt(), 0);
    const QString bossPassword = boss.value(u"USERPASSWORD"_s).toString();
    EXPECT_TRUE(bossPassword.startsWith(u"pbkdf2-sha256$"_s)) << qPrintable(bossPassword);
    EXPECT_TRUE(PasswordHash::matches(bossPassword, u"titok"_s));
    EXPECT_EQ(boss.value(u"SUPERVISOR"_s).toInt(), 1);
    EXPECT_EQ(boss.value(u"FULLNAME"_s).toString(), u"Nagy Főnök"_s);

    const QVariantMap anna = stored(u"anna"_s);
    EXPECT_GT(anna.value(u"ID"_s).toInt(), 0);
    EXPECT_EQ(anna.value(u"ACCESS"_s).toString(), Rights);
    EXPECT_EQ(anna.value(u"SUPERVISOR"_s).toInt(), 0);
    EXPECT_TRUE(PasswordHash::matches(anna.value(u"USERPASSWORD"_s).toString(), u"titok"_s));
    EXPECT_NE(anna.value(u"USERPASSWORD"_s).toString(), bossPassword);
    // Both accounts show up in the data set without it being opened again.
    EXPECT_EQ(userListT().recordCount(), 2);
}

TEST_F(UserListTest, BlankNameOrPasswordCreatesNothing)
{
    struct Row
    {
        QString name;
        QString password;
    };
    const Row rows[] = {
        {u"   "_s, u"alma"_s},
        {u"anna"_s, u" \t"_s},
        {QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.name + u'/' + row.password).toStdString());
        // Blanks, tabs and null all count as blank, in the name or the password alone. The call
        // returns quietly, so the row counts are the only sign of the refusal.
        list().CreateNewUserAccount(row.name, row.password, Rights, u"x"_s, {}, false);
        EXPECT_EQ(userCount(), 0);
        EXPECT_EQ(userListT().recordCount(), 0);
    }
}

TEST_F(UserListTest, TechnicalUserSecretsAreNeverStoredInClear)
{
    // The password is stored as a one-way digest, but the two keys have to be opened again later
    // and so are stored sealed.
    TQuilmoAuthData quilmo;
    quilmo.Login = u"techuser01"_s;
    quilmo.Password = u"titok123"_s;
    quilmo.SignatureKey = u"ab-cdef-0123456789abcdef0123456789"_s;
    quilmo.ExchangeKey = u"0123456789ABCDEF"_s;
    list().CreateNewUserAccount(u"anna"_s, u"alma"_s, Rights, u"Kovács Anna"_s, quilmo, false);

    const QVariantMap anna = stored(u"anna"_s);
    EXPECT_EQ(anna.value(u"QUILMO_LOGIN"_s).toString(), u"techuser01"_s);
    EXPECT_EQ(anna.value(u"QUILMO_PASSWORD"_s).toString(),
              u"7BD631F498A1522EA05DF239FE0CC6347B04B44F8B89334833EA03FF575494C6D4EF6EEE1A225B0AC5"
              "A0B5D4A9E90DC536476B9FDE00677520A9353A5ECC4BB4"_s); // SHA-512 of "titok123"
    const QString signatureKey = anna.value(u"QUILMO_SIGNATUREKEY"_s).toString();
    const QString exchangeKey = anna.value(u"QUILMO_EXCHANGEKEY"_s).toString();
    EXPECT_FALSE(signatureKey.contains(quilmo.SignatureKey));
    // Opening needs the installation key and the name of the column the text came from, so each
    // key is opened under its own column name.
    EXPECT_EQ(QuilmoSecrets::openKey(signatureKey, u"USERLIST.QUILMO_SIGNATUREKEY"_s, key()),
              quilmo.SignatureKey);
    EXPECT_EQ(QuilmoSecrets::openKey(exchangeKey, u"USERLIST.QUILMO_EXCHANGEKEY"_s, key()),
              quilmo.ExchangeKey);

    // The editor hands back what it read; posting it again changes nothing.
    TQuilmoAuthData asRead;
    // The editor only has the stored forms to give back. They must be recognised as such, or the
    // digest would be hashed again and the keys sealed twice.
    asRead.Login = quilmo.Login;
    asRead.Password = anna.value(u"QUILMO_PASSWORD"_s).toString();
    asRead.SignatureKey = signatureKey;
    asRead.ExchangeKey = exchangeKey;
    ASSERT_TRUE(userListT().locate(u"USERNAME"_s, u"anna"_s));
    list().ModifyUserAccount(u"anna"_s, QString(), Rights, u"Kovács Anna"_s, asRead, false);
    // Comparing the whole row also shows that the empty password passed in left USERPASSWORD as it
    // was.
    EXPECT_EQ(stored(u"anna"_s), anna);
}

TEST_F(UserListTest, ModifyChangesTheAccountButNotItsPassword)
{
    list().CreateNewUserAccount(u"anna"_s, u"alma"_s, Rights, u"Kovács Anna"_s, {}, false);
    // ModifyUserAccount works on the current row. The name it receives is the new one, so the row
    // has to be found first.
    ASSERT_TRUE(userListT().locate(u"USERNAME"_s, u"anna"_s));
    const QString password = stored(u"anna"_s).value(u"USERPASSWORD"_s).toString();
    list().ModifyUserAccount(u"Anna K."_s, u"másik"_s, GetAccountStringSuperVisor(), u"Kiss Anna"_s,
                             {}, true);

    EXPECT_TRUE(stored(u"anna"_s).isEmpty());
    const QVariantMap renamed = stored(u"Anna K."_s);
    EXPECT_EQ(renamed.value(u"FULLNAME"_s).toString(), u"Kiss Anna"_s);
    EXPECT_EQ(renamed.value(u"SUPERVISOR"_s).toInt(), 1);
    EXPECT_EQ(renamed.value(u"ACCESS"_s).toString(), GetAccountStringSuperVisor());
    // The stored texts are compared directly. Even the same password hashed again would get a new
    // salt and differ, so equality shows that the column was not written anew.
    EXPECT_EQ(renamed.value(u"USERPASSWORD"_s).toString(), password);
}

TEST_F(UserListTest, DeleteAsksFirstAndKeepsTheAccountOnNo)
{
    list().CreateNewUserAccount(u"admin"_s, u"admin"_s, GetAccountStringSuperVisor(), {}, {}, true);
    list().CreateNewUserAccount(u"anna"_s, u"alma"_s, Rights, {}, {}, false);
    ASSERT_TRUE(userListT().locate(u"USERNAME"_s, u"anna"_s));

    // The answer has to be set before remove, which asks through the scripted dialogs. A "no" ends
    // in SilentAbort, and the row stays in the table.
    desk().dialogs.confirmationAnswers = {crNo};
    EXPECT_THROW(userListT().remove(), SilentAbort);
    EXPECT_EQ(userCount(), 2);
    // This has to be an ASSERT, because the next line reads the first entry.
    ASSERT_EQ(desk().dialogs.shown.size(), 1);
    EXPECT_TRUE(desk().dialogs.shown[0].text.endsWith(u" (anna)"_s));

    desk().dialogs.confirmationAnswers = {crYes};
    // No new locate is needed, as the refused deletion left the data set on the same row.
    userListT().remove();
    EXPECT_EQ(userCount(), 1);
    EXPECT_TRUE(stored(u"anna"_s).isEmpty());
}

TEST_F(UserListTest, ShowsTheKindOfEachAccountAndWhoIsLoggedIn)
{
    list().CreateNewUserAccount(u"admin"_s, u"admin"_s, GetAccountStringSuperVisor(), {}, {}, true);
    list().CreateNewUserAccount(u"anna"_s, u"alma"_s, Rights, {}, {}, false);
    // The logged-in user is set after the rows were loaded, so the data set is closed and opened
    // again to compute its display fields with the new id.
    desk().loginedUser.UserId = stored(u"anna"_s).value(u"ID"_s).toInt();
    userListT().close();
    userListT().open();

    EXPECT_EQ(userListT().fieldByName(u"LOGINTO"_s).displayLabel(), u"Computer name"_s);
    EXPECT_EQ(userListT().fieldByName(u"USERNAME"_s).displayLabel(), u"Username"_s);
    EXPECT_EQ(userListT().fieldByName(u"SupervisorDisplay"_s).displayLabel(), u"Type"_s);

    ASSERT_TRUE(userListT().locate(u"USERNAME"_s, u"admin"_s));
    EXPECT_EQ(userListT().fieldByName(u"SupervisorDisplay"_s).asString(), u"Supervisor"_s);
    // Only a supervisor's name gets the kind added, after two spaces; an ordinary user's name is
    // shown bare.
    EXPECT_EQ(userListT().fieldByName(u"UsernameDisplay"_s).asString(), u"admin  (Supervisor)"_s);
    EXPECT_FALSE(userListT().fieldByName(u"Logined"_s).asBoolean());

    ASSERT_TRUE(userListT().locate(u"USERNAME"_s, u"anna"_s));
    EXPECT_EQ(userListT().fieldByName(u"SupervisorDisplay"_s).asString(), u"User"_s);
    EXPECT_EQ(userListT().fieldByName(u"UsernameDisplay"_s).asString(), u"anna"_s);
    EXPECT_TRUE(userListT().fieldByName(u"Logined"_s).asBoolean());
}
