/*
 * Pins the kernels of shape 1, a polynomial curve that reaches 1 at full scale and stays there, or
 * folds back in the fold kinds. One test compares worked values for the kinds without memory, and
 * one runs short sequences through the antialiased kind. Between them, a third test shows that
 * shape 7 selects the very same kernels, so the tables here stand for both numbers.
 */
#include <gtest/gtest.h>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

TEST(ShaperSoft2Kernels, GiveTheWorkedValuesOfEachKind) {
  EXPECT_TRUE(Close(RecordFor(1, 0.0f, true).outputScale, 1.3796468f));
  // The 1e-30 row gives the slope at zero, 1.6475631, and requires that so small an input is not
  // lost. The rows at 0.49999997 and 0.5 lie on either side of the threshold, where line and curve
  // must meet. In the last two rows the even-harmonic term is 0.5 * (0.70594543 - 0.5)^2 =
  // 0.0212068, added for both signs.
  ExpectShaped(1, {
                      {kPlain, 0.0f, 0.1f, 0.1614526f, 0.1614526f},
                      {kPlain, 0.0f, 0.25f, 0.38793853f, 0.38793856f, 0.0f, 0},
                      {kPlain, 0.0f, 0.5f, 0.70594543f, 0.70594543f},
                      {kPlain, 0.0f, 0.75f, 0.92097956f, 0.92097956f},
                      {kPlain, 0.0f, -0.5f, -0.70594543f, -0.70594543f},
                      {kPlain, 0.0f, 0.99999994f, 1.0f, 1.0f},
                      {kPlain, 0.0f, 1e-30f, 1.6475631e-30f, 1.6475631e-30f},
                      {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, -4.0f, -1.0f, -1.0f, 0.0f, 0},
                      {kThreshold, 0.5f, 0.25f, 0.31114706f, 0.31114706f},
                      {kThreshold, 0.5f, 0.49999997f, 0.62229407f, 0.62229407f},
                      {kThreshold, 0.5f, 0.5f, 0.6222941f, 0.6222941f},
                      {kThreshold, 0.5f, 0.75f, 0.88893384f, 0.88893384f},
                      {kThreshold, 0.5f, 0.99999994f, 0.99999994f, 0.99999994f},
                      {kThreshold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.5f, 0.70594543f, 0.70594543f},
                      {kFold, 0.0f, -2.5f, -0.70594543f, -0.70594543f},
                      {kFold, 0.0f, 4.25f, 0.38793853f, 0.38793856f},
                      {kFold, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.0f, 1.0f, 1.0f},
                      {kFold, 0.0f, -3.0f, -1.0f, -1.0f},
                      {kThresholdFold, 0.5f, 1.25f, 0.88893384f, 0.88893384f},
                      {kThresholdFold, 0.5f, 1.75f, 0.88893384f, 0.88893384f},
                      {kThresholdFold, 0.5f, 1.5f, 0.6222941f, 0.6222941f},
                      {kThresholdFold, 0.5f, 2.5f, 0.6222941f, 0.6222941f},
                      {kThresholdFold, 0.5f, 1.0f, 0.99999994f, 0.99999994f},
                      {kThresholdFold, 0.5f, 2.0f, 0.99999994f, 0.99999994f},
                      {kPlain, 0.0f, 0.5f, 0.72715217f, 0.7271522f, 0.5f, 1},
                      {kPlain, 0.0f, -0.5f, -0.6847387f, -0.68473864f, 0.5f, 1},
                  });
}

// Compares function pointers, not output, so a separate copy of the same code for shape 7 would
// fail.
TEST(ShaperSoft2Kernels, FolderOneRunsTheSameKernels) {
  for (KernelIsa isa : kerneltest::AvailableIsas())
    for (Kind kind : kKinds)
      EXPECT_EQ(KernelOf(isa, 7, kind), KernelOf(isa, 1, kind));
}

TEST(ShaperSoft2Kernels, AntialiasedRunsFromTheZeroState) {
  // Each output is the curve's integral from the previous input to the current one, divided by the
  // step. From 0 to 1.5 that is (0.6372969 + 0.5) / 1.5 = 0.758198, where the 0.5 is the flat part
  // above full scale.
  ExpectAntialiased(1,
                    {
                        {{0.0f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.37628326f, 0.70594543f, 0.70594543f}},
                        {{1.5f, 2.0f}, {0.75819796f, 1.0f}},
                        {{2.0f, -2.0f, 2.0f, -2.0f}, {0.81864846f, 0.0f, 0.0f, 0.0f}},
                        // Full scale takes the quartic, F(k) / k, and the tangent
                        // line beyond it continues without a jump.
                        {{1.0f, 2.0f}, {0.6372969f, 1.0f}},
                    });
}

} // namespace
