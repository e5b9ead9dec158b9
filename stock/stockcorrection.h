#pragma once

#include "foundation/dataset/dataset.h"

#include <QDateTime>
#include <QString>

#include <vector>

class DialogService;
class TDataForm;
class TKorvProvider;
class TStockDataForm;
class TWSDataForm;

// The stock correction: every active product's program stock recomputed from the documents
// that moved it since its last closed inventory, the products whose stored QUANTITY differs,
// and the correction of the stored values to the recomputed ones, which can be undone once.
// STOCK_CORRECTION holds the last correction only.
//
// Only movements of the program counter count: documents that moved the webshop counter
// (STOCKID 1), webshop orders (they take the webshop stock) and till receipts reversed later
// (their stock came back) are left out, and an inventory sets the program stock to its counted
// program quantity.
class StockCorrection
{
public:
    // One movement of the recomputation, in recording-time order.
    struct Movement
    {
        int kind = 0;      // 1 invoice, 2 delivery note, 3 goods receipt, 4 inventory, 7 receipt
        int direction = 0; // 0 none, 1 in, 2 out
        double quantity = 0;
        QDateTime recorded;
        double stock = 0; // the running stock after it
    };

    StockCorrection(TStockDataForm &stock, TDataForm &data, TWSDataForm &webshop,
                    DialogService &dialogs, TKorvProvider &provider);

    // Builds DifferenceMT; true when it has rows. Without rows, says "No difference!".
    bool CreateDifferenceList();
    // The recomputed program stock of one product from StartValue.
    double GetStockByMovements(int ProductID, int WebID, double StartValue);
    // The recording time of the product's last closed normal inventory; null when none.
    QDateTime GetLastInventoryTime(int ProductID);
    // Subtracts every listed difference from the stored stock and keeps it for an undo, in one
    // transaction; sets LastStockCorrectionDate. Returns the number of products corrected.
    int ApplyCorrection();
    // Adds the differences of the last correction back and forgets it, in one transaction.
    // Returns the number of products.
    int UndoLastCorrection();
    // The products of the last correction (0: nothing to undo).
    int LastCorrectionCount();

    // The movements the last GetStockByMovements walked.
    const std::vector<Movement> &movements() const { return m_movements; }

    // PRODUCTID, PRODUCTNAME, ME, STOCK, STOCKMOVE, DIFFERENCE.
    DataSet DifferenceMT;

private:
    QString text(const QString &key) const;

    TStockDataForm &m_stock;
    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    std::vector<Movement> m_movements;
};
