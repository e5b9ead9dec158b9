#pragma once

#include "data/datamodule/paymentrecords.h"
#include "printing/engine/reportengine.h"

#include <QString>

#include <optional>

class TReportForm;

// The postal cheque of an invoice on the pre-printed form (210 x 105 mm, landscape). The amount
// is the invoice's payable as the invoice prints it. A cheque is paid in forints: an invoice of
// another currency is refused unless the caller asks for the forint value at the invoice's rate.
class ChequePrint
{
public:
    explicit ChequePrint(TReportForm &form);

    enum class ForeignCurrency { Refuse, Convert };
    struct Result
    {
        std::optional<TChequeData> data;
        QString refusal; // the message when there is no cheque
    };

    // Whether the invoice is not in forints (the caller then asks the user).
    bool foreignCurrency(int invoiceId) const;
    // The cheque of a stored invoice with the current row of the data module's cheque
    // templates (opened when it is not).
    Result chequeData(int invoiceId, ForeignCurrency foreign) const;
    // The single cheque; perforation prints the dotted line between stub and main part.
    PreparedReport build(const TChequeData &cheque, bool perforation) const;
    // The amount in words framed by stars, broken once at the width and upper-cased.
    static QString amountWords(int value, int width);

private:
    QString text(const QString &key, const QString &fallback) const;

    TReportForm &m_form;
};
