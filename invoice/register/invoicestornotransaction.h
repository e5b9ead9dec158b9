#pragma once

#include "foundation/shared/mainparams.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stdexcept>

class Connection;
class WorkstationWait;

// The invoice is no longer of a kind that may be cancelled (a normal or correcting invoice):
// another workstation cancelled it a moment ago, or it is itself a cancelling copy. Nothing was
// stored.
class InvoiceAlreadyCancelled : public std::runtime_error
{
public:
    InvoiceAlreadyCancelled();
};

// A deposit invoice whose amount a later invoice has deducted: cancelling it would leave that
// deduction without its deposit. Nothing was stored.
class DepositInvoiceUsed : public std::runtime_error
{
public:
    DepositInvoiceUsed();
};

// What a cancellation needs besides the invoice.
struct InvoiceStornoSetup
{
    int userId = -1; // -1: nobody logged in, no log row
    QString userName;
    QString logCaption; // the log row's text before the numbers, e.g. "Cancel invoice"
    QString newCaption; // before the new number in the log row, e.g. "New"
    // The invoice book the cancelling invoice is numbered in; 0: the source invoice's book.
    int bookId = 0;
    // The cancelling invoice's note: the reason the user gave, and the caption put before the
    // source invoice's order number when it has one ("Order number").
    QString reason;
    QString orderNumberCaption;
    // The copy is reported to the tax authority after the commit (the source invoice takes
    // part in online reporting): it is stored waiting for its report.
    bool reported = false;
    // The stock counters' rounding.
    double stockSensitivity = 0;
    double stockPrecisionLimit = 0.009;
    // The stock is not given back when an inventory count was recorded after the source
    // invoice: whether one was, between the two times (unset: never).
    bool keepStockAfterInventory = false;
    std::function<bool(const QDateTime &from, const QDateTime &to)> inventoryBetween;
    // Gives back, inside the transaction, the deposits the source invoice deducted (its
    // currency and factor); a throw fails the whole cancellation.
    std::function<void(int sourceId, int currencyId, double factor)> restoreDeposits;
    // Writes, inside the transaction, the current issuer data on the copy; a throw fails the
    // whole cancellation. Unset: the copy keeps the source invoice's issuer data.
    std::function<void(int copyId)> refreshIssuer;
};

// What one cancellation stored.
struct InvoiceStornoStored
{
    int sourceId = 0;
    int copyId = 0;
    QString sourceNumber; // the full numbers: prefix, six digits, "/", year
    QString copyNumber;
    TSzlaSorszam number;
    int bookId = 0;
    int copies = 0;
    bool oneStopShop = false; // the source invoice's book is a one-stop-shop book: not reported
    bool stockGivenBack = false;
    bool webshopStock = false; // the stock given back was the webshop's counter
    bool depositsRestored = false;
    double counterPayment = 0; // the payment recorded on the copy (0: the source was unpaid)
    bool reported = false;     // the copy waits for its report
};

// Cancelling an issued invoice in ONE transaction: the cancelling copy (SZAMLATIP 1) with its
// negated lines and fee rows under the next number of the chosen book, the book's
// counter, the split customer address, the stock given back, the counter-payment of a paid
// invoice, the deposits it deducted given back, the source invoice marked cancelled
// (SZAMLATIP 2) and the user log row; or nothing at all.
//
// The source invoice's row is locked first, and its kind checked under that lock: a second
// workstation cancelling the same invoice waits there, meets the update conflict once the
// first has committed, runs again and finds the invoice cancelled (InvoiceAlreadyCancelled).
// The book's row is locked next, as the close locks it. A row another workstation holds rolls
// everything back; with a wait (setWait) the whole runs again while the user waits, without one
// a conflict runs it again after a short random pause, up to Attempts times. Any other failure
// rolls everything back and reaches the caller.
class InvoiceStornoTransaction
{
public:
    explicit InvoiceStornoTransaction(Connection &db);

    InvoiceStornoStored cancel(int sourceId, const InvoiceStornoSetup &setup);

    // Called with the name of each step inside the transaction, in the order of steps(); a
    // throw there is that step's failure.
    void setStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    static QStringList steps();

    static constexpr std::chrono::seconds LockTimeout{10};
    void setLockTimeout(std::chrono::seconds timeout) { m_lockTimeout = timeout; }
    // The wait for another workstation (the invoice, its book, a product): with it, each try
    // waits WorkstationWait::Slice for a held row and runs again as long as the wait says so
    // (else WaitGivenUp). Unset: a wait for the book that runs out gives up (InvoiceBookBusy),
    // another conflict runs the whole again up to Attempts times.
    void setWait(WorkstationWait *wait) { m_wait = wait; }
    static constexpr int Attempts = 5;

    // The cancelling invoice's note: the reason, with the source invoice's order number before
    // it when there is one.
    static QString stornoNote(const QString &reason, const QString &orderNumber,
                              const QString &orderNumberCaption);
    // "földszint" and its short forms, written exactly so, become "fszt."; anything else stays.
    static QString floorText(const QString &floor);

private:
    InvoiceStornoStored cancelOnce(int sourceId, const InvoiceStornoSetup &setup);
    int newId();
    void step(const QString &name);

    Connection &m_db;
    std::function<void(const QString &)> m_stepObserver;
    std::chrono::seconds m_lockTimeout = LockTimeout;
    WorkstationWait *m_wait = nullptr;
    QString m_lastStep; // of the try under way
};
