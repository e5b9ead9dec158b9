#pragma once

#include "documents/editor/documentclosetransaction.h"
#include "stock/stockcounters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class Connection;

// A goods receipt that cannot be deleted: already deleted, gone, or claimed for modification.
class GoodsReceiptNotDeleted : public std::runtime_error
{
public:
    enum class Reason { Missing, AlreadyDeleted, UnderModification };
    GoodsReceiptNotDeleted(Reason reason, int userId = 0);
    Reason reason() const { return m_reason; }
    int userId() const { return m_userId; } // the claiming user of UnderModification
private:
    Reason m_reason;
    int m_userId;
};

// The stored side of goods receipts over one attachment: the close (a number from the incoming
// book, the stock raised, the last purchase prices, the user log, the draft removed: one
// transaction) and the deletion (the stock taken back once by the counter the receipt moved, the
// receipt marked deleted: one transaction).
class GoodsReceiptStore
{
public:
    explicit GoodsReceiptStore(Connection &db);

    // Converts a price between currencies (from, to, price); unset: the price as it is.
    using PriceConverter = std::function<double(int fromCurrency, int toCurrency, double price)>;

    struct CloseSetup
    {
        DocumentCloseSetup document; // moveStock, modifiedId, user, stockCounter, rounding...
        // Prices are recorded on receipts: each line's product takes the line's unit price,
        // converted into the product's currency, as its last purchase price when above 0.
        bool recordPrices = false;
        PriceConverter convert;
    };
    DocumentCloseStored close(int draftId, const CloseSetup &setup);

    struct DeleteSetup
    {
        StockRounding stockRounding;
        // An inventory count recorded since the receipt keeps its stock (StockMovementException).
        bool keepStockAfterInventory = false;
        // The claim of a receipt under modification (-1: no claim checked).
        int claimKeyId = -1;
        int userId = -1; // -1: nobody logged in, no log row
        QString userName;
        QString logCaption;
    };
    struct Deleted
    {
        bool stockTakenBack = false;
        StockCounter counter = StockCounter::Program;
        QString number;
    };
    // Throws GoodsReceiptNotDeleted (nothing changed), DocumentBookBusy (another workstation
    // holds the receipt) or a database error (nothing changed).
    Deleted remove(int receiptId, const DeleteSetup &setup);

    void setLockTimeout(std::chrono::seconds timeout) { m_lockTimeout = timeout; }
    // The wait for another workstation holding the book, the receipt or a product: the close
    // and the deletion run again while the user waits (else WaitGivenUp). Unset: they give up
    // at the first wait that runs out.
    void setWait(WorkstationWait *wait) { m_wait = wait; }

private:
    void recordPrices(int documentId, const PriceConverter &convert);
    Deleted removeOnce(int receiptId, const DeleteSetup &setup);

    Connection &m_db;
    std::chrono::seconds m_lockTimeout = DocumentCloseTransaction::LockTimeout;
    WorkstationWait *m_wait = nullptr;
};
