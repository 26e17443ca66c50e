/*
 * Checks the kernels of shape type 4, the curve tanh(pi x) / tanh(pi), against worked numbers. The
 * direct kinds go through one table of single samples. The antialiased kind is given short runs,
 * because its output depends on the sample before.
 */
#include <gtest/gtest.h>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

// Normalised: shapeScale outputScale = 1 / tanh(pi); with t = 0.5 the
// outputScale is 1.5184609, the value at the threshold 0.75923043.
TEST(ShaperClip1Kernels, GiveTheWorkedValuesOfEachKind) {
  // At 0.5 the plain curve gives tanh(pi/2) 1.0037419 = 0.9205842. Folding reflects 1.5 back to
  // 0.5 and brings 2.0 to 0. With threshold 0.5, thresholdFold maps 1.5 to (1.5 - 0.5) 2 = 2,
  // which folds to 0 and so lands on the threshold's own value.
  ExpectShaped(4, {
                      {kPlain, 0.0f, 0.5f, 0.9205842f, 0.9205842f, 0.0f, 4},
                      {kPlain, 0.0f, -0.25f, -0.6582481f, -0.6582481f, 0.0f, 4},
                      {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, -7.0f, -1.0f, -1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kThreshold, 0.5f, 0.5f, 0.75923043f, 0.75923043f},
                      {kThreshold, 0.5f, 0.49999997f, 0.75923038f, 0.75923038f},
                      {kThreshold, 0.5f, -0.25f, -0.37961522f, -0.37961522f},
                      {kThreshold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 4},
                      {kFold, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.5f, 0.9205842f, 0.9205842f, 0.0f, 4},
                      {kFold, 0.0f, -1.5f, -0.9205842f, -0.9205842f, 0.0f, 4},
                      {kThresholdFold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 4},
                      {kThresholdFold, 0.5f, 1.5f, 0.75923043f, 0.75923043f},
                  });
}

// outputScale 1.0037419 = 1 / tanh(pi).
TEST(ShaperClip1Kernels, AntialiasedRunsFromTheZeroState) {
  ExpectAntialiased(4, {
                           // ln cosh(pi/2) / (pi/2), then tanh(pi/2) for the equal samples.
                           {{0.5f, 0.5f}, {0.58785325f, 0.9205842f}},
                           {{2.0f, 3.0f}, {0.89143836f, 1.0f}},
                           {{2.0f, -2.0f}, {0.89143836f, 0.0f}},
                       });
  // ln cosh(pi) = 2.4503112, and the straight continuation 0.99627208 d - 0.67956986 must give the
  // same at d = pi, or the output would jump at full scale.
  ExpectPiecesMeet(4, 3.141592653589793, 2.450311174258146, 0.99627207622075);
}

} // namespace
