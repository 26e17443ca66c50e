#pragma once
// Two forms of the same work timed side by side inside one benchmark case:
// every iteration runs a batch of the framework's form and a batch of the
// reference (alternating which goes first), so both see the same threads,
// caches and contention. The case reports the time per item of each, their
// ratio (framework / reference) and the ratio it is meant to stay at or below.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class BenchPair {
public:
  // Runs both batches once; call once per iteration of the state's loop.
  template <class Framework, class Reference>
  void Run(Framework&& framework, Reference&& reference) {
    if (mFrameworkFirst) mFramework += Time(framework);
    mReference += Time(reference);
    if (!mFrameworkFirst) mFramework += Time(framework);
    mFrameworkFirst = !mFrameworkFirst;
  }

  // itemsPerBatch: operations in one batch. goal: the ratio to stay at or
  // below; 0 when the pair has none. referenceShare divides the reference's
  // time: a reference run on one thread against a framework form that
  // spreads the same work over that many.
  void Report(benchmark::State& state, int64_t itemsPerBatch, double goal,
              double referenceShare = 1) const {
    const double items = static_cast<double>(state.iterations() * itemsPerBatch);
    const double reference = mReference / referenceShare;
    const auto perThread = benchmark::Counter::kAvgThreads;
    state.counters["ns/item"] = benchmark::Counter(1e9 * mFramework / items, perThread);
    state.counters["ref_ns/item"] = benchmark::Counter(1e9 * reference / items, perThread);
    state.counters["ratio"] = benchmark::Counter(mFramework / reference, perThread);
    if (goal > 0) state.counters["goal"] = benchmark::Counter(goal, perThread);
    // Every thread hands in its ratio; the first judges their mean, which is
    // the ratio printed.
    const double meanRatio = MeanOverThreads(state, mFramework / reference);
    if (goal > 0 && state.thread_index() == 0)
      state.SetLabel(meanRatio <= goal ? "meets goal" : "misses goal");
  }

  // The framework's time beyond the reference's, per event: with a block
  // carrying events (or change points) beside the same block bare, what each
  // of them adds. eventsPerBatch: the events of one batch.
  void ReportPerEvent(benchmark::State& state, int64_t eventsPerBatch) const {
    if (eventsPerBatch <= 0) return;
    const double events = static_cast<double>(state.iterations() * eventsPerBatch);
    state.counters["ns/event"] = benchmark::Counter(1e9 * (mFramework - mReference) / events,
                                                    benchmark::Counter::kAvgThreads);
  }

private:
  // On thread 0, waits for every thread's value and answers their mean; on
  // the others, answers value. The threads of a case all report before the
  // next run of any case begins.
  static double MeanOverThreads(const benchmark::State& state, double value) {
    if (state.threads() == 1) return value;
    static std::mutex mutex;
    static std::condition_variable reported;
    static double sum = 0;
    static int count = 0;
    std::unique_lock lock(mutex);
    sum += value;
    ++count;
    reported.notify_all();
    if (state.thread_index() != 0) return value;
    reported.wait(lock, [&] { return count == state.threads(); });
    const double mean = sum / count;
    sum = 0;
    count = 0;
    return mean;
  }

  template <class Work>
  static double Time(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double mFramework = 0; // seconds
  double mReference = 0;
  bool mFrameworkFirst = true;
};

// Times an in-place block process beside its reference: every batch copies
// source into one buffer and hands its blocksPerBatch blocks of `block`
// values in turn to framework(x, n) or reference(x, n); each value counts as
// an item.
template <class Framework, class Reference>
void RunInPlaceBlocks(benchmark::State& state, const std::vector<float>& source, int32_t block,
                      int32_t blocksPerBatch, Framework&& framework, Reference&& reference,
                      double goal) {
  std::vector<float> x = source;
  const auto batch = [&](auto& process) {
    x = source;
    for (int32_t k = 0; k < blocksPerBatch; ++k)
      process(x.data() + k * block, block);
    benchmark::DoNotOptimize(x.data());
  };
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { batch(framework); }, [&] { batch(reference); });
  pair.Report(state, int64_t{blocksPerBatch} * block, goal);
}

// Times block processing beside its reference: every batch hands blocks of
// state.range(0) items, as many as fill samplesPerBatch (at least one), to
// framework(n) or reference(n); each sample counts as an item.
template <class Framework, class Reference>
void RunBlocks(benchmark::State& state, int64_t samplesPerBatch, Framework&& framework,
               Reference&& reference, double goal) {
  const auto n = static_cast<int32_t>(state.range(0));
  const int64_t blocks = std::max<int64_t>(1, samplesPerBatch / n);
  const auto batch = [&](auto& process) {
    for (int64_t k = 0; k < blocks; ++k)
      process(n);
    benchmark::ClobberMemory();
  };
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { batch(framework); }, [&] { batch(reference); });
  pair.Report(state, blocks * n, goal);
}
