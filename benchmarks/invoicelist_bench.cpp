// The invoice list query with the filters the invoice page uses most (a year, one currency,
// normal invoices, grouped per invoice, by issue date) on 100,000 invoices with 1,000,000 lines:
// built by TInvoices and loaded into a dataset, against the same SELECT read straight through
// the database layer. docs/PERFORMANCE.md has the figures.

#include "data/lists/queries.h"
#include "data/schema/schemainstaller.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int InvoiceCount = 100000;
constexpr int LinesPerInvoice = 10;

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

void fill(Connection &db)
{
    s_huf = db.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    db.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE) "
               u"VALUES (900000, '€', '', 'EUR')"_s);
    TransactionScope scope(db);
    Statement header = db.prepare(
        u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, VEVOCIM, VEVOIRSZ, "
        u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, TELJDAT, "
        u"FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEFTSYMBOL, RIGHTSYMBOL, SZALLITONEV) "
        u"VALUES (?, 'SZ', ?, 2024, ?, ?, 'Fő utca 12.', '1111', ?, ?, ?, 1, 1, ?, ?, ?, "
        u"'Készpénz', 1, 0, '', 'Ft', 'Ledgora Kft.')"_s);
    Statement line = db.prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                                u"EGYSEGAR, AFA) VALUES (?, ?, ?, ?, ?, ?, 27)"_s);
    int lineId = 1000000;
    for (int id = 1; id <= InvoiceCount; ++id) {
        const QDateTime issued(QDate(2023, 1, 1).addDays(id % 730), QTime(10, 0));
        header.execute({id, id, 1000 + id % 5000, u"Ügyfél %1 Kft."_s.arg(id % 5000),
                        id % 10 == 0 ? 900000 : s_huf, s_huf, id % 20 == 0 ? 1 : 0, issued,
                        issued, issued.addDays(8)});
        for (int n = 0; n < LinesPerInvoice; ++n)
            line.execute({++lineId, id, n + 1, u"Termék %1"_s.arg(n), 1 + n % 4, 100.0 + n});
    }
    scope.commit();
}

Connection &database()
{
    if (!s_db) {
        s_folder = new QTemporaryDir;
        const QString path = s_folder->filePath(u"LEDGORA.FDB"_s);
        SchemaInstaller::createDatabase(path);
        s_db = new Connection;
        ConnectionParams params;
        params.database = path;
        params.user = SchemaInstaller::databaseOwner();
        s_db->open(params);
        fill(*s_db);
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

void BM_InvoiceList_Direct(benchmark::State &state)
{
    Connection &db = database();
    const QString sql = TInvoices::SqlLines(iInvoice, commonFilters()).join(u'\n');
    for (auto _ : state) {
        std::vector<std::vector<QVariant>> rows;
        Cursor cursor = db.openCursor(sql);
        const int columns = cursor.columnCount();
        while (cursor.next()) {
            std::vector<QVariant> row;
            row.reserve(size_t(columns));
            for (int i = 0; i < columns; ++i)
                row.push_back(cursor.value(i));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_InvoiceList_Direct)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
