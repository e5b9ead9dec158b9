#pragma once

#include "closesources.h"
#include "documentpagekind.h"
#include "workstationwait.h"

#include "foundation/shared/mainparams.h"
#include "stock/stockcounters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <stdexcept>

class Connection;

// The close waited longer than it may for the book (another workstation is closing a document
// in it) or for the stored document being modified. Nothing was stored.
class DocumentBookBusy : public WorkstationBusy
{
public:
    DocumentBookBusy(Held held = Held::Book, QString table = {}, int id = 0);
};

// What the stored part of a document close needs besides the draft.
struct DocumentCloseSetup
{
    bool moveStock = false;
    // The stored document the draft replaces (keeping its id and number); 0 or below: a new one.
    int modifiedId = -1;
    int userId = -1; // -1: nobody logged in, no log row
    QString userName;
    QString logCaption; // the log row's text before the number
    StockRounding stockRounding;
    // The issue and fulfilment dates written on the document (null: the draft's stay).
    QDateTime issueDate, fulfilmentDate;
    // The default currency (0: the draft's values stay) with its symbols.
    int baseCurrencyId = 0;
    QString defaultLeftSymbol, defaultRightSymbol;
    // The invoice the draft was made from (0: none): locked with the sources and marked as
    // having made a document; gone, deleted or cancelled since the draft was made, it stops the
    // close (CloseSourceChanged) before anything is written.
    int fromInvoiceId = 0;
    // The till receipt whose stock the document moves (0: none): locked with the sources, its
    // stock still waiting for a document (else CloseSourceChanged), and marked handled.
    int stockReceiptId = 0;
    // The counter the new lines move (a kind that stores it records it on the document); the
    // old version's move is given back on the counter it recorded, whatever is chosen today.
    StockCounter stockCounter = StockCounter::Program;
    // Runs inside the transaction after the copy with the stored document's id (e.g. the
    // products' last purchase prices); a throw fails the close.
    std::function<void(int documentId)> afterCopy;
};

// One change of a product's counter.
struct DocumentStockMove
{
    int product = 0;
    StockCounter counter = StockCounter::Program;
    double delta = 0;
};

// What one close stored.
struct DocumentCloseStored
{
    int documentId = 0;
    TBizSorszam number;
    int bookId = 0;
    int copies = 0;
    bool modification = false;
    // The changes of the stock counters, per product and counter, in product order: what a
    // modified document's old version had moved given back and the new lines' moves, netted.
    QList<DocumentStockMove> stockMoves;
};

// The stored part of closing the draft of a document page (delivery note, quotation, goods
// receipt; the kind names the tables), over one attachment: the draft becomes a numbered
// document in the stored tables in one transaction, or nothing happens at all.
//
// In order: the book's row is locked (a second workstation closing in the same book waits until
// this close ends, then reads the book as this close left it) — a modification locks the stored
// document instead and keeps its number; the documents it marks (the invoice it was made from,
// the till receipt whose stock it moves) locked and read again, in the order of kinds, then
// ids; the number (the highest serial of the book's prefix and year plus one, or the book's
// counter while it has none) and the book's counter (a new document only: a modification never
// moves it); the stored lines of a modified document removed; the draft copied (a new document
// under a fresh id; a modification updates the stored head in place, so its row is never gone
// for a writer waiting on it, keeps the marks other documents set on it and counts itself on
// the kinds invoices are made from); the invoice it was made from and the till receipt
// marked; the stock (the old document's quantities given back when it had moved them, the new
// ones taken when asked, netted per product and moved in the order of product ids); the user
// log row; the draft removed.
//
// A row another workstation holds (the book, the modified document, a product) rolls everything
// back; with a wait (setWait) the close runs again while the user waits. Without one, a conflict
// after the book was taken runs the close again after a short random pause, up to Attempts
// times. Any other failure rolls
// everything back and reaches the caller: the draft and the stored document stay as they were.
class DocumentCloseTransaction
{
public:
    DocumentCloseTransaction(Connection &db, const DocumentPageKind &kind);

    DocumentCloseStored close(int draftId, const DocumentCloseSetup &setup);

    // Called with the name of each step inside the transaction, in the order of steps(); a throw
    // there is that step's failure.
    void setStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    static QStringList steps();

    static constexpr std::chrono::seconds LockTimeout{10};
    void setLockTimeout(std::chrono::seconds timeout) { m_lockTimeout = timeout; }
    static constexpr int Attempts = 5;
    // The wait for another workstation (the book, the document modified, a product): with it,
    // each try waits WorkstationWait::Slice for a held row and the close runs again as long as
    // the wait says so (else WaitGivenUp). Unset: a wait for the book or the document that runs
    // out gives up (DocumentBookBusy), another conflict runs the close again up to Attempts
    // times.
    void setWait(WorkstationWait *wait) { m_wait = wait; }

private:
    DocumentCloseStored closeOnce(int draftId, const DocumentCloseSetup &setup);
    int lockBook(DocumentCloseStored &stored);
    using StockMove = DocumentStockMove;
    // What giving back the modified document's stock moves takes, empty when it moved none.
    QList<StockMove> lockModified(DocumentCloseStored &stored);
    // The modified document's head takes the draft's values but the kept marks, its count of
    // modifications goes up by one.
    void replaceHead(int draftId, int documentId);
    int copyDraft(int draftId, int documentId, bool modification);
    // The moves made, netted per product and counter.
    QList<StockMove> moveStock(const QList<StockMove> &givenBack, int documentId,
                               const DocumentCloseSetup &setup);
    int newId();
    void step(const QString &name);

    Connection &m_db;
    const DocumentPageKind &m_kind;
    std::function<void(const QString &)> m_stepObserver;
    std::chrono::seconds m_lockTimeout = LockTimeout;
    WorkstationWait *m_wait = nullptr;
};
