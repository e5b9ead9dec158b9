#pragma once

#include "documents/editor/closesources.h"
#include "documents/editor/workstationwait.h"

#include "foundation/shared/mainparams.h"

#include <QList>

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class Connection;
struct InvoiceCloseStored;
struct StockRounding;
enum class StockCounter;

// The close waited longer than it may for the invoice book: another workstation is closing an
// invoice in the same book. Nothing was stored.
class InvoiceBookBusy : public WorkstationBusy
{
public:
    explicit InvoiceBookBusy(int bookId = 0);
};

// Pieces every stored invoice document shares (the close and the cancellation), each run inside
// the caller's transaction scope.
//
// The invoice book's row locked for this transaction (a second workstation numbering in the
// same book waits here until this transaction ends, then reads the book as it was left) and
// its next number: the highest serial of its prefix and year plus one, or its counter while it
// has none. The counter itself is not moved. A wait that runs out: InvoiceBookBusy.
struct InvoiceBookNumber
{
    TSzlaSorszam number;
    int copies = 0;
    bool oneStopShop = false;
};
InvoiceBookNumber takeInvoiceBookNumber(Connection &db, int bookId);
// Moves the stock counter by the stored invoice's lines (a line's quantity goes out; a negative
// quantity comes back), product by product in the order of their ids, so that two writers
// wait for each other instead of deadlocking.
void moveInvoiceStock(Connection &db, int invoiceId, StockCounter counter,
                      const StockRounding &rounding);

// What the stored part of an invoice close needs besides the draft.
struct InvoiceCloseSetup
{
    bool moveStock = false;
    int userId = -1; // -1: nobody logged in, no log row
    QString userName;
    QString logCaption;          // the log row's text before the number, e.g. "New invoice"
    double stockSensitivity = 0; // the base rounding's, for the stored stock
    double stockPrecisionLimit = 0.009;

    // Written on the invoice with its number. The default currency (0: the draft's values stay)
    // with its symbols, the forint factor, and whether the payable is rounded to 0 or 5 (-1:
    // the draft's value stays).
    int baseCurrencyId = 0;
    QString defaultLeftSymbol, defaultRightSymbol;
    double hufMultiplier = 0;
    int roundToFive = -1;

    // The one quotation being invoiced (0: none): it gets an instalment of the invoice's gross
    // total with this text, and is marked paid with a paid invoice.
    int quotationId = 0;
    QString quotationText; // e.g. "Invoice: " before the number
    // The documents the close consumes (the notes and quotations it invoices, the deposits it
    // deducts, the order it invoices): locked right after the book and read again
    // (lockCloseSources); one consumed by an invoice the draft did not see when it was made
    // (recordDraftSources), nor the user chose to invoice it again over (invoicedAgain), stops
    // the close before anything is written. The notes and quotations are recorded with the
    // invoice.
    QList<CloseSource> sources;
    QList<CloseSourceSeen> invoicedAgain;
    // The stock moved is the webshop's counter (an invoice of a webshop order) instead of the
    // program's; the invoice then carries STOCKID 1.
    bool webshopStock = false;
    // Runs inside the transaction after the quotation's instalment, for the deposits the invoice
    // deducts (their usable remainders go down); a throw fails the whole close.
    std::function<void(const InvoiceCloseStored &stored)> settleDeposits;
    // Runs inside the transaction after the deposits, for the documents the
    // invoice is tied to (delivery notes, quotations, a till receipt, an import, an order); a
    // throw fails the whole close.
    std::function<void(const InvoiceCloseStored &stored)> linkDocuments;
    // Runs inside the transaction after the payment and before the log row, for the rows a
    // kind of invoice adds of its own (a deposit invoice's); a throw fails the whole close.
    std::function<void(const InvoiceCloseStored &stored)> beforeLog;
};

// What one close stored.
struct InvoiceCloseStored
{
    int invoiceId = 0;
    TSzlaSorszam number;
    int bookId = 0;
    int copies = 0;
    double gross = 0; // as the invoice is printed (invoiceSums by its book's rounding)
    bool oneStopShop = false;
    bool correcting = false; // SZAMLATIP 4
    int referenceId = 0;
};

