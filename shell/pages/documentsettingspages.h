#pragma once

class PageWiring;

// The document settings pages of the settings tree (delivery notes, quotations, goods receipts,
// cash vouchers), added by the documents area at the start.
void wireDocumentSettings(PageWiring &wiring);
