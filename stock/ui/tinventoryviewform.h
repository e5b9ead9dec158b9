#pragma once

#include "foundation/dataset/dataset.h"
#include "foundation/ui/tbaseform.h"

class DataSetModel;
class DialogService;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class TKorvProvider;
class TStockDataForm;

// The window of a closed inventory: its date, note and lines. In cancelling mode its Storno
// button cancels the inventory (after the question) and the window closes with OK.
class TInventoryViewForm : public TBaseForm
{
    Q_OBJECT
public:
    TInventoryViewForm(TStockDataForm &stock, DialogService &dialogs, TKorvProvider &texts,
                       QWidget *parent = nullptr);

    // Shows the inventory (date and note given from the list) modally; true when it closed with
    // OK, in cancelling mode only after the cancellation.
    bool InitInventoryView(int inventoryId, int inventoryNumber, const QDate &date,
                           const QString &note, bool cancelling);
    // The cancelling copy the Storno button made; 0 when none.
    int stornoInventoryId() const { return m_stornoId; }

    struct
    {
        QDateEdit *DeDate = nullptr;
        QLineEdit *EdNote = nullptr;
        QTableView *DbgLines = nullptr;
        QPushButton *BuStorno = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;

private:
    void storno();
    QString text(const QString &key) const;

    TStockDataForm &m_stock;
    DialogService &m_dialogs;
    TKorvProvider &m_texts;
    DataSet m_lines;
    DataSetModel *m_model = nullptr;
    int m_inventoryId = 0;
    int m_number = 0;
    int m_stornoId = 0;
};
