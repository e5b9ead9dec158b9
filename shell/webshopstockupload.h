#pragma once

#include "invoice/editor/invoicepagedisplays.h"
#include "webshop/commands/wsstocksender.h"

// The invoice page's webshop stock service, over the webshop's stock sender.
class WebshopStockUpload final : public WebshopStockService
{
public:
    explicit WebshopStockUpload(WebshopStockSender sender)
        : m_sender(std::move(sender))
    {}

    bool setInventoryByInvoice(int invoiceId, const QList<WebshopStockChange> &changes) override;

private:
    WebshopStockSender m_sender;
};
