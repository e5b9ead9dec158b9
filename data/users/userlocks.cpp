// The table locks of Users: rows of LOCKTABLE that every workstation tests before it changes the
// tables they name.

#include "data/users/userclock.h"
#include "data/users/users.h"

#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

bool lockedByAnother(const TLockData &state, const QString &ownerName)
{
    return state.Locked && state.LockedBy != ownerName;
}

} // namespace

TLockData Users::CheckLock(const QString &tableName)
{
    // Rows another workstation has not committed yet are invisible, and two may have inserted
    // at once: the order makes every workstation agree on which row holds the lock.
    Cursor cursor = m_db.openCursor(u"SELECT LOCKEDBY, LOCKTIME FROM LOCKTABLE WHERE TABLENAME=?"
                                    " ORDER BY LOCKTIME, LOCKEDBY"_s,
                                    {tableName.toUpper()});
    TLockData state;
    if (cursor.next()) {
        state.Locked = true;
        state.LockedBy = cursor.toString(0);
        state.LockTime = cursor.toDateTime(1);
    }
    return state;
}

TLockData Users::LockTable(const QString &tableName, const QString &ownerName)
{
    if (tableName.isEmpty() || ownerName.isEmpty())
        return {};
    // The row must be committed on its own at once to be seen by the other workstations.
    Q_ASSERT(!m_db.inTransaction());
    const TLockData state = CheckLock(tableName);
    if (!state.Locked) {
        executeQuietly(u"INSERT INTO LOCKTABLE (TABLENAME, LOCKEDBY, LOCKTIME) VALUES (?, ?, ?)"_s,
                       {tableName.toUpper(), ownerName, nowToTheSecond()});
    }
    return state;
}

void Users::UnlockTable(const QString &tableNames, const QString &ownerName, bool forAll)
{
    for (const QString &name : ParseTablename(tableNames)) {
        if (forAll) {
            executeQuietly(u"DELETE FROM LOCKTABLE WHERE (TABLENAME=?)"_s, {name.toUpper()});
        } else {
            executeQuietly(u"DELETE FROM LOCKTABLE WHERE (TABLENAME=?) AND (LOCKEDBY=?)"_s,
                           {name.toUpper(), ownerName});
        }
    }
}

void Users::DeleteAllUsersLock(const QString &ownerName)
{
    executeQuietly(u"DELETE FROM LOCKTABLE WHERE LOCKEDBY=?"_s, {ownerName});
}

void Users::giveUp(const QString &tableNames, const QString &ownerName, const QString &message)
{
    UnlockTable(tableNames, ownerName, false);
    m_dialogs.Information(message);
    m_dialogs.StopStaticprogress();
    abortSilently();
}

bool Users::LockHandler(const QString &tableNames, const QString &ownerName)
{
    if (!CheckUserLoginTo(m_loginedUser.UserId)) {
        m_dialogs.Information(u"Nem található érvényes belépés az adott felhasználóhoz ezen a gépen"
                              " ezért a program be fog záródni! Lehet, hogy a rendszergazda"
                              " kiléptette!"_s);
        m_shell.exitProgram(2);
        // The exit returns to its caller; nothing of the locked operation may run after it.
        abortSilently();
    }

    int taken = 0;
    for (const QString &tableName : ParseTablename(tableNames)) {
        // An empty entry ("A,,B") names no table and could never be taken.
        if (tableName.isEmpty())
            continue;
        int countdown = LockWaitSeconds;
        int attempts = 0;
        for (;;) {
            if (lockedByAnother(CheckLock(tableName), ownerName)) {
                for (;;) {
                    const TLockData state = LockTable(tableName, ownerName);
                    if (!lockedByAnother(state, ownerName))
                        break;
                    m_dialogs.StartStaticProgress(u" ("_s + QString::number(countdown) + u')' +
                                                  u" Várakozás > "_s + state.LockedBy);
                    m_clock.sleep(1000);
                    if (--countdown == 0)
                        giveUp(tableNames, ownerName, m_texts.GetValue(u"TimeOutCaption"_s) + u'!');
                }
            }
            LockTable(tableName, ownerName);
            const TLockData state = CheckLock(tableName);
            ++attempts;
            if (state.Locked && state.LockedBy == ownerName)
                break;
            if (attempts >= LockAttempts)
                giveUp(tableNames, ownerName,
                       u"A művelet megszakadt, mert a sikertelen próbálkozások száma meghaladta"
                       " a beállított értéket..."_s);
        }
        ++taken;
    }
    m_dialogs.StopStaticprogress();
    return taken > 0;
}
