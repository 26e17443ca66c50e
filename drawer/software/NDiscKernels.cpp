#include "drawer/software/NDiscKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// In single precision, operation by operation, rounded to the nearest
// integer with ties to even: the coverages are specified to the bit. The
// squares take 64 bits unsigned, as each may reach 2^62.
uint32_t RadialCoverage(int64_t radius, int64_t dx, int64_t dy) {
  const uint64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const float distance = std::sqrt(static_cast<float>(ax * ax + ay * ay));
  const float t = std::min((static_cast<float>(radius) - distance) + 1.0f, 1.0f);
  if (t < 0.0f) return 0;
  return static_cast<uint32_t>(std::nearbyint(t * 255.0f));
}

// The square in double, then rounded to single precision for the root.
int64_t DiscHalfWidth(int64_t radius, int64_t dy) {
  const double offset = static_cast<double>(std::llabs(dy)) - 0.5;
  const double q = static_cast<double>(radius * radius) - offset * offset;
  return static_cast<int64_t>(std::sqrt(std::max(static_cast<float>(q), 0.0f)) + 0.5f);
}

// All in single precision, rounded up from 0.01 below a whole column. From
// a radius of 2^24 + 3 the rounded squares can leave q below 0, which
// counts as 0: the row keeps its middle only.
int64_t CornerHalfWidth(int64_t radius, int64_t dy) {
  const float offset = static_cast<float>(std::llabs(dy)) - 0.5f;
  const float q = static_cast<float>(radius * radius) - offset * offset;
  return static_cast<int64_t>(std::sqrt(std::max(q, 0.0f)) + 0.99f);
}
