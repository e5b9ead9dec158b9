#pragma once

// What the benchmarks that time the program beside a direct form share: the median of the runs,
// the line that prints both and their ratio, and the run count from the command line.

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

// The first argument, when given: the number of runs (at least one).
inline int runsFromArguments(int argc, char **argv, int fallback)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

} // namespace BenchRatio
