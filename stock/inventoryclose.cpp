/*
 * Turns the counted quantities of one inventory into stock counters as a single unit of work that
 * can be run again from the start. The header row is locked and checked first and then marked
 * closed; after that the lines are read into memory and written to the counters. The caller's
 * callback runs just before the commit, so a failure in it keeps the close from being committed.
 */
#include "stock/inventoryclose.h"

#include "foundation/db/connection.h"

#include <QDateTime>

#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

InventoryCloseResult closeInventoryCounts(Connection &db, const StockRounding &rounding,
                                          int inventoryId,
                                          const std::function<void()> &inTransaction)
{
    InventoryCloseResult result = InventoryCloseResult::Closed;
    retryStockWrite([&] {
        TransactionScope scope(db);
        {
            Cursor header =
                db.openCursor(u"SELECT LEZARVA FROM LELTARF WHERE ID=? WITH LOCK"_s, {inventoryId});
            if (!header.next()) {
                result = InventoryCloseResult::Missing;
                return;
            }
            if (header.toInt(0) != 0) {
                result = InventoryCloseResult::AlreadyClosed;
                return;
            }
        }
        result = InventoryCloseResult::Closed;
        db.execute(u"UPDATE LELTARF SET ROGZTIME=?, LEZARVA=1, LELTARTIP=0 WHERE ID=?"_s,
                   {QDateTime::currentDateTime(), inventoryId});
        std::vector<std::tuple<int, double, double>> counted;
        {
            Cursor lines = db.openCursor(
                u"SELECT CIKKAZO, VALOSKESZLET, VALOSKESZLET_WS FROM LELTART WHERE LELTARAZO=? "
                "ORDER BY CIKKAZO"_s,
                {inventoryId});
            while (lines.next())
                counted.emplace_back(int(lines.toInt(0)), lines.toDouble(1), lines.toDouble(2));
        }
        StockCounters stock(db, rounding);
        // The lines come sorted by product and are gone through once per counter, so every close
        // takes the counter rows in the same order and two writers don't wait for each other
        // crosswise.
        for (const auto &[product, program, webshop] : counted)
            stock.set(product, StockCounter::Program, program);
        for (const auto &[product, program, webshop] : counted)
            stock.set(product, StockCounter::Webshop, webshop);
        if (inTransaction)
            inTransaction();
        scope.commit();
    });
    return result;
}
