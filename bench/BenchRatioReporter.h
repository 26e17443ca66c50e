#pragma once
// The console report, keeping each run's time per iteration so that a
// program can print the ratio of two runs beside its goal.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // first's time over second's; 0 when either did not run.
  double Ratio(const std::string& first, const std::string& second) {
    const double a = times[first];
    const double b = times[second];
    return a > 0 && b > 0 ? a / b : 0;
  }
  std::map<std::string, double> times;
};

// Runs the benchmarks the command line selects through reporter.
inline void RunBenchmarks(int argc, char** argv, BenchRatioReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
