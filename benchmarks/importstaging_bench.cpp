// The invoice import's staging and pairing: 1,000 invoices of 10 lines (10,000 rows) staged with
// their check bits by ImportData::stage, then the 150 sender keys that had no pairing yet paired
// one by one (createPairing, each checking the rows of its key again), beside the same work run
// directly on the same database in one run, interleaved:
//   direct: the staging in one transaction: the staged invoice ids read once, each key's pairing
//           looked up once and every row's insert run as prepared statements, its bits worked out
//           in the program; then the 150 pairings, each in a transaction of its own as the user
//           makes them: the pairing's insert and the clearing of its bit in the rows of its key
//           (also timed with the 150 in one transaction, as this form was first written). The
//           pairing tables' triggers, which clear the bit for the program, are switched off
//           while the direct form runs, so that it clears the bit by its own update.
// Half the customer and product keys (and every pay mode and currency) are paired beforehand.
// Prints the medians (wall, process CPU) of the staging, the pairings and both, each beside its
// direct form, with the machine's load. docs/PERFORMANCE.md has the figures.
//   importstaging_bench [runs]   (default 5)

#include "exchange/import/importdata.h"

#include "tests/support/schemadatabase.h"

#include "benchmarks/benchpairs.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Invoices = 1000;
constexpr int LinesPerInvoice = 10;
constexpr int Customers = 100;
constexpr int Products = 200;
int s_runs = 5;

struct NewPairing
{
    PairingKind kind;
    qint64 key;
    QString name;
};

