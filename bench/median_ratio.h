#pragma once
// For benchmark programs that compare two ways of doing one job side by side
// in one run: the console report as usual, and afterwards the median of each
// benchmark, so that main() can print figures and ratios from them.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct MedianFigures {
    double cpuSeconds = 0;  // per iteration
    double realSeconds = 0; // per iteration
    double bytesPerSecond = 0;
};

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            MedianFigures& figures = m_medians[name];
            figures.cpuSeconds = run.GetAdjustedCPUTime() / perSecond;
            figures.realSeconds = run.GetAdjustedRealTime() / perSecond;
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end())
                figures.bytesPerSecond = bytes->second.value;
        }
    }

    // The median of the benchmark registered under `name` (with its
    // arguments, as in "BM_Paint/1920/1080"); zeros when it did not run.
    MedianFigures Median(const std::string& name) const {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? MedianFigures{} : found->second;
    }

private:
    std::map<std::string, MedianFigures> m_medians;
};

// Runs the benchmarks selected on the command line through `reporter`;
// false when the arguments were not understood.
inline bool RunWithMedians(int argc, char** argv, MedianReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
