#pragma once
// Every benchmark here measures our code against a named peer and prints the
// ratio of the two times; this reporter keeps the time per iteration of every
// run so main() can print those ratios after the console table.
//
// A benchmark is named by its function and its arguments ("BM_X" or
// "BM_X/4"); options such as min_time are left out. Under
// --benchmark_repetitions each repetition is kept and the median is used; the
// aggregate rows (mean, median, stddev) never replace the runs' own times.
// Only when the runs are not reported (--benchmark_report_aggregates_only)
// is the median row taken.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Iteration)
                mTimes[name].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                mMedianRows[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median time per iteration of a benchmark ("BM_X" or "BM_X/arg"), 0 when it did not run.
    double time(const std::string& benchmarkName) const {
        const auto found = mTimes.find(benchmarkName);
        if (found == mTimes.end() || found->second.empty()) {
            const auto median = mMedianRows.find(benchmarkName);
            return median == mMedianRows.end() ? 0 : median->second;
        }
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    // Prints "ratio <what>: ours / peer" when both ran; returns the ratio (0 otherwise).
    double printRatio(const std::string& ours, const std::string& peer, const char* what) const {
        const double a = time(ours);
        const double b = time(peer);
        if (a <= 0 || b <= 0) return 0;
        std::printf("ratio %s: %.2f\n", what, a / b);
        return a / b;
    }

private:
    std::map<std::string, std::vector<double>> mTimes;
    std::map<std::string, double> mMedianRows;
};
