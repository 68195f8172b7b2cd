// The benchmark programs' console report that also keeps each benchmark's real time per
// iteration in seconds (whatever unit it printed in), and a main body that closes the run with a
// summary of two benchmarks measured side by side in it (their ratio, their share of a frame).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class CRatioReporter final : public benchmark::ConsoleReporter
{
public:
    // Prints the runs as the console does and keeps the time of each that ran without error.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    std::map<std::string, double> times; // seconds per iteration, by benchmark name
};

// Runs the program's benchmarks and hands the reporter's times to `summary(reporter)`; the
// program's exit code (1 for arguments it does not know).
template <typename TSummary> int RunBenchmarksWithReport(int argc, char** argv, TSummary summary)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

// The seconds per iteration of `slow` over those of `fast`; 0 when either did not run.
inline double TimeRatio(const CRatioReporter& reporter, const std::string& fast, const std::string& slow)
{
    const auto a = reporter.times.find(fast), b = reporter.times.find(slow);
    return a != reporter.times.end() && b != reporter.times.end() && a->second > 0.0 ? b->second / a->second : 0.0;
}

// Runs the program's benchmarks and, when `fast` and `slow` both ran, hands their seconds per
// iteration to `summary(fast, slow)`; the program's exit code (1 for arguments it does not know).
template <typename TSummary>
int RunBenchmarksWithSummary(int argc, char** argv, const char* fast, const char* slow, TSummary summary)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto quick = reporter.times.find(fast);
    const auto slower = reporter.times.find(slow);
    if (quick != reporter.times.end() && slower != reporter.times.end() && quick->second > 0.0)
        summary(quick->second, slower->second);
    benchmark::Shutdown();
    return 0;
}
