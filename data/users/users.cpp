/*
 * Holds the login checks, the rights text, the parsing of table-name lists and the log writing
 * that the rest of the program relies on. A login reads the rows of the given name, tests the
 * password against each, fills the account from the first match, renews an old password text and
 * then deals with the login mark in LOGINTO. Statements run in one of three ways: errors
 * swallowed, errors sent to the system log, or errors passed to the caller. Several password
 * helpers are free functions taking a connection, so they work without a Users object.
 */
#include "data/users/users.h"
#include "data/users/userlog.h"

#include "data/users/builtinadministrator.h"
#include "data/users/passwordhash.h"
#include "data/users/userclock.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/codepage.h"

#include <QCryptographicHash>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The source under which the data module's failures reach the system log.
const QString EventSource = u"Korvana Invoice 12.2.00"_s;

// USERLOG columns.

bool isBlank(QChar ch)
{
    return ch.unicode() >= 1 && ch.unicode() <= u' ';
}

// Carriage returns dropped and blanks and control characters trimmed, as user names are
// written into the user log.
QString cleanUserName(const QString &userName)
{
    // Carriage returns go from anywhere in the name, other control characters only from its ends:
    // " An\rna\t" becomes "Anna".
    QString text = userName;
    text.remove(u'\r');
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString GetAccountString(const TAccountPointArray &flags)
{
    QString access(AccessFlagCount, u'0');
    // Both bounds are needed: a shorter list leaves the remaining places '0', and entries beyond
    // AccessFlagCount are dropped.
    for (int k = 0; k < AccessFlagCount && k < flags.size(); ++k) {
        if (flags[k])
            access[k] = u'1';
    }
    return access;
}

QString GetAccountStringSuperVisor()
{
    return QString(AccessFlagCount, u'1');
}

TAccountPointArray GetAccountArray(const QString &access)
{
    TAccountPointArray flags(AccessFlagCount, false);
    // Only '1' grants a right. Any other character, or a text that ends early, leaves the flag
    // false.
    for (int k = 0; k < AccessFlagCount && k < access.size(); ++k)
        flags[k] = access[k] == u'1';
    return flags;
}

bool AllowedFunctionThisUser(int index, const TLoginedUserData &user)
{
    // Comes before the range check, so a supervisor is allowed any index, even one outside the
    // access text.
    if (user.Supervisor)
        return true;
    // An index outside the text counts as not allowed, so an account with a short ACCESS simply
    // lacks the later rights.
    return index >= 0 && index < user.Access.size() && user.Access[index] == u'1';
}

bool TiltFunctionThisUser(int index, const TLoginedUserData &user)
{
    return !AllowedFunctionThisUser(index, user);
}

// Splits a list at commas and at blanks; a name in double quotes may contain both. For example, A,
// "B,C" D, gives four entries: A, then B,C, then D, then an empty one for the trailing comma.
// Empty entries are kept, so callers have to expect them.
TTableNamesArray ParseTablename(const QString &tableNames)
{
    TTableNamesArray names;
    const qsizetype size = tableNames.size();
    qsizetype i = 0;
    while (i < size && isBlank(tableNames[i]))
        ++i;
    while (i < size) {
        QString name;
        if (tableNames[i] == u'"') {
            ++i;
            while (i < size) {
                if (tableNames[i] == u'"') {
                    // A doubled quote inside a quoted name stands for one quote: "a""b" gives a"b.
                    // A single quote ends the name, and without one the name runs to the end of
                    // the text.
                    if (i + 1 < size && tableNames[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += tableNames[i++];
            }
        } else {
            const qsizetype begin = i;
            // Standing directly on a comma, this takes no character, which is how the middle of
            // A,,B becomes an empty entry.
            while (i < size && tableNames[i].unicode() > u' ' && tableNames[i] != u',')
                ++i;
            name = tableNames.mid(begin, i - begin);
        }
        names.append(name);
        while (i < size && isBlank(tableNames[i]))
            ++i;
        if (i < size && tableNames[i] == u',') {
            // The outer loop ends after a final comma, so the empty entry behind it has to be
            // added here.
            if (i + 1 == size)
                names.append(QString());
            do {
                ++i;
            } while (i < size && isBlank(tableNames[i]));
        }
    }
    return names;
}

// The text is hashed as Windows-1250 bytes. Old stored digests depend on that: with UTF-8,
// passwords with accented letters would give other digests and stop matching.
QString GetMD5HashString(const QString &text)
{
    const QByteArray digest =
        QCryptographicHash::hash(CodePage::toWin1250(text), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

// Each object draws a random UUID as its program mark, so two running programs get different ones.
Users::Users(Connection &db, ShellServices &shell, DialogService &dialogs,
             const TKorvProvider &texts, const TLoginedUserData &loginedUser, UserClock &clock)
    : m_db(db)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_texts(texts)
    , m_loginedUser(loginedUser)
    , m_clock(clock)
    , m_programMark(QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

// The shell doubles apostrophes in the computer name for SQL text; values are bound here, so the
// name goes in as it is.
QString Users::thisComputer() const
{
    return m_shell.computerName().replace(u"''"_s, u"'"_s);
}

// True means only that no DbError was raised; an update or delete that matched no row also returns
// true.
bool Users::executeQuietly(const QString &sql, const QVariantList &params)
{
    try {
        m_db.execute(sql, params);
        return true;
    } catch (const DbError &) {
        // Locks, log rows and the administrator's password are best effort by design: a lock not
        // taken is retried by the lock protocol, the caller tests the effect where it matters.
        return false;
    }
}

void Users::executeLogged(const QString &sql, const QVariantList &params)
{
    try {
        m_db.execute(sql, params);
    } catch (const DbError &e) {
        // The statement is masked before it is logged, and the bound values are not logged at all.
        // The caller does not learn of the failure.
        m_shell.logSystemEvent(1, SqlLiteral::maskedForLog(sql) + u'\r' + e.message(), EventSource);
    }
}

QDateTime Users::nowToTheSecond() const
{
    const QDateTime now = m_clock.now();
    const QTime time = now.time();
    // Drops the milliseconds: 10:15:30.750 becomes 10:15:30.000.
    return QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second()));
}

QString Users::GetUserNameByUserId(int userId)
{
    return m_db.scalar(u"SELECT USERNAME FROM USERLIST WHERE ID=?"_s, {userId}).toString();
}

bool Users::CheckUserLoginTo(int userId)
{
    const QVariant loginTo = m_db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {userId});
    // A missing account gives false, and so does a LOGINTO that differs from this computer's name
    // only in case.
    return loginTo.isValid() && loginTo.toString() == thisComputer();
}

// Returns true when nobody is logged in. Entries are appended as "name (computer)" without
// clearing the list first, so the caller decides what it starts with.
bool Users::CheckLoginedUsers(QStringList &list, bool includeAdministrators)
{
    const QString sql = includeAdministrators
                            ? u"SELECT USERNAME, LOGINTO FROM USERLIST WHERE CHAR_LENGTH(LOGINTO)>0"
                              " ORDER BY USERNAME"_s
                            : u"SELECT USERNAME, LOGINTO FROM USERLIST WHERE"
                              " (CHAR_LENGTH(LOGINTO)>0) AND (SUPERVISOR<>1) ORDER BY USERNAME"_s;
    Cursor cursor = m_db.openCursor(sql);
    bool nobody = true;
    while (cursor.next()) {
        list.append(cursor.toString(0) + u" ("_s + cursor.toString(1) + u')');
        nobody = false;
    }
    return nobody;
}

int Users::CheckUser(const QString &userName, const QString &password, int &userId,
                     QString &loginTo, bool oldMode)
{
    userId = 0;
    loginTo.clear();
    if (!oldMode) {
        TLoginedUserData account;
        const int result = CheckLogin(userName, password, account, loginTo);
        // Also set when the result is LoggedInElsewhere, because the password had matched by then.
        userId = account.UserId;
        return result;
    }
    // The administrator window's database may predate the newer USERLIST columns, and its
    // password column may still be too narrow for the new form: the row is not written here.
    Cursor cursor =
        m_db.openCursor(u"SELECT ID, USERPASSWORD FROM USERLIST WHERE USERNAME=?"_s, {userName});
    bool found = false;
    // The name may occur in several rows, so each is tried until a password matches. WrongPassword
    // means that at least one row had the name.
    while (cursor.next()) {
        found = true;
        if (PasswordHash::matches(cursor.toString(1), password)) {
            userId = cursor.toInt(0);
            return Accepted;
        }
    }
    return found ? WrongPassword : NoSuchUser;
}

int Users::CheckLogin(const QString &userName, const QString &password, TLoginedUserData &account,
                      QString &loginTo)
{
    account = TLoginedUserData{};
    loginTo.clear();
    // One read decides and fills: a row changed or deleted meanwhile is simply not found.
    Cursor cursor =
        m_db.openCursor(u"SELECT ID, LOGINTO, SUPERVISOR, USERNAME, FULLNAME, ACCESS, USERPASSWORD"
                        " FROM USERLIST WHERE USERNAME=?"_s,
                        {userName});
    bool found = false;
    QString stored;
    // A non-empty stored text doubles as the sign that a row matched, which ends the loop. This
    // works because PasswordHash::matches refuses an empty text, so a matching row cannot leave it
    // empty.
    while (stored.isEmpty() && cursor.next()) {
        found = true;
        if (!PasswordHash::matches(cursor.toString(6), password))
            continue;
        stored = cursor.toString(6);
        account.UserId = qint32(cursor.toInt(0));
        loginTo = cursor.toString(1);
        account.Supervisor = cursor.toInt(2) == 1;
        account.UserName = cursor.toString(3);
        account.FullName = cursor.toString(4);
        account.Access = cursor.toString(5);
        account.LoginDate = m_clock.now();
    }
    if (stored.isEmpty())
        return found ? WrongPassword : NoSuchUser;
    // Runs only once the password has proved right, since the plain password is needed to write
    // the new form. It comes before the login mark is looked at, so the text is renewed even if
    // the login is then refused.
    RenewLegacyPassword(m_db, account.UserId, stored, password);
    // A supervisor is let in even while marked as logged in; loginTo then still names that
    // computer for the caller.
    if (account.Supervisor || loginTo.isEmpty())
        return Accepted;
    // The mark is a hindrance only if it cannot be dropped as stale. Only after it is dropped is
    // loginTo emptied below.
    if (!dropStaleLoginMark(account, loginTo))
        return LoggedInElsewhere;
    loginTo.clear();
    return Accepted;
}

int Users::GetUserIDByLogin(const QString &userName, const QString &password)
{
    // Without a match this is the UserId of a default-constructed TLoginedUserData.
    TLoginedUserData user = FillUserDataByLogin(userName, password);
    return user.UserId;
}

// Like CheckLogin it takes the first row whose password matches, but it neither looks at the login
// mark nor renews an old password text.
TLoginedUserData Users::FillUserDataByLogin(const QString &userName, const QString &password)
{
    TLoginedUserData user;
    Cursor cursor =
        m_db.openCursor(u"SELECT ID, USERNAME, FULLNAME, ACCESS, SUPERVISOR, USERPASSWORD"
                        " FROM USERLIST WHERE USERNAME=?"_s,
                        {userName});
    while (cursor.next()) {
        if (!PasswordHash::matches(cursor.toString(5), password))
            continue;
        user.UserId = qint32(cursor.toInt(0));
        user.UserName = cursor.toString(1);
        user.FullName = cursor.toString(2);
        user.Access = cursor.toString(3);
        user.Supervisor = cursor.toInt(4) == 1;
        user.LoginDate = m_clock.now();
        break;
    }
    return user;
}

void Users::AddUserLogRecord(int userId, const QString &userName, const QString &logText)
{
    // A negative id stands for no account, so nothing is logged for it.
    if (userId < 0)
        return;
    // The columns reject an over-long value instead of cutting it, and the row would be lost.
    executeQuietly(
        u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (?, ?, ?, ?)"_s,
        {userId, cleanUserName(userName).left(UserLogColumns::UserNameLength), nowToTheSecond(),
         logText.left(UserLogColumns::TextLength)});
}

bool IsCurrentPassword(Connection &db, int userId, const QString &password)
{
    const QVariant stored = db.scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=?"_s, {userId});
    // A missing row is told apart by isValid and gives false, as does a stored text that cannot be
    // read.
    return stored.isValid() && PasswordHash::matches(stored.toString(), password);
}

void RenewLegacyPassword(Connection &db, int userId, const QString &stored,
                         const QString &password)
{
    // Leaves texts in the new form alone, so callers can pass whatever they have read. The stored
    // text must be handed over exactly as read, because the update below compares it with the row.
    if (!PasswordHash::isLegacy(stored))
        return;
    try {
        // Only while the row still holds the text that the password opened.
        db.execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=? AND USERPASSWORD=?"_s,
                   {PasswordHash::make(password), userId, stored});
    } catch (const DbError &) {
        // The old text keeps working; the next login tries again.
    }
}

bool UserNameTaken(Connection &db, const QString &userName, int exceptUserId)
{
    // Compared here: the database's UPPER leaves accented letters of some character sets as
    // they are, the program's case folding does not.
    const QString name = userName.trimmed();
    // Leaving out exceptUserId lets an account keep its own name when it is edited.
    Cursor others =
        db.openCursor(u"SELECT USERNAME FROM USERLIST WHERE ID<>? AND USERNAME IS NOT NULL"_s,
                      {exceptUserId});
    while (others.next()) {
        // Outer blanks and case are ignored on both sides, so " Éva " and "éva" count as the same
        // name.
        if (others.toString(0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Users::SetSupervisorPassword(const QString &password)
{
    // If the update fails, the function returns before the must-change mark is touched, so the old
    // password stays in force along with the demand to change it.
    if (!executeQuietly(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=0"_s,
                        {PasswordHash::make(password)}))
        return;
    try {
        BuiltInAdministrator::clearPasswordMustChange(m_db);
    } catch (const DbError &e) {
        // The new password holds; the login merely asks for another change.
        m_shell.logSystemEvent(1, e.message(), EventSource);
    }
}

bool Users::IsSupervisorPassword(const QString &password)
{
    return IsCurrentPassword(m_db, BuiltInAdministrator::UserId, password);
}

bool Users::AdministratorPasswordMustChange()
{
    return BuiltInAdministrator::passwordMustChange(m_db);
}
