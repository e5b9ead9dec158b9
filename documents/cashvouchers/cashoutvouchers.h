#pragma once

#include "cashvouchers.h"

// The cash-out vouchers that pay goods receipts: a new voucher for a receipt and the vouchers
// of one receipt; the rest is every cash voucher's.
class CashOutVouchers : public CashVouchers
{
public:
    explicit CashOutVouchers(CashVoucherEnvironment env);

    // Appends a numbered voucher paying the goods receipt over the amount; nothing is stored
    // yet. A missing receipt is told and ends the caller's action silently, with no row.
    void NewKiPenztarBiz(int SzamlaAzo, double BefizOsszeg);

    // One line per cash-out voucher of the goods receipt, every state included; false (and the
    // list untouched) when it has none.
    bool KiPenzBizExists(int SzamlaAzo, const QString &LeftSymbol, QStringList &TmpPnztList,
                         const QString &RightSymbol);
};
