#include "drawer/software/NArcKernels.h"

#include <cmath>

// In single precision, operation by operation: the coverages are specified
// to the bit. p reaches 2^62 for the largest radii, held exactly in 64 bits
// before its conversion.
NArcStep ArcStepAt(int64_t radius, int64_t v) {
  const int64_t p = (radius - v) * (radius + v);
  const float y = std::sqrt(static_cast<float>(p));
  const int64_t outer = static_cast<int64_t>(y + 1.0f);
  const float fraction = std::fabs(static_cast<float>(outer) - y);
  const float coverage = 255.0f - fraction * 255.0f;
  return {outer, static_cast<uint32_t>(static_cast<int64_t>(coverage)) & 0xFFu};
}

// The outer offset falls as v grows, so the first v that closes is found by
// halving: the walk never counts its way up to a large radius.
int64_t ArcClosingOffset(int64_t radius) {
  int64_t low = 1, high = radius; // v = radius always closes: its outer offset is 1
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    if (middle + 1 >= ArcStepAt(radius, middle).Outer)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}
