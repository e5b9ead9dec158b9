/*
 * Prepares what the user tests share: the needed part of the real schema, three known accounts and
 * a workstation that stands for one computer. The order is createUserTables, insertTestUsers, then
 * a Workstation, whose logIn reads an account row and leaves its login mark there.
 */
#include "userstesting.h"

#include "data/schema/schemainstaller.h"

#include "foundation/translation/defaulttexts.h"

using namespace Qt::StringLiterals;

void createUserTables(Connection &db)
{
    const QStringList tables{u"USERLIST"_s, u"USERLOG"_s, u"LOCKTABLE"_s};
    for (const QString &statement : SchemaInstaller::schemaStatements()) {
        // Line breaks and runs of blanks collapse to single blanks, so the words can be compared
        // by position.
        const QStringList words = statement.simplified().split(u' ');
        const bool table = words.size() > 2 && words[0] == u"CREATE"_s && words[1] == u"TABLE"_s &&
                           tables.contains(words[2]);
        // An index is recognised by the table after ON: "CREATE INDEX X ON USERLOG (USERID)" is
        // kept because the word after ON is USERLOG.
        const qsizetype on = words.indexOf(u"ON"_s);
        const bool index = words.size() > 1 && words[0] == u"CREATE"_s &&
                           statement.contains(u"INDEX"_s) && on > 0 && on + 1 < words.size() &&
                           tables.contains(words[on + 1]);
        if (table || index || statement == u"CREATE GENERATOR IDGEN"_s)
            db.execute(statement);
    }
}

// users is built while db is still closed, so its constructor must not query. The computer name
// and texts are set before the connection opens.
Workstation::Workstation(const ConnectionParams &params, const QString &computer)
    : users(db, shell, dialogs, texts, loginedUser, clock)
{
    shell.computer = computer;
    texts.setKorvLanguage(&language);
    UStringConst::SetStringDefaults(texts);
    UStringConst2::SetStringDefaults(texts);
    db.open(params);
}

void Workstation::logIn(int userId)
{
    // The account as the login reads it, without its password (the tests know the row only).
    Cursor cursor = db.openCursor(
        u"SELECT ID, USERNAME, FULLNAME, ACCESS, SUPERVISOR FROM USERLIST WHERE ID = ?"_s, {userId});
    // An unknown id leaves loginedUser and the marks untouched.
    if (!cursor.next())
        return;
    // Starts from an empty account so that nothing of an earlier login survives.
    loginedUser = TLoginedUserData{};
    loginedUser.UserId = qint32(cursor.toInt(0));
    loginedUser.UserName = cursor.toString(1);
    loginedUser.FullName = cursor.toString(2);
    loginedUser.Access = cursor.toString(3);
    loginedUser.Supervisor = cursor.toInt(4) == 1;
    loginedUser.LoginDate = clock.now();
    users.LoginUser(userId);
}

void insertTestUsers(Connection &db)
{
    const QString insert = u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS,"
                           " SUPERVISOR, LOGINTO) VALUES (?, ?, ?, ?, ?, ?, '')"_s;
    // Passwords are stored as old MD5 digests, which the renewal tests rely on. The marks start
    // empty, so nobody is logged in.
    db.execute(insert, {0, u"admin"_s, u"Rendszergazda"_s, GetMD5HashString(u"admin"_s),
                        GetAccountStringSuperVisor(), 1});
    db.execute(insert, {1, u"anna"_s, u"Kovács Anna"_s, GetMD5HashString(u"alma"_s),
                        u"101"_s + QString(61, u'0'), 0});
    db.execute(insert, {2, u"O'Brien"_s, u"Pat O'Brien"_s, GetMD5HashString(u"körte"_s),
                        QString(64, u'0'), 0});
}
