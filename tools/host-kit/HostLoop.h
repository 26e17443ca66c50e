#pragma once
// The host's GUI loop, as Linux hosts run theirs: descriptors watched with
// poll() and timers, each calling its handler on the loop's thread. A
// handler may add or remove registrations, its own too, while it runs.
// Registrations are keyed by the caller's pointer (a plug-in's handler
// object); one descriptor and one timer per key.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace hostkit {

class HostLoop {
public:
  using Clock = std::chrono::steady_clock;

  // False when the key already watches a descriptor or fd is negative.
  bool AddReader(const void* key, int fd, std::function<void(int)> onReadable);
  bool RemoveReader(const void* key);
  // False when the key already has a timer or the period is 0.
  bool AddTimer(const void* key, std::chrono::milliseconds period, std::function<void()> onTimer);
  bool RemoveTimer(const void* key);

  // Serves the registrations until done() holds (asked between rounds) or
  // the deadline passes; true when done() held.
  bool RunUntil(const std::function<bool()>& done, Clock::time_point deadline);
  void RunFor(std::chrono::milliseconds span);
  // One poll() of at most until, then the handlers of what is ready and
  // the timers that are due.
  void RunOnce(Clock::time_point until);

  size_t Readers() const { return mReaders.size(); }
  size_t Timers() const { return mTimers.size(); }

private:
  struct Reader {
    const void* key;
    int fd;
    std::function<void(int)> onReadable;
  };
  struct Timer {
    const void* key;
    std::chrono::milliseconds period;
    Clock::time_point due;
    std::function<void()> onTimer;
  };

  void FireDueTimers();
  void CallReadable(const void* key, int fd);

  std::vector<Reader> mReaders;
  std::vector<Timer> mTimers;
};

} // namespace hostkit
