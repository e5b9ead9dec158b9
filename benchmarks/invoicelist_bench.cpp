// On 100,000 invoices with 1,000,000 lines:
// - the invoice list query with the filters the invoice page uses most (a year, one currency,
//   normal invoices, grouped per invoice, by issue date): the statement TInvoices builds (each
//   invoice's sums read by its key), all rows and the first 100, against the join of headers and
//   lines grouped by the header columns; the two are checked for the same rows and sums first;
// - one stored invoice's header and lines by their keys, with the key indexes and without them;
// - writing a 20-line invoice and reading it back by its keys, as closing and printing it do,
//   with the key indexes and without them;
// - the list through a dataset: all rows, and its first 100 rows read on demand or whole;
// - the register page's list statement (InvoiceListQuery) after a filter change: its first 100
//   rows through the list's dataset against the same statement read by a cursor; all its rows
//   by the page's block against the statement of sub-selects and the derived table of sums;
// - the register page's list returning to an invoice in its middle after a rebuild, against the
//   same look-up and 100 rows each side of the invoice read by cursors through the same blocks;
// - the register's side lists on the same invoices (registersidelists.cpp).
// docs/PERFORMANCE.md has the figures.

#include "benchmarks/benchpairs.h"
#include "benchmarks/invoicelistdatabase.h"
#include "data/lists/listlocate.h"
#include "data/lists/queries.h"
#include "data/schema/schemainstaller.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "invoice/register/invoicelistquery.h"
#include "tests/invoice/register/invoicelistreference.h"
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int LinesPerInvoice = 10;

// 100,000 invoices, or as many as LEDGORA_INVOICELIST_INVOICES asks for (the growth of the list's
// first rows is measured at 10,000, 100,000 and 1,000,000 on the same layout).
int invoiceCount()
{
    static const int count = [] {
        bool ok = false;
        const int asked = qEnvironmentVariableIntValue("LEDGORA_INVOICELIST_INVOICES", &ok);
        return ok && asked > 0 ? asked : 100000;
    }();
    return count;
}

const QString GroupFields =
    u"szlakif.id, INVOICECAST, Exportszamla, Elotag, sorszam, Utotag, VevoAzo, VevoNev, VevoCim, "
    u"VevoIrsz, VevoAdoszam, VevoKozAdoszam, VevoBankElotag, VevoBank, RendelesSzam, Fizmod, "
    u"RogzDat, Fizhatido, Teljdat, fizetve, SzamlaTip, ROUNDTOFIVE, szlakif.Megjegyzes, "
    u"SzallitoNev, SzallitoIrsz, SzallitoCim, SzallitoBankElotag, SzallitoBank, SzallitoAdoszam, "
    u"nyomtatva, Peldanyszam, EuroSzorzo, Lezarva, Fizetvedatum, LEFTSYMBOL, RIGHTSYMBOL, "
    u"ValutaId, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, AlapValutaId"_s;

QTemporaryDir *s_folder = nullptr;
Connection *s_db = nullptr;
int s_huf = 0;

