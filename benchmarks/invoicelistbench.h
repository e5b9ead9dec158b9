/*
 * Seeds a fixed set of invoices through the test fixture, then times two callbacks against each
 * other over that data. SetUp inserts the currency, tax, payment and customer rows, has
 * fillInvoices build invoices on their ids, and only then creates the source. A test calls
 * timeListOpening before compare, because compare reads m_listOpen for its second ratio. The
 * callbacks given to compare leave their files under e/ for the export and d/ for the direct form.
 */
#pragma once

// What the export benchmarks share: 10,000 issued invoices (three lines each, forint and euro,
// four VAT rates, transfer and cash, 20 customers) on a new installation's database, the
// interleaved timing of an export beside its direct form with the bytes of both compared, and
// the report of the medians.

#include "tests/exchange/accounting/accountingtesting.h"

#include "benchmarks/benchpairs.h"
#include "foundation/db/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace InvoiceBench {

inline constexpr int Invoices = 10000;
inline constexpr int Customers = 20;
inline constexpr int Euro = 9002;
inline constexpr int Transfer = 9201, Cash = 9202;
// VatKeys and VatRates are paired by index, and the names array in SetUp follows the same order:
// index 1 is key 9118, rate 18, "18%".
inline constexpr int VatKeys[] = {9127, 9118, 9105, 9100};
inline constexpr int VatRates[] = {27, 18, 5, 0};
// runInvoiceBench sets this before the tests start and keeps it at 1 or more, which median relies
// on.
inline int s_runs = 5;

// Takes a copy, so sorting leaves the caller's run order alone. The vector must not be empty. An
// even count gives the upper middle value: 1, 2, 3, 4 yields 3.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// listOpen: the median time of the invoice list's own query, which the export window finds done.
inline void report(const char *what, const std::vector<double> &exported,
                   const std::vector<double> &direct, double listOpen)
{
    const double e = median(exported);
    const double d = median(direct);
    // The list's query is added to the export side only: export 30, direct 20 and list 10 print
    // 1.50x, then 2.00x.
    std::printf("%-18s export %7.1f ms  direct %7.1f ms  ratio %.2fx  | with the list's query "
                "%7.1f ms  ratio %.2fx  (%zu runs)\n",
                what, e, d, e / d, e + listOpen, (e + listOpen) / d, exported.size());
    std::fflush(stdout);
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The program's run: the optional first argument is the number of runs (default 5).
inline int runInvoiceBench(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags, so argv[1] is the first argument left
    // over. Text that is not a number reads as 0 and is raised to 1 run.
    if (argc > 1)
        s_runs = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}

} // namespace InvoiceBench

using namespace InvoiceBench;

// GoogleTest builds a new fixture for each test, so the seeding is repeated per test, outside the
// measured times.
class TenThousandInvoicesBench : public AccountingExportTest
{
protected:
    void SetUp() override
    {
        BooksDataModuleTest::SetUp();
        // A fatal assertion leaves only the function it is in, so a failed base set-up has to be
        // caught here before rows are inserted.
        if (HasFailure())
            return;
        insertCurrency(Euro, u"Euró"_s, u"EUR"_s, 400, u"€"_s, QString());
        const char *const names[] = {"27%", "18%", "5%", "AAM"};
        for (int i = 0; i < 4; ++i)
            insertRow(u"TAX"_s, {{u"ID"_s, VatKeys[i]},
                                 {u"NAME"_s, QString::fromLatin1(names[i])},
                                 {u"TAXVALUE"_s, VatRates[i]},
                                 {u"ISACTIVE"_s, 1}});
        insertRow(u"FIZMOD"_s, {{u"ID"_s, Transfer},
                                {u"FIZMOD"_s, u"Banki átutalás"_s},
                                {u"INSPECIE"_s, 0},
                                {u"FIZHAT"_s, 8}});
        insertRow(u"FIZMOD"_s, {{u"ID"_s, Cash},
                                {u"FIZMOD"_s, u"Készpénz (kp)"_s},
                                {u"INSPECIE"_s, 1},
                                {u"FIZHAT"_s, 0}});
        // Customer ids run from 9501 to 9520. fillInvoices repeats the name, tax number and
        // account formulas, so change both together: customer 7 has 12340007-2-42 in each.
        for (int c = 1; c <= Customers; ++c)
            insertRow(u"CUSTOMER"_s,
                      {{u"ID"_s, 9500 + c},
                       {u"NAME"_s, u"Vevő %1 Kft."_s.arg(c)},
                       {u"TAXNR"_s, u"1234%1-2-42"_s.arg(c, 4, 10, QChar(u'0'))},
                       {u"TAXNUMBERTYPE"_s, 0},
                       {u"TAXPAYERTYPE"_s, 1},
                       {u"ACCOUNTNR"_s, u"11773016-1111%1"_s.arg(c, 4, 10, QChar(u'0'))},
                       {u"ACCOUNTPREFIX"_s, u"OTPB"_s}});
        fillInvoices();
        m_source = std::make_unique<Accounting::Source>(form());
    }