class ImportStagingBench : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        const QDate day(2026, 3, 14);
        for (int invoice = 1; invoice <= Invoices; ++invoice) {
            for (int line = 0; line < LinesPerInvoice; ++line) {
                InvoiceImportFiles::Row row;
                row.line = int(m_rows.size()) + 1;
                const qint64 customer = 1000 + invoice % Customers;
                const qint64 product = 5000 + (invoice * 7 + line) % Products;
                row.values = {{u"INVOICEID"_s, qint64(invoice)},
                              {u"PERFORMDATE"_s, day},
                              {u"CUSTOMERID"_s, customer},
                              {u"CUSTOMERNAME"_s, u"Vevő %1 Kft."_s.arg(customer)},
                              {u"CUSTOMERZIP"_s, u"6720"_s},
                              {u"CUSTOMERCITY"_s, u"Szeged"_s},
                              {u"CUSTOMERADDRESS"_s, u"Kárász utca %1."_s.arg(invoice)},
                              {u"PAYMODEID"_s, qint64(1 + invoice % 3)},
                              {u"PAYMODENAME"_s, u"Átutalás"_s},
                              {u"CURRENCYID"_s, qint64(1)},
                              {u"CURRENCYNAME"_s, u"Forint"_s},
                              {u"ARTICLEID"_s, product},
                              {u"ARTICLENAME"_s, u"Termék %1"_s.arg(product)},
                              {u"ARTICLEUNITPRICE"_s, 100.0 + line},
                              {u"QUANTITY"_s, 1.5 * (line + 1)},
                              {u"ORDERNUMBER"_s, u"R-%1"_s.arg(invoice)}};
                m_rows.append(row);
            }
        }
        for (int c = 0; c < Customers; c += 2)
            m_later.push_back({PairingKind::Customer, 1000 + c, u"Vevő %1"_s.arg(c)});
        for (int p = 0; p < Products; p += 2)
            m_later.push_back({PairingKind::Product, 5000 + p, u"Termék %1"_s.arg(p)});
    }

    // The pairings made before the import; the staging and the later pairings removed. The
    // pairing tables' triggers on for the program's form, off for the direct form's.
    void reset(bool triggers = true)
    {
        Connection &data = db();
        data.execute(u"DELETE FROM SZLAIMPORT"_s);
        for (const char *table : {"VEVOSYNC", "CIKKSYNC", "FIZMODSYNC", "VALUTASYNC"}) {
            data.execute(u"DELETE FROM "_s + QString::fromLatin1(table));
            data.execute(u"ALTER TRIGGER %1_STAGEDBITS %2"_s.arg(
                QString::fromLatin1(table), triggers ? u"ACTIVE"_s : u"INACTIVE"_s));
        }
        ImportData pairings(data);
        for (int c = 1; c < Customers; c += 2)
            pairings.createPairing(PairingKind::Customer, 1000 + c, u"Vevő"_s, 1);
        for (int p = 1; p < Products; p += 2)
            pairings.createPairing(PairingKind::Product, 5000 + p, u"Termék"_s, 1);
        for (int m = 1; m <= 3; ++m)
            pairings.createPairing(PairingKind::PayMode, m, u"Átutalás"_s, 1);
        pairings.createPairing(PairingKind::Currency, 1, u"Forint"_s, 1);
    }

    int count(const QString &sql) { return db().scalar(sql).toInt(); }

    // The program's staging and its pairings, as the import window runs them (out of line, so
    // that a profile can count each form's instructions by its function).
    [[gnu::noinline]] void programStage()
    {
        ImportData data(db());
        ASSERT_EQ(data.stage(m_rows).stagedRows, Invoices * LinesPerInvoice);
    }
    [[gnu::noinline]] void programPair()
    {
        ImportData data(db());
        for (const NewPairing &pairing : m_later)
            ASSERT_TRUE(data.createPairing(pairing.kind, pairing.key, pairing.name, 1));
    }

    // The staging: one transaction; the staged invoice ids read once, each key looked up once,
    // every row inserted with its bits.
    [[gnu::noinline]] void directStage()
    {
        Connection &data = db();
        TransactionScope scope(data);
        QStringList names = m_rows.first().values.keys();
        names.sort();
        QStringList marks(names.size(), u"?"_s);
        Statement insert = data.prepare(
            u"INSERT INTO SZLAIMPORT (ID, IMPORTED, CHECKOK, IMPORTABLE, TOQUOTATION, %1) "
            "VALUES (gen_id(IDGEN,1), 0, ?, ?, 0, %2)"_s.arg(names.join(u','), marks.join(u',')));
        static const char16_t *lookups[][2] = {{u"VEVOSYNC", u"CUSTOMERID"},
                                               {u"CIKKSYNC", u"ARTICLEID"},
                                               {u"FIZMODSYNC", u"PAYMODEID"},
                                               {u"VALUTASYNC", u"CURRENCYID"}};
        std::vector<Statement> find;
        for (const auto &lookup : lookups)
            find.push_back(data.prepare(u"SELECT FIRST 1 ID FROM %1 WHERE FOREIGNKEY = ?"_s.arg(
                QString::fromUtf16(lookup[0]))));
        QSet<qint64> staged;
        QHash<qint64, bool> paired[4]; // each key looked up once
        {
            Cursor known = data.openCursor(u"SELECT DISTINCT INVOICEID FROM SZLAIMPORT"_s);
            while (known.next())
                staged.insert(known.toInt(0));
        }
        for (const InvoiceImportFiles::Row &row : m_rows) {
            if (staged.contains(row.invoiceId()))
                continue;
            int bits = 0;
            for (int kind = 0; kind < 4; ++kind) {
                const qint64 key =
                    row.values.value(QString::fromUtf16(lookups[kind][1])).toLongLong();
                auto hit = paired[kind].constFind(key);
                if (hit == paired[kind].cend()) {
                    Cursor row = find[kind].openCursor({key});
                    hit = paired[kind].insert(key, row.next());
                }
                if (!*hit)
                    bits |= 1 << kind;
            }
            QVariantList params{bits, bits == 0 ? 1 : 0};
            for (const QString &name : names)
                params << row.values.value(name);
            insert.execute(params);
        }
        scope.commit();
    }

    // The pairings: each key's pairing inserted and its bit cleared in the rows of its key, each
    // pairing in a transaction of its own as the user pairs one key at a time (or, as this form
    // was first written, all of them in one).
    [[gnu::noinline]] void directPair(bool oneTransaction = false)
    {
        Connection &data = db();
        std::optional<TransactionScope> all;
        if (oneTransaction)
            all.emplace(data);
        Statement customerPairing = data.prepare(
            u"INSERT INTO VEVOSYNC (ID, VEVOID, FOREIGNKEY, FOREIGNNAME, ISLOCAL) VALUES "
            "(gen_id(IDGEN,1), ?, ?, ?, 0)"_s);
        Statement productPairing = data.prepare(
            u"INSERT INTO CIKKSYNC (ID, CIKKID, FOREIGNKEY, FOREIGNNAME, ISLOCAL) VALUES "
            "(gen_id(IDGEN,1), ?, ?, ?, 0)"_s);
        Statement customerRows = data.prepare(
            u"UPDATE SZLAIMPORT SET CHECKOK = BIN_AND(CHECKOK, 14), IMPORTABLE = CASE WHEN "
            "BIN_AND(CHECKOK, 14) = 0 THEN 1 ELSE 0 END WHERE CUSTOMERID = ?"_s);
        Statement productRows = data.prepare(
            u"UPDATE SZLAIMPORT SET CHECKOK = BIN_AND(CHECKOK, 13), IMPORTABLE = CASE WHEN "
            "BIN_AND(CHECKOK, 13) = 0 THEN 1 ELSE 0 END WHERE ARTICLEID = ?"_s);
        for (const NewPairing &pairing : m_later) {
            TransactionScope scope(data);
            const bool customer = pairing.kind == PairingKind::Customer;
            (customer ? customerPairing : productPairing).execute({1, pairing.key, pairing.name});
            (customer ? customerRows : productRows).execute({pairing.key});
            scope.commit();
        }
        if (all)
            all->commit();
    }

    QList<InvoiceImportFiles::Row> m_rows;
    std::vector<NewPairing> m_later;
};

