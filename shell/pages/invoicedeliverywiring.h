#pragma once

class TMainForm;
struct InvoiceQueryPageServices;

// The invoice list's delivery-note command: the current invoice becomes the user's delivery-note
// draft (the invoice page's conversion with its checks and question), which opens in the
// delivery-note page's editor.
void addInvoiceToDeliveryAction(InvoiceQueryPageServices &services, TMainForm &main);
