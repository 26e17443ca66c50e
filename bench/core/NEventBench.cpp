// NEvent beside plain standard-library forms of the same work, with the
// framework running (the global lock active), each pair timed side by side:
// - a raise at once with 1 and 4 callbacks beside a loop over a
//   std::vector<std::function> guarded by a mutex (as an event that may be
//   connected to while it is raised needs), on 1 and 8 threads, each raising
//   its own event; goal 2x;
// - posting a batch of records and draining them beside a mutex-guarded
//   std::deque of std::function; goal 1x;
// - the coalesced post the audio thread makes, beside setting a
//   mutex-guarded flag; goal 2x;
// - a backlog of 131072 records beside 128 of 1024 (posting one event n
//   times and draining, posting n events once each and draining, making n
//   events, posting each and destroying them undrained: posted, oldest
//   first, and coalesced, oldest first, newest first and in random order),
//   per record; goal 3x.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "bench/BenchPair.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"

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

void RaiseBesideMutexGuardedLoop(benchmark::State& state) {
  StartFramework();
  Listener listener;
  NEvent<Record> event;
  std::mutex mutex;
  std::vector<std::function<void(Record&)>> callbacks;
  for (int64_t i = 0; i < state.range(0); ++i) {
    event.Connect(listener, &Listener::OnEvent);
    callbacks.emplace_back([&listener](Record& record) { listener.OnEvent(record); });
  }
  Record record;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            ++record.value;
            benchmark::DoNotOptimize(event.ExecuteImmediately(record));
          }
        },
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            ++record.value;
            std::lock_guard hold(mutex);
            for (const auto& callback : callbacks)
              callback(record);
            benchmark::ClobberMemory();
          }
        });
  }
  pair.Report(state, kBatch, 2.0);
}

void PostAndDrainBesideMutexDeque(benchmark::State& state) {
  StartFramework();
  Listener listener;
  NEvent<Record> event;
  event.Connect(listener, &Listener::OnEvent);
  NEventQueue queue;
  std::mutex mutex;
  std::deque<std::function<void()>> pending;
  Record record;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            ++record.value;
            event.Post(queue, record);
          }
          queue.ExecutePending();
        },
        [&] {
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
        });
  }
  pair.Report(state, kBatch, 1.0);
}

// Posts between drains, as parameter changes between two GUI timer ticks:
// all but the first find the record pending.
void CoalescedPostBesideMutexGuardedFlag(benchmark::State& state) {
  StartFramework();
  Listener listener;
  NEvent<Record> event;
  event.Connect(listener, &Listener::OnEvent);
  NEventQueue queue;
  std::mutex mutex;
  bool flag = false;
  Record record;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            ++record.value;
            benchmark::DoNotOptimize(event.PostCoalesced(queue, record));
          }
        },
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            ++record.value;
            std::lock_guard lock(mutex);
            benchmark::DoNotOptimize(flag = true);
          }
        });
    queue.ExecutePending(); // outside the pair's timing
  }
  pair.Report(state, kBatch, 2.0);
}

constexpr int kShortBacklog = 1 << 10;
constexpr int kLongBacklog = 1 << 17;

// work(n) handles a backlog of n records.
template <class Work>
void LongBacklogBesideShort(benchmark::State& state, Work work) {
  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { work(kLongBacklog); },
             [&] {
               for (int i = 0; i < kLongBacklog / kShortBacklog; ++i)
                 work(kShortBacklog);
             });
  }
  pair.Report(state, kLongBacklog, 3.0);
}

// An event with a listener of its own, so that connecting many walks no long
// list.
struct ListenedEvent {
  ListenedEvent() { event.Connect(listener, &Listener::OnEvent); }
  Listener listener;
  NEvent<Record> event;
};

void DrainOneEventPostedNTimesLongBesideShort(benchmark::State& state) {
  StartFramework();
  ListenedEvent one;
  NEventQueue queue;
  Record record;
  LongBacklogBesideShort(state, [&](int n) {
    for (int i = 0; i < n; ++i)
      one.event.Post(queue, record);
    queue.ExecutePending();
  });
}

void DrainNEventsPostedOnceLongBesideShort(benchmark::State& state) {
  StartFramework();
  std::deque<ListenedEvent> events(kLongBacklog);
  NEventQueue queue;
  Record record;
  LongBacklogBesideShort(state, [&](int n) {
    for (int i = 0; i < n; ++i)
      events[static_cast<size_t>(i)].event.Post(queue, record);
    queue.ExecutePending();
  });
}

void DestroyNUndrainedEventsLongBesideShort(benchmark::State& state) {
  StartFramework();
  NEventQueue queue;
  Record record;
  LongBacklogBesideShort(state, [&](int n) {
    auto events = std::make_unique<std::deque<ListenedEvent>>(static_cast<size_t>(n));
    for (ListenedEvent& posted : *events)
      posted.event.Post(queue, record);
    events.reset();
  });
}

// Coalesced events, still on the queue's lock-free list, each made and
// posted in one step. The argument is the order of destruction: oldest
// first, newest first, or runs of 32 in random order, each from its oldest
// (anywhere in the queue, while a run's memory is read in order: a backlog
// beyond the caches would otherwise pay a miss per event whatever the queue
// does).
void DestroyNUndrainedCoalescedEventsLongBesideShort(benchmark::State& state) {
  StartFramework();
  NEventQueue queue;
  Record record;
  constexpr int kRun = 32;
  std::vector<int> runs;
  LongBacklogBesideShort(state, [&](int n) {
    std::deque<std::optional<ListenedEvent>> events(static_cast<size_t>(n));
    for (std::optional<ListenedEvent>& posted : events)
      posted.emplace().event.PostCoalesced(queue, record);
    runs.resize(static_cast<size_t>(n / kRun));
    std::iota(runs.begin(), runs.end(), 0);
    if (state.range(0) == 2) std::shuffle(runs.begin(), runs.end(), std::mt19937(12345));
    for (const int run : runs) {
      for (int i = run * kRun; i < (run + 1) * kRun; ++i)
        events[static_cast<size_t>(state.range(0) == 1 ? n - 1 - i : i)].reset();
    }
  });
}

} // namespace

BENCHMARK(RaiseBesideMutexGuardedLoop)->Arg(1)->Arg(4)->Threads(1)->Threads(8);
BENCHMARK(PostAndDrainBesideMutexDeque);
BENCHMARK(CoalescedPostBesideMutexGuardedFlag);
BENCHMARK(DrainOneEventPostedNTimesLongBesideShort)->Unit(benchmark::kMillisecond);
BENCHMARK(DrainNEventsPostedOnceLongBesideShort)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyNUndrainedEventsLongBesideShort)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyNUndrainedCoalescedEventsLongBesideShort)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
