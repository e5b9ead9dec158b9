#pragma once

#include "stock/wsstocktaking.h"

#include <functional>

class LedgoraApplication;
class TReportForm;
struct PreparedReport;
class TMainForm;
struct InventoryPageServices;
struct StockPageServices;

// The stock page's and the inventory page's printed lists and sheets, each opened in the
// preview window with the filter line the page's boxes give.
void wireStockListPrints(LedgoraApplication &app, TMainForm &main, StockPageServices &stock);
void wireInventoryPrints(LedgoraApplication &app, TMainForm &main,
                         InventoryPageServices &inventory);

// The price list of every product the products page lists, or of its selected rows; empty
// without the report window.
std::function<void(bool allProducts)> priceListPrint(LedgoraApplication &app, TMainForm &main);

// A closed webshop stock-taking, in the preview or straight to the printer.
std::function<void(const WebshopStockTaking::Document &document, bool preview)>
webshopStockTakingPrint(LedgoraApplication &app, TMainForm &main);

// Prints an inventory's report straight to the user's printer: without a printer refused with
// a message (quietWithoutPrinter: nothing is done), asked first ("PrintLeltarConfirm"), printed
// in the print language.
void printInventoryStraight(LedgoraApplication &app, TMainForm &main,
                            const std::function<PreparedReport(TReportForm &form)> &build,
                            bool quietWithoutPrinter = false);
