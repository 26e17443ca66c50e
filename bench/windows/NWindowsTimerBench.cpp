// One tick of the window manager's GUI timer with 1000 events posted on the
// process queue since the last tick, beside draining the same 1000 posts
// with NEventQueue::ExecutePending alone: what the tick adds around the
// drain (the message-box check, the GUI lock, the denormal mode and its
// restore, the timer's own tick event, the windows' flush) per event. The
// framework runs (the global lock active); goal 1.1x.

#include <benchmark/benchmark.h>

#include "bench/BenchPair.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "windows/NWindowControl.h"
#include "windows/NWindows.h"

namespace {

constexpr int kEvents = 1000;

struct Record : NEventData {
  int64_t value = 0;
};

class Listener : public NEventTarget {
public:
  void OnEvent(Record& record) { benchmark::DoNotOptimize(sum += record.value); }
  int64_t sum = 0;
};

void PostBatch(NEvent<Record>& event, NEventQueue& queue, Record& record) {
  for (int i = 0; i < kEvents; ++i) {
    ++record.value;
    event.Post(queue, record);
  }
}

// Both forms find their 1000 posts waiting: the tick on the process queue,
// the bare drain on a queue of its own; the posting is not timed.
void TickBesideBareDrain(benchmark::State& state) {
  NGlobalLock::SetRunning(true);
  NWindows windows;
  NWindowControl window; // one listed window to flush
  windows.TopLevelWindows.push_back(&window);
  Listener listener;
  NEvent<Record> ticked, drained;
  ticked.Connect(listener, &Listener::OnEvent);
  drained.Connect(listener, &Listener::OnEvent);
  NEventQueue bare;
  Record record;
  BenchPair pair;
  for (auto _ : state) {
    PostBatch(ticked, NEventQueue::ProcessQueue(), record);
    PostBatch(drained, bare, record);
    pair.Run([&] { windows.Fire(); }, [&] { bare.ExecutePending(); });
  }
  pair.Report(state, kEvents, 1.1);
  windows.TopLevelWindows.clear();
  NGlobalLock::SetRunning(false);
}

} // namespace

BENCHMARK(TickBesideBareDrain)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
