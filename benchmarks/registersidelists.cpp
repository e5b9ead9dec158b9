// The register's side lists on the invoice list benchmark's 100,000 invoices (every one
// reported, a third delivered remotely, fee rows and reverse-charge lines on some): each list's
// first view as its panel opens it, and the remote-delivery list's return to a delivery in its
// middle, each against the same rows read by cursors. docs/PERFORMANCE.md has the figures.

#include "benchmarks/benchpairs.h"
#include "benchmarks/invoicelistdatabase.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"
#include "invoice/register/registerlists.h"
#include "invoice/register/remotedeliveries.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Every invoice reported, every third delivered remotely; a product fee of one of 20 codes on the
// first line of every invoice (100,000 fee rows, their kept sums folded as a first build of the
// list leaves them), the reverse-charge VAT key on the second line of every hundredth invoice
// (once per database).
void markForSideLists(Connection &db)
{
    db.execute(u"UPDATE SZLAKIF SET QUILMOSTATUS=3, QUILMOINNERSTATUS=3 WHERE "
               u"QUILMOSTATUS IS NULL"_s);
    db.execute(u"UPDATE SZLAKIF SET NYOMTATVA=2, RP_DATE=ROGZDAT, RP_STATUS=MOD(ID,5), RP_ID=ID, "
               u"RP_COPIES=1 WHERE MOD(ID,3)=0 AND NYOMTATVA IS DISTINCT FROM 2"_s);
    db.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 6000) DO BEGIN "
               u"UPDATE OR INSERT INTO CUSTOMER (ID, NAME, EMAIL) VALUES (:I, 'Ügyfél', "
               u"'ugyfel' || :I || '@example.com') MATCHING (ID); I = I + 1; END END"_s);
    if (db.scalar(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE"_s).toInt() > 0)
        return;
    db.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20) DO BEGIN "
               u"UPDATE OR INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (:I, "
               u"'Díj ' || :I, 'KT', MOD(:I, 4)) MATCHING (ID); I = I + 1; END END"_s);
    db.execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, QUANTITY, NAME, "
               u"CHARGES, TAX) SELECT ID, MOD(SZAMLAAZO, 20) + 1, 'KT' || MOD(SZAMLAAZO, 20), "
               u"0.5, 'Díj', 57, 27 FROM SZLAKIT WHERE CIKKAZO = 1"_s);
    RegisterLists::foldFeeTotals(db);
    db.execute(u"UPDATE SZLAKIT SET AFAAZO=-100 WHERE MOD(SZAMLAAZO, 100) = 0 AND CIKKAZO = 2"_s);
    RecomputeIndexStatistics(db);
}

// The benchmark's database marked for the side lists (once per run).
Connection &sideListDatabase()
{
    static Connection &db = [] () -> Connection & {
        Connection &filled = InvoiceListBench::filledDatabase();
        markForSideLists(filled);
        return filled;
    }();
    return db;
}

// The remote-delivery list's filter of an order (the panel's default: 2, by the day recorded).
RemoteDeliveries::ListFilter remoteFilter(int order)
{
    RemoteDeliveries::ListFilter filter;
    filter.order = order;
    return filter;
}

// The side lists of the register (the query tree's panels) as the panel opens them (at their
// end, 99 rows up) against the same work by a cursor: the reversed statement's first 100 rows where
// the list has one (the reporting and remote-delivery lists), else the statement read whole.
// arg: 0 reporting, 1 remote deliveries (by the day recorded), 2 product fees, 3 reverse charge,
// 4-8 remote deliveries by customer, number, delivery day, state, e-mail, 9 product fees of one
// customer.
void BM_SideList_First100(benchmark::State &state)
{
    Connection &db = sideListDatabase();
    QString sql, reversed;
    switch (state.range(0)) {
    case 0:
        sql = RegisterLists::reportingListSql({});
        reversed = RegisterLists::reportingListSql({}, true);
        break;
    case 2: {
        RegisterLists::FeeListFilter fees;
        fees.currencyId = InvoiceListBench::forint();
        sql = RegisterLists::feeListSql(fees);
        break;
    }
    case 9: {
        // The fee list with a customer chosen: the fee rows are read.
        RegisterLists::FeeListFilter fees;
        fees.currencyId = InvoiceListBench::forint();
        fees.customerOn = true;
        fees.customerId = db.scalar(u"SELECT FIRST 1 VEVOAZO FROM SZLAKIF"_s).toInt();
        sql = RegisterLists::feeListSql(fees);
        break;
    }
    case 3:
        sql = RegisterLists::reverseChargeSql({});
        break;
    default: {
        static const int orders[] = {2, 2, 2, 2, 0, 1, 3, 4, 5};
        const RemoteDeliveries::ListFilter filter = remoteFilter(orders[state.range(0)]);
        sql = RemoteDeliveries::listSql(filter);
        reversed = RemoteDeliveries::listSql(filter, true);
    }
    }
    BenchPairs::Pair pair;
    int rows = 0;
    for (auto _ : state) {
        pair.program.push_back(BenchPairs::timed([&] {
            DataSet list;
            InvoiceListBench::setListQuery(list, db, sql, reversed);
            list.openAtEnd();
            list.moveBy(-99);
            rows = list.fetchedRecordCount();
        }));
        // With a reversed statement the same work is its first 100 rows, else every row.
        pair.direct.push_back(BenchPairs::timed([&] {
            int read = 0;
            for (Cursor cursor = db.openCursor(reversed.isEmpty() ? sql : reversed);
                 cursor.next() && (reversed.isEmpty() || ++read <= 100);)
                for (int c = 0; c < cursor.columnCount(); ++c)
                    benchmark::DoNotOptimize(cursor.value(c));
        }));
    }
    pair.print(qPrintable(u"side list %1 (%2 rows)"_s.arg(state.range(0)).arg(rows)));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SideList_First100)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(9);

