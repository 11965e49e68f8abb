#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's mean real time, for the ratios a benchmark program prints at its end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // The mean real time of the benchmark whose name starts so.
    double time(const std::string &prefix) const
    {
        const auto found = times.lower_bound(prefix);
        return found != times.end() && found->first.starts_with(prefix) ? found->second : 0;
    }

    std::map<std::string, double> times;
};
