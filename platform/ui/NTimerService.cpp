/*
 * Keeps one process-wide list of timers under a single mutex and runs the due ones from Tick. For
 * each, Tick records a Run, releases the mutex while the procedure is called, then takes it back
 * and ends the Run, so a procedure can itself set and kill timers. KillTimer and
 * DestroyTimerWindow take timers off the list first and then wait on runEnded for their runs on
 * other threads. The loop depth, kept per thread and raised by MessageLoopScope, decides whether a
 * procedure already running on a thread may start there again.
 */
#include "platform/ui/NTimerService.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NGuiThreads.h"

namespace {

struct Timer {
  NTimerWindowHandle window = 0;
  uintptr_t id = 0;
  uint32_t period = 1;
  NTimerProc proc = nullptr;
  // A 32-bit clock value that may wrap: 0xFFFFFFF0 plus a period of 0x20 gives 0x10. Tick
  // therefore tests it through ElapsedMilliseconds, not with a plain comparison.
  uint32_t due = 0;
  // Ticks are numbered from 1, so 0 marks a timer that has not run yet.
  uint64_t lastTick = 0;  // the Tick that ran it last
  NGuiThreadKey thread{}; // the thread that started it: only its Ticks run it
};

// How many message loops the calling thread is inside.
thread_local int32_t tLoopDepth = 0;

// A procedure running now, the thread running it and the depth of that
// thread's message loops it started at.
struct Run {
  NTimerWindowHandle window = 0;
  uintptr_t id = 0;
  NGuiThreadKey thread{};
  int32_t loopDepth = 0;
};

struct Service {
  std::mutex mutex;
  std::condition_variable runEnded;
  std::vector<NTimerWindowHandle> windows;
  std::vector<Timer> timers;
  std::vector<Run> runs;
  // Raised before use, so handles start at 1 and one that was destroyed is not handed out again
  // soon.
  NTimerWindowHandle lastWindow = 0;
  uint64_t lastTick = 0;

  std::vector<Timer>::iterator Find(NTimerWindowHandle window, uintptr_t id) {
    return std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
      return timer.window == window && timer.id == id;
    });
  }
  // Running elsewhere, or on this thread in no deeper loop than this one.
  bool IsRunning(NTimerWindowHandle window, uintptr_t id) const {
    // A procedure started at depth 0 blocks its timer in Ticks at depth 0 (0 >= 0), but not within
    // a MessageLoopScope at depth 1. The second run is recorded with depth 1 and blocks further
    // ones in that loop.
    const NGuiThreadKey self = NGuiThisThread();
    return std::any_of(runs.begin(), runs.end(), [&](const Run& run) {
      return run.window == window && run.id == id &&
             (run.thread != self || run.loopDepth >= tLoopDepth);
    });
  }
  bool IsRunningElsewhere(NTimerWindowHandle window, uintptr_t id) const {
    const NGuiThreadKey self = NGuiThisThread();
    return std::any_of(runs.begin(), runs.end(), [&](const Run& run) {
      return run.window == window && run.id == id && run.thread != self;
    });
  }
  // The caller holds the mutex through lock.
  void WaitForRunsElsewhere(std::unique_lock<std::mutex>& lock, NTimerWindowHandle window,
                            uintptr_t id) {
    // Waiting releases the mutex, which the other thread's Tick needs to reach EndRun. The calling
    // thread's own runs don't count, since they could not end while it waits here.
    runEnded.wait(lock, [&] { return !IsRunningElsewhere(window, id); });
  }
  void EndRun(NTimerWindowHandle window, uintptr_t id) {
    const NGuiThreadKey self = NGuiThisThread();
    // Nested loops can leave several runs of one timer on this thread, told apart only by depth,
    // so the depth must be back to what it was when the run was recorded.
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& item) {
      return item.window == window && item.id == id && item.thread == self &&
             item.loopDepth == tLoopDepth;
    });
    if (run != runs.end()) runs.erase(run);
    // Waiters may be after different timers, so all are woken and each checks its own.
    runEnded.notify_all();
  }
};

// Never destroyed: windows that static destructors tear down at exit (a
// module registry the host left filled) still stop their timers here.
Service& TheService() {
  static Service* const service = new Service;
  return *service;
}

} // namespace

