#pragma once

#include <QString>

class DocumentConversions;
class QWidget;

// The quotation list's deposit-invoice command: the deposit dialog asks the amount (the
// quotation's gross total offered with "paid in full" ticked); a cancelled dialog ends the
// command quietly, otherwise the conversion runs with the amount and the box's state (an amount
// of 0 is refused there). True when the deposit draft is open.
bool quotationToDepositInvoice(QWidget *parent, DocumentConversions &conversions, int quotationId,
                               const QString &currencySymbol, double grossTotal);
