// The invoice page's list after a filter change, in every order, with one currency chosen and
// grouped by currency, on the benchmark's database of 100,000 invoices (or as many as
// LEDGORA_INVOICELIST_INVOICES asks for: the growth is measured at 10,000, 100,000 and
// 1,000,000 on the same layout: a firm's invoices, with recording times, notes and empty ones,
// three currencies). The page's filters: one year of the two, normal invoices, the forint (85 %
// of the invoices) or every currency grouped.
// - program: the page's path, the filters weighed (InvoiceListQuery::weighFilters), the list's
//   dataset opened on the block and walked over its first 100 rows; the last rows: the dataset
//   opened at its end by the reversed block and moved 99 rows up, as the page opens the list
//   in every order but by customer;
// - direct: the same block's first 100 rows by a cursor (the reversed one's for the last rows);
// - before: the block as it was built without the weighing, its first 100 rows by a cursor.
// Interleaved runs, medians; the engine's plan of the block's walks printed once.

#include "benchmarks/benchpairs.h"
#include "benchmarks/invoicelistdatabase.h"
#include "data/lists/listcounter.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "invoice/register/invoicelistquery.h"

#include <benchmark/benchmark.h>

#include <QObject>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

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
    return BenchPairs::planWalks(plan, u"SZLAKIF"_s);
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
            InvoiceListQuery::weighFilters(db, filter, grouped);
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

// The parts of the page's path after a filter change beside the block's first 100 rows by a
// cursor: the weighing alone (InvoiceListQuery::weighFilters), and the list's dataset opened on
// the weighed block and walked over its first 100 rows without the weighing.
void BM_InvoiceListGrowth_PathParts(benchmark::State &state)
{
    Connection &db = InvoiceListBench::filledDatabase();
    const int order = int(state.range(0));
    const bool grouped = state.range(1) != 0;
    const InvoiceListFilter plain = pageFilter(order, grouped);
    InvoiceListFilter weighed = plain;
    InvoiceListQuery::weighFilters(db, weighed, grouped);
    const QString forwards = InvoiceListQuery::listBlockSql(weighed, grouped);
    const QString backwards = InvoiceListQuery::listBlockSql(weighed, grouped, true);
    std::vector<BenchPairs::Sample> weighing, dataSet, direct;
    for (auto _ : state) {
        weighing.push_back(BenchPairs::timed([&] {
            InvoiceListFilter filter = plain;
            InvoiceListQuery::weighFilters(db, filter, grouped);
        }));
        dataSet.push_back(BenchPairs::timed([&] {
            DataSet list;
            InvoiceListBench::setListQuery(list, db, forwards, backwards);
            list.open();
            for (int r = 1; r < 100 && !list.eof(); ++r)
                list.next();
        }));
        direct.push_back(BenchPairs::timed([&] { cursorRows(db, forwards, 100); }));
    }
    const QString what =
        u"order %1, %2"_s.arg(order).arg(grouped ? u"grouped"_s : u"one currency"_s);
    BenchPairs::printSingle(qPrintable(u"  weighing: "_s + what), weighing);
    BenchPairs::printSingle(qPrintable(u"  dataset, 100 rows: "_s + what), dataSet);
    BenchPairs::printSingle(qPrintable(u"  direct, 100 rows: "_s + what), direct);
}
BENCHMARK(BM_InvoiceListGrowth_PathParts)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// The page's return to the invoice that was current, after a filter change that keeps it (and
// every refresh), in each order, with one currency chosen or grouped by currency. The invoices
// returned to: the list's middle row; of the middle row's day (the order's date: the fulfilment
// date by fulfilment, the due date by due date, the issue date else; by note its note, which the
// middle invoice has none of, as most invoices) the first and the last in the list's order and
// the 110th (past the hundredth; the last but one when the day holds fewer); and the list's 50th
// row, near its start.
// - program: the page's path (the filters weighed, both blocks built, the invoice looked up and
//   the list's dataset opened at its place: openListAt, InvoiceListQuery::listRowPlace);
// - direct: the same look-up and 100 rows each side read by cursors through the place's blocks.
// Both must land on the invoice: "NOT ON THE INVOICE" is printed when either does not.
enum ReturnCase { Middle, FirstOfADay, LastOfADay, PastTheHundredth, NearTheStart };

const char *const ReturnCaseNames[] = {"the middle", "the first of a day", "the last of a day",
                                       "past the hundredth of a day", "near the start"};

// The invoice of the case, and its row in the list (0-based).
std::pair<int, int> returnTarget(Connection &db, const InvoiceListFilter &filter, bool grouped,
                                 ReturnCase which)
{
    static const char *const days[] = {"ROGZDAT", "ROGZDAT", "ROGZDAT",
                                       "TELJDAT", "FIZHATIDO", "MEGJEGYZES"};
    QList<int> ids;
    QList<QVariant> dayOf;
    for (Cursor rows = db.openCursor(
             u"SELECT SZLAKIF.ID, %1 FROM SZLAKIF "_s.arg(QLatin1StringView(days[filter.order])) +
             InvoiceListQuery::listWhere(filter) +
             InvoiceListQuery::listOrder(filter.order,
                                         InvoiceListQuery::groupsByCurrency(filter, grouped)));
         rows.next();) {
        ids.append(int(rows.toInt(0)));
        dayOf.append(rows.value(1));
    }
    if (ids.isEmpty())
        return {0, 0};
    const int middle = int(ids.size() / 2);
    if (which == Middle)
        return {ids[middle], middle};
    if (which == NearTheStart)
        return {ids[std::min<int>(49, int(ids.size()) - 1)], std::min<int>(49, int(ids.size()) - 1)};
    int first = middle, last = middle;
    while (first > 0 && dayOf[first - 1] == dayOf[middle])
        --first;
    while (last + 1 < ids.size() && dayOf[last + 1] == dayOf[middle])
        ++last;
    const int row = which == FirstOfADay  ? first
                    : which == LastOfADay ? last
                                          : std::min(first + 109, std::max(first, last - 1));
    return {ids[row], row};
}

