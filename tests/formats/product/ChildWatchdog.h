#pragma once
// The watchdog of a test's child process: it ends the process with code 3
// once no step has been made for a whole stall. A hang is a failure too,
// told by its own code; a loaded machine only slows the steps down. A test
// that makes no steps gets the stall as its whole time.

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace x11host {

inline std::atomic<int64_t>& WatchdogSteps() {
  static std::atomic<int64_t> steps{0};
  return steps;
}

// Once per child process, before its first step.
inline void StartChildWatchdog(std::chrono::seconds stall) {
  std::thread([stall] {
    for (int64_t seen = -1;; std::this_thread::sleep_for(stall)) {
      const int64_t now = WatchdogSteps().load();
      if (now == seen) _Exit(3);
      seen = now;
    }
  }).detach();
}

// The child has made one more step.
inline void WatchdogStep() {
  ++WatchdogSteps();
}

} // namespace x11host
