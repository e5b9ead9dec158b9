#pragma once

#include "masterdata/codetables/taxrates.h"
#include "masterdata/codetables/ui/codetableforms.h"

class QCheckBox;
class QComboBox;
class QLabel;

// Moves every product from one VAT rate to another, keeping either the net or the gross price.
class TTaxAcrossForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TTaxAcrossForm(TaxRates &rates, QWidget *parent = nullptr);

protected:
    void setTexts() override;
    bool okClicked() override;

private:
    QString entryText(int index, const QLabel *valuePanel) const;

    TaxRates &m_rates;
    QList<TaxTransferEntry> m_entries;
    struct
    {
        QLabel *LaOldTax = nullptr;
        QLabel *LaNewTax = nullptr;
        QComboBox *CbOldTax = nullptr;
        QComboBox *CbNewTax = nullptr;
        QLabel *PaOldValue = nullptr;
        QLabel *PaNewValue = nullptr;
        QCheckBox *ChbNetPrice = nullptr;
    } ui;
};
