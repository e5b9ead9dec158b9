#pragma once

#include "cashvoucherkind.h"

#include <QDate>
#include <QString>

#include <functional>

class Connection;
class WorkstationWait;
struct TLoginedUserData;

// What the lists do to a stored cash voucher besides editing it: void (storno) and delete, and
// the checks before an edit. Each checks the user's right and re-reads the voucher's state
// inside its own transaction, so a list shown before another workstation changed the voucher
// cannot void it twice or delete a voided one.
class CashVoucherActions
{
public:
    CashVoucherActions(Connection &db, const CashVoucherKind &kind, const TLoginedUserData &user);

    // The user may write vouchers of the kind (a supervisor, or nobody logged in, always may).
    bool allowed() const;
    void checkRight() const;
    // The user may make vouchers of the kind.
    void checkCreateRight() const;

    struct State
    {
        int certType = 0;
        int bookId = 0;
        bool strict = false;
        QString number; // the full number
    };
    // The voucher as stored now; refused (NotFound) when it is gone.
    State state(int voucherId);
    // Refuses an edit: no right, the voucher gone, voided or cancelling, or its book under
    // strict reckoning.
    void checkEditable(int voucherId);

    struct Voided
    {
        int cancellingId = 0;
        int bookId = 0; // the cancelling voucher's book
        Tpenztarbizsorszam number;
        QString voidedNumber;
    };
    // Voids a normal voucher of a strict-reckoning book: it is marked voided and a cancelling
    // voucher with the negated amount, dated the given day, gets the next serial of the book it
    // belongs to: the voided voucher's book while that is active and of the day's year, else
    // fallbackBookId (the kind's default book). All in one transaction holding the series.
    Voided voidVoucher(int voucherId, int fallbackBookId, const QDate &day);
    // Deletes a normal voucher of a book not under strict reckoning; gives its full number.
    QString deleteVoucher(int voucherId);

    // Called with "claimed" once a void holds the voucher and "log" before its commit (tests).
    std::function<void(const QString &step)> stepObserver;
    // The wait for another workstation holding the voucher or its series while voiding: the void
    // runs again while the user waits (else WaitGivenUp), each try waiting
    // WorkstationWait::Slice. Unset: it waits on the engine and tries again after a conflict.
    void setWait(WorkstationWait *wait) { m_wait = wait; }

private:
    Voided voidOnce(int voucherId, int fallbackBookId, const QDate &day);
    QString deleteOnce(int voucherId);
    void writeLog(const QString &text);
    void step(const QString &name);

    Connection &m_db;
    const CashVoucherKind &m_kind;
    const TLoginedUserData &m_user;
    WorkstationWait *m_wait = nullptr;
};

// The user log entry of a cash voucher (nothing while nobody is logged in), in the transaction
// under way.
void writeCashVoucherLog(Connection &db, const TLoginedUserData &user, const QString &text);
