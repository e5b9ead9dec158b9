/*
 * Turns an invoice's stock changes into product and quantity pairs and hands them to the webshop's
 * stock sender.
 */
#include "webshopstockupload.h"

bool WebshopStockUpload::setInventoryByInvoice(int invoiceId,
                                               const QList<WebshopStockChange> &changes)
{
    Q_UNUSED(invoiceId)
    QList<QPair<int, double>> quantities;
    for (const WebshopStockChange &change : changes)
        quantities.append({change.productId, change.quantity});
    return m_sender.send(quantities);
}
