#pragma once

class Connection;
class DataSet;
class QString;
struct ListRowPlace;

// The invoice list benchmark's database (invoicelist_bench.cpp): 100,000 closed invoices of ten
// lines each, made once per run (or kept at LEDGORA_INVOICELIST_DB), and its forint's ID.
namespace InvoiceListBench {

Connection &filledDatabase();
int forint();
// The list's dataset over the statement and its reversed twin, as a list page sets it up.
void setListQuery(DataSet &list, Connection &db, const QString &sql, const QString &reversed);
// The direct form of a list's return to a row: the row's values of the order's terms looked up
// by its ID, then rowsEachSide rows each side of it read by cursors through the place's
// statements, each side's one after the other (the rows of equal values before it on its side
// read on up to it). True when the rows read from the place on hold the row: where it lands.
bool readAroundDirectly(Connection &db, const ListRowPlace &place, int id, int rowsEachSide);

} // namespace InvoiceListBench
