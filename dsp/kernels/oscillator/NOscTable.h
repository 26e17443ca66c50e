#pragma once
// The record the oscillator kernels read a wavetable through. The table's
// owner keeps kOscTableSize entries of one cycle at entries[0 .. 8191] and
// writes three guard entries around them: entries[-1], entries[8192] and
// entries[8193] (for a periodic table the entries 8191, 0 and 1; for held ends
// the entries 0, 8191 and 8191). The kernels only read it.

#include <cstdint>

inline constexpr int32_t kOscTableSize = 8192;
inline constexpr int32_t kOscTableMask = kOscTableSize - 1;

struct NOscTable {
  const float* entries = nullptr; // entry 0; entries[-1] is valid
};
