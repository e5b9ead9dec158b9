#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>

#include <functional>

class DataSet;

// The rules of the two read-only windows of an issued invoice: the invoice view and the deposit
// invoice view. Both show the invoice list's current row and read the invoice's lines.
namespace InvoiceViews {

using Texts = std::function<QString(const QString &key)>;

// From this day on an export invoice carries the VAT keys of its lines; before it, none.
inline const QDate ExportVatChangeDate{2021, 12, 16};

// An export invoice recorded before the change: shown without VAT.
bool isOldExportInvoice(bool exportInvoice, const QDate &recorded);

// The lines of an invoice in the view: VAT names from the VAT keys unless withoutVat ('-'),
// the unit price gross when unit prices are entered gross, the value always gross. A
// reverse-charge invoice keeps its lines without a VAT key, named '-'. For the cancelling
// invoice about to be made of it the unit price and the value have their signs turned.
QString invoiceLineSql(int invoiceId, bool withoutVat, bool unitPriceGross, bool reverseCharge,
                       bool cancelling = false);
// The lines of a deposit invoice with the usable remainder gross (FELHASZNALHATO) and the line
// note; VAT names '-' without VAT.
QString depositLineSql(int invoiceId, bool withoutVat);

// The type label over the header: empty for a normal invoice.
QString typeLabel(int szamlaTip, const Texts &text);
// The caption of the order-number edit; a cancelling copy holds its source's number there.
QString orderNumberCaption(int szamlaTip, const Texts &text);
// A sum of the cancelling invoice about to be made: a leading "-" is taken off, else one is put
// in front.
QString signTurned(const QString &sum);
// The VAT sum as shown: "- " for an invoice shown without VAT.
QString vatSumText(const QString &passed, bool withoutVat);
// The fulfilment date, or "FolyamatosCaption" for a continuous supply (no date).
QString fulfilmentText(const QDate &date, const Texts &text, const QString &dateFormat);

// A deposit can still be deducted: active and neither cancelled nor a cancelling copy.
bool depositActive(int activeInvoice, int szamlaTip);
// The usable remainder line: "<left> <amount> <right>" trimmed, with one blank appended.
QString depositRemainderText(const QString &left, const QString &amount, const QString &right);

// The unit-price or value text of a line: the value plus the product-fee term, rounded within
// the invoice rounding's sensitivity and formatted by its subtotal format; a leading "-" when
// asked (a cancelling copy's unit price).
QString lineAmountText(double value, double feeTerm, const TRoundDataStorage &rounding,
                       bool leadingMinus, const NumberFormat &numberFormat);

} // namespace InvoiceViews
