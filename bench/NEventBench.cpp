// NEvent beside plain standard-library forms of the same work, with the
// framework running (the global lock active):
// - one raise at once with 1 and 4 callbacks beside a loop over a
//   std::vector<std::function>, unguarded and guarded by a mutex (as an event
//   that may be connected to while it is raised needs), on 1 and 8 threads,
//   each raising its own event;
// - posting a batch of records and draining them beside a mutex-guarded
//   std::deque of std::function.

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "core/NEvent.h"
#include "core/NEventQueue.h"
#include "core/NGlobalLock.h"

namespace {

struct Record : NEventData {
  int64_t value = 0;
};

class Listener : public NEventTarget {
public:
  void OnEvent(Record& record) { benchmark::DoNotOptimize(sum += record.value); }
  int64_t sum = 0;
};

constexpr int kBatch = 16;

void StartFramework() {
  NGlobalLock::SetRunning(true);
}

void BM_NEventExecuteImmediately(benchmark::State& state) {
  StartFramework();
  Listener listener;
  NEvent<Record> event;
  for (int64_t i = 0; i < state.range(0); ++i)
    event.Connect(listener, &Listener::OnEvent);
  Record record;
  for (auto _ : state) {
    ++record.value;
    benchmark::DoNotOptimize(event.ExecuteImmediately(record));
  }
}

// The callbacks of a raise, looped over under Guard: NoGuard for the plain
// loop, std::mutex for one that callers may connect to while it is raised.
struct NoGuard {
  void lock() {}
  void unlock() {}
};

template <class Guard>
void BM_FunctionVectorCall(benchmark::State& state) {
  Listener listener;
  Guard guard;
  std::vector<std::function<void(Record&)>> callbacks;
  for (int64_t i = 0; i < state.range(0); ++i)
    callbacks.emplace_back([&listener](Record& record) { listener.OnEvent(record); });
  Record record;
  for (auto _ : state) {
    ++record.value;
    std::lock_guard hold(guard);
    for (const auto& callback : callbacks)
      callback(record);
    benchmark::ClobberMemory();
  }
}

void BM_NEventPostAndDrain(benchmark::State& state) {
  StartFramework();
  Listener listener;
  NEvent<Record> event;
  event.Connect(listener, &Listener::OnEvent);
  NEventQueue queue;
  Record record;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      ++record.value;
      event.Post(queue, record);
    }
    queue.ExecutePending();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MutexDequePostAndDrain(benchmark::State& state) {
  Listener listener;
  std::mutex mutex;
  std::deque<std::function<void()>> pending;
  Record record;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      ++record.value;
      std::lock_guard lock(mutex);
      pending.emplace_back([&listener, copy = record]() mutable { listener.OnEvent(copy); });
    }
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard lock(mutex);
        if (pending.empty()) break;
        call = std::move(pending.front());
        pending.pop_front();
      }
      call();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

} // namespace

BENCHMARK(BM_NEventExecuteImmediately)->Arg(1)->Arg(4)->Threads(1)->Threads(8);
BENCHMARK_TEMPLATE(BM_FunctionVectorCall, NoGuard)->Arg(1)->Arg(4)->Threads(1)->Threads(8);
BENCHMARK_TEMPLATE(BM_FunctionVectorCall, std::mutex)->Arg(1)->Arg(4)->Threads(1)->Threads(8);
BENCHMARK(BM_NEventPostAndDrain);
BENCHMARK(BM_MutexDequePostAndDrain);

BENCHMARK_MAIN();
