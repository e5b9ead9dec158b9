/*
 * Changes a product's stored stock as a locked read, a rounding and a write in one transaction.
 * add and set both go through change, which turns away ids not above 0 and decides who repeats a
 * conflict, while changeOnce does the work. Outside a transaction conflicts are retried here;
 * inside one they pass to the caller.
 */
#include "stock/stockcounters.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/numbers/rounding.h"

#include <QRandomGenerator>
#include <QThread>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

StockCounter stockCounterOf(int stockId)
{
    switch (stockId) {
    case 0:
        return StockCounter::Program;
    case 1:
        return StockCounter::Webshop;
    default:
        throw std::invalid_argument("stock id " + std::to_string(stockId) +
                                    " names no stock counter (0 program, 1 webshop)");
    }
}

QString stockCounterColumn(StockCounter counter)
{
    return counter == StockCounter::Webshop ? u"WSQUANTITY"_s : u"QUANTITY"_s;
}

double roundStoredStock(double value, const StockRounding &rounding)
{
    double result = KvRoundLongFrac(value, rounding.sensitivity);
    result = CorrectLongFrac(result);
    // The limit is tested last, on the value already snapped and cleaned. With the default of
    // 0.009, a remainder of -0.004 is stored as 0.
    if (std::fabs(result) < rounding.precisionLimit)
        result = 0;
    return result;
}

StockCounters::StockCounters(Connection &db, StockRounding rounding)
    : m_db(db)
    , m_rounding(rounding)
{}

bool StockCounters::add(int productId, StockCounter counter, double delta)
{
    return change(productId, counter, true, delta);
}

bool StockCounters::set(int productId, StockCounter counter, double value)
{
    return change(productId, counter, false, value);
}

bool StockCounters::change(int productId, StockCounter counter, bool relative, double amount)
{
    if (productId <= 0)
        return false;
    // Inside a caller's transaction, repeating this one change could not restore the caller's
    // earlier writes, so it is tried once and a conflict goes up, for example to retryStockWrite.
    if (m_db.inTransaction())
        return changeOnce(productId, counter, relative, amount);
    for (int attempt = 1;; ++attempt) {
        try {
            return changeOnce(productId, counter, relative, amount);
        } catch (const DbError &e) {
            if (!e.isConflict() || attempt >= MaxAttempts)
                throw;
        }
        // The other workstation has committed (that ended our wait); a short pause spreads the
        // workstations that met on the same row.
        QThread::usleep(QRandomGenerator::global()->bounded(200u, 2000u));
    }
}

bool StockCounters::changeOnce(int productId, StockCounter counter, bool relative, double amount)
{
    const QString column = stockCounterColumn(counter);
    TransactionScope scope(m_db);
    double current = 0;
    {
        // The lock lasts until the transaction ends, so no other workstation can change the row
        // between this read and the update.
        Cursor row = m_db.openCursor(u"SELECT "_s + column +
                                         u" FROM PRODUCT WHERE ID=? WITH LOCK"_s,
                                     {productId});
        if (!row.next()) {
            // Nothing was changed: a caller's transaction (an inventory's close) goes on.
            row.close();
            scope.commit();
            return false;
        }
        current = row.isNull(0) ? 0 : row.toDouble(0);
    }
    const double stored = roundStoredStock(relative ? current + amount : amount, m_rounding);
    m_db.execute(u"UPDATE PRODUCT SET "_s + column + u"=? WHERE ID=?"_s, {stored, productId});
    // Storing the same webshop stock again leaves STATUS alone. A null STATUS is tested by itself
    // because STATUS<>2 is not true for null.
    if (counter == StockCounter::Webshop && stored != current)
        m_db.execute(u"UPDATE PRODUCT SET STATUS=1 WHERE (ID=?) AND (STATUS IS NULL OR STATUS<>2)"_s,
                     {productId});
    scope.commit();
    return true;
}
