#pragma once

class Connection;
class DataSet;
class QString;
struct InvoiceListFilter;
struct ListRowPlace;

namespace benchmark {
class State;
}
namespace BenchPairs {
struct Pair;
}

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

// What the timed returns to a row came to.
struct ListReturn
{
    bool found = true;  // the page's path stood on the row in every run
    bool landed = true; // the direct form came to it in every run
    int read = 0;       // the rows the list's dataset read
};
// The register list rebuilt while the row id was current, one run of each form per iteration of
// state, interleaved into pair: the page's own path (the filters weighed, both blocks built, the
// list's dataset opened at the row: openListAt, InvoiceListQuery::listRowPlace) and the direct
// form, readAroundDirectly through the weighed filters' place with 100 rows each side.
ListReturn timeListReturn(benchmark::State &state, BenchPairs::Pair &pair, Connection &db,
                          const InvoiceListFilter &plain, bool grouped, int id);

} // namespace InvoiceListBench
