#pragma once

#include "masterdata/codetables/taxrates.h"
#include "masterdata/codetables/ui/tcodetablepage.h"

class QCheckBox;

// The VAT rates of the maintenance tree: new, modify and delete, the transfer of products to
// another rate, the cash register's tax groups, and the inactive rates on request.
class TTaxServiceFrame : public TCodeTablePage
{
    Q_OBJECT
public:
    explicit TTaxServiceFrame(CodeTableServices &services, QWidget *parent = nullptr);

    void Load() override;
    void WebshopGUIHandler(bool enableWebshop) override;

    void BuAtvezetesClick();
    void BuECRClick();
    void SetAsDefaultClick();

    // Puts the current row into edit state (a new row into insert state) and shows the editor;
    // OK posts, anything else cancels.
    void editCurrent(bool isNew);

protected:
    void newItem() override;
    void modifyItem() override;
    void setTexts() override;

private:
    void ChbShowInactiveClick();

    TaxRates m_rates;
    struct
    {
        QCheckBox *ChbShowInactive = nullptr;
        QPushButton *BuAtvezetes = nullptr;
        QPushButton *BuECR = nullptr;
        QPushButton *BuWebshop = nullptr;
        QAction *MiSetAsDefault = nullptr;
        QAction *MiWebshopTax = nullptr;
        QMenu *PmWebshop = nullptr;
    } ui;
};
