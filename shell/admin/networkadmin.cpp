/*
 * Reads and edits the administration tables of the shared database: USERLIST for the accounts and
 * who is logged in, LOCKTABLE for the table locks and USERLOG for the event history. The database
 * functions keep no results between calls and query afresh each time. A non-blank LOGINTO marks a
 * user as logged in: summary lists by it and logOut clears it. eventKinds and eventLog share one
 * table of filters, so a caption's position is also the filter's index.
 */
#include "shell/admin/networkadmin.h"

#include "foundation/db/connection.h"

#include <QDir>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace NetworkAdmin {

namespace {

struct EventKind
{
    const char16_t *caption;
    QStringList patterns; // LOGTEXT LIKE any of them
};

// The order matters: eventKinds shows it and eventLog takes a position in it, so a row put in the
// middle shifts the meaning of the later indexes. Index 2 holds two patterns and so finds what
// index 0 and index 1 find together.
const QList<EventKind> &kinds()
{
    static const QList<EventKind> table{
        {u"Belépés", {u"%belépés%"_s}},
        {u"Kilépés", {u"%kilépés%"_s}},
        {u"Belépés / kilépés", {u"%belépés%"_s, u"%kilépés%"_s}},
        {u"Számlával kapcsolatos", {u"%számla%"_s}},
        {u"Szállítólevéllel kapcsolatos", {u"%szállítólevél%"_s}},
        {u"Ajánlattal kapcsolatos", {u"%ajánlat%"_s}},
    };
    return table;
}

} // namespace

Summary summary(Connection &db)
{
    Summary result;
    result.registeredUsers = db.scalar(u"SELECT COUNT(ID) FROM USERLIST"_s).toInt();
    Cursor online = db.openCursor(u"SELECT USERNAME FROM USERLIST "
                                  "WHERE CHAR_LENGTH(TRIM(LOGINTO))>0 ORDER BY USERNAME"_s);
    while (online.next())
        result.onlineUsers.append(online.value(0).toString().trimmed());
    return result;
}

QList<Lock> locks(Connection &db)
{
    QList<Lock> result;
    Cursor rows =
        db.openCursor(u"SELECT TABLENAME, LOCKEDBY, LOCKTIME FROM LOCKTABLE ORDER BY LOCKTIME"_s);
    while (rows.next())
        result.append({rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                       rows.value(2).toDateTime()});
    return result;
}

void unlockTable(Connection &db, const QString &table)
{
    db.execute(u"DELETE FROM LOCKTABLE WHERE TABLENAME=?"_s, {table});
}

QList<UserRow> users(Connection &db)
{
    QList<UserRow> result;
    Cursor rows = db.openCursor(u"SELECT ID, USERNAME, FULLNAME, LOGINTO, SUPERVISOR FROM USERLIST "
                                "ORDER BY USERNAME"_s);
    while (rows.next())
        result.append({rows.value(0).toInt(), rows.value(1).toString().trimmed(),
                       rows.value(2).toString().trimmed(), rows.value(3).toString().trimmed(),
                       rows.value(4).toInt() == 1});
    return result;
}

LogOutResult logOut(Connection &db, int userId)
{
    Cursor row = db.openCursor(u"SELECT LOGINTO, SUPERVISOR FROM USERLIST WHERE ID=?"_s, {userId});
    if (!row.next())
        return LogOutResult::NoSuchUser;
    const bool supervisor = row.value(1).toInt() == 1;
    const bool loggedIn = !row.value(0).toString().trimmed().isEmpty();
    // Tested before the login mark, so a supervisor who is not logged in still gives Supervisor,
    // not NotLoggedIn.
    if (supervisor)
        return LogOutResult::Supervisor;
    if (!loggedIn)
        return LogOutResult::NotLoggedIn;
    db.execute(u"UPDATE USERLIST SET LOGINTO='' WHERE ID=?"_s, {userId});
    return LogOutResult::Done;
}

QStringList eventKinds()
{
    QStringList captions;
    for (const EventKind &kind : kinds())
        captions.append(QString::fromUtf16(kind.caption));
    return captions;
}

QList<LogRow> eventLog(Connection &db, const QDate &from, const QDate &to,
                       const std::optional<QString> &userName, std::optional<int> eventKind)
{
    QString sql = u"SELECT LOGDATE, USERNAME, LOGTEXT FROM USERLOG "
                  "WHERE LOGDATE BETWEEN ? AND ?"_s;
    // BETWEEN takes in both ends, so equal days cover that day from 00:00:00 to 23:59:59. Values
    // must follow the order of the question marks, which is why each condition below adds its text
    // and its value together.
    QVariantList params{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))};
    if (userName) {
        sql += u" AND USERNAME=?"_s;
        params.append(*userName);
    }
    // An index outside the table, such as -1 or 6, adds no condition, and rows of every kind come
    // back.
    if (eventKind && *eventKind >= 0 && *eventKind < kinds().size()) {
        QStringList conditions;
        for (const QString &pattern : kinds().at(*eventKind).patterns) {
            conditions.append(u"LOGTEXT LIKE ?"_s);
            params.append(pattern);
        }
        // AND binds tighter than OR: without the brackets, index 2 would let its second pattern
        // match outside the chosen days and user.
        sql += u" AND ("_s + conditions.join(u" OR "_s) + u')';
    }
    sql += u" ORDER BY LOGDATE"_s;
    QList<LogRow> result;
    Cursor rows = db.openCursor(sql, params);
    while (rows.next())
        result.append({rows.value(0).toDateTime(), rows.value(1).toString().trimmed(),
                       rows.value(2).toString()});
    return result;
}

bool folderWritable(const QString &folder)
{
    if (folder.trimmed().isEmpty() || !QDir(folder).exists())
        return false;
    // Opening creates a real file under a unique name in place of the X's; the destructor removes
    // it on return.
    QTemporaryFile probe(QDir(folder).filePath(u"probe-XXXXXX"_s));
    return probe.open();
}

} // namespace NetworkAdmin
