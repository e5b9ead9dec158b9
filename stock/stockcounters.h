#pragma once

#include <QString>

#include "foundation/db/dberror.h"

#include <QRandomGenerator>
#include <QThread>

class Connection;

// The two stock counters of a product row: QUANTITY (the program stock, stock id 0) and
// WSQUANTITY (the webshop stock, stock id 1). Stored stock ids keep these meanings.
enum class StockCounter { Program = 0, Webshop = 1 };

// The counter a stock id names; any id other than 0 or 1 throws std::invalid_argument.
StockCounter stockCounterOf(int stockId);
// "QUANTITY" or "WSQUANTITY".
QString stockCounterColumn(StockCounter counter);

// How a stored stock value is cleaned after every change.
struct StockRounding
{
    double sensitivity = 0;       // the base rounding's: within it a value snaps to the whole number
    double precisionLimit = 0.009; // below it (in absolute value) a value is stored as 0
};

// The whole number when the value lies within the sensitivity of it, then the float noise
// removed, then 0 when it is smaller than the limit in absolute value (the limit itself stays).
double roundStoredStock(double value, const StockRounding &rounding);

// Changes the counters of PRODUCT rows so that workstations moving the same product at the same
// time lose none of each other's movements: the row is read again under its row lock (SELECT
// ... WITH LOCK) and written back in the same transaction, never from a value held in memory.
// A lock conflict with another workstation is retried in a new transaction. Inside a
// transaction scope that the caller holds, each call joins it and a conflict reaches the caller,
// who owns the retry of the whole.
//
// A change of the webshop counter marks the row changed for the webshop (STATUS 1, a row still
// new, STATUS 2, stays new).
class StockCounters
{
public:
    StockCounters(Connection &db, StockRounding rounding);

    // Adds delta to the counter and stores the rounded result. False, changing nothing, when
    // the id is not above 0 or no row has it. Inactive products move too.
    bool add(int productId, StockCounter counter, double delta);
    // Stores the value as the counter (an inventory count), rounded the same way; when the
    // webshop counter changes by it, the row is marked changed. False as for add.
    bool set(int productId, StockCounter counter, double value);

    // How many times a conflicting change is tried before the conflict reaches the caller.
    static constexpr int MaxAttempts = 200;

private:
    bool change(int productId, StockCounter counter, bool relative, double amount);
    bool changeOnce(int productId, StockCounter counter, bool relative, double amount);

    Connection &m_db;
    StockRounding m_rounding;
};

// Runs a write of several rows again when another workstation's change of the same rows ended
// it with a lock conflict; the transaction scope inside the body rolled back all of the failed
// try.
template <typename Body>
void retryStockWrite(Body body)
{
    for (int attempt = 1;; ++attempt) {
        try {
            body();
            return;
        } catch (const DbError &e) {
            if (!e.isConflict() || attempt >= StockCounters::MaxAttempts)
                throw;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(500u, 5000u));
    }
}
