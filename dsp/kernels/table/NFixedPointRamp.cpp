/*
 * Turns a start, step and length into 32.32 integers once, then writes positions chunk by chunk,
 * with the caller's NFixedRamp carrying the next position between calls.
 */
#include "dsp/kernels/table/NFixedPointRamp.h"

#include <emmintrin.h>

#include "dsp/kernels/table/NSimdKernelTable.h"

namespace {

constexpr double kFixedOne = 4294967296.0; // 2^32

// The processor's truncating conversion: NaN and out-of-range values give the
// most negative integer, where a C++ cast would be undefined.
int64_t TruncateToInt64(double x) {
  return _mm_cvttsd_si64(_mm_set_sd(x));
}

} // namespace

int64_t VecRampFixed64(int64_t* positions, int32_t count, int64_t start, int64_t step,
                       int64_t limit, int32_t* usable) {
  // Unsigned, because wrap-around is defined there and signed overflow isn't.
  uint64_t p = static_cast<uint64_t>(start);
  int32_t n = count;
  for (int32_t i = 0; i < count; ++i) {
    positions[i] = static_cast<int64_t>(p);
    p += static_cast<uint64_t>(step);
    // The position just written is left out of the count when its successor passes the limit. From
    // 0 in steps of 1 with limit 2.5, the positions 0, 1 and 2 are written, *usable is 2 and 3 is
    // returned.
    if (static_cast<int64_t>(p) > limit) {
      n = i;
      break;
    }
  }
  *usable = n;
  return static_cast<int64_t>(p);
}

NFixedRamp StartFixedRamp(double start, double step, int32_t sourceLength) {
  return {TruncateToInt64(start * kFixedOne), TruncateToInt64(step * kFixedOne),
          TruncateToInt64(sourceLength * kFixedOne)};
}

int32_t FillFixedPositions(int64_t* positions, int32_t count, NFixedRamp& ramp) {
  int32_t usable = 0;
  // Storing the returned position is what makes the next call continue; once it is past the limit,
  // a forward ramp yields 0 usable positions.
  ramp.next =
      gSimdKernels.VecRampFixed64(positions, count, ramp.next, ramp.step, ramp.limit, &usable);
  return usable;
}
