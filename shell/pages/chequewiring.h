#pragma once

class PageWiring;
struct InvoiceQueryPageServices;

// The invoice list's postal cheques: the current invoice's cheque printed after the printer test
// and the cheque question (with the cheque printer), or the cheque window with its template.
void addChequeActions(InvoiceQueryPageServices &services, PageWiring &wiring);