NTimerWindowHandle NTimerService::CreateTimerWindow() {
  Service& service = TheService();
  const std::lock_guard lock(service.mutex);
  service.windows.push_back(++service.lastWindow);
  return service.lastWindow;
}

void NTimerService::DestroyTimerWindow(NTimerWindowHandle window) {
  Service& service = TheService();
  std::unique_lock lock(service.mutex);
  // The ids are noted before the timers are erased, as the waits below need them.
  std::vector<uintptr_t> ids;
  for (const Timer& timer : service.timers)
    if (timer.window == window) ids.push_back(timer.id);
  std::erase_if(service.timers, [&](const Timer& timer) { return timer.window == window; });
  for (const uintptr_t id : ids)
    service.WaitForRunsElsewhere(lock, window, id);
  std::erase(service.windows, window);
}

bool NTimerService::SetTimer(NTimerWindowHandle window, uintptr_t id, uint32_t period,
                             NTimerProc proc) {
  Service& service = TheService();
  const std::lock_guard lock(service.mutex);
  if (std::find(service.windows.begin(), service.windows.end(), window) == service.windows.end())
    return false;
  auto timer = service.Find(window, id);
  if (timer == service.timers.end()) {
    timer = service.timers.emplace(service.timers.end());
    timer->window = window;
    timer->id = id;
    timer->thread = NGuiThisThread();
  }
  timer->period = std::max(period, 1u);
  timer->proc = proc;
  timer->due = GetMillisecondTime() + timer->period;
  return true;
}

bool NTimerService::KillTimer(NTimerWindowHandle window, uintptr_t id) {
  Service& service = TheService();
  std::unique_lock lock(service.mutex);
  const auto timer = service.Find(window, id);
  const bool found = timer != service.timers.end();
  if (found) service.timers.erase(timer);
  // Waits even when nothing was found: the procedure may have killed its own timer and still be
  // running on another thread.
  service.WaitForRunsElsewhere(lock, window, id);
  return found;
}

int32_t NTimerService::Tick() {
  if (NHostCallScope::IsInside()) return 0;
  Service& service = TheService();
  std::unique_lock lock(service.mutex);
  const NGuiThreadKey self = NGuiThisThread();
  const uint64_t tick = ++service.lastTick;
  // One reading serves the whole Tick, so a slow procedure does not make further timers due within
  // it.
  const uint32_t now = GetMillisecondTime();
  int32_t count = 0;
  for (;;) {
    // Procedures may set and kill timers, so the list is searched afresh.
    const auto timer =
        std::find_if(service.timers.begin(), service.timers.end(), [&](const Timer& item) {
          return item.thread == self && item.lastTick != tick &&
                 ElapsedMilliseconds(now, item.due) >= 0 &&
                 !service.IsRunning(item.window, item.id);
        });
    if (timer == service.timers.end()) break;
    timer->lastTick = tick;
    // Counted from now, not from the old due time: with period 10, due 100 and now 135, it runs
    // once and is next due at 145.
    timer->due = now + timer->period;
    // A copy, because the procedure may change the list and invalidate the iterator once the mutex
    // is released.
    const Timer due = *timer;
    // Recorded before the mutex is released, so a KillTimer on another thread sees either the
    // timer still listed or its run to wait for.
    service.runs.push_back({due.window, due.id, self, tLoopDepth});
    lock.unlock();
    due.proc(due.id);
    lock.lock();
    service.EndRun(due.window, due.id);
    ++count;
  }
  return count;
}

NTimerService::MessageLoopScope::MessageLoopScope() {
  ++tLoopDepth;
}

NTimerService::MessageLoopScope::~MessageLoopScope() {
  --tLoopDepth;
}

// Tells only whether the timer is listed: a killed one gives false even while its procedure is
// still running.
bool NTimerService::IsTimerSet(NTimerWindowHandle window, uintptr_t id) {
  Service& service = TheService();
  const std::lock_guard lock(service.mutex);
  return service.Find(window, id) != service.timers.end();
}

int32_t NTimerService::GetWindowCount() {
  Service& service = TheService();
  const std::lock_guard lock(service.mutex);
  return static_cast<int32_t>(service.windows.size());
}
