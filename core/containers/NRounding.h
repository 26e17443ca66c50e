#pragma once
// Rounding and saturating conversions that do not depend on the
// floating-point environment: a host may change the rounding mode of the
// thread that calls us, and a stored or hostile number may be NaN or huge.

#include <cstdint>
#include <limits>

// Nearest integer, ties to even. NaN and infinities stay as they are.
double RoundHalfEven(double value);

// Nearest integer, ties to even, whatever the rounding mode; NaN and values
// beyond the int32 range give INT32_MIN, as the processor's conversion does.
int32_t RoundToInt32(double value);

// Whether a whole value converts to int64_t without overflow; false for NaN.
bool FitsInt64(double value);

// value truncated towards zero and limited to Int's range; NaN gives Int's
// lowest value.
template <class Int>
Int SaturateToInt(double value) {
  constexpr double low = static_cast<double>(std::numeric_limits<Int>::lowest());
  constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
  if (!(value > low)) return std::numeric_limits<Int>::lowest(); // NaN too
  if (value >= high) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// A wide integer limited to Int's range.
template <class Int>
Int SaturateToInt(int64_t value) {
  if (value < std::numeric_limits<Int>::lowest()) return std::numeric_limits<Int>::lowest();
  if (value > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}
