/*
 * Pins the kernels of shape 2 to the parabola 2x - x|x|, held at -1 or 1 beyond full scale. The
 * first test compares single values for the kinds without memory, with and without threshold and
 * fold. The second feeds sequences to the antialiased kind, starting from a previous input of 0.
 */
#include <gtest/gtest.h>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

TEST(ShaperSoft3Kernels, GiveTheWorkedValuesOfEachKind) {
  EXPECT_EQ(RecordFor(2, 0.0f, true).outputScale, 1.0f);
  // With threshold 0.5, an input of 0.75 lies halfway up the curved part: 0.5 + 0.5 * (0.5 -
  // 0.125) = 0.6875, and the scale 4/3 makes it 0.9166667. The even-harmonic rows add (0.75 -
  // 0.5)^2 = 0.0625 whatever the sign.
  ExpectShaped(2, {
                      {kPlain, 0.0f, 0.5f, 0.75f, 0.75f, 0.0f, 0},
                      {kPlain, 0.0f, -0.25f, -0.4375f, -0.4375f, 0.0f, 0},
                      {kPlain, 0.0f, 0.999f, 0.99999899f, 0.99999899f},
                      {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, -2.0f, -1.0f, -1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kPlain, 0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kThreshold, 0.5f, 0.25f, 0.33333334f, 0.33333334f},
                      {kThreshold, 0.5f, 0.5f, 0.6666667f, 0.6666667f},
                      {kThreshold, 0.5f, 0.75f, 0.9166667f, 0.9166667f},
                      {kThreshold, 0.5f, -0.6f, -0.78666663f, -0.78666663f},
                      {kThreshold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.5f, 0.75f, 0.75f},
                      {kFold, 0.0f, 2.5f, 0.75f, 0.75f},
                      {kFold, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.0f, 1.0f, 1.0f},
                      {kFold, 0.0f, 3.0f, 1.0f, 1.0f},
                      {kFold, 0.0f, -1.75f, -0.4375f, -0.4375f},
                      {kThresholdFold, 0.5f, 1.25f, 0.9166667f, 0.9166667f},
                      {kThresholdFold, 0.5f, 1.5f, 0.6666667f, 0.6666667f},
                      {kThresholdFold, 0.5f, 1.0f, 1.0f, 1.0f},
                      {kThresholdFold, 0.5f, 2.0f, 1.0f, 1.0f},
                      {kPlain, 0.0f, 0.5f, 0.8125f, 0.8125f, 1.0f},
                      {kPlain, 0.0f, -0.5f, -0.6875f, -0.6875f, 1.0f},
                  });
}

TEST(ShaperSoft3Kernels, AntialiasedRunsFromTheZeroState) {
  // The step from 3 to -2 crosses both flat parts. The integral of the curve from 0 is 2/3 + 2 at
  // 3 and 2/3 + 1 at -2, so the mean is 1 / 5 = 0.2.
  ExpectAntialiased(2, {
                           {{0.5f, 0.5f, 0.5f}, {0.41666666f, 0.75f, 0.75f}},
                           {{2.0f, 3.0f, -2.0f}, {0.8333333f, 1.0f, 0.2f}},
                           {{0.5f, -0.5f, 0.5f}, {0.41666666f, 0.0f, 0.0f}},
                           // No jump where the input crosses full scale.
                           {{0.99f, 1.0f, 1.01f}, {0.6633f, 0.99996668f, 1.0f}},
                       });
}

} // namespace
