#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

// The two kinds of cash voucher: cash-in (BEPENZTARBIZ, paying an issued invoice) and cash-out
// (KIPENZTARBIZ, paying a goods receipt). What differs between them is named here once.
struct CashVoucherKind
{
    bool incoming = true;
    TMainCertificateType type = ctChestIn;
    QString table;        // the voucher table
    QString bookTable;    // its books
    QString bookColumn;   // the voucher's book
    QString dateColumn;   // the day of the payment
    QString amountColumn; // the amount paid, negative on a cancelling voucher
    QString sourceColumn; // the id of the document paid
    int right = 0;        // the user right of editing, voiding and deleting
    int createRight = 0;  // the user right of making one (for the document it pays)
    QString newLog, voidLog, deleteLog; // the user log's texts before the number
    QString printQuestionKey; // the text key of the question whether to print one
};

class TKorvProvider;

// The question whether to print a voucher of the kind, in the program's language.
QString printQuestion(const CashVoucherKind &kind, const TKorvProvider &texts);

const CashVoucherKind &cashInKind();
const CashVoucherKind &cashOutKind();