// The invoices as a firm has them (benchmarks/listdatabases.py "invoices" writes the same values
// in the engine): issued over two years, each recorded on its day of issue during the working
// day but those of the first 60 days (imported, without a recording time); in forints, every
// tenth in euros and every twentieth from the fifth on in dollars; three in five without a note,
// one in five with an empty one, one in five with an order's number.
void fill(Connection &db)
{
    s_huf = db.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    db.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE) "
               u"VALUES (900000, '€', '', 'EUR')"_s);
    db.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE) "
               u"VALUES (900001, '$', '', 'USD')"_s);
    TransactionScope scope(db);
    Statement header = db.prepare(
        u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, VEVOCIM, VEVOIRSZ, "
        u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, TELJDAT, "
        u"FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEFTSYMBOL, RIGHTSYMBOL, SZALLITONEV, "
        u"LEZARVA, ROGZTIME, MEGJEGYZES) VALUES (?, 'SZ', ?, 2024, ?, ?, 'Fő utca 12.', '1111', "
        u"?, ?, ?, 1, 1, ?, ?, ?, 'Készpénz', 1, 0, '', 'Ft', 'Ledgora Kft.', 1, ?, ?)"_s);
    Statement line = db.prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                                u"EGYSEGAR, AFA) VALUES (?, ?, ?, ?, ?, ?, 27)"_s);
    int lineId = 1000000;
    for (int id = 1; id <= invoiceCount(); ++id) {
        const int day = id % 730;
        const QDateTime issued(QDate(2023, 1, 1).addDays(day), QTime(10, 0));
        const QVariant recorded =
            day < 60 ? QVariant() : QVariant(issued.addSecs(-7200 + (id * 7 % 600) * 60));
        const QVariant note = id % 5 <= 2 ? QVariant()
                              : id % 5 == 3 ? QVariant(QString())
                                            : QVariant(u"Megrendelés %1"_s.arg(id % 997));
        const int currency = id % 10 == 0 ? 900000 : id % 20 == 5 ? 900001 : s_huf;
        header.execute({id, id, 1000 + id % 5000, u"Ügyfél %1 Kft."_s.arg(id % 5000), currency,
                        s_huf, id % 20 == 0 ? 1 : 0, issued, issued, issued.addDays(8), recorded,
                        note});
        for (int n = 0; n < LinesPerInvoice; ++n)
            line.execute({++lineId, id, n + 1, u"Termék %1"_s.arg(n), 1 + n % 4, 100.0 + n});
    }
    scope.commit();
}

// The database is made in a temporary folder, or once at the path LEDGORA_INVOICELIST_DB names
// and opened from there by the next runs (filling it takes a minute).
Connection &database()
{
    if (!s_db) {
        QString path = qEnvironmentVariable("LEDGORA_INVOICELIST_DB");
        const bool made = !path.isEmpty() && QFileInfo::exists(path);
        if (path.isEmpty()) {
            s_folder = new QTemporaryDir;
            path = s_folder->filePath(u"LEDGORA.FDB"_s);
        }
        if (!made)
            SchemaInstaller::createDatabase(path);
        s_db = new Connection;
        ConnectionParams params;
        params.database = path;
        params.user = SchemaInstaller::databaseOwner();
        s_db->open(params);
        if (made) {
            s_huf = s_db->scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        } else {
            fill(*s_db);
            // A bulk load leaves the selectivity of indexes made on empty tables at 0.
            RecomputeIndexStatistics(*s_db);
        }
    }
    return *s_db;
}

TInvParams commonFilters()
{
    TInvParams p;
    TInvoices::InitParams(p);
    p._DateLimit = true;
    p.DateType = 0;
    p.DateFrom = DateTimeValue::fromDate(QDate(2024, 1, 1));
    p.DateTo = DateTimeValue::fromDate(QDate(2024, 12, 31));
    p._CurrencyID = true;
    p.CurrencyID = s_huf;
    p._SzamlaTip = true;
    p.SzamlaTip = 0;
    p._GroupFields = true;
    p.GroupFields = GroupFields;
    return p;
}

// The list as it was built before: the join of headers and lines grouped by every header column.
QString groupedStatement()
{
    QStringList lines = TInvoices::SqlLines(iInvoice, commonFilters());
    lines[0] = u"select "_s + GroupFields +
               u", SUM(mennyiseg*egysegar) SumNetto, SUM(mennyiseg*egysegar*afa/100) SumAfa, "
               u"SUM(mennyiseg*egysegar*(afa/100+1)) SumBrutto "
               u"FROM szlakif,szlakit WHERE (szlakit.szamlaazo=szlakif.id) "_s;
    lines.insert(lines.size() - 2, u"group by "_s + GroupFields);
    return lines.join(u'\n');
}

QString perInvoiceStatement()
{
    return TInvoices::SqlLines(iInvoice, commonFilters()).join(u'\n');
}

