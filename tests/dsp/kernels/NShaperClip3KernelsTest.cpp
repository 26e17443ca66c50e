/*
 * Checks the atan kernels that types 6 and 8 share, starting with the scale factors in the record,
 * since each later expectation rests on them. The direct kinds are then run for both types from
 * one table, the folding kind is swept far past full scale, and the antialiased kind is checked in
 * short runs from a fresh state.
 */
#include <gtest/gtest.h>

#include "tests/dsp/kernels/ShaperTestSupport.h"

namespace {

using namespace shapertest;

// The record the waveshaper gives Clip 3 and Folder 2.
TEST(ShaperClip3Kernels, RecordsOfTheWaveshaper) {
  const NShaperRecord plain = RecordFor(6, 0.0f), knee = RecordFor(8, 0.5f);
  // atan(2 pi) / (2 pi) = 0.22488038, and outputScale is its reciprocal, so the curve ends at 1.
  EXPECT_FLOAT_EQ(plain.shapePeak, 0.22488038f);
  EXPECT_FLOAT_EQ(plain.outputScale, 4.4468083f);
  // The antialiased record omits the division by 2 pi, because its slope is atan itself: 4.4468083
  // / 6.2831853 = 0.70773149.
  EXPECT_FLOAT_EQ(RecordFor(6, 0.0f, true).outputScale, 0.70773149f);
  // With threshold 0.5 only half the range is left for the curve. The gain is 1 / (1 - 0.5) = 2,
  // inputScale doubles to 4 pi, shapeScale is 0.5 / (2 pi), and outputScale is 1 / (0.5 +
  // 0.11244019), which brings the sum of line and curve to 1.
  EXPECT_EQ(knee.gain, 2.0f);
  EXPECT_FLOAT_EQ(knee.inputScale, 12.566371f);
  EXPECT_FLOAT_EQ(knee.shapeScale, 0.079577468f);
  EXPECT_FLOAT_EQ(knee.shapePeak, 0.11244019f);
  EXPECT_FLOAT_EQ(knee.outputScale, 1.6328126f);
}

// The fold rows are Folder 2 (type 8), which runs these kernels.
TEST(ShaperClip3Kernels, GiveTheWorkedValuesOfEachKindAndOfFolder2) {
  // The two rows with an even amount of 0.5 add 0.5 (0.89360106 - 0.5)^2 = 0.07746 whatever the
  // sign of the input: 0.8936 rises to 0.9711 and -0.8936 to -0.8161. In the threshold fold, 1.5
  // and 2.5 both return to the threshold value, while 2.0 lies at the peak between them.
  for (int32_t type : {6, 8})
    ExpectShaped(type, {
                           {kPlain, 0.0f, 0.1f, 0.39702469f, 0.39702469f, 0.0f, 3},
                           {kPlain, 0.0f, 0.25f, 0.71048087f, 0.71048087f, 0.0f, 3},
                           {kPlain, 0.0f, 0.5f, 0.89360106f, 0.89360106f, 0.0f, 3},
                           {kPlain, 0.0f, 0.75f, 0.9637121f, 0.9637121f, 0.0f, 3},
                           {kPlain, 0.0f, -0.5f, -0.89360106f, -0.89360106f, 0.0f, 3},
                           {kPlain, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                           {kPlain, 0.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0},
                           {kPlain, 0.0f, 30.0f, 1.0f, 1.0f, 0.0f, 0},
                           {kPlain, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
                           {kPlain, 0.0f, 0.5f, 0.97106194f, 0.97106194f, 0.5f, 3},
                           {kPlain, 0.0f, -0.5f, -0.81614017f, -0.81614017f, 0.5f, 3},
                           {kThreshold, 0.5f, 0.25f, 0.40820315f, 0.40820315f, 0.0f, 3},
                           {kThreshold, 0.5f, 0.5f, 0.81640631f, 0.81640631f, 0.0f, 3},
                           {kThreshold, 0.5f, 0.75f, 0.98046589f, 0.98046589f, 0.0f, 3},
                           {kThreshold, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
                           {kFold, 0.0f, 1.5f, 0.89360106f, 0.89360106f, 0.0f, 3},
                           {kFold, 0.0f, 2.5f, 0.89360106f, 0.89360106f, 0.0f, 3},
                           {kFold, 0.0f, -1.25f, -0.9637121f, -0.9637121f, 0.0f, 3},
                           {kFold, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0},
                           {kFold, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 3},
                           {kFold, 0.0f, -3.0f, -1.0f, -1.0f, 0.0f, 3},
                           {kThresholdFold, 0.5f, 1.25f, 0.98046589f, 0.98046589f, 0.0f, 3},
                           {kThresholdFold, 0.5f, 1.5f, 0.81640631f, 0.81640631f, 0.0f, 3},
                           {kThresholdFold, 0.5f, 2.5f, 0.81640631f, 0.81640631f, 0.0f, 3},
                           {kThresholdFold, 0.5f, 2.0f, 1.0f, 1.0f, 0.0f, 3},
                       });
}

// Folder 2 never exceeds full scale however far the input goes, and at |x| = 2
// gives back the dry part only.
TEST(ShaperClip3Kernels, Folder2StaysWithinFullScale) {
  for (KernelIsa isa : kerneltest::AvailableIsas()) {
    NShaperRecord record = RecordFor(8, 0.0f);
    std::vector<float> ramp;
    // 4001 steps of 0.005 run from -10 to 10, five full fold periods on each side.
    for (int i = 0; i < 4001; ++i)
      ramp.push_back(-10.0f + i * 0.005f);
    for (float y : Process(KernelOf(isa, 8, kFold), record, ramp))
      EXPECT_LE(std::fabs(y), 1.0f + 2e-7f) << kerneltest::IsaName(isa);
    record.mix = 0.25f;
    // The fold of 2 is 0, so the wet difference is -2 and the output is 2 + 0.25 (-2) = 1.5.
    EXPECT_EQ(Process(KernelOf(isa, 8, kFold), record, {2.0f})[0], 1.5f);
  }
}

// outputScale 0.70773149 = 1 / atan(2 pi).
TEST(ShaperClip3Kernels, AntialiasedRunsFromTheZeroState) {
  ExpectAntialiased(6,
                    {
                        // F(pi) / pi, then atan(pi) for the equal samples.
                        {{0.0f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.62484783f, 0.89360106f, 0.89360106f}},
                        {{2.0f, 3.0f}, {0.89578718f, 1.0f}},
                        {{2.0f, -2.0f}, {0.89578718f, 0.0f}},
                    });
  ExpectPiecesMeet(6, 6.283185307179586, 7.027537318549284, 1.4129651365067377);
}

} // namespace
