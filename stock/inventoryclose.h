#pragma once

#include "stock/stockcounters.h"

#include <functional>

class Connection;

enum class InventoryCloseResult {
    Closed,        // the header is closed and the counters hold the counted quantities
    AlreadyClosed, // another workstation closed it first; nothing changed
    Missing,       // no inventory has the id (discarded meanwhile); nothing changed
};

// Closes an open inventory in one transaction: its header row is read under its lock, so that
// of two workstations closing it at once only one goes on; the header is closed and both
// counters of every line's product are set to the counted quantities, each row read again under
// its lock (a product deleted meanwhile is skipped); inTransaction (the user-log row) runs last
// inside the same transaction. Documents that moved a product before the close are replaced by
// its count; those after it move the counted quantity. A conflict is retried as a whole.
InventoryCloseResult closeInventoryCounts(Connection &db, const StockRounding &rounding,
                                          int inventoryId,
                                          const std::function<void()> &inTransaction = {});
