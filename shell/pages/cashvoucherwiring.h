#pragma once

class CashVoucherHost;
class PageWiring;
class TGoodsReceiptFrame;
class TInvoiceFrame;
class TMainForm;
struct InvoiceQueryPageServices;

// The cash vouchers in the pages of the main window: the cash-in vouchers on the invoice page
// (made from the invoice list, listed at the query tree's cash voucher node), the cash-out
// vouchers on the goods-receipt page (made from the receipt list, listed on their own sheet).
void addCashInVoucherAction(InvoiceQueryPageServices &services, PageWiring &wiring,
                            CashVoucherHost &host);
void addCashInVoucherList(TInvoiceFrame &frame, PageWiring &wiring, CashVoucherHost &host);
void addCashOutVouchers(TGoodsReceiptFrame &frame, PageWiring &wiring);

// The cash-in list's node of the invoice query tree follows the logged-in user's cash-voucher
// right (the cash-out sheet follows it on the goods-receipt page itself).
void applyCashVoucherListRights(TMainForm &main);

// The "two documents on one page" setting changed on one of its boxes (the invoice editor, the
// invoice settings page, a cash voucher list): every box shows it, none tells it back.
void showOnePageTwoChest(TMainForm &main, bool on);
