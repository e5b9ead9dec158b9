#pragma once

#include "cashvouchers.h"

// The cash-in vouchers that pay issued invoices: a new voucher for an invoice and the vouchers
// of one invoice; the rest is every cash voucher's.
class CashInVouchers : public CashVouchers
{
public:
    explicit CashInVouchers(CashVoucherEnvironment env);

    // Appends a numbered voucher for the invoice (kind 0 an invoice, 1 a deposit invoice) over
    // the amount; nothing is stored yet. A missing invoice is told and ends the caller's action
    // silently (SilentAbort), with no row appended.
    void NewBePenztarBiz(int InvoiceType, int SzamlaAzo, double BefizOsszeg);

    // One line per cash-in voucher of the invoice, every state included; false (and the list
    // untouched) when it has none.
    bool BePenzBizExists(int SzamlaAzo, const QString &LeftSymbol, QStringList &TmpPnztList,
                         const QString &RightSymbol);
};
