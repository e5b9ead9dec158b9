// The dataset against the plain database layer doing the same work: open a 100,000-row table,
// find a row by text, post 1,000 rows one by one. docs/PERFORMANCE.md has the figures.

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "tests/support/tempdatabase.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int RowCount = 100000;
constexpr int PostCount = 1000;
constexpr int LocatedId = RowCount - 100; // near the end

Connection *s_db = nullptr;

const QString Cities[] = {u"Budapest"_s, u"Győr"_s, u"Pécs"_s, u"Szőlősgyörök"_s,
                          u"Hódmezővásárhely"_s};

QString nameOf(int id)
{
    return u"Ügyfél %1 Őrs Kft."_s.arg(id, 6, 10, QChar(u'0'));
}

QVariantList rowValues(int id)
{
    const QDateTime issued(QDate(2024, 1, 1).addDays(id % 365), QTime(0, 0));
    return {id,
            u"K%1"_s.arg(id, 6, 10, QChar(u'0')),
            nameOf(id),
            Cities[id % 5],
            (id % 10000) * 1.25,
            issued};
}

void createTables(Connection &db)
{
    for (const QString &table : {u"BENCHROW"_s, u"POSTROW"_s}) {
        db.execute(u"CREATE TABLE "_s + table +
                   u" (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(60),"
                   " CITY VARCHAR(40), AMOUNT DOUBLE PRECISION, ISSUED DATE)"_s);
    }
    TransactionScope scope(db);
    Statement insert = db.prepare(u"INSERT INTO BENCHROW (ID, CODE, NAME, CITY, AMOUNT, ISSUED)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (int id = 1; id <= RowCount; ++id)
        insert.execute(rowValues(id));
    scope.commit();
}

std::shared_ptr<TableProvider> benchRows()
{
    return std::make_shared<TableProvider>(*s_db, u"BENCHROW"_s, u"ID"_s);
}

// The same rows read straight through the layer into plain values.
std::vector<std::vector<QVariant>> readDirect()
{
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(RowCount);
    Cursor cursor = s_db->openCursor(u"SELECT * FROM BENCHROW"_s);
    const int columns = cursor.columnCount();
    while (cursor.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(cursor.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_Open_DataSet(benchmark::State &state)
{
    const auto provider = benchRows();
    for (auto _ : state) {
        DataSet dataSet;
        dataSet.setProvider(provider);
        dataSet.open();
        benchmark::DoNotOptimize(dataSet.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_Open_DataSet)->Unit(benchmark::kMillisecond);

void BM_Open_Direct(benchmark::State &state)
{
    for (auto _ : state) {
        const auto rows = readDirect();
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_Open_Direct)->Unit(benchmark::kMillisecond);

// Rows to search, loaded once before any benchmark runs, one after the other, so that neither
// side finds its rows scattered over memory another benchmark freed: a 100,000-row scan is bound
// by memory access, and reloading into a reused heap alone can double either side's time.
struct SearchedRows
{
    DataSet dataSet;
    std::vector<std::vector<QVariant>> direct;
};
std::unique_ptr<SearchedRows> s_searched;

void loadSearchedRows()
{
    s_searched = std::make_unique<SearchedRows>();
    s_searched->dataSet.setProvider(benchRows());
    s_searched->dataSet.open();
    s_searched->direct = readDirect();
}

void BM_Locate_DataSet(benchmark::State &state)
{
    DataSet &dataSet = s_searched->dataSet;
    const QString target = nameOf(LocatedId);
    for (auto _ : state) {
        const bool found = dataSet.locate(u"NAME"_s, target);
        if (!found || dataSet.fieldByName(u"ID"_s).asInteger() != LocatedId)
            state.SkipWithError("Locate missed the row");
    }
}
BENCHMARK(BM_Locate_DataSet)->Unit(benchmark::kMicrosecond);

void BM_Locate_Direct(benchmark::State &state)
{
    const auto &rows = s_searched->direct;
    const QString target = nameOf(LocatedId);
    for (auto _ : state) {
        size_t found = rows.size();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i][2].toString() == target) {
                found = i;
                break;
            }
        }
        if (found == rows.size() || rows[found][0].toInt() != LocatedId)
            state.SkipWithError("the scan missed the row");
    }
}
BENCHMARK(BM_Locate_Direct)->Unit(benchmark::kMicrosecond);

void emptyPostRows()
{
    s_db->execute(u"DELETE FROM POSTROW"_s);
}

// Each post is applied, and so committed, at once.
void BM_Post_DataSet(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyPostRows();
        DataSet dataSet;
        dataSet.setProvider(std::make_shared<TableProvider>(*s_db, u"POSTROW"_s, u"ID"_s));
        dataSet.open();
        Field &id = dataSet.fieldByName(u"ID"_s);
        Field &code = dataSet.fieldByName(u"CODE"_s);
        Field &name = dataSet.fieldByName(u"NAME"_s);
        Field &city = dataSet.fieldByName(u"CITY"_s);
        Field &amount = dataSet.fieldByName(u"AMOUNT"_s);
        Field &issued = dataSet.fieldByName(u"ISSUED"_s);
        state.ResumeTiming();
        for (int i = 1; i <= PostCount; ++i) {
            const QVariantList values = rowValues(i);
            dataSet.append();
            id.setValue(values[0]);
            code.setValue(values[1]);
            name.setValue(values[2]);
            city.setValue(values[3]);
            amount.setValue(values[4]);
            issued.setValue(values[5]);
            dataSet.post();
        }
    }
    state.SetItemsProcessed(state.iterations() * PostCount);
}
BENCHMARK(BM_Post_DataSet)->Unit(benchmark::kMillisecond);

void BM_Post_Direct(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyPostRows();
        state.ResumeTiming();
        Statement insert = s_db->prepare(u"INSERT INTO POSTROW (ID, CODE, NAME, CITY, AMOUNT,"
                                         " ISSUED) VALUES (?, ?, ?, ?, ?, ?)"_s);
        for (int i = 1; i <= PostCount; ++i)
            insert.execute(rowValues(i));
    }
    state.SetItemsProcessed(state.iterations() * PostCount);
}
BENCHMARK(BM_Post_Direct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program does (shell/main.cpp): the system's zone, named once, so that local times
    // read from the database do not make the C library look at /etc/localtime again each time.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The database lives in main's scope so the embedded engine shuts down before exit.
    TempDatabase database;
    s_db = &database.db();
    createTables(*s_db);
    loadSearchedRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_searched.reset();
    s_db = nullptr;
    return 0;
}
