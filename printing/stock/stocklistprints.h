#pragma once

#include "foundation/numbers/rounddata.h"
#include "printing/engine/reportengine.h"

#include <QDate>
#include <QString>

#include <functional>

class DataSet;
class TReportForm;

// The stock page's and inventory page's printed lists and sheets, each over the page's own
// list: the inventory count sheet, the list of inventories, the movements of one product, the
// sold quantities, the excess inventory, a webshop stock-taking and the price list. Every list
// keeps its dataset's current row.

using StockPrintText = std::function<QString(const QString &key)>;

// The filter lines of the printed lists, from the pages' boxes (dates as the boxes show them).
// The inventory list: one blank without a filter; else "Filter:" and the items that are on.
QString inventoryListCaption(bool dateOn, const QString &from, const QString &to, bool kindOn,
                             const QString &kind, const StockPrintText &text);
// The stock list: the filter when its box is on, then always the order.
QString stockListCaption(bool filterOn, const QString &filter, const QString &order,
                         const StockPrintText &text);
// The movement list: the date range and the not-moving documents; empty when neither is on.
QString stockMovementCaption(bool dateOn, const QString &from, const QString &to, bool withUnmoved,
                             const StockPrintText &text);
// The sold quantities: the interval when on, then always the product type.
QString soldQuantityCaption(bool intervalOn, const QString &from, const QString &to,
                            const QString &type, const StockPrintText &text);
// The excess inventory: the interval when on, then always the limit as typed.
QString excessInventoryCaption(bool intervalOn, const QString &from, const QString &to,
                               const QString &limit, const StockPrintText &text);

// The count sheet of the inventory being counted (LeltarfT with its lines LeltartT): what the
// counters write on by hand may be left blank.
struct CountSheetOptions
{
    bool bookEmpty = false;        // the book quantity column is left blank
    bool countedEmpty = false;     // the counted column is left blank
    bool zeroCountedEmpty = false; // only the counted zeros are left blank
};
PreparedReport printCountSheet(TReportForm &form, DataSet &header, DataSet &lines,
                               const CountSheetOptions &options);

// The list of inventories (LeltarlistaQ) under the inventory page's filter line.
PreparedReport printInventoryList(TReportForm &form, DataSet &rows, const QString &filter);

// The movements of one product (the movement list's rows), with its opening and closing stock;
// withValue adds the value column and the value sum.
struct StockMovementPrint
{
    QString product;
    QString filter;
    QString openingStock;
    QString closingStock;
    bool withValue = false;
    QString valueSum;
};
PreparedReport printStockMovements(TReportForm &form, DataSet &rows,
                                   const StockMovementPrint &print);

// The sold quantities and the excess inventory lists of the stock page.
PreparedReport printSoldQuantities(TReportForm &form, DataSet &rows, const QString &filter);
PreparedReport printExcessInventory(TReportForm &form, DataSet &rows, const QString &filter);

// A webshop stock-taking: its number and date, and per product (NAME, PRGQUANTITY, ADDED,
// WSQUANTITY) the program stock, the units moved and the webshop stock.
PreparedReport printWebshopStockTaking(TReportForm &form, DataSet &rows, int number,
                                       const QDate &date);

// The price list over the products the webshop module listed (PriceListT). columns holds six
// flags ("1" on): name, net price, gross price, currency symbols, unit, article number. With a
// header picture the title is left out.
struct PriceListPrint
{
    QString columns = QStringLiteral("111111");
    QString validity;
    QString headerImage;
    TRoundData total; // the amounts' format
};
PreparedReport printPriceList(TReportForm &form, DataSet &rows, const PriceListPrint &print);
