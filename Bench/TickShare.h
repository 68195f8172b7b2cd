// The main body of the benchmarks that measure one step of the game's tick: runs the program's
// benchmarks and, after each run, prints its processor time as a share of the 50 ms the tick
// has at normal speed, naming what was measured.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

inline constexpr double kGameTickSeconds = 0.05;

// Runs the benchmarks with the share line "<what> takes N % of the 50 ms tick"; the program's
// exit code (1 for arguments it does not know).
inline int RunBenchmarksWithTickShare(int argc, char** argv, std::string what)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    struct CShareReporter final : benchmark::ConsoleReporter
    {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs)
                if (!run.error_occurred)
                    std::printf("%s takes %.3f %% of the %.0f ms tick (processor time).\n", label.c_str(),
                                100.0 * run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) /
                                    kGameTickSeconds,
                                kGameTickSeconds * 1000.0);
        }
        std::string label;
    } reporter;
    reporter.label = std::move(what);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
