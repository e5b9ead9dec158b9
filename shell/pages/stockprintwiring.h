#pragma once

#include <functional>

class LedgoraApplication;
class TMainForm;
struct InventoryPageServices;
struct StockPageServices;

// The stock page's and the inventory page's printed lists and sheets, each opened in the
// preview window with the filter line the page's boxes give.
void wireStockListPrints(LedgoraApplication &app, TMainForm &main, StockPageServices &stock);
void wireInventoryPrints(LedgoraApplication &app, TMainForm &main,
                         InventoryPageServices &inventory);

// The price list of every product the products page lists; empty without the report window.
std::function<void()> priceListPrint(LedgoraApplication &app, TMainForm &main);
