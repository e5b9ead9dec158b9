#pragma once

#include "masterdata/codetables/unitsandpaymodes.h"
#include "masterdata/codetables/ui/codetableforms.h"

#include <functional>

class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The quantity-unit editor on the current row of MeT (insert or edit state): on OK it checks,
// posts and, as the default, takes the flag from the other units; anything else cancels.
class TQuantityUnitEditForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TQuantityUnitEditForm(QuantityUnits &units, DataSet &meT, DataSet &navUnits,
                          QWidget *parent = nullptr);

protected:
    void setTexts() override;
    bool okClicked() override;

private:
    QuantityUnits &m_units;
    DataSet &m_meT;
    bool m_isNew = false;
    struct
    {
        QLabel *LaQuantityUnit = nullptr;
        QLineEdit *EdQuantityUnit = nullptr;
        QCheckBox *ChbDefault = nullptr;
        QComboBox *CbNavQu = nullptr;
    } ui;
};

// The payment-mode editor on the current row of FizmodT (insert or edit state): on OK it
// checks, posts and, as the default, takes the flag from the other modes.
class TPaymodEditForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TPaymodEditForm(PaymentModes &modes, DataSet &fizmodT, DataSet &navMethods,
                    QWidget *parent = nullptr);

protected:
    void setTexts() override;
    bool okClicked() override;

private:
    PaymentModes &m_modes;
    DataSet &m_fizmodT;
    struct
    {
        QLabel *LaFizmod = nullptr;
        QLabel *LaFizhat = nullptr;
        QLineEdit *EdFizmod = nullptr;
        QLineEdit *EdFizhat = nullptr;
        QCheckBox *ChbFizetve = nullptr;
        QCheckBox *ChbDefault = nullptr;
        QCheckBox *ChbInSpecie = nullptr;
        QComboBox *CbNavPaymentMethod = nullptr;
    } ui;
};

// Fills the combo box with the name of every row of a tax-authority code table, each with its ID
// as item data, and selects the row of that id (none for 0 or an unknown id). The name is
// nameOf's text of the row's code (codeField) when it gives one, else the row's DISPLAYLABEL.
void fillAuthorityCodes(QComboBox *box, DataSet &codes, qint64 selectedId,
                        const QString &codeField = {},
                        const std::function<QString(const QString &code)> &nameOf = {});
