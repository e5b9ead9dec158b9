#pragma once

// What the benchmarks that time the program beside a direct form share: the median of the runs,
// the line that prints both and their ratio, and their main (a google-test program whose first
// argument is the number of runs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace BenchRatio {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "<what>  program 12.3 ms   <directName> 4.5 ms   ratio 2.73x   (5 runs)"
inline void report(const char *what, const std::vector<double> &program,
                   const std::vector<double> &direct, const char *directName = "direct",
                   const char *unit = "ms")
{
    const double p = median(program);
    const double d = median(direct);
    std::printf("%-36s program %9.2f %s   %-14s %9.2f %s   ratio %.2fx   (%zu runs)\n", what, p,
                unit, directName, d, unit, p / d, program.size());
    std::fflush(stdout);
}

// Makes the application (QCoreApplication, QGuiApplication or QApplication), takes the number
// of runs from the first argument when given (at least one) and runs the program's tests.
template <class Application>
int run(int argc, char **argv, int &runs)
{
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        runs = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}

} // namespace BenchRatio
