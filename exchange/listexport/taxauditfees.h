#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TDataForm;

// The product-fee data of an invoice that the tax-audit invoice XML carries in its clauses,
// gathered item by item from the items' fee rows, in forints.
namespace TaxAuditFees {

struct InvoiceFees
{
    QList<QPair<QString, QString>> takeOvers; // point and sub-point of each contractual take-over
    int reclaims = 0;                         // fee rows whose fee may be reclaimed
    double takenOver = 0;                     // fee taken over on the invoice
    double packaging = 0;                     // packaging fee charged on the invoice
    double advertisingPaper = 0;
    bool declaration = false; // the customer declared that the fee is not his to pay
};

// One fee row of an item: its fee code, quantity and charge.
struct FeeRow
{
    int code = 0;
    double quantity = 0;
    double charges = 0;
};

// Adds the fee rows of one item (its id and quantity) of an invoice with the exchange factors.
// A fee code that cannot be read is passed over.
void collect(TDataForm &data, int itemId, double quantity, double factor, double forintMultiplier,
             InvoiceFees &fees);
// The same with the item's fee rows read already.
void collect(TDataForm &data, const QList<FeeRow> &rows, double quantity, double factor,
             double forintMultiplier, InvoiceFees &fees);

} // namespace TaxAuditFees
