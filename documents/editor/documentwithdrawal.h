#pragma once

#include "documentpagekind.h"
#include "workstationwait.h"

#include "foundation/shared/mainparams.h"
#include "stock/stockcounters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stdexcept>

class Connection;

// The stored document is no longer a normal one: another workstation cancelled or deleted it a
// moment ago (or it is itself a cancelling copy), or it was invoiced. Nothing was stored.
class DocumentAlreadyWithdrawn : public std::runtime_error
{
public:
    enum class State { Gone, Cancelled, Deleted, Invoiced };
    explicit DocumentAlreadyWithdrawn(State state = State::Gone, QString number = {},
                                      QString invoice = {});

    State state;
    QString number;  // the document's, as its lists show it
    QString invoice; // Invoiced: the number of the invoice that took it, when known
};

// What a storno or a deletion needs besides the document.
struct DocumentWithdrawalSetup
{
    int userId = -1; // -1: nobody logged in, no log row
    QString userName;
    QString logText; // the whole log row, number included
    StockRounding stockRounding;
    // The stock is not given back when an inventory count was recorded between the document's
    // recording and now (unset: never).
    bool keepStockAfterInventory = false;
    std::function<bool(const QDateTime &from, const QDateTime &to)> inventoryBetween;
    // Deletion: an invoiced document stays (its invoice stands), as it does for storno.
    bool keepInvoiced = false;
    // Storno: the book of the cancelling copy when the document's own book is no longer active
    // or belongs to an earlier year.
    int defaultBookId = 0;
    QDate today = QDate::currentDate();
};

// What one storno or deletion stored.
struct DocumentWithdrawalStored
{
    int documentId = 0;
    int copyId = 0;     // storno only
    TBizSorszam number; // of the copy
    int bookId = 0;
    int copies = 0;
    bool stockGivenBack = false;
};

// Withdrawing a closed document with lines (delivery note, quotation, goods receipt; the kind
// names the tables) in ONE transaction:
//  - storno: a cancelling copy (SZAMLATIP 1, its own number from the book, RENDELESSZAM naming
//    the cancelled document, the lines negated), the book's counter, the stock the document
//    took given back (MODKESZLET 1 on the copy), the document marked cancelled (SZAMLATIP 2);
//  - deletion: the document marked deleted (SZAMLATIP 3) and its stock given back (MODKESZLET
//    2), once.
// The document's row is locked first and its state read again under that lock: a second
// workstation working from the same list waits there, meets the conflict once the first has
// committed, runs again and finds the document withdrawn (DocumentAlreadyWithdrawn). An invoice
// close consuming the document locks the same row, so whichever commits first wins: an invoiced
// document is never cancelled (nor deleted, with keepInvoiced), a withdrawn one never invoiced. Any
// other failure rolls everything back and reaches the caller.
class DocumentWithdrawal
{
public:
    DocumentWithdrawal(Connection &db, const DocumentPageKind &kind);

    DocumentWithdrawalStored storno(int documentId, const DocumentWithdrawalSetup &setup);
    DocumentWithdrawalStored remove(int documentId, const DocumentWithdrawalSetup &setup);

    // Called with the name of each step inside the storno's transaction; a throw there is that
    // step's failure.
    void setStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }

    static constexpr std::chrono::seconds LockTimeout{10};
    void setLockTimeout(std::chrono::seconds timeout) { m_lockTimeout = timeout; }
    static constexpr int Attempts = 5;
    // The wait for another workstation (the document, the copy's book, a product): with it,
    // each try waits WorkstationWait::Slice for a held row and runs again as long as the wait
    // says so (else WaitGivenUp). Unset: a wait for the book that runs out gives up
    // (DocumentBookBusy), another conflict runs the whole again up to Attempts times.
    void setWait(WorkstationWait *wait) { m_wait = wait; }

private:
    struct Locked
    {
        int modifyStock = 0;
        int bookId = 0;
        QDateTime recorded;
        QString fullNumber;
        bool invoiced = false;
    };
    // The refusal of an invoiced document, naming the invoice that took it when it is known.
    DocumentAlreadyWithdrawn invoicedRefusal(int documentId, const Locked &doc);
    Locked lockDocument(int documentId);
    DocumentWithdrawalStored stornoOnce(int documentId, const DocumentWithdrawalSetup &setup);
    DocumentWithdrawalStored removeOnce(int documentId, const DocumentWithdrawalSetup &setup);
    bool stockMayMove(const Locked &doc, const DocumentWithdrawalSetup &setup) const;
    // Adds each line's quantity (times sign) to its product's stock, in the order of products.
    void giveStockBack(int documentId, double sign, const DocumentWithdrawalSetup &setup);
    void log(const DocumentWithdrawalSetup &setup);
    int newId();
    void step(const QString &name);

    Connection &m_db;
    const DocumentPageKind &m_kind;
    std::function<void(const QString &)> m_stepObserver;
    std::chrono::seconds m_lockTimeout = LockTimeout;
    WorkstationWait *m_wait = nullptr;
};