// The remote-delivery list rebuilt while a delivery in its middle was current: the panel opens
// the list at it (openListAt, RemoteDeliveries::listPlace). The direct form: the same look-up of
// the invoice's values and 100 rows each side read by cursors through the side's statements one
// after the other. arg: the order.
void BM_SideList_RemoteReturnToTheMiddle(benchmark::State &state)
{
    Connection &db = sideListDatabase();
    const RemoteDeliveries::ListFilter filter = remoteFilter(int(state.range(0)));
    const QString sql = RemoteDeliveries::listSql(filter);
    const QString reversed = RemoteDeliveries::listSql(filter, true);
    int middle = 0;
    {
        Cursor all = db.openCursor(sql);
        for (int r = 0; r < 16000 && all.next(); ++r)
            middle = all.value(0).toInt();
    }
    const ListRowPlace place = RemoteDeliveries::listPlace(filter);
    BenchPairs::Pair pair;
    bool found = true, landed = true;
    for (auto _ : state) {
        pair.program.push_back(BenchPairs::timed([&] {
            DataSet list;
            InvoiceListBench::setListQuery(list, db, sql, reversed);
            found = openListAt(list, place, middle) && found &&
                    list.fieldByName(u"ID"_s).asInteger() == middle;
        }));
        pair.direct.push_back(BenchPairs::timed([&] {
            landed = InvoiceListBench::readAroundDirectly(db, place, middle, 100) && landed;
        }));
    }
    pair.print(qPrintable(u"remote deliveries back to the middle, order %1"_s.arg(state.range(0))));
    if (!found || !landed)
        std::printf("  NOT ON THE INVOICE: program %d, direct %d\n", int(found), int(landed));
    state.counters["found"] = found && landed ? 1 : 0;
}
BENCHMARK(BM_SideList_RemoteReturnToTheMiddle)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(9);

// The product-fee list's whole build (its rows, and the fold of the kept sums that the panel runs
// once they show) against the
// whole sum over every fee row with its line and invoice by a cursor (the list's former
// reading, and the direct form of the same rows without kept sums).
void BM_SideList_FeesAgainstEveryFeeRow(benchmark::State &state)
{
    Connection &db = sideListDatabase();
    RegisterLists::FeeListFilter fees;
    fees.currencyId = InvoiceListBench::forint();
    const QString sql = RegisterLists::feeListSql(fees);
    const QString whole = RegisterLists::feeListFromFeeRowsSql(fees);
    BenchPairs::Pair pair;
    for (auto _ : state) {
        pair.program.push_back(BenchPairs::timed([&] {
            RegisterLists::foldFeeTotals(db);
            DataSet list;
            InvoiceListBench::setListQuery(list, db, sql, {});
            list.openAtEnd();
        }));
        pair.direct.push_back(BenchPairs::timed([&] {
            for (Cursor cursor = db.openCursor(whole); cursor.next();)
                for (int c = 0; c < cursor.columnCount(); ++c)
                    benchmark::DoNotOptimize(cursor.value(c));
        }));
    }
    pair.print("fee list from kept sums against every fee row");
}
BENCHMARK(BM_SideList_FeesAgainstEveryFeeRow)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