    void fillInvoices()
    {
        Connection &db = form().DataBase;
        const int book = db.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        // One transaction and two prepared statements carry all 40,000 inserts.
        TransactionScope scope(db);
        // The 19 placeholders are bound by position with literals between them, so a new column
        // must be placed alike in the column list, VALUES and execute.
        Statement invoice = db.prepare(
            u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, "
            "ALAPVALUTAID, SZAMLATIP, INVOICECAST, LEZARVA, ROGZDAT, ROGZTIME, TELJDAT, FIZHATIDO, "
            "FIZETVE, EUROSZORZO, HUFMULTIPLIER, ENVFEEINPRODUCTPRICE, SZALLITOADOSZAM, FIZMOD, "
            "FIZMODID, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, CUSTOMER_ADDRESSTYPE, "
            "CUSTOMER_HOUSENR, VEVOORSZAG, VEVOADOSZAM, VEVOBANK) VALUES (?, ?, 'SZ', ?, 2024, ?, "
            "?, 0, 1, 1, ?, ?, ?, ?, 0, ?, 1, 0, '11223344-2-13', ?, ?, ?, ?, ?, 'Budapest', "
            "?, 'utca', ?, 'Magyarország', ?, ?)"_s);
        Statement line = db.prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, "
                                    "AFAAZO, AFA, MEGJEGYZES) VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
        int lineId = 300000;
        for (int i = 1; i <= Invoices; ++i) {
            const int id = 200000 + i;
            // Invoice 12 is both euro and cash, as is every twelfth. As 4 divides 20, euro
            // invoices reach only customers 1, 5, 9, 13 and 17.
            const bool euro = i % 4 == 0;
            const bool cash = i % 3 == 0;
            const int customer = 1 + i % Customers;
            // Offsets of 0 to 359 days keep each issue date within 2024, matching the year literal
            // in the insert.
            const QDate issued = QDate(2024, 1, 1).addDays(i % 360);
            invoice.execute(
                {id, book, i, euro ? Euro : forintId(), forintId(), issued,
                 QDateTime(issued, QTime(10, 0)), issued, issued.addDays(8), euro ? 0.0025 : 1.0,
                 cash ? u"Készpénz (kp)"_s : u"Banki átutalás"_s, cash ? Cash : Transfer,
                 9500 + customer, u"Vevő %1 Kft."_s.arg(customer),
                 u"1%1"_s.arg(customer, 3, 10, QChar(u'0')), u"Fő %1."_s.arg(i % 50),
                 QString::number(1 + i % 90), u"1234%1-2-42"_s.arg(customer, 4, 10, QChar(u'0')),
                 u"11773016-1111%1"_s.arg(customer, 4, 10, QChar(u'0'))});
            for (int l = 0; l < 3; ++l) {
                // Three consecutive indexes give each invoice three different rates: invoice 1
                // gets 18, 5 and 0. Euro invoices start at index 0, so they get 27, 18 and 5.
                const int key = (i + l) % 4;
                // Euro prices run from 12.50 to 29.75 in quarters, forint prices from 1000 to 1899
                // in whole numbers; a double holds both exactly.
                const double price = euro ? 12.5 + (i % 70) * 0.25 : 1000 + (i * 7 + l) % 900;
                line.execute({++lineId, id, 1 + (i + l) % 5, price, VatKeys[key], VatRates[key],
                              u"Tétel %1"_s.arg(l + 1)});
            }
        }
        scope.commit();
    }

    // Stays 0 until timeListOpening runs, and then both ratios in the report are the same.
    double m_listOpen = 0;

    // Opens the invoice list s_runs times: the median is the list's own query (m_listOpen).
    void timeListOpening()
    {
        std::vector<double> opening;
        for (int run = 0; run < s_runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            openList();
            opening.push_back(timer.nsecsElapsed() / 1e6);
        }
        m_listOpen = median(opening);
        std::printf("opening the invoice list (10,000 rows): %.1f ms\n", m_listOpen);
    }

    // Runs both forms s_runs times interleaved, checks the bytes of each file, reports.
    void compare(const char *what, const QStringList &files, const std::function<void()> &exported,
                 const std::function<void()> &direct)
    {
        // LEDGORA_BENCH_ONLY=<part of a name> times only the exports so named (for a profile).
        const QByteArray only = qgetenv("LEDGORA_BENCH_ONLY");
        // The match is case-sensitive, and a skipped name runs neither callback and checks no
        // files.
        if (!only.isEmpty() && !QByteArray(what).contains(only))
            return;
        std::vector<double> e, d;
        BenchPairs::Pair cpu;
        // Alternating the two forms spreads slow drift in the machine's speed over both instead of
        // charging it to one.
        for (int run = 0; run < s_runs; ++run) {
            const BenchPairs::Sample program = BenchPairs::timed(exported);
            const BenchPairs::Sample plain = BenchPairs::timed(direct);
            e.push_back(program.wallMs);
            d.push_back(plain.wallMs);
            cpu.program.push_back(program);
            cpu.direct.push_back(plain);
        }
        // Files are read after the loop, so reading stays out of the times and the bytes compared
        // are those left by the last run.
        for (const QString &file : files) {
            const QByteArray a = readAll(out(u"e/"_s + file));
            // Two empty files would compare equal, hence the separate size check.
            EXPECT_GT(a.size(), 0) << file.toStdString();
            const QByteArray b = readAll(out(u"d/"_s + file));
            // Comparing inside EXPECT_TRUE keeps GoogleTest from printing both whole files on a
            // mismatch, as EXPECT_EQ would.
            EXPECT_TRUE(a == b) << file.toStdString();
            if (a != b) { // the first lines that differ, to find the cause
                const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
                int shown = 0;
                for (qsizetype i = 0; i < std::min(x.size(), y.size()) && shown < 3; ++i)
                    if (x[i] != y[i]) {
                        // The cast fits %lld on platforms where qsizetype is narrower; adding 1
                        // makes line numbers start at 1.
                        std::printf("line %lld\n  export: %s\n  direct: %s\n", qint64(i + 1),
                                    x[i].constData(), y[i].constData());
                        ++shown;
                    }
            }
        }
        // Reached even when the bytes differ, since EXPECT checks do not end the function.
        report(what, e, d, m_listOpen);
        cpu.print((std::string("  ") + what + ", wall and CPU").c_str());
    }
};
