#pragma once

#include "foundation/dataset/dataset.h"

#include <QDate>
#include <QString>

#include <map>

class TDataForm;
class TKorvProvider;
class TStockDataForm;

// What the movement list of one product is built for.
struct StockMovementQuery
{
    int productId = 0;
    int webId = 0;            // the product's webshop id; 0: it has none
    bool withUnmoved = false; // documents that did not move stock too
    bool dateRange = false;   // only rows recorded from `from` to `to`, both days whole
    QDate from;
    QDate to;
    double openingStock = 0; // the program stock before the first row
};

// The movement list of one product: every invoice, delivery note, goods receipt, inventory,
// webshop order, webshop stock-taking and till receipt that moved (or, on request, did not move)
// its stock, in recording order, with the running program, webshop and total stock after each
// row, the opening and closing stock and the gross value of the invoiced quantities per
// currency. Nothing is written to the database.
class StockMovementList
{
public:
    StockMovementList(TStockDataForm &stock, TDataForm &data, TKorvProvider &provider);

    // Builds keszletmozgasMT. A service is no stock item: the list is emptied and false comes
    // back.
    bool Create(const StockMovementQuery &query);

    double openingStock() const { return m_opening; }
    double closingStock() const { return m_closing; }
    // The invoiced gross values by currency id.
    const std::map<int, double> &valueByCurrency() const { return m_values; }
    // The invoiced value in the default currency, with its symbols.
    QString GetStockValueSumText() const;
    // One line per currency: code, value and symbol.
    QString GetStockValueText() const;
    // A stock value as the list shows it.
    QString stockText(double value) const;

    // Tipusnev, Datum, Mennyiseg, ME, Mozgasirany, Keszlet, WSKeszlet, SumKeszlet,
    // StockPriceDisplay, Note, and the hidden TipusAzo, RogzDateTime, ModKeszlet, STOCKID,
    // Mennyiseg_WS, CikkNev, CurrencyID, StockPrice.
    DataSet keszletmozgasMT;

private:
    struct Row;
    void gather(const StockMovementQuery &query, std::vector<Row> &rows);
    QString text(const QString &key) const;
    QString amountText(double value) const;

    TStockDataForm &m_stock;
    TDataForm &m_data;
    TKorvProvider &m_provider;
    double m_opening = 0;
    double m_closing = 0;
    std::map<int, double> m_values;
};
