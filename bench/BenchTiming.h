#pragma once
// Cases timed as a first run and as the median of repeated runs, each beside
// its references in the same benchmark, with every ratio printed next to its
// goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Runs after the first of a case; their median is the case's time.
constexpr int kRepeatedRuns = 9;

template <class Run>
double MillisecondsOf(Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct RunTimes {
  double first = 0;  // ms, the first run after the case's set-up
  double median = 0; // ms, of kRepeatedRuns runs after it
};

template <class Run>
RunTimes TimeRuns(Run&& run) {
  RunTimes times;
  times.first = MillisecondsOf(run);
  std::vector<double> repeated;
  for (int i = 0; i < kRepeatedRuns; ++i)
    repeated.push_back(MillisecondsOf(run));
  std::nth_element(repeated.begin(), repeated.begin() + kRepeatedRuns / 2, repeated.end());
  times.median = repeated[kRepeatedRuns / 2];
  return times;
}

// A ratio and its goal as two counters that print side by side; a goal of 0
// is none (the ratio is there for scale).
inline void ReportRatio(benchmark::State& state, const std::string& name, double ratio,
                        double goal) {
  state.counters[name] = ratio;
  if (goal > 0) state.counters[name + "_goal"] = goal;
}

// What a case of ours is measured against, and the goal of the ratio: our
// time over theirs at most goal, or, for a speed goal, their time over ours
// at least goal.
struct Reference {
  std::string name;
  double goal;
  std::function<void()> run;
  bool speedGoal = false;
};

// One case of ours beside its references, each timed by TimeRuns in the same
// benchmark: reports the times, how the repeated runs compare with the first
// (goal: at most 1.1) and ours against each reference (vs_<name>, or
// speed_vs_<name> for a speed goal). The benchmark's own time is our median.
// Register it with Iterations(1) and UseManualTime().
template <class Ours>
void RunBeside(benchmark::State& state, Ours&& ours, const std::vector<Reference>& references) {
  for (auto _ : state) {
    bool meets = true, anyGoal = false;
    const RunTimes mine = TimeRuns(ours);
    state.SetIterationTime(mine.median / 1000);
    state.counters["first_ms"] = mine.first;
    state.counters["median_ms"] = mine.median;
    ReportRatio(state, "repeat_vs_first", mine.median / mine.first, 1.1);
    for (const Reference& reference : references) {
      const RunTimes theirs = TimeRuns(reference.run);
      state.counters[reference.name + "_ms"] = theirs.median;
      const double ratio =
          reference.speedGoal ? theirs.median / mine.median : mine.median / theirs.median;
      ReportRatio(state, (reference.speedGoal ? "speed_vs_" : "vs_") + reference.name, ratio,
                  reference.goal);
      if (reference.goal > 0) {
        anyGoal = true;
        meets = meets && (reference.speedGoal ? ratio >= reference.goal : ratio <= reference.goal);
      }
    }
    if (anyGoal) state.SetLabel(meets ? "meets goal" : "misses goal");
  }
}