// The stored part of closing an invoice draft (SZLAKIF_TMP, SZLAKIT_TMP, SZLAKIT_TMP_ENVFEE),
// over one attachment: a draft becomes a numbered invoice in SZLAKIF, SZLAKIT and
// SZLAKIT_ENVFEE in one transaction, or nothing happens at all.
//
// In order: the book's row is locked (a second workstation closing in the same book waits there
// until this close ends, then reads the book as this close left it), the next number of the
// book (the highest serial of its prefix and year plus one, or its counter while it has none),
// the book's counter, the header, lines and fee rows copied (a line of an invoice with fees
// keeps its per-unit fee in the stored unit price; the draft keeps its own), the reporting state
// (1 waiting for its report, 27 for a one-stop-shop book), the program stock (the webshop's for
// a webshop order's invoice when so set; the products locked and moved in the order of their
// ids, so that closes in different books wait for each other instead of deadlocking), the
// payment of a paid invoice, the instalment of the quotation invoiced, the deposits it deducts,
// the documents the invoice is tied to, the user log row, and the draft removed.
//
// A wait for a row another workstation holds (the book, a document consumed, a product) rolls
// everything back; with a wait (setWait) the close runs again while the user waits, each try
// waiting a short slice. Without one, a wait for the book longer than lockTimeout() fails the
// close with InvoiceBookBusy, and a conflict after the book was taken runs the whole close again
// after a short random pause, up to Attempts times. Only the committed run takes a number. Any
// other failure rolls everything back and reaches the caller.
class InvoiceCloseTransaction
{
public:
    explicit InvoiceCloseTransaction(Connection &db);
    ~InvoiceCloseTransaction();

    InvoiceCloseStored close(int draftId, const InvoiceCloseSetup &setup);

    // Called with the name of each step inside the transaction, in the order of steps(); a
    // throw there is that step's failure.
    void setStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    static QStringList steps();

    // How long a close waits for a row that another workstation holds (the book's row while
    // it closes an invoice in the same book, a product's row while it moves its stock) before
    // it gives up. It counts each wait for one holder: a close behind several others in the
    // book waits for each of them in turn.
    static constexpr std::chrono::seconds LockTimeout{10};
    void setLockTimeout(std::chrono::seconds timeout) { m_lockTimeout = timeout; }
    std::chrono::seconds lockTimeout() const { return m_lockTimeout; }
    // The wait for another workstation (the invoice book, a document it consumes, a product
    // whose stock it moves): with it, each try waits WorkstationWait::Slice for a held row and
    // the close runs again as long as the wait says so (else WaitGivenUp). Unset: the first wait
    // for the book that runs out gives up (InvoiceBookBusy), another conflict runs the close
    // again up to Attempts times.
    void setWait(WorkstationWait *wait) { m_wait = wait; }
    static constexpr int Attempts = 5;
    static constexpr std::chrono::milliseconds RetryPauseMin{20};
    static constexpr std::chrono::milliseconds RetryPauseMax{200};

private:
    // The columns a draft's tables share with the stored ones, read once.
    struct CopyColumns
    {
        QStringList head, lines, fees;
    };

    // What one copy of a draft stored: the invoice's id and the draft's lines and fee rows
    // copied.
    struct CopiedDraft
    {
        int invoiceId = 0;
        int lines = 0;
        int fees = 0;
    };

    InvoiceCloseStored closeOnce(int draftId, const InvoiceCloseSetup &setup);
    // Moves the stock of the stored invoice's lines, product by product in the order of ids.
    void moveStock(const InvoiceCloseStored &stored, const InvoiceCloseSetup &setup);
    int newId();
    const CopyColumns &copyColumns();
    // Copies the draft; a statement that touches other than exactly its rows fails the close.
    CopiedDraft copyDraft(int draftId, bool addFeeToPrice);
    void step(const QString &name);

    Connection &m_db;
    std::function<void(const QString &)> m_stepObserver;
    WorkstationWait *m_wait = nullptr;
    QString m_lastStep; // of the try under way
    std::chrono::seconds m_lockTimeout = LockTimeout;
    std::optional<CopyColumns> m_columns;
};
