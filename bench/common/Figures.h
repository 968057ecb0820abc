#pragma once
// Runs the program's Google Benchmark cases and hands back their times, so a benchmark program
// can print its figures as ratios of cases measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace kravix::bench {

// Collects the real time per iteration (nanoseconds) of every case, keyed by the case's name;
// with repetitions, the fastest one, which is the least disturbed by a busy machine.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    // No colour codes: the figure lines must start their lines for scripts to find them.
    CollectingReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.iterations <= 0 || r.run_type != Run::RT_Iteration) continue;
            const double ns = r.GetAdjustedRealTime() * ToNanoseconds(r.time_unit);
            auto [it, fresh] = nsPerIteration.emplace(r.run_name.function_name, ns);
            if (!fresh && ns < it->second) it->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerIteration;

  private:
    static double ToNanoseconds(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond:
                return 1.0;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kSecond:
                return 1e9;
        }
        return 1.0;
    }
};

inline std::map<std::string, double> RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.nsPerIteration;
}

inline void PrintFigure(const std::string& name, double value, const char* unit) {
    std::printf("figure %s %.6g %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

}  // namespace kravix::bench
