#pragma once
// A millisecond clock that tests move by hand, installed for a scope: every
// rule that waits for a time reads it instead of CLOCK_MONOTONIC.

#include <atomic>
#include <cstdint>

#include "platform/os/NMillisecondClock.h"

class FakeClock {
public:
  explicit FakeClock(uint32_t start = 1000) {
    Time().store(start);
    ReplaceMillisecondClock(&Read);
  }
  ~FakeClock() { ReplaceMillisecondClock(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void Advance(int32_t milliseconds) { Time().fetch_add(static_cast<uint32_t>(milliseconds)); }
  void Set(uint32_t time) { Time().store(time); }
  static uint32_t Now() { return Time().load(); }

private:
  static std::atomic<uint32_t>& Time() {
    static std::atomic<uint32_t> time{0};
    return time;
  }
  static uint32_t Read() { return Time().load(); }
};
