#pragma once

#include "exchange/exportfiles/exportfile.h"
#include "foundation/numbers/numberformat.h"

class TConfig;
class TDataForm;
struct InvoiceListFilter;

// The two AB4 files of the closed invoices the register's filters choose: the customers (one
// row per invoice) and the invoice items grouped by product, rate, statistical code and note.
// The filters enter the statements the way the register's own list takes them.
namespace Ab4Export {

ExportResult writeCustomers(TDataForm &data, TConfig &config, const InvoiceListFilter &filter,
                            bool currencyFirst, const QString &path);
ExportResult writeItems(TDataForm &data, TConfig &config, const InvoiceListFilter &filter,
                        bool currencyFirst, const QString &path,
                        const NumberFormat &numbers = NumberFormat{QStringLiteral(","), {}});

} // namespace Ab4Export
