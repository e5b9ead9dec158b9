#pragma once

#include <functional>

class TPrintPreviewForm;
class TReportForm;

// Opens the preview of an invoice: a stored one by its id, or the user's draft. The preview may
// print a stored invoice (through printInvoice, the invoice page's print) and export it once it
// has been printed; a draft may be neither printed nor exported.
void ShowInvoicePreview(TPrintPreviewForm &preview, TReportForm &form, int invoiceId, bool draft,
                        std::function<void()> printInvoice = {});
