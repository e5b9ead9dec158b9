// The invoice page's list after a filter change, in every order, with one currency chosen and
// grouped by currency, on the benchmark's database of 100,000 invoices (or as many as
// LEDGORA_INVOICELIST_INVOICES asks for: the growth is measured at 10,000, 100,000 and
// 1,000,000 on the same layout). The page's filters: one year of the two, normal invoices, the
// forint (90 % of the invoices) or every currency grouped.
// - program: the page's path, the filters weighed (InvoiceListQuery::weighFilters), the list's
//   dataset opened on the block and walked over its first 100 rows; the last rows: the dataset
//   opened at its end by the reversed block and moved 99 rows up, as the page opens the list
//   in every order but by customer;
// - direct: the same block's first 100 rows by a cursor (the reversed one's for the last rows);
// - before: the block as it was built without the weighing, its first 100 rows by a cursor.
// Interleaved runs, medians; the engine's plan of the block's walks printed once.

#include "benchmarks/benchpairs.h"
#include "benchmarks/invoicelistdatabase.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "invoice/register/invoicelistquery.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

InvoiceListFilter pageFilter(int order, bool grouped)
{
    InvoiceListFilter filter;
    filter.dateOn = true;
    filter.dateFrom = QDate(2024, 1, 1);
    filter.dateTo = QDate(2024, 12, 31);
    filter.currencyOn = !grouped;
    filter.currencyId = InvoiceListBench::forint();
    filter.typeOn = true;
    filter.typeIndex = 0;
    filter.order = order;
    return filter;
}

int cursorRows(Connection &db, const QString &sql, int count)
{
    Cursor cursor = db.openCursor(sql);
    int rows = 0;
    for (; rows < count && cursor.next(); ++rows)
        for (int c = 0; c < cursor.columnCount(); ++c)
            benchmark::DoNotOptimize(cursor.value(c));
    return rows;
}

// The walks of the invoice heads in a plan, without the lines' look-ups by their keys.
QString headWalks(const QString &plan)
{
    static const QRegularExpression walk(u"SZLAKIF (ORDER \\w+|INDEX \\([^)]*\\)|NATURAL)"
                                         u"( INDEX \\([^)]*\\))?"_s);
    QStringList walks;
    for (auto it = walk.globalMatch(plan); it.hasNext();) {
        const QString found = it.next().captured(0);
        if (!walks.contains(found))
            walks.append(found);
    }
    return walks.join(u"; "_s);
}

void growth(benchmark::State &state, bool last)
{
    Connection &db = InvoiceListBench::filledDatabase();
    const int order = int(state.range(0));
    const bool grouped = state.range(1) != 0;
    const InvoiceListFilter plain = pageFilter(order, grouped);
    BenchPairs::Pair pair;
    std::vector<BenchPairs::Sample> before;
    const QString beforeSql = InvoiceListQuery::listBlockSql(plain, grouped, last);
    QString sql;
    int rows = 0;
    for (auto _ : state) {
        pair.program.push_back(BenchPairs::timed([&] {
            InvoiceListFilter filter = plain;
            InvoiceListQuery::weighFilters(db, filter);
            const QString forwards = InvoiceListQuery::listBlockSql(filter, grouped);
            const QString backwards = InvoiceListQuery::listBlockSql(filter, grouped, true);
            DataSet list;
            InvoiceListBench::setListQuery(list, db, forwards, backwards);
            if (last) {
                list.openAtEnd();
                benchmark::DoNotOptimize(list.moveBy(-99));
            } else {
                list.open();
                for (int r = 1; r < 100 && !list.eof(); ++r)
                    list.next();
            }
            rows = list.fetchedRecordCount();
            sql = last ? backwards : forwards;
        }));
        pair.direct.push_back(BenchPairs::timed([&] { cursorRows(db, sql, 100); }));
        before.push_back(BenchPairs::timed([&] { cursorRows(db, beforeSql, 100); }));
    }
    const QString what = u"%1 rows, order %2, %3"_s.arg(last ? u"last"_s : u"first"_s)
                             .arg(order)
                             .arg(grouped ? u"grouped"_s : u"one currency"_s);
    pair.print(qPrintable(what));
    BenchPairs::printSingle(qPrintable(u"  before: "_s + what), before);
    std::printf("  plan now:    %s\n  plan before: %s\n",
                qPrintable(headWalks(db.prepare(sql).plan())),
                qPrintable(headWalks(db.prepare(beforeSql).plan())));
    state.counters["read"] = rows;
}

void BM_InvoiceListGrowth_First100(benchmark::State &state)
{
    growth(state, false);
}
BENCHMARK(BM_InvoiceListGrowth_First100)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

void BM_InvoiceListGrowth_Last100(benchmark::State &state)
{
    growth(state, true);
}
BENCHMARK(BM_InvoiceListGrowth_Last100)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

} // namespace
