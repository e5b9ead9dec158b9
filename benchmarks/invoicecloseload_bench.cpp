// Eight workstations closing invoices at the same time through a Firebird server on 127.0.0.1,
// each on its own attachment, for a while: first all in one book, then four in each of two
// books. Every draft sells one piece of the same 20 products, half of the workstations in the
// opposite line order. Prints the closes, the failed ones and the close times (p50, p99, the
// longest), then checks that the numbers of every book run without a gap and the stock is
// exact. docs/PERFORMANCE.md has the figures.
//
//   invoicecloseload_bench [duration]     duration per scenario: 300 (seconds), 90s, 5m

#include "data/schema/schemainstaller.h"
#include "foundation/db/connection.h"
#include "tests/support/closeworkload.h"
#include "tests/support/firebirdserver.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Workstations = 8;
constexpr int Products = 20;

// The duration argument in seconds; -1 when it is not one.
int parseSeconds(QString text)
{
    int unit = 1;
    if (text.endsWith(u'm')) {
        unit = 60;
        text.chop(1);
    } else if (text.endsWith(u's')) {
        text.chop(1);
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value * unit : -1;
}

// One scenario on a new installation's database served by the server; false on a failed close
// or an integrity problem.
bool runScenario(FirebirdServer &server, int books, int seconds)
{
    QTemporaryDir folder;
    ConnectionParams owner;
    owner.database = folder.filePath(u"LEDGORA.FDB"_s);
    owner.user = SchemaInstaller::databaseOwner();
    SchemaInstaller::createDatabase(owner.database);
    CloseWorkload::Installation installation;
    {
        Connection db;
        db.open(owner);
        installation = CloseWorkload::prepare(db, books, Products);
    }
    const ConnectionParams params = server.serveInstallationCopy(owner, u"load%1.fdb"_s.arg(books));

    std::atomic<bool> stop{false};
    std::vector<CloseWorkload::Outcome> outcomes(Workstations);
    std::vector<std::thread> threads;
    for (int w = 0; w < Workstations; ++w) {
        CloseWorkload::Workstation workstation;
        workstation.index = w;
        workstation.bookId = installation.books[w % books];
        workstation.products = installation.products;
        workstation.reversed = (w / books) % 2 == 1;
        threads.emplace_back([&, workstation] {
            outcomes[size_t(workstation.index)] = CloseWorkload::run(params, workstation, 0, stop);
        });
    }
    QThread::sleep(static_cast<unsigned long>(seconds));
    stop = true;
    for (std::thread &thread : threads)
        thread.join();

    QList<double> times;
    int failed = 0;
    QStringList errors;
    for (const CloseWorkload::Outcome &outcome : outcomes) {
        times += outcome.closeMs;
        failed += outcome.failed;
        errors += outcome.errors;
    }
    Connection check;
    check.open(params);
    const QStringList problems =
        CloseWorkload::integrityProblems(check, installation, int(times.size()));
    std::printf("%d workstations, %d book(s), %d s: %lld closes (%.1f/s), %d failed, "
                "p50 %.0f ms, p99 %.0f ms, longest %.0f ms; integrity %s\n",
                Workstations, books, seconds, static_cast<long long>(times.size()),
                double(times.size()) / seconds, failed, CloseWorkload::percentile(times, 50),
                CloseWorkload::percentile(times, 99), CloseWorkload::percentile(times, 100),
                problems.isEmpty() ? "exact" : "BROKEN");
    for (const QString &line : errors + problems)
        std::printf("  %s\n", qPrintable(line));
    std::fflush(stdout);
    return failed == 0 && problems.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 300;
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument.startsWith(u"--benchmark"_s))
            continue; // the other benchmarks' options, as scripts/bench.sh passes them on
        const QString value = argument.startsWith(u"--duration="_s) ? argument.mid(11) : argument;
        seconds = parseSeconds(value);
        if (seconds < 0) {
            std::fprintf(stderr, "usage: invoicecloseload_bench [seconds | <n>s | <n>m]\n");
            return 2;
        }
    }
    const QString unavailable = FirebirdServer::unavailableReason();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(unavailable));
        return 1;
    }
    try {
        FirebirdServer server;
        if (!server.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            return 1;
        }
        bool sound = true;
        for (const int books : {1, 2})
            sound = runScenario(server, books, seconds) && sound;
        return sound ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
