/*
 * Checks the kernels of shape type 5, the rational curve w (w^2 + 27) / (9 w^2 + 27) with w = 3x,
 * which reaches exactly 1 at x = 1. Direct kinds are checked sample by sample and the antialiased
 * kind in runs of two.
 */
#include <gtest/gtest.h>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

TEST(ShaperClip2Kernels, GiveTheWorkedValuesOfEachKind) {
  EXPECT_EQ(RecordFor(5, 0.5f).outputScale, 1.5f);
  // At 0.5, w = 1.5 and the curve is 43.875 / 47.25 = 0.9285714. With threshold 0.5, input 0.75
  // gives (0.9285714 / 6 + 0.5) 1.5 = 0.98214287, and 1.25 folds back onto that same point.
  ExpectShaped(5, {
                      {kPlain, 0.0f, 0.5f, 0.9285714f, 0.9285714f},
                      {kPlain, 0.0f, -0.5f, -0.9285714f, -0.9285714f},
                      {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 7.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kThreshold, 0.5f, 0.25f, 0.375f, 0.375f},
                      {kThreshold, 0.5f, 0.75f, 0.98214287f, 0.98214287f},
                      {kThreshold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kThreshold, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.5f, 0.9285714f, 0.9285714f},
                      {kFold, 0.0f, 2.5f, 0.9285714f, 0.9285714f},
                      {kFold, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kFold, 0.0f, 3.0f, 1.0f, 1.0f},
                      {kFold, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kThresholdFold, 0.5f, 1.25f, 0.98214287f, 0.98214287f},
                      {kThresholdFold, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                  });
}

TEST(ShaperClip2Kernels, AntialiasedRunsFromTheZeroState) {
  ExpectAntialiased(5, {
                           {{0.0f, 0.0f}, {0.0f, 0.0f}},
                           {{0.5f, 0.5f}, {0.5807696f, 0.9285714f}},
                           {{2.0f, 3.0f}, {0.89139873f, 1.0f}},
                           {{2.0f, -2.0f}, {0.89139873f, 0.0f}},
                       });
  // At d = 3 the continuation d - 0.6516075 equals the antiderivative, 2.3483925.
  ExpectPiecesMeet(5, 3.0, 2.348392481165626, 1.0);
}

} // namespace
