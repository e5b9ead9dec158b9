#pragma once

#include <QString>

class DialogService;
class TDataForm;
class TKorvProvider;
class TStockDataForm;
struct NumberFormat;

// The checks the invoice close runs on the invoice draft (SzlakifT_TMP with its lines
// SzlakitT_TMP) before it closes it: unit prices below the last purchase price, the stock
// findings of the lines, deducted deposits against the invoice's own lines, and the one-stop
// shop confirmation. Each reports through the dialog service only.
class InvoiceCloseChecks
{
public:
    InvoiceCloseChecks(TDataForm &data, TStockDataForm &stock, DialogService &dialogs,
                       TKorvProvider &provider);

    // Lists the lines priced under their product's last purchase price (in the invoice's
    // currency) and asks whether to close anyway. True: the user declined, the close stops.
    bool CheckPriceBelowPurchasePrice(const NumberFormat &format);
    // Shows the lines whose products would fall to or under their minimum stock or to zero;
    // never stops the close.
    void CheckStockBeforeClose();
    // The deducted deposits are worth more than the other lines.
    bool DepositExceedsItems();
    // The user confirms closing in a one-stop-shop book; false: the close stops silently.
    bool OSS_CheckSpecificDataBeforeClose();

private:
    QString text(const QString &key) const;

    TDataForm &m_data;
    TStockDataForm &m_stock;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
};
