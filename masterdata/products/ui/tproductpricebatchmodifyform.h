#pragma once

#include "foundation/ui/tbaseform.h"
#include "masterdata/products/productpricebatch.h"

class DialogService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TDataForm;

// The batch price change window: raises or lowers the list price of the given products by a
// percentage or by an amount in a chosen currency. OK applies the change in one transaction; a
// change the prices cannot take is refused with a message and changes nothing.
class TProductPriceBatchModifyForm : public TBaseForm
{
    Q_OBJECT
public:
    TProductPriceBatchModifyForm(TDataForm &data, DialogService &dialogs, QList<int> productIds,
                                 QWidget *parent = nullptr);

    // The change as the window's controls give it.
    PriceBatchChange change() const;
    int changedCount() const { return m_changed; }

    struct
    {
        QRadioButton *RbPercent = nullptr;
        QRadioButton *RbAmount = nullptr;
        QStackedWidget *Pages = nullptr;
        QComboBox *CobPercentDirection = nullptr;
        QSpinBox *SePercent = nullptr;
        QLabel *LaPercentSample = nullptr;
        QComboBox *CobAmountDirection = nullptr;
        QLineEdit *EdAmount = nullptr;
        QComboBox *CobCurrency = nullptr;
        QLabel *LaAmountSample = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;

private:
    void drawSamples();
    void okClicked();

    TDataForm &m_data;
    DialogService &m_dialogs;
    QList<int> m_productIds;
    int m_changed = 0;
};