void BM_InvoiceListGrowth_Return(benchmark::State &state)
{
    Connection &db = InvoiceListBench::filledDatabase();
    const int order = int(state.range(0));
    const bool grouped = state.range(1) != 0;
    const auto which = ReturnCase(state.range(2));
    const InvoiceListFilter plain = pageFilter(order, grouped);
    const auto [id, row] = returnTarget(db, plain, grouped, which);
    BenchPairs::Pair pair;
    const auto [found, landed, read] =
        InvoiceListBench::timeListReturn(state, pair, db, plain, grouped, id);
    pair.print(qPrintable(u"back to %1 (row %2), order %3, %4"_s
                              .arg(QLatin1StringView(ReturnCaseNames[which]))
                              .arg(row)
                              .arg(order)
                              .arg(grouped ? u"grouped"_s : u"one currency"_s)));
    if (!found || !landed)
        std::printf("  NOT ON THE INVOICE: program %d, direct %d\n", int(found), int(landed));
    state.counters["found"] = found && landed ? 1 : 0;
    state.counters["read"] = read;
}
BENCHMARK(BM_InvoiceListGrowth_Return)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {Middle, FirstOfADay, LastOfADay, PastTheHundredth,
                                               NearTheStart}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// The record counter of the list opened at its middle invoice after a filter change
// (ListRowCounter, as the page counts): the list's rows and those before the invoice counted in
// the background on an attachment of its own, in one statement (program: countInBackground, then
// finishCount waiting for it) beside the count of the list's rows alone by a cursor (direct).
// And the second build of a filter change within a second of the first, while the first's count
// still runs: the page's path (the filters weighed, both blocks built, the list's dataset opened
// at the invoice, the counter abandoning the first count and starting its own; program) beside
// the same build with no count under way before it (direct: its own count started alone).
// "WRONG COUNT" is printed when the counter's text is not the list's.
void BM_InvoiceListGrowth_Counter(benchmark::State &state)
{
    Connection &db = InvoiceListBench::filledDatabase();
    const int order = int(state.range(0));
    const bool grouped = state.range(1) != 0;
    const InvoiceListFilter plain = pageFilter(order, grouped);
    const auto [id, row] = returnTarget(db, plain, grouped, Middle);
    InvoiceListFilter weighed = plain;
    InvoiceListQuery::weighFilters(db, weighed, grouped);
    const QString countSql = InvoiceListQuery::listRowPlace(weighed, grouped).countSql;
    const int listed = db.scalar(countSql).toInt();
    QObject receiver;
    // The page's build of the list at the invoice, counted by counter (none: not counted).
    const auto build = [&](DataSet &list, ListRowCounter *counter) {
        list.close();
        InvoiceListFilter filter = plain;
        InvoiceListQuery::weighFilters(db, filter, grouped);
        InvoiceListBench::setListQuery(list, db, InvoiceListQuery::listBlockSql(filter, grouped),
                                       InvoiceListQuery::listBlockSql(filter, grouped, true));
        const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, grouped);
        openListAt(list, place, id, true);
        if (counter) {
            counter->opened(id);
            counter->countInBackground(db.params(), place, &receiver, {});
        }
    };
    BenchPairs::Pair count, second;
    bool right = true;
    for (auto _ : state) {
        {
            DataSet list;
            ListRowCounter counter(list);
            build(list, nullptr);
            const ListRowPlace place = InvoiceListQuery::listRowPlace(weighed, grouped);
            count.program.push_back(BenchPairs::timed([&] {
                counter.opened(id);
                counter.countInBackground(db.params(), place, &receiver, {});
                counter.finishCount();
            }));
            right = right && counter.text() == u"# %1 / %2"_s.arg(listed).arg(row + 1);
        }
        count.direct.push_back(BenchPairs::timed([&] { (void)db.scalar(countSql); }));
        {
            DataSet list;
            auto counter = std::make_unique<ListRowCounter>(list);
            build(list, counter.get());
            second.program.push_back(BenchPairs::timed([&] { build(list, counter.get()); }));
            counter.reset();
            ListRowCounter::waitForAbandonedCounts();
        }
        {
            DataSet list;
            auto counter = std::make_unique<ListRowCounter>(list);
            second.direct.push_back(BenchPairs::timed([&] { build(list, counter.get()); }));
            counter.reset();
            ListRowCounter::waitForAbandonedCounts();
        }
    }
    const QString what = u"order %1, %2 (%3 listed, row %4)"_s.arg(order)
                             .arg(grouped ? u"grouped"_s : u"one currency"_s)
                             .arg(listed)
                             .arg(row);
    count.print(qPrintable(u"count, "_s + what));
    second.print(qPrintable(u"second build, "_s + what));
    if (!right)
        std::printf("  WRONG COUNT\n");
    state.counters["right"] = right ? 1 : 0;
}
BENCHMARK(BM_InvoiceListGrowth_Counter)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