TEST_F(ImportStagingBench, StagingAndPairingOfAThousandInvoices)
{
    // Each form's staging, its pairings and both, wall and process CPU, in turn.
    BenchPairs::Pair staging, pairing, pairingTogether, whole;
    const QString ready = u"SELECT COUNT(*) FROM SZLAIMPORT WHERE CHECKOK=0 AND IMPORTABLE=1"_s;
    for (int run = 0; run < s_runs; ++run) {
        reset();
        const BenchPairs::Sample programStaging = BenchPairs::timed([&] { programStage(); });
        const BenchPairs::Sample programPairing = BenchPairs::timed([&] { programPair(); });
        ASSERT_EQ(count(ready), Invoices * LinesPerInvoice);

        reset(false);
        const BenchPairs::Sample directStaging = BenchPairs::timed([&] { directStage(); });
        const BenchPairs::Sample directPairing = BenchPairs::timed([&] { directPair(); });
        ASSERT_EQ(count(ready), Invoices * LinesPerInvoice);
        reset(false);
        directStage();
        const BenchPairs::Sample together = BenchPairs::timed([&] { directPair(true); });
        ASSERT_EQ(count(ready), Invoices * LinesPerInvoice);

        staging.program.push_back(programStaging);
        staging.direct.push_back(directStaging);
        pairing.program.push_back(programPairing);
        pairing.direct.push_back(directPairing);
        pairingTogether.program.push_back(programPairing);
        pairingTogether.direct.push_back(together);
        whole.program.push_back({programStaging.wallMs + programPairing.wallMs,
                                 programStaging.cpuMs + programPairing.cpuMs});
        whole.direct.push_back({directStaging.wallMs + directPairing.wallMs,
                                directStaging.cpuMs + directPairing.cpuMs});
    }
    staging.print("staging of 1,000 invoices x 10");
    pairing.print("150 keys paired one by one");
    pairingTogether.print("- direct: the 150 in one transaction");
    whole.print("staging and pairing 1,000 invoices x 10");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        s_runs = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}