// Reads every row (or the first `limit`) of a statement into vectors of QVariant.
std::vector<std::vector<QVariant>> readRows(Connection &db, const QString &sql, int limit = -1)
{
    std::vector<std::vector<QVariant>> rows;
    Cursor cursor = db.openCursor(sql);
    const int columns = cursor.columnCount();
    while ((limit < 0 || int(rows.size()) < limit) && cursor.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(cursor.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Both forms give the same invoices with the same sums (to the rounding of the summing order).
void checkSameRows(Connection &db)
{
    const auto keyed = [&](const QString &sql) {
        QMap<qint64, std::vector<QVariant>> byId;
        for (auto &row : readRows(db, sql))
            byId.insert(row.front().toLongLong(), std::move(row));
        return byId;
    };
    const auto grouped = keyed(groupedStatement());
    const auto perInvoice = keyed(perInvoiceStatement());
    int differences = grouped.size() == perInvoice.size() ? 0 : 1;
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it) {
        const auto other = perInvoice.constFind(it.key());
        if (other == perInvoice.cend()) {
            ++differences;
            continue;
        }
        const std::vector<QVariant> &a = it.value();
        const std::vector<QVariant> &b = other.value();
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].typeId() == QMetaType::Double) {
                const double x = a[i].toDouble(), y = b[i].toDouble();
                if (std::abs(x - y) > 1e-12 * std::max(std::abs(x), 1.0))
                    ++differences;
            } else if (a[i] != b[i]) {
                ++differences;
            }
        }
    }
    std::fprintf(stderr, "invoice list: %lld rows grouped, %lld rows per invoice, %d differences\n",
                 qint64(grouped.size()), qint64(perInvoice.size()), differences);
}

void BM_InvoiceList_Grouped(benchmark::State &state)
{
    Connection &db = database();
    static bool checked = false;
    if (!checked) {
        checkSameRows(db);
        checked = true;
    }
    const QString sql = groupedStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRows(db, sql).size());
}
BENCHMARK(BM_InvoiceList_Grouped)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InvoiceList_PerInvoice(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = perInvoiceStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRows(db, sql).size());
}
BENCHMARK(BM_InvoiceList_PerInvoice)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InvoiceList_Grouped_First100(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = groupedStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRows(db, sql, 100).size());
}
BENCHMARK(BM_InvoiceList_Grouped_First100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InvoiceList_PerInvoice_First100(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = perInvoiceStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRows(db, sql, 100).size());
}
BENCHMARK(BM_InvoiceList_PerInvoice_First100)->Unit(benchmark::kMillisecond)->Iterations(3);

// The key indexes of the stored invoices, switched off for the "without" figures.
void setKeyIndexes(Connection &db, bool active)
{
    for (const QString name : {u"SZLAKIF_ID"_s, u"SZLAKIT_SZAMLAAZO"_s})
        db.execute(u"ALTER INDEX "_s + name + (active ? u" ACTIVE"_s : u" INACTIVE"_s));
}

