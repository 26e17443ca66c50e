#pragma once
// Signals the spectral tests and benchmarks feed their blocks.

#include <random>
#include <vector>

namespace dsptest {

// count values uniform in [-1, 1), the same for the same seed.
inline std::vector<float> Noise(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1, 1);
  std::vector<float> x(count);
  for (float& v : x)
    v = value(random);
  return x;
}

} // namespace dsptest
