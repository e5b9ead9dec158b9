#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <optional>

class Connection;
class DialogService;
class ShellServices;
class TKorvProvider;
class UserClock;

// The user logged in at this workstation. The application owns the one instance (LoginedUser)
// and hands it to whoever tests rights or takes locks.
struct TLoginedUserData
{
    qint32 UserId = 0;
    QString UserName;
    QString FullName;
    QString Access; // 64 characters "0"/"1", the access flags
    bool Supervisor = false;
    QDateTime LoginDate; // local time when the record was filled
};

// The answer of a table-lock test.
struct TLockData
{
    bool Locked = false; // a LOCKTABLE row exists for the table
    QString LockedBy;    // owner name of the first row; empty when none
    QDateTime LockTime;  // time written with that row; null when none
};

using TAccountPointArray = QList<bool>; // 64 access flags
using TTableNamesArray = QStringList;

// Access strings: exactly 64 characters, flag k at position k (from 0), "1" granted.
constexpr int AccessFlagCount = 64;
QString GetAccountString(const TAccountPointArray &flags);
QString GetAccountStringSuperVisor();
// Characters beyond the end of a shorter string count as "0".
TAccountPointArray GetAccountArray(const QString &access);

// True when the function is denied. An administrator is granted every flag, whatever his
// string holds; an empty string denies everything.
bool TiltFunctionThisUser(int index, const TLoginedUserData &user);
bool AllowedFunctionThisUser(int index, const TLoginedUserData &user);

// Splits a table list as a string list's delimited text does: "," and blanks separate names,
// double quotes group (a doubled quote inside stands for one); "a,,b" keeps the empty middle.
TTableNamesArray ParseTablename(const QString &tableNames);

// The old, unsalted password digest that earlier versions kept in USERLIST.USERPASSWORD: MD5 of
// the text's bytes in the ANSI code page (Windows-1250), as 32 upper-case hexadecimal digits.
// Still accepted at the checks; every password written now takes PasswordHash::make.
QString GetMD5HashString(const QString &text);
// Whether the account's stored password is this one (as typed): a new password must differ.
bool IsCurrentPassword(Connection &db, int userId, const QString &password);
// After the password opened the account: a row still in the old unsalted form gets the new one
// (only while it holds the text read). Best effort: a refused write leaves the old text, which
// keeps working.
void RenewLegacyPassword(Connection &db, int userId, const QString &stored,
                         const QString &password);
// Whether an account other than exceptUserId has this user name, in any letter case and
// without its surrounding blanks (the database's unique index holds the same rule).
bool UserNameTaken(Connection &db, const QString &userName, int exceptUserId);

// The user accounts, login marks, user log and table locks of the shared database. Every
// workstation runs the same cooperative lock protocol on LOCKTABLE; a lock owner is the user
// name and the computer name joined by "-" (the shell's lockName()).
class Users
{
public:
    Users(Connection &db, ShellServices &shell, DialogService &dialogs, const TKorvProvider &texts,
          const TLoginedUserData &loginedUser, UserClock &clock);

    // Seconds that LockHandler waits for another owner's lock, and its attempts per table.
    static constexpr int LockWaitSeconds = 30;
    static constexpr int LockAttempts = 4;

    QString GetUserNameByUserId(int userId);

    TLockData CheckLock(const QString &tableName);
    // Answers the state before any insert; takes the lock when the table was free.
    TLockData LockTable(const QString &tableName, const QString &ownerName);
    void UnlockTable(const QString &tableNames, const QString &ownerName, bool forAll);
    // Takes the locks of every named table for the owner, waiting for other owners. Forces the
    // program out (exit type 2) when this workstation's login mark is gone; gives up with a
    // message and a silent abort (SilentAbort) after the wait or the attempts run out, leaving
    // none of the owner's locks on the named tables. False for an empty list.
    bool LockHandler(const QString &tableNames, const QString &ownerName);
    void DeleteAllUsersLock(const QString &ownerName);

