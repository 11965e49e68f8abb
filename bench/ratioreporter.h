#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

    // The median real time of the benchmarks whose names start so: one side of a comparison registered as several
    // rounds that alternate with the other side's.
    double median(const std::string &prefix) const
    {
        std::vector<double> found;
        for (const auto &[name, time] : times) {
            if (name.starts_with(prefix))
                found.push_back(time);
        }
        if (found.empty())
            return 0;
        std::sort(found.begin(), found.end());
        return found.size() % 2 ? found[found.size() / 2] : (found[found.size() / 2 - 1] + found[found.size() / 2]) / 2;
    }

    std::map<std::string, double> times;
};
