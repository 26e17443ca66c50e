// A parameter's SetNormalized with its coalesced post, on one thread, while
// another thread drains the pending queue as the GUI timer does, beside the
// same hand-over done with a mutex-guarded value and flag. The argument is
// the drain period in microseconds: 1000 is a timer 25 times faster than the
// GUI's, 0 a drain without pause (nearly every post then queues a record
// again). The goal: the parameter within 2 times the mutex's time; the
// ratios are printed beside the goal after the runs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "bench/BenchRatioReporter.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "params/kinds/NParameterDouble.h"

namespace {

constexpr double kGoal = 2;

class Editor : public NEventTarget {
public:
  void OnValueChanged(NParameterEventData& data) {
    benchmark::DoNotOptimize(data.parameter->GetNormalized());
  }
};

// Runs drain on a thread of its own every period microseconds (0: without
// pause) until the scope ends.
class Drainer {
public:
  template <class Drain>
  Drainer(int64_t period, Drain drain)
      : mThread([this, period, drain] {
          while (!mStop.load(std::memory_order_relaxed)) {
            drain();
            if (period > 0)
              std::this_thread::sleep_for(std::chrono::microseconds(period));
            else
              std::this_thread::yield();
          }
        }) {}
  ~Drainer() {
    mStop = true;
    mThread.join();
  }

private:
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

double NextPosition(double position) {
  position += 0.001;
  return position > 1 ? 0 : position;
}

void BM_ParameterSetNormalized(benchmark::State& state) {
  NGlobalLock::SetRunning(true);
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(nullptr, "Gain", "Gain", "");
  Editor editor;
  parameter.ValueChangedEvent().Connect(editor, &Editor::OnValueChanged);
  double position = 0;
  {
    Drainer drainer(state.range(0), [] { NEventQueue::ProcessQueue().ExecutePending(); });
    for (auto _ : state) {
      position = NextPosition(position);
      benchmark::DoNotOptimize(parameter.SetNormalized(position));
    }
  }
  NEventQueue::ProcessQueue().ExecutePending();
}

void BM_MutexGuardedFlag(benchmark::State& state) {
  std::mutex mutex;
  double value = 0;
  bool changed = false;
  double position = 0;
  {
    Drainer drainer(state.range(0), [&] {
      std::lock_guard<std::mutex> lock(mutex);
      if (changed) {
        benchmark::DoNotOptimize(value);
        changed = false;
      }
    });
    for (auto _ : state) {
      position = NextPosition(position);
      std::lock_guard<std::mutex> lock(mutex);
      value = -24 + 48 * position;
      changed = true;
    }
  }
}

BENCHMARK(BM_ParameterSetNormalized)->Arg(1000)->Arg(0);
BENCHMARK(BM_MutexGuardedFlag)->Arg(1000)->Arg(0);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  for (const char* period : {"1000", "0"}) {
    const std::string suffix = std::string("/") + period;
    const double ratio =
        reporter.Ratio("BM_ParameterSetNormalized" + suffix, "BM_MutexGuardedFlag" + suffix);
    if (ratio > 0)
      std::printf("drain period %s us: parameter SetNormalized / mutex-guarded flag: %.2fx "
                  "(goal: within %.0fx) %s\n",
                  period, ratio, kGoal, GoalVerdict(ratio, kGoal));
  }
  return 0;
}
