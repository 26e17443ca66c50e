/*
 * Checks that RoundToInt32 rounds to nearest with ties to even under each of the four rounding
 * modes listed, and that NaN, infinity and out-of-range values give INT32_MIN.
 */
#include "core/containers/NRounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>

namespace {

TEST(NRounding, RoundToInt32TiesToEvenWhateverTheRoundingMode) {
  const struct {
    double value;
    int32_t rounded;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999999999999996, 2},
      {2.6, 3},
      {-2.6, -3},
      {2147483646.5, 2147483646},
      {2147483647.4, INT32_MAX},
      {2147483647.5, INT32_MIN}, // rounds to 2^31, beyond the range
      {-2147483648.5, INT32_MIN},
      {-2147483649.5, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MIN},
  };
  // The mode belongs to the thread and would leak into later tests, so it is put back after the
  // loop.
  const int saved = std::fegetround();
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const auto& c : cases)
      EXPECT_EQ(RoundToInt32(c.value), c.rounded) << c.value << " in mode " << mode;
  }
  std::fesetround(saved);
}

} // namespace
