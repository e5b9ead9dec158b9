#pragma once

#include "cashvoucherkind.h"

#include "foundation/numbers/rounddata.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class DialogService;
class DocumentRounding;
class TDataForm;
class TKorvProvider;

// A cash voucher offered for the current row of a document list: a cash-in voucher for an
// invoice of the invoice list (SzlalistQ), a cash-out voucher for a goods receipt of the
// goods-receipt list. A book of the kind must be there; an invoice not paid in cash is asked
// about; the vouchers the document already has are listed (the user may go on); the amount is
// the document's gross total.
struct CashVoucherOffer
{
    TDataForm &data;
    DialogService &dialogs;
    const TKorvProvider &texts;
    DocumentRounding &rounding;
    const CashVoucherKind &kind;
    // The vouchers the document already has, one line each; false when none.
    std::function<bool(int documentId, const QString &left, QStringList &lines,
                       const QString &right)>
        existing;
    // Opens the voucher window on the document over the amount.
    std::function<void(int documentId, double amount)> open;
    // No book of the kind: the warning at the button (title, text).
    std::function<void(const QString &title, const QString &text)> noBook;

    // Runs on the list's current row; nothing without one.
    void run(DataSet &list);
};

// The amount of the voucher: net and VAT each rounded to the decimals of the total format,
// added; the product fee's gross likewise unless the prices hold it.
double cashVoucherAmount(const TRoundData &totalFormat, double net, double vat, bool feeInPrice,
                         double feeNet, double feeVat);
