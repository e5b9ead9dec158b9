#pragma once

#include "invoice/register/invoicelistquery.h"

#include <QString>

// Other statements giving the invoice list's rows, for comparing with InvoiceListQuery::listSql
// (the tests) and timing against it (the benchmark).
namespace InvoiceListReference {

// The list as it was built before: headers joined to their lines, grouped by every header
// column, the fee sums as sub-selects inside SUM.
QString groupedListSql(const InvoiceListFilter &filter, bool needValutaGroup);

// The line sums of the chosen invoices in one derived table joined back to the headers, sorted
// without walking an index of the order's first column.
QString derivedListSql(const InvoiceListFilter &filter, bool needValutaGroup);

} // namespace InvoiceListReference
