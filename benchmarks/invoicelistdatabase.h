#pragma once

class Connection;

// The invoice list benchmark's database (invoicelist_bench.cpp): 100,000 closed invoices of ten
// lines each, made once per run (or kept at LEDGORA_INVOICELIST_DB), and its forint's ID.
namespace InvoiceListBench {

Connection &filledDatabase();
int forint();

} // namespace InvoiceListBench
