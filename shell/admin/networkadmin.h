#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// What the network administration page reads and changes in the shared database: the users
// logged in, the table locks, the user log, logging a user out and removing a table's locks.
// Every value a user chose reaches the database as a bound parameter.
namespace NetworkAdmin {

struct Summary
{
    int registeredUsers = 0;
    QStringList onlineUsers; // by name
};
Summary summary(Connection &db);

struct Lock
{
    QString table;
    QString lockedBy;
    QDateTime lockTime;
};
// Ordered by the time of the lock.
QList<Lock> locks(Connection &db);
// Removes every lock row of the table, whoever holds it.
void unlockTable(Connection &db, const QString &table);

struct UserRow
{
    int id = 0;
    QString userName;
    QString fullName;
    QString loginTo;
    bool supervisor = false;
};
QList<UserRow> users(Connection &db);

enum class LogOutResult { Done, NotLoggedIn, Supervisor, NoSuchUser };
// Clears the user's login mark: the supervisor and a user not logged in are refused.
LogOutResult logOut(Connection &db, int userId);

// The event filter choices, in the order the page offers them.
QStringList eventKinds();
struct LogRow
{
    QDateTime date;
    QString userName;
    QString text;
};
// The user log between the two days (both whole), of one user and of one event kind (an index
// of eventKinds()) when given, oldest first.
QList<LogRow> eventLog(Connection &db, const QDate &from, const QDate &to,
                       const std::optional<QString> &userName, std::optional<int> eventKind);

// Whether a file can be made (and removed again) in the folder.
bool folderWritable(const QString &folder);

} // namespace NetworkAdmin
