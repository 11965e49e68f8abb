#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One side of a comparison: the name its rounds share, and what one round runs.
struct Side
{
    std::string name;
    std::function<void(benchmark::State &)> run;
};

// Registers the sides as rounds that alternate, each round starting one side later, so that none always runs first
// while the machine warms, cools or serves others. Each is named "<side>/round:<n>", for RatioReporter::median.
// Returned for the caller's options (unit, real time, iterations).
inline std::vector<benchmark::internal::Benchmark *> registerRounds(int rounds, const std::vector<Side> &sides)
{
    std::vector<benchmark::internal::Benchmark *> registered;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const Side &side = sides[(std::size_t(round) + i) % sides.size()];
            const std::string name = side.name + "/round:" + std::to_string(round);
            registered.push_back(benchmark::RegisterBenchmark(name.c_str(), side.run));
        }
    }
    return registered;
}

// Keeps each benchmark's mean real time and its counters, for the ratios a benchmark program prints at its end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto &[counter, value] : run.counters)
                counters[counter][run.benchmark_name()] = value;
        }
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
    double median(const std::string &prefix) const { return medianOf(times, prefix); }

    // The median of a counter over the benchmarks whose names start so.
    double median(const std::string &prefix, const std::string &counter) const
    {
        const auto found = counters.find(counter);
        return found == counters.end() ? 0 : medianOf(found->second, prefix);
    }

    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;

private:
    static double medianOf(const std::map<std::string, double> &values, const std::string &prefix)
    {
        std::vector<double> found;
        for (const auto &[name, value] : values) {
            if (name.starts_with(prefix))
                found.push_back(value);
        }
        if (found.empty())
            return 0;
        std::sort(found.begin(), found.end());
        return found.size() % 2 ? found[found.size() / 2] : (found[found.size() / 2 - 1] + found[found.size() / 2]) / 2;
    }
};
