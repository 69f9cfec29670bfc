#pragma once
// Every benchmark here measures our code against a named peer and prints the
// ratio of the two times; this reporter keeps each run's time per iteration
// so main() can print those ratios after the console table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0) {
                // Names carry their options ("BM_X/min_time:2.000"): keep the function's name.
                const std::string name = run.benchmark_name();
                mTimes[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration of a benchmark function, 0 when it did not run.
    double time(const std::string& benchmarkName) const {
        const auto found = mTimes.find(benchmarkName);
        return found == mTimes.end() ? 0 : found->second;
    }

    // Prints "ratio <what>: ours / peer" when both ran; returns the ratio (0 otherwise).
    double printRatio(const std::string& ours, const std::string& peer, const char* what) const {
        const double a = time(ours);
        const double b = time(peer);
        if (a <= 0 || b <= 0) return 0;
        std::printf("ratio %s: %.2f\n", what, a / b);
        return a / b;
    }

    const std::map<std::string, double>& times() const { return mTimes; }

private:
    std::map<std::string, double> mTimes;
};
