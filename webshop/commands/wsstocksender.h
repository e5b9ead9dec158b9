#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class DialogService;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;

// Sends the webshop stock a stored document moved (quantities to add, by local product id)
// with the settings' webshop account, after the document's own commit. A failed send is told
// to the user; the moved products keep the changed mark the stock move gave them, so the next
// product upload carries their quantities.
class WebshopStockSender
{
public:
    WebshopStockSender(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                       TKorvProvider &provider, std::function<TConfig &()> config);

    // True when the webshop took the quantities.
    bool send(const QList<QPair<int, double>> &productQuantities);
    // The counted webshop quantities of a closed inventory count; true when the webshop took
    // them.
    bool sendCounted(int inventoryId);
    // The lines of a stored goods receipt as quantities to add (negated when decrease); true
    // when the webshop took them.
    bool sendGoodsReceipt(int receiptId, bool decrease);
    // The CA file the connection trusts instead of the program's (Ledgora.ini's).
    void setCAFile(const QString &caFile) { m_caFile = caFile; }

private:
    bool told(int result);
    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    std::function<TConfig &()> m_config;
    QString m_caFile;
};
