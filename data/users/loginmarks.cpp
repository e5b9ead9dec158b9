// The login marks of Users: USERLIST.LOGINTO names the computer a user is logged in on, and the
// attachment that made the mark carries the user's id as a session variable, so that a mark
// whose program is gone (killed, or its computer switched off) can be told from a live one.
//
// An attachment alone does not prove that its program lives: when a program ends (or its
// computer goes off) while the network is cut, its goodbye never reaches the server, which keeps
// its attachments until the system's keep-alive gives up on them, two hours later. A program on
// a server therefore proves itself: its attachments carry the program's mark, and its server
// watch writes the server's time beside it after every answer. A program whose newest proof is
// older than the limit is gone; the login that finds its mark ends its attachments.

#include "data/users/users.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/embeddedengine.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QString LoginVariable = u"LEDGORA_LOGIN"_s;
const QString ProgramVariable = u"LEDGORA_PROGRAM"_s;
const QString AliveVariable = u"LEDGORA_ALIVE"_s;
const QString LoginMarkSource = u"Korvana Invoice 12.2.00"_s;

// The server's own clock in seconds (since 2020, as a whole number in either SQL dialect): the
// proofs are written and judged by the one clock, whatever the workstations' clocks say.
const QString ServerSeconds = u"CAST(CAST(DATEDIFF(SECOND FROM CAST('2020-01-01' AS TIMESTAMP)"
                              " TO CURRENT_TIMESTAMP) AS INTEGER) AS VARCHAR(12))"_s;

std::optional<qint64> serverSeconds(const QString &text)
{
    bool ok = false;
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(seconds) : std::nullopt;
}

struct MarkedAttachment
{
    qint64 id = 0;
    QString login;
    QString program;
    std::optional<qint64> alive;
};

} // namespace

std::function<void(Connection &)> Users::LivenessProof() const
{
    return [program = m_programMark](Connection &attachment) {
        attachment.scalar(u"SELECT RDB$SET_CONTEXT('USER_SESSION', ?, CAST(? AS VARCHAR(40))),"
                          " RDB$SET_CONTEXT('USER_SESSION', ?, "_s +
                              ServerSeconds + u") FROM RDB$DATABASE"_s,
                          {ProgramVariable, program, AliveVariable});
    };
}

void Users::setLivenessLimit(std::chrono::seconds limit)
{
    m_livenessLimit = limit;
}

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
        if (loginMarkHolders(userId, m_programMark).live == 0)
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

Users::LoginMarkHolders Users::loginMarkHolders(int userId, const QString &exceptProgram)
{
    // The engine's monitoring tables list the attachments there are now, with their session
    // variables. A database user sees the attachments of its own user name only, which every
    // workstation of an installation shares.
    QHash<qint64, MarkedAttachment> attachments;
    std::optional<qint64> now;
    Cursor cursor = m_db.openCursor(
        u"SELECT V.MON$ATTACHMENT_ID, V.MON$VARIABLE_NAME, V.MON$VARIABLE_VALUE, "_s +
            ServerSeconds +
            u" FROM MON$ATTACHMENTS A JOIN MON$CONTEXT_VARIABLES V"
            " ON V.MON$ATTACHMENT_ID=A.MON$ATTACHMENT_ID"
            " WHERE V.MON$VARIABLE_NAME IN (?, ?, ?)"_s,
        {LoginVariable, ProgramVariable, AliveVariable});
    while (cursor.next()) {
        MarkedAttachment &attachment = attachments[cursor.value(0).toLongLong()];
        attachment.id = cursor.value(0).toLongLong();
        const QString name = cursor.toString(1).trimmed();
        const QString value = cursor.toString(2);
        if (name == LoginVariable)
            attachment.login = value;
        else if (name == ProgramVariable)
            attachment.program = value;
        else
            attachment.alive = serverSeconds(value);
        now = serverSeconds(cursor.toString(3));
    }
    // A program's newest proof, from any of its attachments (its login's, its server watch's).
    QHash<QString, qint64> newestProof;
    for (const MarkedAttachment &attachment : std::as_const(attachments)) {
        if (attachment.program.isEmpty() || !attachment.alive)
            continue;
        auto newest = newestProof.find(attachment.program);
        if (newest == newestProof.end())
            newestProof.insert(attachment.program, *attachment.alive);
        else
            *newest = std::max(*newest, *attachment.alive);
    }
    // A program that never proved itself (an earlier version, or one on a local database) lives
    // while its attachment is listed, as before. A proof from the future (the server's clock was
    // set back) is as old as it is far.
    const auto gone = [&](const QString &program) {
        const auto newest = newestProof.constFind(program);
        return now && newest != newestProof.cend() &&
               std::abs(*now - *newest) > qint64(m_livenessLimit.count());
    };
    LoginMarkHolders holders;
    QSet<QString> gonePrograms;
    const QString user = QString::number(userId);
    for (const MarkedAttachment &attachment : std::as_const(attachments)) {
        if (attachment.login != user ||
            (!attachment.program.isEmpty() && attachment.program == exceptProgram))
            continue;
        if (!attachment.program.isEmpty() && gone(attachment.program))
            gonePrograms.insert(attachment.program);
        else
            ++holders.live;
    }
    for (const MarkedAttachment &attachment : std::as_const(attachments)) {
        if (gonePrograms.contains(attachment.program))
            holders.gone.append(attachment.id);
    }
    std::sort(holders.gone.begin(), holders.gone.end());
    return holders;
}

