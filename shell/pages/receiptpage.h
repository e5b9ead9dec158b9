#pragma once

class PageWiring;
class TBaseFrame;
class TMainForm;

// The till receipts page with the cash-register link of the running program (receiptpage.cpp).
TBaseFrame *makeTillReceiptPage(PageWiring &wiring);
// The cash-register page of the settings tree.
void wireCashRegisterSettings(PageWiring &wiring);
// The invoice close marks the receipts list stale once it used a receipt.
void markReceiptListStale(TMainForm &main);
