#pragma once

// Timing for the benchmarks that set the program's work beside its direct form in one run:
// each form's wall time and the process's CPU time (the embedded engine runs in the process),
// their medians over interleaved runs, and one printed line per pair.

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace BenchPairs {

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <class Work>
Sample timed(Work work)
{
    const double cpu = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, processCpuMs() - cpu};
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The machine's load average over the last minute, as the kernel counts it (-1 unknown).
inline double loadAverage()
{
    double load = -1;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// The program's and the direct form's samples of one pair.
struct Pair
{
    std::vector<Sample> program, direct;

    static double medianOf(const std::vector<Sample> &samples, double Sample::*field)
    {
        std::vector<double> values;
        for (const Sample &sample : samples)
            values.push_back(sample.*field);
        return median(values);
    }
    void print(const char *what) const
    {
        const double pw = medianOf(program, &Sample::wallMs);
        const double dw = medianOf(direct, &Sample::wallMs);
        const double pc = medianOf(program, &Sample::cpuMs);
        const double dc = medianOf(direct, &Sample::cpuMs);
        std::printf("%-46s program %9.2f ms (CPU %9.2f)   direct %9.2f ms (CPU %9.2f)   "
                    "ratio %.2fx (CPU %.2fx)   %zu runs   load %.1f\n",
                    what, pw, pc, dw, dc, dw > 0 ? pw / dw : 0.0, dc > 0 ? pc / dc : 0.0,
                    program.size(), loadAverage());
        std::fflush(stdout);
    }
};

// One form alone (a first-rows time against a fixed target).
inline void printSingle(const char *what, const std::vector<Sample> &samples)
{
    std::printf("%-46s %9.2f ms (CPU %9.2f)   median of %zu runs\n", what,
                Pair::medianOf(samples, &Sample::wallMs), Pair::medianOf(samples, &Sample::cpuMs),
                samples.size());
    std::fflush(stdout);
}

} // namespace BenchPairs

// What the benchmark programs share besides the timing.
#include "foundation/db/connection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

namespace BenchPairs {

// The first value of a prepared query's first row.
inline QVariant firstValue(Statement &statement, const QVariantList &params = {})
{
    Cursor cursor = statement.openCursor(params);
    cursor.next();
    return cursor.value(0);
}

// The walks of one table in a plan, each once ("H ORDER X", "H ORDER X INDEX (Y)", "H INDEX
// (Y)", "H NATURAL"): table is its name or alias in the plan, as a pattern ("H", "[HV]").
// Prefixed with "SORT " when the plan sorts.
inline QString planWalks(const QString &plan, const QString &table)
{
    const QRegularExpression walk(QStringLiteral("\\b(?:%1) (ORDER \\w+|INDEX \\([^)]*\\)|NATURAL)"
                                                 "( INDEX \\([^)]*\\))?")
                                      .arg(table));
    QStringList walks;
    for (auto it = walk.globalMatch(plan); it.hasNext();) {
        const QString found = it.next().captured(0);
        if (!walks.contains(found))
            walks.append(found);
    }
    return (plan.contains(QStringLiteral("SORT")) ? QStringLiteral("SORT ") : QString()) +
           walks.join(QStringLiteral("; "));
}

// The index statistics of the tables recomputed, as the upgrade and a restore leave them.
inline void recomputeIndexStatistics(Connection &db, const QStringList &tables)
{
    QStringList quoted;
    for (const QString &table : tables)
        quoted.append(u'\'' + table + u'\'');
    Cursor indexes = db.openCursor(
        QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME "
                       "IN (%1)")
            .arg(quoted.join(u',')));
    QStringList names;
    while (indexes.next())
        names.append(indexes.toString(0));
    indexes.close();
    for (const QString &name : std::as_const(names))
        db.execute(QStringLiteral("SET STATISTICS INDEX ") + name);
}

// Waits until the engine's own background work is done (its garbage collector removes the old
// versions of rows changed in bulk, and their index entries, after the change): until the
// process spends less than 5 ms of CPU in a quarter of a second, at most maxSeconds. Figures
// taken before that include the collector's work. Returns the seconds waited.
inline double waitForEngineBackgroundWork(int maxSeconds = 60)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < maxSeconds * 1000) {
        const double cpu = processCpuMs();
        QThread::msleep(250);
        if (processCpuMs() - cpu < 5)
            break;
    }
    return double(waited.elapsed()) / 1000;
}

// The main of a benchmark program: its tests with the number of runs from the first argument.
// The embedded engine keeps the lock folder it was first given for the whole process (beside the
// first database, else), and each test's database lies in a folder of its own that goes with
// the test: the whole run gets one lock folder of its own, unless FIREBIRD_LOCK names one.
inline int runBenchmarks(int argc, char **argv, int &runs)
{
    const QTemporaryDir lockFolder;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && lockFolder.isValid())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        runs = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}

} // namespace BenchPairs
