#pragma once
// Test signals of the filter kernel tests.

#include <cstdint>
#include <vector>

namespace kerneltest {

// Noise in -1 .. 1, the same for a seed.
template <typename T>
std::vector<T> Noise(int32_t count, int seed) {
  std::vector<T> v(count > 0 ? count : 0);
  uint32_t h = 12345u + 977u * static_cast<uint32_t>(seed);
  for (T& x : v) {
    h = h * 1664525u + 1013904223u;
    x = static_cast<T>(static_cast<int32_t>(h >> 8) / 8388608.0 - 1.0);
  }
  return v;
}

} // namespace kerneltest
