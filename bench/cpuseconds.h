#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// CPU seconds, user and system, of this process (RUSAGE_SELF) or of its ended children (RUSAGE_CHILDREN).
inline double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the CPU seconds per iteration of the benchmark it lives through, of every thread: the process's own
// (own_cpu_s), and with its children's, an engine's for instance (cpu_s). Google Benchmark's CPU column counts
// the main thread alone.
class CpuCount
{
public:
    explicit CpuCount(benchmark::State &state)
        : m_state(state)
    { }
    ~CpuCount()
    {
        const double own = cpuSeconds(RUSAGE_SELF) - m_ownStart;
        const double children = cpuSeconds(RUSAGE_CHILDREN) - m_childrenStart;
        m_state.counters["own_cpu_s"] = own / double(m_state.iterations());
        m_state.counters["cpu_s"] = (own + children) / double(m_state.iterations());
    }
    CpuCount(const CpuCount &) = delete;
    CpuCount &operator=(const CpuCount &) = delete;

private:
    benchmark::State &m_state;
    double m_ownStart = cpuSeconds(RUSAGE_SELF);
    double m_childrenStart = cpuSeconds(RUSAGE_CHILDREN);
};