void oneInvoiceByKeys(benchmark::State &state, bool indexed)
{
    Connection &db = database();
    setKeyIndexes(db, indexed);
    int id = 1;
    for (auto _ : state) {
        id = id % invoiceCount() + 7919;
        Cursor header = db.openCursor(u"SELECT * FROM SZLAKIF WHERE ID=?"_s, {id});
        int rows = header.next() ? 1 : 0;
        Cursor lines = db.openCursor(u"SELECT * FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {id});
        while (lines.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    setKeyIndexes(db, true);
}

void BM_OneInvoiceByKeys_Indexed(benchmark::State &state)
{
    oneInvoiceByKeys(state, true);
}
BENCHMARK(BM_OneInvoiceByKeys_Indexed)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OneInvoiceByKeys_WithoutIndexes(benchmark::State &state)
{
    oneInvoiceByKeys(state, false);
}
BENCHMARK(BM_OneInvoiceByKeys_WithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(5);

// A closed invoice of 20 lines written as one whole, then read back by its keys as its print
// and the lists that follow the close do.
void closeOfTwentyLines(benchmark::State &state, bool indexed)
{
    Connection &db = database();
    setKeyIndexes(db, indexed);
    // A database kept from an earlier run holds that run's invoices already.
    static int nextId = std::max(2000000, db.scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt());
    static int nextLine = std::max(30000000, db.scalar(u"SELECT MAX(ID) FROM SZLAKIT"_s).toInt());
    for (auto _ : state) {
        const int id = ++nextId;
        {
            TransactionScope scope(db);
            db.execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID, "
                       u"SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, LEZARVA) "
                       u"VALUES (?, 'SZ', ?, 2024, ?, ?, 0, 1, 1, CURRENT_TIMESTAMP, 1)"_s,
                       {id, id, s_huf, s_huf});
            Statement line = db.prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, "
                                        u"MENNYISEG, EGYSEGAR, AFA) VALUES (?, ?, ?, 'Termék', 1, "
                                        u"100, 27)"_s);
            for (int n = 0; n < 20; ++n)
                line.execute({++nextLine, id, n + 1});
            db.execute(u"UPDATE SZLAKIF SET NYOMTATVA=1 WHERE ID=?"_s, {id});
            scope.commit();
        }
        Cursor header = db.openCursor(u"SELECT * FROM SZLAKIF WHERE ID=?"_s, {id});
        int rows = header.next() ? 1 : 0;
        Cursor lines = db.openCursor(u"SELECT * FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {id});
        while (lines.next())
            ++rows;
        Cursor sums = db.openCursor(u"SELECT AFA, SUM(MENNYISEG*EGYSEGAR) FROM SZLAKIT "
                                    u"WHERE SZAMLAAZO=? GROUP BY AFA"_s,
                                    {id});
        while (sums.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    setKeyIndexes(db, true);
}

void BM_CloseOfTwentyLines_Indexed(benchmark::State &state)
{
    closeOfTwentyLines(state, true);
}
BENCHMARK(BM_CloseOfTwentyLines_Indexed)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CloseOfTwentyLines_WithoutIndexes(benchmark::State &state)
{
    closeOfTwentyLines(state, false);
}
BENCHMARK(BM_CloseOfTwentyLines_WithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InvoiceList_DataSet(benchmark::State &state)
{
    Connection &db = database();
    const TInvParams params = commonFilters();
    for (auto _ : state) {
        std::unique_ptr<DataSet> list = TInvoices(db).CreateQuery(iInvoice, params, sNone);
        list->open();
        benchmark::DoNotOptimize(list->recordCount());
    }
}
BENCHMARK(BM_InvoiceList_DataSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list's first 100 rows as its page shows them: the dataset opened and walked over its first
// 100 rows, reading the others on demand, against the same dataset told to read every row at
// open (as every dataset did before) and against the cursor directly.
void invoiceListFirst100(benchmark::State &state, bool readWhole)
{
    Connection &db = database();
    const TInvParams params = commonFilters();
    for (auto _ : state) {
        std::unique_ptr<DataSet> list = TInvoices(db).CreateQuery(iInvoice, params, sNone);
        list->setReadWhole(readWhole);
        list->open();
        int rows = 0;
        while (!list->eof()) {
            ++rows;
            if (rows == 100)
                break; // on the 100th row: a step further would read the next rows
            list->next();
        }
        benchmark::DoNotOptimize(rows);
    }
}

void BM_InvoiceList_Cursor_First100(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = perInvoiceStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRows(db, sql, 100).size());
}
BENCHMARK(BM_InvoiceList_Cursor_First100)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InvoiceList_DataSet_First100(benchmark::State &state)
{
    invoiceListFirst100(state, false);
}
BENCHMARK(BM_InvoiceList_DataSet_First100)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InvoiceList_DataSet_First100_ReadWhole(benchmark::State &state)
{
    invoiceListFirst100(state, true);
}
BENCHMARK(BM_InvoiceList_DataSet_First100_ReadWhole)->Unit(benchmark::kMillisecond)->Iterations(3);


// The register page's filters after a change: one year, one currency, normal invoices.
InvoiceListFilter registerFilter(int order)
{
    InvoiceListFilter filter;
    filter.dateOn = true;
    filter.dateFrom = QDate(2024, 1, 1);
    filter.dateTo = QDate(2024, 12, 31);
    filter.currencyOn = true;
    filter.currencyId = s_huf;
    filter.typeOn = true;
    filter.typeIndex = 0;
    filter.order = order;
    return filter;
}

enum RegisterForm { PerInvoice, Derived, Grouped, Products, Block };

// The page's statements after a filter change: the filters weighed along the order's walk as the
// page weighs them (InvoiceListQuery::weighFilters), then the block forwards and backwards.
struct PageStatements
{
    QString forwards, backwards;
};

PageStatements pageStatements(Connection &db, InvoiceListFilter filter, bool grouped)
{
    InvoiceListQuery::weighFilters(db, filter, grouped);
    return {InvoiceListQuery::listBlockSql(filter, grouped),
            InvoiceListQuery::listBlockSql(filter, grouped, true)};
}

QString registerStatement(RegisterForm form, int order)
{
    const InvoiceListFilter filter = registerFilter(order);
    switch (form) {
    case PerInvoice:
        return InvoiceListQuery::listSql(filter, false);
    case Derived:
        return InvoiceListReference::derivedListSql(filter, false);
    case Grouped:
        return InvoiceListReference::groupedListSql(filter, false);
    case Products:
        return InvoiceListQuery::productListSql(filter, false);
    case Block:
        return pageStatements(database(), filter, false).forwards;
    }
    return {};
}

// Every column of every row alike, in the same order (doubles to the rounding of the summing
// order).
int differences(const std::vector<std::vector<QVariant>> &a,
                const std::vector<std::vector<QVariant>> &b)
{
    int count = a.size() == b.size() ? 0 : 1;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r) {
        for (size_t i = 0; i < a[r].size(); ++i) {
            const QVariant &x = a[r][i];
            const QVariant &y = b[r][i];
            if (x.typeId() == QMetaType::Double && y.typeId() == QMetaType::Double) {
                if (std::abs(x.toDouble() - y.toDouble()) >
                    1e-12 * std::max(std::abs(x.toDouble()), 1.0))
                    ++count;
            } else if (x != y) {
                ++count;
            }
        }
    }
    return count;
}

void checkRegisterForms(Connection &db)
{
    const auto perInvoice = readRows(db, registerStatement(PerInvoice, 0));
    const auto derived = readRows(db, registerStatement(Derived, 0));
    const auto grouped = readRows(db, registerStatement(Grouped, 0));
    const auto block = readRows(db, registerStatement(Block, 0));
    std::fprintf(stderr,
                 "register list: %lld rows per invoice, %lld derived, %lld grouped, %lld by the "
                 "block; differences from the grouped: %d per invoice, %d derived, %d block; "
                 "block from per invoice: %d\n",
                 qint64(perInvoice.size()), qint64(derived.size()), qint64(grouped.size()),
                 qint64(block.size()), differences(grouped, perInvoice),
                 differences(grouped, derived), differences(grouped, block),
                 differences(perInvoice, block));
    for (int order = 1; order <= 5; ++order)
        std::fprintf(stderr, "order %d: block from per invoice: %d differences\n", order,
                     differences(readRows(db, registerStatement(PerInvoice, order)),
                                 readRows(db, registerStatement(Block, order))));
}

// The register list's statements read by a cursor: all rows, or the first 100 as a page shows
// them after a filter change.
void registerList(benchmark::State &state, RegisterForm form, int limit)
{
    Connection &db = database();
    static bool checked = false;
    if (!checked) {
        checkRegisterForms(db);
        checked = true;
    }
    const QString sql = registerStatement(form, int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        rows = readRows(db, sql, limit).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_RegisterList_PerInvoice_First100(benchmark::State &state)
{
    registerList(state, PerInvoice, 100);
}
BENCHMARK(BM_RegisterList_PerInvoice_First100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegisterList_Derived_First100(benchmark::State &state)
{
    registerList(state, Derived, 100);
}
BENCHMARK(BM_RegisterList_Derived_First100)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegisterList_Grouped_First100(benchmark::State &state)
{
    registerList(state, Grouped, 100);
}
BENCHMARK(BM_RegisterList_Grouped_First100)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RegisterList_PerInvoice_All(benchmark::State &state)
{
    registerList(state, PerInvoice, -1);
}
BENCHMARK(BM_RegisterList_PerInvoice_All)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterList_Derived_All(benchmark::State &state)
{
    registerList(state, Derived, -1);
}
BENCHMARK(BM_RegisterList_Derived_All)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterList_Block_All(benchmark::State &state)
{
    registerList(state, Block, -1);
}
BENCHMARK(BM_RegisterList_Block_All)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterList_Block_First100(benchmark::State &state)
{
    registerList(state, Block, 100);
}
BENCHMARK(BM_RegisterList_Block_First100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The invoiced-products list of the same filters (one row per product, invoice and quantity).
void BM_RegisterProducts_First100(benchmark::State &state)
{
    registerList(state, Products, 100);
}
BENCHMARK(BM_RegisterProducts_First100)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterProducts_All(benchmark::State &state)
{
    registerList(state, Products, -1);
}
BENCHMARK(BM_RegisterProducts_All)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list's dataset (reading on demand, as the data module's list does) opened on the statement
// and walked over its first rows.
int walkFirstRows(Connection &db, const QString &sql, int count)
{
    DataSet list;
    list.setProvider(std::make_shared<QueryProvider>(db, sql));
    list.open();
    int rows = 0;
    while (!list.eof() && ++rows < count)
        list.next();
    return rows;
}

// The first 100 rows on screen after a filter change, the page's own path: the filters weighed,
// the block built, the list's dataset (reading on demand, as the data module's list does) opened
// on it and walked over its first 100 rows.
void BM_RegisterList_DataSet_First100(benchmark::State &state)
{
    Connection &db = database();
    const InvoiceListFilter filter = registerFilter(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            walkFirstRows(db, pageStatements(db, filter, false).forwards, 100));
}
BENCHMARK(BM_RegisterList_DataSet_First100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The list grouped by currency (a setting the page keeps), one year's normal invoices of every
// currency: the list's dataset opened and walked over its first 100 rows, beside the statement's
// first 100 rows read by a cursor.
InvoiceListFilter byCurrencyFilter(int order)
{
    InvoiceListFilter filter = registerFilter(order);
    filter.currencyOn = false;
    return filter;
}

QString byCurrencyStatement(int order)
{
    return pageStatements(database(), byCurrencyFilter(order), true).forwards;
}

void BM_RegisterList_ByCurrency_DataSet_First100(benchmark::State &state)
{
    Connection &db = database();
    const InvoiceListFilter filter = byCurrencyFilter(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            walkFirstRows(db, pageStatements(db, filter, true).forwards, 100));
}
BENCHMARK(BM_RegisterList_ByCurrency_DataSet_First100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegisterList_ByCurrency_Cursor_First100(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = byCurrencyStatement(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        rows = readRows(db, sql, 100).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RegisterList_ByCurrency_Cursor_First100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The page after a filter change in the orders that show the last row: the list's dataset opens
// on its first rows and goes to its last, then the 100 rows above it are on screen. With the
// reversed statement the dataset reads the last rows first (now); without it Last reads every
// row (before). The direct form: the reversed statement's first 100 rows by a cursor.
void registerListLast(benchmark::State &state, bool reversed)
{
    Connection &db = database();
    const InvoiceListFilter filter = registerFilter(int(state.range(0)));
    for (auto _ : state) {
        const auto [sql, backwards] = pageStatements(db, filter, false);
        DataSet list;
        auto provider = std::make_shared<QueryProvider>(db, sql);
        if (reversed)
            provider->setReversedCommandText(backwards);
        list.setProvider(provider);
        list.open();
        list.last();
        const int moved = list.moveBy(-99);
        benchmark::DoNotOptimize(moved);
    }
}

void BM_RegisterList_Reversed_Cursor_First100(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = pageStatements(db, registerFilter(int(state.range(0))), false).backwards;
    size_t rows = 0;
    for (auto _ : state) {
        rows = readRows(db, sql, 100).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RegisterList_Reversed_Cursor_First100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegisterList_DataSet_Last100(benchmark::State &state)
{
    registerListLast(state, true);
}
BENCHMARK(BM_RegisterList_DataSet_Last100)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegisterList_DataSet_Last100_ReadWhole(benchmark::State &state)
{
    registerListLast(state, false);
}
BENCHMARK(BM_RegisterList_DataSet_Last100_ReadWhole)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list rebuilt while the invoice in its middle was current: the page's own path (the filters
// weighed, both blocks built, the invoice looked up and the list's dataset opened at its place:
// openListAt, InvoiceListQuery::listRowPlace). The direct form: the same look-up of the invoice's
// values and 100 rows each side read by cursors through the same blocks, landing on the invoice.
// Interleaved runs, medians printed beside each other; "before": the dataset read on up to the
// invoice (one run).
void BM_RegisterList_ReturnToTheMiddle(benchmark::State &state)
{
    Connection &db = database();
    const int order = int(state.range(0));
    const InvoiceListFilter plain = registerFilter(order);
    // The middle of the list's rows, as many as there are.
    const QString rows = u"FROM SZLAKIF "_s + InvoiceListQuery::listWhere(plain);
    const int count = db.scalar(u"SELECT COUNT(*) "_s + rows).toInt();
    const int middle = db.scalar(u"SELECT SZLAKIF.ID "_s + rows +
                                 InvoiceListQuery::listOrder(order, false) +
                                 u" ROWS %1 TO %1"_s.arg(std::max(count / 2, 1)))
                           .toInt();
    BenchPairs::Pair pair;
    InvoiceListBench::ListReturn runs =
        InvoiceListBench::timeListReturn(state, pair, db, plain, false, middle);
    const QString what = u"return to the middle (row %1 of %2), order %3"_s.arg(count / 2)
                             .arg(count)
                             .arg(order);
    pair.print(qPrintable(what));
    if (!runs.found || !runs.landed)
        std::printf("  NOT ON THE INVOICE: program %d, direct %d\n", int(runs.found),
                    int(runs.landed));
    if (order == 0) {
        std::vector<BenchPairs::Sample> before{BenchPairs::timed([&] {
            DataSet list;
            InvoiceListBench::setListQuery(list, db, InvoiceListQuery::listBlockSql(plain, false),
                                           InvoiceListQuery::listBlockSql(plain, false, true));
            list.open();
            runs.found = list.locate(u"ID"_s, middle, {}) && runs.found;
        })};
        BenchPairs::printSingle("before: read on up to it, order 0", before);
    }
    state.counters["found"] = runs.found && runs.landed ? 1 : 0;
    state.counters["read"] = runs.read;
    using BenchPairs::Pair;
    state.counters["ratio"] = Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) /
                              Pair::medianOf(pair.direct, &BenchPairs::Sample::wallMs);
}
// Not by note (order 5): the invoices of this database have no notes, so that order has none.
BENCHMARK(BM_RegisterList_ReturnToTheMiddle)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(15);

// The page after a filter change without an invoice to return to (or with one the list no longer
// holds): it opens the list's dataset at its end (TInvoiceQueryPage::openListAtRemembered,
// DataSet::openAtEnd), reading only the last rows by the reversed statement, and the 100 rows
// above the last are on screen. The direct form: the reversed statement's first 100 rows by a
// cursor. Interleaved runs, medians printed beside each other.
void BM_RegisterList_LastRowsAfterAFilterChange(benchmark::State &state)
{
    Connection &db = database();
    const InvoiceListFilter filter = registerFilter(int(state.range(0)));
    const QString backwards = pageStatements(db, filter, false).backwards;
    BenchPairs::Pair pair;
    int read = 0;
    for (auto _ : state) {
        pair.program.push_back(BenchPairs::timed([&] {
            const PageStatements page = pageStatements(db, filter, false);
            DataSet list;
            InvoiceListBench::setListQuery(list, db, page.forwards, page.backwards);
            list.openAtEnd();
            benchmark::DoNotOptimize(list.moveBy(-99));
            read = list.fetchedRecordCount();
        }));
        pair.direct.push_back(BenchPairs::timed(
            [&] { benchmark::DoNotOptimize(readRows(db, backwards, 100).size()); }));
    }
    pair.print(qPrintable(u"last rows after a filter change, order %1"_s.arg(state.range(0))));
    state.counters["read"] = read;
    using BenchPairs::Pair;
    state.counters["ratio"] = Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) /
                              Pair::medianOf(pair.direct, &BenchPairs::Sample::wallMs);
}
BENCHMARK(BM_RegisterList_LastRowsAfterAFilterChange)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

namespace InvoiceListBench {

Connection &filledDatabase()
{
    return database();
}

int forint()
{
    return s_huf;
}

} // namespace InvoiceListBench

BENCHMARK_MAIN();
