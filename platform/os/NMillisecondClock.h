#pragma once
// The one millisecond clock that every rule waiting for a time reads. It wraps
// after about 49.7 days, so callers compare stamps by signed 32-bit
// differences (ElapsedMilliseconds), never by plain order.
#include <cstdint>

// Milliseconds since an arbitrary start (CLOCK_MONOTONIC), truncated to 32
// bits; or the replacement's answer while one is installed. Any thread.
uint32_t GetMillisecondTime();

// `later` minus `earlier` as a signed 32-bit difference, right across a wrap.
int32_t ElapsedMilliseconds(uint32_t later, uint32_t earlier);

// Tests replace the clock with their own function; null restores the system
// clock. Not to be called while other threads read the clock.
using NMillisecondClockFunction = uint32_t (*)();
void ReplaceMillisecondClock(NMillisecondClockFunction replacement);
