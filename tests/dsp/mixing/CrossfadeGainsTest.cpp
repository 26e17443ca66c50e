/*
 * Checks the rising and falling gains of curve types 0 to 7 at both ends, in the middle and at
 * chosen points inside the fades, within 1e-7. The checks share one helper that presets both
 * gains, so a type that writes nothing can be told from one that writes 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "dsp/mixing/CrossfadeGains.h"

namespace {

struct Gains {
  float rising, falling;
};

Gains At(int32_t type, double x) {
  // -7 lies outside the 0 to 1 that the tests expect of a curve, so an unwritten gain fails the
  // curve tests.
  Gains g{-7, -7};
  CrossfadeGains(&type, x, &g.rising, &g.falling);
  return g;
}

TEST(CrossfadeGains, EveryCurveRunsFromTheFirstSignalToTheSecond) {
  const float half = static_cast<float>(std::sqrt(0.5));
  // Indexed by type. At 0.5 type 0 gives 0.5 squared, type 1 gains sum to 1, type 2 squares sum to
  // 1, and types 3 to 7 hold both signals at full gain.
  const Gains middle[8] = {{0.25f, 0.25f}, {0.5f, 0.5f}, {half, half}, {1, 1},
                           {1, 1},         {1, 1},       {1, 1},       {1, 1}};
  for (int32_t type = 0; type < 8; ++type) {
    EXPECT_NEAR(At(type, 0).rising, 0, 1e-7) << type;
    EXPECT_NEAR(At(type, 0).falling, 1, 1e-7) << type;
    EXPECT_NEAR(At(type, 1).rising, 1, 1e-7) << type;
    EXPECT_NEAR(At(type, 1).falling, 0, 1e-7) << type;
    EXPECT_NEAR(At(type, 0.5).rising, middle[type].rising, 1e-7) << type;
    EXPECT_NEAR(At(type, 0.5).falling, middle[type].falling, 1e-7) << type;
  }
}

TEST(CrossfadeGains, InsideTheFades) {
  const double pi = 3.141592653589793;
  struct Case {
    int32_t type;
    double x;
    double rising, falling;
  };
  // Type 0 squares its position: 0.25 gives 0.0625 rising and 0.75 squared, 0.5625, falling.
  const Case cases[] = {
      {0, 0.25, 0.0625, 0.5625},
      {1, 0.25, 0.25, 0.75},
      {2, 0.25, std::sin(pi / 8), std::cos(pi / 8)},
      {3, 0.25, 0.5, 1},
      {3, 0.75, 1, 0.5},
      {4, 0.25, std::sin(pi / 4), 1},
      {5, 0.25, 0.5, 1},
      {5, 0.125, 0.5 + 0.5 * std::sin(-pi / 4), 1},
      {6, 0.125, std::sin(pi / 4), 1},
      {6, 0.25, 1, 1}, // the rising cut is complete at a quarter
      {6, 0.875, 1, std::sin(pi / 4)},
      {7, 0.125, 0.5, 1},
      {7, 0.875, 1, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(At(c.type, c.x).rising, c.rising, 1e-7) << c.type << " " << c.x;
    EXPECT_NEAR(At(c.type, c.x).falling, c.falling, 1e-7) << c.type << " " << c.x;
  }
}

TEST(CrossfadeGains, UnknownTypesWriteNothing) {
  // The values next to the valid range on either side; exact comparison works because -7 is stored
  // exactly.
  for (int32_t type : {8, -1}) {
    EXPECT_EQ(At(type, 0.5).rising, -7);
    EXPECT_EQ(At(type, 0.5).falling, -7);
  }
}

} // namespace
