// The schema upgrade of a first-version database that holds many invoices: the fixed cost of the
// chain and the cost per thousand invoices that its data steps carry forward.

#include "data/schema/schemainstaller.h"
#include "data/upgrade/databaseupgrade.h"
#include "data/upgrade/upgradehost.h"

#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"

#include "tests/support/tempdatabase.h"

#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Loads the base schema from the script, adds one currency and one customer, then gives each
// invoice a header, two lines and a payment that refer to them. With 0 invoices only the schema,
// the two master rows and the generator setting remain.
void makeFirstVersionDatabase(Connection &db, int invoices)
{
    // BASE3_SQL has to be a string literal at compile time, because it is pasted into
    // QStringLiteral here and joined to the message below.
    QFile file(QStringLiteral(BASE3_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing " BASE3_SQL);
    for (const QString &statement :
         SchemaInstaller::splitStatements(QString::fromUtf8(file.readAll())))
        db.execute(statement);
    db.execute(u"INSERT INTO VALUTA (ID, VALUTANEV, SZORZO) VALUES (1, 'Ft', 1)"_s);
    db.execute(u"INSERT INTO VEVO (ID, VEVONEV, VEVOBANK) VALUES (1, 'Vevő Kft.', "
               "'1234567812345678')"_s);

    TransactionScope tx(db);
    Statement header = db.prepare(
        u"INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VEVOBANK, "
        "SZALLITOBANK, PELDANYSZAM, LEZARVA, FIZETVE, VALUTAID, ALAPVALUTAID, VALUTANEV, "
        "ALAPVALUTANEV) VALUES (?, ?, ?, ?, ?, 1, 'Vevő Kft.', '1234567812345678', "
        "'111122223333444455556666', 2, 1, 1, 1, 1, 'Ft', 'Ft')"_s);
    Statement line = db.prepare(
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, AFA, MENNYISEG, EGYSEGAR) "
        "VALUES (?, ?, 0, 'Tétel', 'db', 27, 2, 1500)"_s);
    Statement payment = db.prepare(
        u"INSERT INTO BEPENZTARBIZ (ID, SZAMLAAZO, SORSZAM, UTOTAG, BEFIZDATUM, BEFIZOSSZEG, "
        "VALUTANEV) VALUES (?, ?, ?, ?, ?, 3810, 'Ft')"_s);
    // Lines and payments share one run of ids, three per invoice: invoice 1 takes 3, 4 and 5,
    // invoice 2 takes 6, 7 and 8. No id is used twice.
    for (int i = 1; i <= invoices; ++i) {
        const int year = 2010 + i % 4;
        // The day stays within 1 to 28, so the date is valid in February too. Invoice 13 falls on
        // 14 February 2011.
        const QDateTime date(QDate(year, 1 + i % 12, 1 + i % 28), QTime());
        header.execute({i, date, i, i % 3 == 0 ? u"B"_s : u"A"_s, year});
        line.execute({3 * i, i});
        line.execute({3 * i + 1, i});
        payment.execute({3 * i + 2, i, i, year, date});
    }
    tx.commit();
    // The highest id used is 3 * invoices + 2, so the generator starts beyond it: 10,000 invoices
    // end at 30002 and the generator stands at 30010. Ids drawn later cannot collide with these
    // rows.
    db.execute(u"SET GENERATOR IDGEN TO %1"_s.arg(3 * invoices + 10));
}

void BM_UpgradeFromVersion3(benchmark::State &state)
{
    const int invoices = int(state.range(0));
    UpgradeHost host;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be removed while the clock is stopped, not at the end of
        // the loop body.
        auto database = std::make_unique<TempDatabase>();
        makeFirstVersionDatabase(database->db(), invoices);
        InstallationKey key =
            InstallationKey::openOrCreate(database->folder() + u"/installation.key"_s);
        TConfig config(database->db(), 0, key);
        SchemaUpgrade upgrade(database->db(), config, host);
        state.ResumeTiming();

        if (!upgrade.Execute(0))
            state.SkipWithError(qPrintable(upgrade.failedStep() + u": "_s + upgrade.failure()));

        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["invoices"] = invoices;
}

} // namespace

// The run with 0 invoices gives the fixed cost; the difference between the two runs, divided by
// ten, is the cost per thousand. Real time also counts waiting for the disk, which CPU time would
// miss.
BENCHMARK(BM_UpgradeFromVersion3)
    ->Arg(0)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