    // True when the user's LOGINTO is exactly this computer's name.
    bool CheckUserLoginTo(int userId);
    // Adds "user (computer)" per logged-in user; true when nobody is logged in.
    bool CheckLoginedUsers(QStringList &list, bool includeAdministrators);
    // Marks the login on this computer; the attachment carries the mark too (see CheckLogin).
    void LoginUser(int userId);
    void LogoutUser(int userId);
    // After the connection was made again: the new attachment carries the user's login mark.
    void RenewLoginMark(int userId);
    // After the connection was made again, before the mark is renewed: the computer named in the
    // user's LOGINTO when a live program other than this one carries the user's login mark (the
    // user logged in there while this program's attachment was gone); nothing otherwise. An
    // attachment of this program that the server still lists (it has not noticed yet that the
    // network dropped it) is not another program.
    std::optional<QString> LoginTakenElsewhere(int userId);
    // What the program's server watch runs on its own attachment after every answer of the
    // server: it proves that this program lives, which keeps its login marks live. It runs on the
    // watch's thread and holds nothing of this object.
    std::function<void(Connection &)> LivenessProof() const;
    // A program on a server whose newest proof is older than this is gone (ended, killed or
    // switched off while the network was cut, when the server never heard of it), and its login
    // marks are stale. Its watch proves it every few seconds; the limit leaves a loaded
    // workstation ample time.
    static constexpr std::chrono::seconds LivenessLimit{30};
    void setLivenessLimit(std::chrono::seconds limit);

    // The answers of CheckUser and CheckLogin.
    static constexpr int Accepted = 0;
    static constexpr int NoSuchUser = 1;
    static constexpr int WrongPassword = 2;
    static constexpr int LoggedInElsewhere = 3; // normal mode, non-administrators only

    // One of the answers above; password as typed. The old mode (the administrator window's
    // database, perhaps not upgraded yet) checks the name and password only and writes nothing.
    int CheckUser(const QString &userName, const QString &password, int &userId, QString &loginTo,
                  bool oldMode);
    // The login's check: the answers of CheckUser in its normal mode, and on 0 the account as
    // the logged-in user record (LoginDate now), read from the same row that the check accepted.
    // password as typed; a row in the old unsalted form is written anew (RenewLegacyPassword).
    // A login mark whose attachment no longer exists on the server (the program was killed, its
    // computer switched off), or whose program no longer proves that it lives (LivenessLimit), is
    // stale: the gone program's attachments are ended, the mark cleared, the clearing noted in
    // the user's log, and the login accepted.
    int CheckLogin(const QString &userName, const QString &password, TLoginedUserData &account,
                   QString &loginTo);
    int GetUserIDByLogin(const QString &userName, const QString &password);
    // The account that the name and the password (as typed) open, or an empty record.
    TLoginedUserData FillUserDataByLogin(const QString &userName, const QString &password);
    void AddUserLogRecord(int userId, const QString &userName, const QString &logText);
    // Stores the password of account 0 (as typed, in PasswordHash's form) and clears the mark
    // that the one-time password must be changed. Best effort: a refused store leaves the mark set.
    void SetSupervisorPassword(const QString &password);
    // Whether account 0's stored password is this one (IsCurrentPassword).
    bool IsSupervisorPassword(const QString &password);
    // True while account 0 holds its one-time password (BuiltInAdministrator).
    bool AdministratorPasswordMustChange();

private:
    QString thisComputer() const;
    void setLoginVariable(const QVariant &value);
    // The attachments that carry a user's login mark: how many belong to programs that live
    // (other than exceptProgram's), and the attachments of the programs that are gone.
    struct LoginMarkHolders
    {
        int live = 0;
        QList<qint64> gone;
    };
    LoginMarkHolders loginMarkHolders(int userId, const QString &exceptProgram);
    // No live program holds the mark; goneAttachments receives the gone programs' attachments.
    bool loginMarkIsStale(int userId, QList<qint64> *goneAttachments = nullptr);
    void endGoneAttachments(const QList<qint64> &attachments);
    // Clears the mark and notes it in the user's log when it is stale.
    bool dropStaleLoginMark(const TLoginedUserData &account, const QString &loginTo);
    // For the statements whose failure the protocol tolerates: false when the database refused.
    bool executeQuietly(const QString &sql, const QVariantList &params);
    void executeLogged(const QString &sql, const QVariantList &params);
    QDateTime nowToTheSecond() const;
    [[noreturn]] void giveUp(const QString &tableNames, const QString &ownerName,
                             const QString &message);

    Connection &m_db;
    ShellServices &m_shell;
    DialogService &m_dialogs;
    const TKorvProvider &m_texts;
    const TLoginedUserData &m_loginedUser;
    UserClock &m_clock;
    // Set beside the login mark: which program's attachment carries it.
    const QString m_programMark;
    std::chrono::seconds m_livenessLimit = LivenessLimit;
};
