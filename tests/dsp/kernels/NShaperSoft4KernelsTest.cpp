/*
 * Pins the kernels of shape 3 to 2x / (1 + x x), held at -1 or 1 beyond full scale, and checks how
 * they are set up and selected. Two tests compare worked values, for single samples and for
 * antialiased sequences. The other two check that changing shapeScale leaves the output as it was,
 * and which instruction set supplies the antialiased kernel.
 */
#include <gtest/gtest.h>

#include "dsp/kernels/table/NKernelVariants.h"
#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

// Normalised: outputScale 2 without a threshold (the fold values are twice
// those of outputScale 1), 4/3 with t = 0.5.
TEST(ShaperSoft4Kernels, GiveTheWorkedValuesOfEachKind) {
  // x / (1 + x x) is 1/2 at x = 1, so a factor of 2 brings full scale to 1.
  EXPECT_EQ(RecordFor(3, 0.0f).outputScale, 2.0f);
  // 1 / (1 - 0.5) stretches the span from threshold to full scale onto 0 to 1. An input of 0.75
  // becomes 0.5, the curve gives 0.4, and (0.5 + 0.5 * 0.4) * 4/3 = 0.9333333.
  EXPECT_EQ(RecordFor(3, 0.5f).inputScale, 2.0f);
  ExpectShaped(3, {
                      {kPlain, 0.0f, 0.5f, 0.8f, 0.8f},
                      {kPlain, 0.0f, -0.5f, -0.8f, -0.8f},
                      {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0},
                      {kPlain, 0.0f, -3.0f, -1.0f, -1.0f, 0.0f, 0},
                      {kPlain, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kPlain, 0.0f, 0.5f, 0.89f, 0.89f, 1.0f},
                      {kPlain, 0.0f, -0.5f, -0.71f, -0.71f, 1.0f},
                      {kThreshold, 0.5f, 0.25f, 0.33333334f, 0.33333334f},
                      {kThreshold, 0.5f, 0.75f, 0.93333333f, 0.93333333f},
                      {kThreshold, 0.5f, 0.999f, 0.99999933f, 0.99999933f},
                      {kThreshold, 0.5f, 1.2f, 1.0f, 1.0f, 0.0f, 0},
                      {kFold, 0.0f, 1.5f, 0.8f, 0.8f},
                      {kFold, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0},
                      {kFold, 0.0f, 2.5f, 0.8f, 0.8f},
                      {kFold, 0.0f, 3.0f, 1.0f, 1.0f},
                      {kFold, 0.0f, 3.25f, 0.96f, 0.96f},
                      {kFold, 0.0f, -1.5f, -0.8f, -0.8f},
                      {kThresholdFold, 0.5f, 0.75f, 0.93333333f, 0.93333333f},
                      {kThresholdFold, 0.5f, 1.25f, 0.93333333f, 0.93333333f},
                      {kThresholdFold, 0.5f, 1.5f, 0.6666667f, 0.6666667f},
                      {kThresholdFold, 0.5f, 2.0f, 1.0f, 1.0f},
                  });
}

// outputScale 2 (the slope limit 1/2 reaches full scale): the Part's values
// for outputScale 1, doubled.
TEST(ShaperSoft4Kernels, AntialiasedRunsFromTheZeroState) {
  ExpectAntialiased(3, {
                           // ln 1.25, then the curve at 0.5 for the equal samples.
                           {{0.5f, 0.5f, 0.5f}, {0.44628710f, 0.8f, 0.8f}},
                           {{1.5f, 2.5f}, {0.79543144f, 1.0f}},
                           {{-1.0f, 1.0f, -1.0f, 1.0f}, {-0.69314718f, 0.0f, 0.0f, 0.0f}},
                           {{0.0f, 1.0f}, {0.0f, 0.69314718f}},
                       });
  // The numbers belong to the curve before its factor of 2: at x = 1, ln(1 + x x) / 2 is 0.3465736
  // and x / (1 + x x) is 0.5.
  ExpectPiecesMeet(3, 1.0, 0.34657359027997264, 0.5);
}

TEST(ShaperSoft4Kernels, ReadNoShapeScale) {
  std::vector<float> input;
  // Inputs from -2.8 to 2.8 reach the line, the curve, the clipped range and the folds of both
  // signs.
  for (int i = -40; i <= 40; ++i)
    input.push_back(i * 0.07f);
  for (KernelIsa isa : kerneltest::AvailableIsas())
    for (Kind kind : kKinds) {
      // The record has to suit the kernel: a threshold only for the two threshold kinds, and the
      // antialiased setup only for that kind.
      NShaperRecord record = RecordFor(
          3, kind == kThreshold || kind == kThresholdFold ? 0.5f : 0.0f, kind == kAntialiased);
      const std::vector<float> expected = Process(KernelOf(isa, 3, kind), record, input);
      // Nothing else in the record changes, so a difference in output can only come from a kernel
      // that reads this field.
      record.shapeScale = 7.0f;
      EXPECT_EQ(Process(KernelOf(isa, 3, kind), record, input), expected)
          << kerneltest::IsaName(isa) << " kind " << kind;
    }
}

TEST(ShaperSoft4Kernels, TheAvx512SelectorHandsOutTheAvx2AntialiasedKernel) {
  // The first argument 1 asks for the antialiased kernel. The two lines below show that the
  // sharing is limited: the plain kernel of shape 3 and the antialiased one of shape 4 differ
  // between the two sets.
  EXPECT_EQ(simd_avx512::ShaperSelect(1, 0, 0, 3), simd_avx2::ShaperSelect(1, 0, 0, 3));
  EXPECT_NE(simd_avx512::ShaperSelect(0, 0, 0, 3), simd_avx2::ShaperSelect(0, 0, 0, 3));
  EXPECT_NE(simd_avx512::ShaperSelect(1, 0, 0, 4), simd_avx2::ShaperSelect(1, 0, 0, 4));
}

} // namespace
