#pragma once

class CodeTableServices;
class PageWiring;
class TBaseFrame;
class TMainForm;
class TProductListFrame;

// The till receipts page with the cash-register link of the running program (receiptpage.cpp).
TBaseFrame *makeTillReceiptPage(PageWiring &wiring);
// The cash-register page of the settings tree.
void wireCashRegisterSettings(PageWiring &wiring);
// The products page's cash-register menu over the register link.
void installProductRegisterActions(PageWiring &wiring, TProductListFrame &page);
// The VAT page's register button over the register link.
void installTaxPageRegister(PageWiring &wiring, CodeTableServices &services);
// After a login: the open-PLU register connected starts listening.
void startRegisterAfterLogin(TMainForm &main);
// The invoice close marks the receipts list stale once it used a receipt.
void markReceiptListStale(TMainForm &main);
