#pragma once

#include <QStringList>

class TConfig;
class TKorvProvider;

// What the invoice page takes from the settings when it is set up, and its list rules.

// The colours of the invoice lists. The program keeps one setting for overdue invoices
// ("UnpayableInvoiceColor"): unpaid and uncollectable invoices both take it.
struct InvoiceListColours
{
    int unpaid = 0;
    int uncollectable = 0;
    int instalment = 0;
    int retention = 0;
};
InvoiceListColours invoiceListColours(const TConfig &config);

// The items of the invoice list's paid filter: yes, no, all.
QStringList paidFilterItems(const TKorvProvider &texts);

// The entries of the invoice type boxes: normal, not cancelled, storno, cancelled, correcting,
// and the deposit invoices: all, open, used.
QStringList invoiceTypeItems(const TKorvProvider &texts);

// A list refilled with count items keeps its selected index while the index still exists
// (even when it now names another item); else nothing is selected (-1).
int keptListIndex(int index, int count);
