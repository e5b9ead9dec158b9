// The login marks of Users: USERLIST.LOGINTO names the computer a user is logged in on, and the
// attachment that made the mark carries the user's id as a session variable, so that a mark
// whose program is gone (killed, or its computer switched off) can be told from a live one.

#include "data/users/users.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

const QString LoginVariable = u"LEDGORA_LOGIN"_s;
const QString ProgramVariable = u"LEDGORA_PROGRAM"_s;
const QString LoginMarkSource = u"Korvana Invoice 12.2.00"_s;

} // namespace

void Users::LoginUser(int userId)
{
    executeLogged(u"UPDATE USERLIST SET LOGINTO=? WHERE ID=?"_s, {thisComputer(), userId});
    RenewLoginMark(userId);
}

void Users::LogoutUser(int userId)
{
    if (userId != m_loginedUser.UserId) {
        // Another user logged out (by the administrator): the mark goes, whatever holds it.
        executeLogged(u"UPDATE USERLIST SET LOGINTO='' WHERE ID=?"_s, {userId});
        return;
    }
    setLoginVariable(QVariant());
    // The same user still logged in by another program (a supervisor on a second computer, or a
    // second program folder): the one mark is that program's too, and clearing it would have the
    // other program taken for logged out and forced out at its next locked operation.
    if (!loginMarkIsStale(userId))
        return;
    executeLogged(u"UPDATE USERLIST SET LOGINTO='' WHERE ID=?"_s, {userId});
}

void Users::RenewLoginMark(int userId)
{
    setLoginVariable(QString::number(userId));
}

std::optional<QString> Users::LoginTakenElsewhere(int userId)
{
    try {
        const int others =
            m_db.scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS A JOIN MON$CONTEXT_VARIABLES V"
                        " ON V.MON$ATTACHMENT_ID=A.MON$ATTACHMENT_ID"
                        " WHERE V.MON$VARIABLE_NAME=? AND V.MON$VARIABLE_VALUE=?"
                        " AND NOT EXISTS (SELECT 1 FROM MON$CONTEXT_VARIABLES P"
                        " WHERE P.MON$ATTACHMENT_ID=V.MON$ATTACHMENT_ID"
                        " AND P.MON$VARIABLE_NAME=? AND P.MON$VARIABLE_VALUE=?)"_s,
                        {LoginVariable, QString::number(userId), ProgramVariable, m_programMark})
                .toInt();
        if (others == 0)
            return std::nullopt;
        return m_db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {userId}).toString();
    } catch (const DbError &e) {
        if (e.isConnectionLost())
            throw;
        // Without the monitoring tables the login stays this program's, as it always did.
        m_shell.logSystemEvent(1, u"The login marks could not be checked.\r"_s + e.message(),
                               LoginMarkSource);
        return std::nullopt;
    }
}

void Users::setLoginVariable(const QVariant &value)
{
    try {
        m_db.scalar(u"SELECT RDB$SET_CONTEXT('USER_SESSION', ?, CAST(? AS VARCHAR(20))),"
                    " RDB$SET_CONTEXT('USER_SESSION', ?, CAST(? AS VARCHAR(40)))"
                    " FROM RDB$DATABASE"_s,
                    {LoginVariable, value, ProgramVariable,
                     value.isNull() ? QVariant() : QVariant(m_programMark)});
    } catch (const DbError &e) {
        m_shell.logSystemEvent(
            1, u"The login mark's session variable could not be set.\r"_s + e.message(),
            LoginMarkSource);
    }
}

bool Users::loginMarkIsStale(int userId)
{
    // The engine's monitoring tables list the attachments there are now; an attachment of the
    // mark holds the user's id. A database user sees the attachments of its own user name only,
    // which every workstation of an installation shares.
    try {
        return m_db.scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS A JOIN MON$CONTEXT_VARIABLES V"
                           " ON V.MON$ATTACHMENT_ID=A.MON$ATTACHMENT_ID"
                           " WHERE V.MON$VARIABLE_NAME=? AND V.MON$VARIABLE_VALUE=?"_s,
                           {LoginVariable, QString::number(userId)})
                   .toInt() == 0;
    } catch (const DbError &e) {
        // Without the monitoring tables the mark counts as live, as it always did.
        m_shell.logSystemEvent(1, u"The login marks could not be checked.\r"_s + e.message(),
                               LoginMarkSource);
        return false;
    }
}

bool Users::dropStaleLoginMark(const TLoginedUserData &account, const QString &loginTo)
{
    if (!loginMarkIsStale(account.UserId))
        return false;
    // Only the mark read here goes: one written meanwhile by a new login stays.
    executeLogged(u"UPDATE USERLIST SET LOGINTO='' WHERE ID=? AND LOGINTO=?"_s,
                  {account.UserId, loginTo});
    QString note = m_texts.GetValue(u"UserLogRecord_StaleLoginMark"_s);
    if (note.isEmpty())
        note = u"Elavult belépési jel törölve: a %s gépen futó program már nem kapcsolódik"
               " az adatbázishoz."_s;
    AddUserLogRecord(account.UserId, account.UserName, note.replace(u"%s"_s, loginTo));
    return true;
}
