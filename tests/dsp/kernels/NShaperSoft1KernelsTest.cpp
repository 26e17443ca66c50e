/*
 * Pins the kernels of shape 0 to sin(pi x / 2), held at -1 or 1 beyond full scale, by comparing
 * them with tables of worked values. The first test covers the kinds that shape each sample by
 * itself. The second covers the antialiased kind, whose output also depends on the input before
 * it.
 */
#include <gtest/gtest.h>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

TEST(ShaperSoft1Kernels, GiveTheWorkedValuesOfEachKind) {
  EXPECT_EQ(RecordFor(0, 0.0f, true).outputScale, 1.0f);
  // With threshold t = 0.5 the curve is a line up to t and a quarter sine above it, scaled so that
  // 1 still gives 1: 0.5 + 0.5 * 2 / pi = 0.81831, so the line has slope 1 / 0.81831 = 1.22203 and
  // 0.25 gives 0.30551. A fold reflects the input between 0 and 1, or between t and 1, so 1.5 is
  // shaped as 0.5 and, with the threshold, 1.25 as 0.75.
  ExpectShaped(0, {
                      {kPlain, 0.0f, 0.5f, 0.70710677f, 0.70710677f},
                      {kPlain, 0.0f, -0.5f, -0.70710677f, -0.70710677f},
                      {kPlain, 0.0f, 0.25f, 0.38268346f, 0.38268346f},
                      {kPlain, 0.0f, 0.99999994f, 1.0f, 1.0f},
                      {kPlain, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 7.5f, 1.0f, 1.0f, 0.0f, 0},
                      // The tail's x + (s - x) m loses s beside so large an x.
                      {kPlain, 0.0f, -1e30f, -1.0f, 0.0f, 0.0f, 0},
                      {kThreshold, 0.5f, 0.25f, 0.30550772f, 0.30550772f},
                      {kThreshold, 0.5f, 0.5f, 0.61101544f, 0.61101544f},
                      {kThreshold, 0.5f, 0.75f, 0.886069f, 0.886069f},
                      {kThreshold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kThreshold, 0.5f, -3.0f, -1.0f, -1.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.5f, 0.70710677f, 0.70710677f},
                      {kFold, 0.0f, -2.5f, -0.70710677f, -0.70710677f},
                      {kFold, 0.0f, 2.0f, 0.0f, 0.0f},
                      {kFold, 0.0f, 3.0f, 1.0f, 1.0f},
                      {kThresholdFold, 0.5f, 1.25f, 0.886069f, 0.886069f},
                      {kThresholdFold, 0.5f, 1.5f, 0.61101544f, 0.61101544f},
                      {kThresholdFold, 0.5f, 2.0f, 0.99999994f, 0.99999994f},
                      // The even-harmonic term adds the same amount to both polarities.
                      {kPlain, 0.0f, 0.5f, 0.72855335f, 0.72855335f, 0.5f},
                      {kPlain, 0.0f, -0.5f, -0.6856602f, -0.6856602f, 0.5f},
                  });
}

TEST(ShaperSoft1Kernels, AntialiasedRunsFromTheZeroState) {
  // The input before the first sample counts as 0. A first input of 2 gives (2 / pi + 1) / 2 =
  // 0.81831, and the step from 2 to -2 averages to 0 because the curve is odd.
  ExpectAntialiased(0,
                    {
                        // The mean of the sine over the step, then the curve itself.
                        {{0.0f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.37292323f, 0.70710677f, 0.70710677f}},
                        {{2.0f, -2.0f, 2.0f, -2.0f}, {0.8183099f, 0.0f, 0.0f, 0.0f}},
                        {{1.5f, 2.0f}, {0.7577465f, 1.0f}},
                    });
}

} // namespace
