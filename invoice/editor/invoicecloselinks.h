#pragma once

#include <QString>

#include <functional>

// What an invoice close reads from the main window and tells it and the neighbouring pages: the
// till receipt, the imported invoice and the delivery notes and quotations being invoiced, and
// the webshop stock upload. An unset hook means the program keeps no such thing (nothing read,
// nothing cleared, nothing sent).
struct InvoiceCloseLinks
{
    // The till receipt the draft was made from (0: none); cleared once it is invoiced, and the
    // till-receipt page marked to read its list again.
    std::function<int()> invoiceReceiptId;
    std::function<void()> clearInvoiceReceipt;
    std::function<void()> receiptPageNeedsRefresh;
    // The staged imported invoice being finished (below 1: none); cleared once it is invoiced.
    std::function<int()> importedInvoiceId;
    std::function<void()> clearImportedInvoice;
    // The same for the deposit invoice draft made from a staged imported invoice: its close
    // marks the staged invoice done, its close and its discarding clear it.
    std::function<int()> importedDepositId;
    std::function<void()> clearImportedDeposit;
    // The delivery notes and quotations invoiced together, as comma-separated ids (empty:
    // none); cleared once they are invoiced.
    std::function<QString()> selectedDeliveryIds;
    std::function<QString()> selectedQuotationIds;
    std::function<void()> clearSelectedDeliveries;
    std::function<void()> clearSelectedQuotations;
    // The delivery notes just marked invoiced: their list is out of date.
    std::function<void()> deliveryNotesInvoiced;
    // Sends the stock change of a stored invoice to the webshop; true when it was sent.
    std::function<bool(int invoiceId, bool decrease)> uploadWebshopStock;
    // Tells the webshop that its order was invoiced (its invoiced status, with that status's
    // notification mail); the order's history then holds the invoiced row.
    std::function<void(int orderId)> orderInvoiced;
};
