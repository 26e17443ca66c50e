/*
 * Runs descriptor readers and periodic timers on the calling thread. RunUntil repeats RunOnce,
 * which polls up to the nearest due time, calls the ready readers and then the due timers.
 * Handlers may add or remove entries while they run, so each round works from copied keys and
 * looks every entry up again before calling it.
 */
#include "tools/host-kit/HostLoop.h"

#include <poll.h>

#include <algorithm>

namespace hostkit {

namespace {

template <class Entry>
auto FindKey(std::vector<Entry>& entries, const void* key) {
  return std::find_if(entries.begin(), entries.end(),
                      [key](const Entry& entry) { return entry.key == key; });
}

} // namespace

bool HostLoop::AddReader(const void* key, int fd, std::function<void(int)> onReadable) {
  if (fd < 0 || FindKey(mReaders, key) != mReaders.end()) return false;
  mReaders.push_back(Reader{key, fd, std::move(onReadable)});
  return true;
}

bool HostLoop::RemoveReader(const void* key) {
  const auto found = FindKey(mReaders, key);
  if (found == mReaders.end()) return false;
  mReaders.erase(found);
  return true;
}

bool HostLoop::AddTimer(const void* key, std::chrono::milliseconds period,
                        std::function<void()> onTimer) {
  if (period.count() <= 0 || FindKey(mTimers, key) != mTimers.end()) return false;
  mTimers.push_back(Timer{key, period, Clock::now() + period, std::move(onTimer)});
  return true;
}

bool HostLoop::RemoveTimer(const void* key) {
  const auto found = FindKey(mTimers, key);
  if (found == mTimers.end()) return false;
  mTimers.erase(found);
  return true;
}

bool HostLoop::RunUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  // The condition is tested before the deadline, so one already met returns true even when the
  // time is up.
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    RunOnce(deadline);
  }
  return true;
}

void HostLoop::RunFor(std::chrono::milliseconds span) {
  RunUntil([] { return false; }, Clock::now() + span);
}

void HostLoop::RunOnce(Clock::time_point until) {
  Clock::time_point wake = until;
  for (const Timer& timer : mTimers)
    wake = std::min(wake, timer.due);
  std::vector<pollfd> watched;
  std::vector<const void*> keys;
  for (const Reader& reader : mReaders) {
    watched.push_back(pollfd{reader.fd, POLLIN, 0});
    keys.push_back(reader.key);
  }
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
  // The cast drops fractions, so 2.7 ms would wait 2 and wake early; adding 1 makes it 3. An
  // overdue timer gives 0, and no single wait exceeds a second.
  const int timeout = static_cast<int>(std::clamp<int64_t>(wait.count() + 1, 0, 1000));
  if (poll(watched.data(), watched.size(), timeout) > 0)
    for (size_t i = 0; i < watched.size(); ++i)
      if (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) CallReadable(keys[i], watched[i].fd);
  FireDueTimers();
}

// The handler is looked up again: an earlier one may have removed it.
void HostLoop::CallReadable(const void* key, int fd) {
  const auto found = FindKey(mReaders, key);
  // The descriptor is compared too, as the key may have been registered again with another one
  // during this round.
  if (found == mReaders.end() || found->fd != fd) return;
  // Calls a copy, since a handler that removes its own reader would otherwise destroy the function
  // being run.
  const std::function<void(int)> handler = found->onReadable;
  handler(fd);
}

void HostLoop::FireDueTimers() {
  const Clock::time_point now = Clock::now();
  std::vector<const void*> due;
  for (const Timer& timer : mTimers)
    if (timer.due <= now) due.push_back(timer.key);
  for (const void* key : due) {
    const auto found = FindKey(mTimers, key);
    if (found == mTimers.end()) continue;
    // Set before the call and counted from now, so missed periods are not made up: a 10 ms timer
    // that is 35 ms late fires once, then 10 ms after this round's time.
    found->due = now + found->period;
    const std::function<void()> handler = found->onTimer;
    handler();
  }
}

} // namespace hostkit
