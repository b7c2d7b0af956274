#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace kavet::bench {

// A console reporter that also remembers each run's time per iteration, so
// a benchmark program can print ratios against its reference in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() * TimeUnitSeconds(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the benchmark named `name`; 0 if it did not run.
    double Seconds(const std::string& name) const
    {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

private:
    static double TimeUnitSeconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        default:
            return 1.0;
        }
    }
    std::map<std::string, double> seconds_;
};

} // namespace kavet::bench
