#pragma once

#include "masterdata/codetables/currencies.h"
#include "masterdata/codetables/ui/tcodetablepage.h"

// The currencies of the maintenance tree: new, modify (a new default rebases every factor),
// delete (webshop currencies are marked for removal instead) and the refresh of the exchange
// rates from the national bank.
class TCurrencyServiceFrame : public TCodeTablePage
{
    Q_OBJECT
public:
    explicit TCurrencyServiceFrame(CodeTableServices &services, QWidget *parent = nullptr);

    void Load() override {}
    void WebshopGUIHandler(bool enableWebshop) override;

    void BuRefreshExchangeRateClick();
    void WebshopCurrencyClick();

protected:
    void newItem() override;
    void modifyItem() override;
    void deleteItem() override;
    void setTexts() override;

private:
    void edit(bool isNew, bool webshopOnly);

    Currencies m_currencies;
    bool m_webshopEnabled = false;
    struct
    {
        QPushButton *BuRefreshExchangeRate = nullptr;
        QPushButton *BuWebshop = nullptr;
        QMenu *PmWebshop = nullptr;
        QAction *MiWebshopCurrency = nullptr;
    } ui;
};
