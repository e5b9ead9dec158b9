#pragma once

#include "masterdata/codetables/ui/codetableforms.h"

class DataSet;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TaxRates;
struct TaxPreset;

// The VAT-rate editor, on the current row of TaxT, which its caller has put into insert or edit
// state and posts or cancels after it. The code menu fills the statutory rates and exemption
// codes; the manual entry lets the user type name and value. A rate that a normal invoice
// already uses keeps its name and value.
class TTaxEditFrame : public TCodeTableForm
{
    Q_OBJECT
public:
    TTaxEditFrame(TaxRates &rates, DataSet &taxT, const QString &legalTextSetting,
                  QWidget *parent = nullptr);

    QMenu *PmVatCodes() const { return ui.PmVatCodes; }
    void choosePreset(const TaxPreset &preset);
    void chooseManualEntry();

protected:
    void setTexts() override;
    bool okClicked() override;
    void FormActivate() override;

private:
    void showRow();
    void foreignSalesChanged();

    TaxRates &m_rates;
    DataSet &m_taxT;
    QString m_legalTextSetting;
    bool m_activated = false;
    struct
    {
        QLineEdit *EdTaxName = nullptr;
        QLineEdit *EdTaxValue = nullptr;
        QPushButton *BuVatCodes = nullptr;
        QMenu *PmVatCodes = nullptr;
        QCheckBox *ChbDefault = nullptr;
        QCheckBox *ChbActive = nullptr;
        QCheckBox *ChbInForeignSales = nullptr;
        QLineEdit *EdAdditionalText = nullptr;
        QPushButton *BuCopyLegalText = nullptr;
        QWidget *LaAdditionalText = nullptr;
        QWidget *LaTaxName = nullptr;
        QWidget *LaTaxValue = nullptr;
    } ui;
};
