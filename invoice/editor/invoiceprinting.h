#pragma once

// What the invoice page prints: the preview of the draft, the closed invoice with its copies
// and the customer's envelope after a close. The printing work area implements it; while none
// is set the page's print commands do nothing.
class InvoicePrinting
{
public:
    virtual ~InvoicePrinting();

    virtual void PrintPreviewDraft(int DraftID) = 0;
    virtual void PrintInvoice(int InvoiceID, int Copies) = 0;
    virtual void PrintCustomerEnvelope(int CustomerID) = 0;
};
