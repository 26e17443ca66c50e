#pragma once
// The console report, keeping each run's real and processor time per
// iteration so that a program can print the ratio of two runs beside its goal.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // first's real time over second's; 0 when either did not run.
  double Ratio(const std::string& first, const std::string& second) {
    return RatioOf(times, first, second);
  }
  // The same by processor time.
  double CpuRatio(const std::string& first, const std::string& second) {
    return RatioOf(cpuTimes, first, second);
  }
  std::map<std::string, double> times;
  std::map<std::string, double> cpuTimes;

private:
  static double RatioOf(std::map<std::string, double>& of, const std::string& first,
                        const std::string& second) {
    const double a = of[first];
    const double b = of[second];
    return a > 0 && b > 0 ? a / b : 0;
  }
};

// The verdict printed beside a ratio and the goal it is to stay at or below.
inline const char* GoalVerdict(double ratio, double goal) {
  if (!(ratio > 0)) return "not measured"; // a side did not run
  return ratio <= goal ? "meets goal" : "misses goal";
}

// Runs the benchmarks the command line selects through reporter.
inline void RunBenchmarks(int argc, char** argv, BenchRatioReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