void Users::setLoginVariable(const QVariant &value)
{
    // On a server the login is the program's first proof; its server watch renews it from then
    // on. A local database's program needs none: its attachments end with its process.
    const bool proves =
        !value.isNull() && m_db.isOpen() && EmbeddedEngine::isRemote(m_db.params().database);
    try {
        m_db.scalar(u"SELECT RDB$SET_CONTEXT('USER_SESSION', ?, CAST(? AS VARCHAR(20))),"
                    " RDB$SET_CONTEXT('USER_SESSION', ?, CAST(? AS VARCHAR(40))),"
                    " RDB$SET_CONTEXT('USER_SESSION', ?, IIF(? = 1, "_s +
                        ServerSeconds + u", NULL)) FROM RDB$DATABASE"_s,
                    {LoginVariable, value, ProgramVariable,
                     value.isNull() ? QVariant() : QVariant(m_programMark), AliveVariable,
                     proves ? 1 : 0});
    } catch (const DbError &e) {
        m_shell.logSystemEvent(
            1, u"The login mark's session variable could not be set.\r"_s + e.message(),
            LoginMarkSource);
    }
}

bool Users::loginMarkIsStale(int userId, QList<qint64> *goneAttachments)
{
    try {
        const LoginMarkHolders holders = loginMarkHolders(userId, QString());
        if (goneAttachments)
            *goneAttachments = holders.gone;
        return holders.live == 0;
    } catch (const DbError &e) {
        // Without the monitoring tables the mark counts as live, as it always did.
        m_shell.logSystemEvent(1, u"The login marks could not be checked.\r"_s + e.message(),
                               LoginMarkSource);
        return false;
    }
}

void Users::endGoneAttachments(const QList<qint64> &attachments)
{
    // The server would keep a gone program's attachments for hours: they are ended now, as far
    // as the database user may end them (its own user name's). One it refuses to end stays
    // listed, and its program counts as gone all the same.
    for (const qint64 attachment : attachments) {
        try {
            m_db.execute(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=?"_s, {attachment});
        } catch (const DbError &e) {
            if (e.isConnectionLost())
                throw;
            m_shell.logSystemEvent(
                1,
                u"The attachment %1 of a gone program could not be ended.\r"_s.arg(attachment) +
                    e.message(),
                LoginMarkSource);
        }
    }
}

bool Users::dropStaleLoginMark(const TLoginedUserData &account, const QString &loginTo)
{
    QList<qint64> gone;
    if (!loginMarkIsStale(account.UserId, &gone))
        return false;
    endGoneAttachments(gone);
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
