#pragma once

#include "foundation/ui/tbaseform.h"
#include "stock/tstockdataform.h"

#include <QDateTime>

class QLabel;
class QPushButton;
class QTableWidget;
class TKorvProvider;

// The picker of the normal inventories that list a product: the movement list starts from the
// chosen one's date.
class TSelectInventoryForm : public TBaseForm
{
    Q_OBJECT
public:
    TSelectInventoryForm(TStockDataForm &stock, TKorvProvider &texts, QWidget *parent = nullptr);

    // Fills the list with the inventories of the product.
    void InitLeltarList(const QString &productName, int productId);
    // Read after OK: the chosen inventory's date (30 days back when the list is empty) and id.
    QDateTime SelectedLeltarDate;
    int SelectedLeltarAzo = 0;

    void done(int result) override;

    struct
    {
        QLabel *LaProduct = nullptr;
        QTableWidget *DbgLeltar = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;

private:
    TStockDataForm &m_stock;
    TKorvProvider &m_texts;
    QList<TStockDataForm::InventoryOfProduct> m_rows;
};
