#pragma once

#include "exchange/exportfiles/exportfile.h"

class DataSet;
class TConfig;

// The invoice register's lists as CSV files: the invoices, or the invoiced products of the same
// invoices, with the separator and string marker of the CSV settings.
namespace InvoiceListCsv {

// The columns of the invoice list file; the net and VAT sums only when asked for.
QStringList invoiceColumns(bool netSum, bool taxSum);
// The columns of the invoiced-products file.
const QStringList &productColumns();

// Writes the rows of the list (the register's invoice list or its invoiced-products list) with
// the columns; the header of raw names, or of the columns' captions. Dates as "yyyy-mm-dd",
// numbers with a decimal point. The list ends on the row it was on.
ExportResult write(DataSet &list, TConfig &config, const QString &path, const QStringList &columns,
                   bool captionsHeader);

} // namespace InvoiceListCsv
