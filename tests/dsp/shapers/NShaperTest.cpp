/*
 * Exercises NShaper, whose SetShape derives a record of scales and installs a kernel from
 * gSimdKernels; Process and ProcessChannels then shape blocks, and ProcessSample one value at a
 * time. The tests recompute the record from RawPeak and kConstants, and hold the block paths
 * against the per-sample one over Sweep(). Signal history lives in an NShaperState owned by the
 * caller, one per channel, so compared paths get separate states. The mix and even-harmonic
 * amounts sit in the shaper itself and the processing calls overwrite them, so the order of calls
 * matters.
 */
#include "dsp/shapers/NShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/AllocationCounter.h"

namespace {

// Every test starts and ends with the setting on, its default.
class ShaperTest : public ::testing::Test {
protected:
  // The setting lives outside the shaper objects, so a test that turns it off would otherwise
  // change what SetShape picks in the tests after it.
  void SetUp() override { SetSaturationAntialiasing(true); }
  void TearDown() override { SetSaturationAntialiasing(true); }
};

// The type's constant pair.
const float kConstants[9][2] = {{1.5707964f, 0.63661975f},
                                {1.1941919f, 0.83738637f},
                                {1.0f, 0.5f},
                                {1.0f, 1.0f},
                                {3.1415927f, 0.31830987f},
                                {3.0f, 0.33333334f},
                                {6.2831855f, 0.15915494f},
                                {1.1941919f, 0.83738637f},
                                {6.2831855f, 0.15915494f}};

// The shape's raw value at full scale, written from the shapes' curves.
double RawPeak(int32_t type, double t, double inputScale, double shapeScale) {
  // inputScale already holds the knee gain 1 / (1 - t), so the two cancel and u is the type's
  // first constant whatever the knee. For type 0 at t = 0.5: u = 0.5 * 3.1415927 = 1.5707964, its
  // sine is 1, and the peak is shapeScale, 0.5 * 0.63661975 = 0.3183.
  const double u = (1.0 - t) * inputScale;
  switch (type) {
  case 0:
    return std::sin(u) * shapeScale;
  case 1:
  case 7:
    return (u - 0.15 * u * u - 0.15 * u * u * u) * shapeScale;
  case 2:
    return (1.0 - (u - 1.0) * (u - 1.0)) * shapeScale;
  // This curve takes (1 - t) directly instead of shapeScale; with u = 1 the peak is (1 - t) / 2.
  case 3:
    return (1.0 - t) / (1.0 + u * u);
  case 4:
    return std::tanh(u) * shapeScale;
  case 5:
    return u * (u * u + 27.0) / (9.0 * u * u + 27.0) * shapeScale;
  // Reached by types 6 and 8, which share the arctangent and its constants but differ in folding.
  default:
    return std::atan(u) * shapeScale;
  }
}

TEST_F(ShaperTest, SetShapeFillsTheRecordForEveryTypeWithoutAndWithAKnee) {
  NShaper shaper;
  for (int32_t type = 0; type <= 8; ++type)
    for (double t : {0.0, 0.5})
      for (bool allow : {false, true}) {
        shaper.SetShape(type, t, allow);
        // A knee or a folding type rules the anti-aliased form out even when the caller allows it.
        const bool antiAliased = allow && type < 7 && t == 0.0;
        const bool knee = t > 0.0, fold = type >= 7;
        // The knee gain 1 / (1 - t) is 2 at t = 0.5. It stretches the input while shapeScale
        // shrinks by (1 - t), so their product stays the same.
        const double g = knee ? 2.0 : 1.0;
        SCOPED_TRACE(::testing::Message() << "type " << type << " t " << t << " allow " << allow);
        EXPECT_EQ(shaper.shapeType, type);
        EXPECT_EQ(shaper.threshold, static_cast<float>(t));
        EXPECT_EQ(shaper.antialiasing, antiAliased ? 1 : 0);
        EXPECT_EQ(shaper.normalize, 1);
        EXPECT_EQ(shaper.inputScale, static_cast<float>(g * kConstants[type][0]));
        EXPECT_EQ(shaper.shapeScale, static_cast<float>((1.0 - t) * kConstants[type][1]));
        EXPECT_EQ(shaper.gain, static_cast<float>(g));
        EXPECT_EQ(shaper.ceiling, 1.0f);
        const double peak = RawPeak(type, t, shaper.inputScale, shaper.shapeScale);
        EXPECT_NEAR(shaper.shapePeak, peak, 4e-7 * peak);
        // The output scale brings t + peak, the level reached at full scale, to 1. The
        // anti-aliased form carries shapeScale here as well, so its outputScale is smaller than
        // the plain one by that factor.
        const double scale = (antiAliased ? shaper.shapeScale : 1.0) / (t + peak);
        EXPECT_NEAR(shaper.outputScale, scale, 4e-7 * scale);
        EXPECT_EQ(shaper.Kernel(), gSimdKernels.ShaperSelect(antiAliased, knee, fold, type));
        EXPECT_EQ(shaper.Type(), type);
        EXPECT_EQ(shaper.Amount(), static_cast<float>(t));
      }
}

// The arctangent of 6.2831855 is 1.41297, and times 0.15915494 that gives the peak 0.22488.
// Without a knee the plain output scale is 1 / 0.22488 = 4.4468, and the anti-aliased one
// 0.15915494 / 0.22488 = 0.70773.
TEST_F(ShaperTest, Clip3WithoutAKneeHasThePartsRecord) {
  NShaper shaper;
  shaper.SetShape(6, 0.0, false);
  EXPECT_FLOAT_EQ(shaper.shapePeak, 0.22488038f);
  EXPECT_FLOAT_EQ(shaper.outputScale, 4.4468083f);
  shaper.SetShape(6, 0.0, true);
  EXPECT_FLOAT_EQ(shaper.outputScale, 0.70773149f);
  // With the knee the permission has no effect: the peak halves to 0.11244 and the output scale is
  // 1 / (0.5 + 0.11244) = 1.63281, the plain form's value.
  shaper.SetShape(6, 0.5, true);
  EXPECT_FLOAT_EQ(shaper.inputScale, 12.566371f);
  EXPECT_FLOAT_EQ(shaper.shapeScale, 0.079577468f);
  EXPECT_FLOAT_EQ(shaper.shapePeak, 0.11244019f);
  EXPECT_FLOAT_EQ(shaper.outputScale, 1.6328126f);
}

TEST_F(ShaperTest, TheAntiAliasedFormNeedsTheSettingThePermissionNoKneeAndANonFoldingType) {
  struct Row {
    bool setting, allow;
    double amount;
    int32_t type;
    bool antiAliased;
  };
  // The rows at 1e-8 and 1.1e-8 pin the limit: an amount up to and including 1e-8 counts as no
  // knee, and anything larger installs the knee kernel and drops anti-aliasing.
  const Row rows[] = {{true, true, 0.0, 3, true},     {true, true, 1e-8, 6, true},
                      {false, true, 0.0, 3, false},   {true, false, 0.0, 3, false},
                      {true, true, 1.1e-8, 3, false}, {true, true, 0.0, 7, false},
                      {true, true, 0.0, 8, false},    {true, true, 0.0, 0, true}};
  for (const Row& row : rows) {
    SetSaturationAntialiasing(row.setting);
    NShaper shaper;
    shaper.SetShape(row.type, row.amount, row.allow);
    EXPECT_EQ(shaper.antialiasing != 0, row.antiAliased) << row.type << " " << row.amount;
    EXPECT_EQ(shaper.Kernel(), gSimdKernels.ShaperSelect(row.antiAliased, row.amount > 1e-8,
                                                         row.type >= 7, row.type));
  }
}

// A byte copy of the record and the installed functions.
struct Snapshot {
  NShaperRecord record;
  ShaperKernel kernel;
  // The cast narrows the shaper to its NShaperRecord base, so the copy takes the record alone; the
  // kernel pointer is held separately.
  explicit Snapshot(const NShaper& s) : kernel(s.Kernel()) {
    std::memcpy(&record, static_cast<const NShaperRecord*>(&s), sizeof record);
  }
  // Compares bytes, not values, so even a field going from 0 to -0 counts as a change.
  bool operator==(const Snapshot& o) const {
    return std::memcmp(&record, &o.record, sizeof record) == 0 && kernel == o.kernel;
  }
};

TEST_F(ShaperTest, UnchangedArgumentsReturnAtOnceTouchingNothing) {
  NShaper shaper;
  shaper.SetShape(4, 0.3, true);
  // The marker survives only if SetShape returns before it derives anything; a recomputation with
  // the same arguments would put the proper scale back.
  shaper.outputScale = 123.0f; // a field SetShape would rewrite
  const Snapshot before(shaper);
  shaper.SetShape(4, 0.3, true);
  // Floats near 0.3 lie about 3e-8 apart, so adding 1e-12 changes the double but not the stored
  // threshold. The early return must therefore compare the amount after conversion to float.
  shaper.SetShape(4, 0.3 + 1e-12, true); // the same float
  // The early return must also go by the resulting anti-aliasing flag and not by the raw argument,
  // since the flag is 0 here for both values of the permission.
  shaper.SetShape(4, 0.3, false);        // no anti-aliasing with a knee either way
  EXPECT_TRUE(Snapshot(shaper) == before);
  shaper.SetShape(4, 0.31, true);
  EXPECT_FALSE(Snapshot(shaper) == before);
}

TEST_F(ShaperTest, TheKneeGainIsOneFromAnAmountOf0Point9999999999) {
  NShaper shaper;
  // Type 2 has an input constant of 1, so inputScale shows the knee gain itself. From this amount
  // on the gain is 1 instead of 1 / (1 - t), which would be about 1e10 here and would divide by
  // zero at an amount of 1.
  shaper.SetShape(2, 0.9999999999, false);
  EXPECT_EQ(shaper.inputScale, 1.0f);
  EXPECT_EQ(shaper.gain, 1.0f);
  NShaper below;
  // Just below the limit 1 / (1 - t) is about 1e9. inputScale keeps that full value, while the
  // gain field stops at 1e5.
  below.SetShape(2, 0.999999999, false);
  EXPECT_EQ(below.inputScale, static_cast<float>(1.0 / (1.0 - 0.999999999)));
  EXPECT_EQ(below.gain, 1e5f);
}

TEST_F(ShaperTest, TypesOutsideTheShapesCopyOrPassThrough) {
  for (int32_t type : {9, -1, 100}) {
    NShaper shaper;
    shaper.SetShape(type, 0.25, true);
    EXPECT_EQ(shaper.shapePeak, 1.0f);
    EXPECT_EQ(shaper.outputScale, 1.0f);
    EXPECT_EQ(shaper.ceiling, 1.0f);
    // The values -3 and 7 lie beyond the ceiling of 1 and still come back unchanged, so this path
    // neither clamps nor scales.
    const std::vector<float> in = {0.5f, -3.0f, 7.0f};
    std::vector<float> out(3, 0.0f);
    NShaperState state;
    shaper.Process(&state, in.data(), out.data(), 3, 0.5, 0.0);
    EXPECT_EQ(out, in);
    std::vector<float> same = in;
    // Input and output may be the same buffer here.
    shaper.Process(&state, same.data(), same.data(), 3, 0.5, 0.0);
    EXPECT_EQ(same, in);
    EXPECT_EQ(shaper.ProcessSample(state, -3.0f), -3.0f);
  }
}

TEST_F(ShaperTest, AnOwnersShaperStartsAsSoft1WithoutKneeOrAntiAliasing) {
  const NShaper shaper;
  EXPECT_EQ(shaper.shapeType, 0);
  EXPECT_EQ(shaper.threshold, 0.0f);
  EXPECT_EQ(shaper.antialiasing, 0);
  EXPECT_EQ(shaper.mix, 1.0f);
  EXPECT_EQ(shaper.evenHarmonics, 0.0f);
  EXPECT_EQ(shaper.Kernel(), gSimdKernels.ShaperSelect(0, 0, 0, 0));
  NShaperState state;
  // sin(0.5 * 1.5707964) = 0.7071, and the output scale undoes shapeScale.
  EXPECT_NEAR(shaper.ProcessSample(state, 0.5f), 0.70710677f, 1e-7);
  // The input is held to ±1 ahead of the curve: the sine of -2 * 1.5707964 would itself be close
  // to 0, not -1.
  EXPECT_EQ(shaper.ProcessSample(state, -2.0f), -1.0f);
}

// Runs from -3 to 3 in steps of 0.0075, 801 values, followed by 11 chosen ones. The repeated
// values make a sample equal to the previous input held in the state, which the steady ramp never
// does, and the jump from 1 to -1 gives a large step.
std::vector<float> Sweep() {
  std::vector<float> v;
  for (int i = -400; i <= 400; ++i)
    v.push_back(i * 0.0075f);
  for (float x : {0.5f, 0.5f, 0.5f, 1.0f, -1.0f, 0.25f, 0.25f, 0.0f, 0.0f, 1.5f, 2.0f})
    v.push_back(x);
  return v;
}

// The block kernel and the per-sample function within a few units in the
// last place of the larger of the input and the output, or of `floor`.
void ExpectSameShaping(const std::vector<float>& in, const std::vector<float>& block,
                       const std::vector<float>& single, float floor, const std::string& what) {
  for (size_t i = 0; i < in.size(); ++i) {
    // Scaling by the larger of input and output allows for a mix in which the two nearly cancel.
    // The floor keeps the tolerance above zero when both are 0; at 1e-30 it still demands a
    // practically exact match.
    const float scale = std::max({std::fabs(in[i]), std::fabs(block[i]), floor});
    EXPECT_NEAR(block[i], single[i], 8 * std::numeric_limits<float>::epsilon() * scale)
        << what << " sample " << i << " input " << in[i];
  }
}

TEST_F(ShaperTest, BlockAndPerSampleResultsAgreeForEveryTypeAndCase) {
  const std::vector<float> in = Sweep();
  const int32_t n = static_cast<int32_t>(in.size());
  for (int32_t type = 0; type <= 8; ++type)
    for (double t : {0.0, 0.4})
      for (bool allow : {false, true})
        for (float even : {0.0f, 0.5f}) {
          NShaper shaper;
          shaper.SetShape(type, t, allow);
          shaper.evenHarmonics = even;
          // Separate states, since each path advances the history it is given.
          NShaperState blockState, sampleState;
          std::vector<float> block(n), single(n);
          // The block call must come first: it leaves 0.75 in shaper.mix, which ProcessSample
          // reads below. In the other order the single samples would use the default mix of 1.
          shaper.Process(&blockState, in.data(), block.data(), n, 0.75, 0.0);
          for (int32_t i = 0; i < n; ++i)
            single[i] = shaper.ProcessSample(sampleState, in[i]);
          const std::string what = "type " + std::to_string(type) + " t " + std::to_string(t) +
                                   (allow ? " anti-aliased" : "") + " even " + std::to_string(even);
          // Soft 3's 1 - (u - 1)^2 keeps the absolute error of 1 near u = 0.
          ExpectSameShaping(in, block, single, type == 2 ? 0.25f : 1e-30f, what);
          // Stops at the first failing combination of the 72, so that one fault does not print
          // hundreds of lines for each of the others.
          if (::testing::Test::HasFailure()) return;
        }
}

TEST_F(ShaperTest, ProcessGlidesTheMixPerSample) {
  NShaper shaper;
  shaper.SetShape(5, 0.0, false);
  const std::vector<float> in = {0.5f, 0.5f, 0.5f, 0.5f};
  std::vector<float> out(4);
  NShaperState state;
  shaper.Process(&state, in.data(), out.data(), 4, 0.0, 0.25);
  // Type 5 maps 0.5 to u = 1.5 and then to 1.5 * 29.25 / 47.25 = 0.9285714. The mix weights 0,
  // 0.25, 0.5 and 0.75 give 0.5, 0.6071, 0.7143 and 0.8214.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(out[i], 0.5f + 0.25f * i * (0.9285714f - 0.5f), 2e-7) << i;
  // The record keeps the mix of the last sample, 0 + 3 * 0.25, and not the 1.0 that a further step
  // would reach.
  EXPECT_EQ(shaper.mix, 0.75f);
}

TEST_F(ShaperTest, BlockModeShapesTheGainedInputInPlaceInEveryChannel) {
  NShaper shaper;
  shaper.SetShape(4, 0.2, false);
  const std::vector<float> a = Sweep();
  const int32_t n = static_cast<int32_t>(a.size());
  const std::vector<float> b(a.rbegin(), a.rend());
  struct Gain {
    double start, step;
  };
  // A ramp, a constant gain and unity, so that a shortcut for either of the latter two must give
  // the same result as the general case.
  for (Gain gain : {Gain{0.5, 0.001}, Gain{1.5, 0.0}, Gain{1.0, 0.0}}) {
    std::vector<float> outA(n), outB = b;
    // The first channel goes to a separate buffer and the second is shaped in place.
    const float* in[] = {a.data(), outB.data()};
    float* out[] = {outA.data(), outB.data()};
    NShaperState states[2];
    // With interpolation off, the steps 0.3 and 0.1 are ignored: mix and even harmonics hold their
    // start values for the whole block, while the gain still ramps per sample.
    shaper.ProcessChannels(states, in, out, n, 2, false, 0.75, 0.3, gain.start, gain.step, 0.25,
                           0.1);
    EXPECT_EQ(shaper.mix, 0.75f);
    EXPECT_EQ(shaper.evenHarmonics, 0.25f);
    const std::vector<float>* sources[] = {&a, &b};
    for (const std::vector<float>* source : sources) {
      std::vector<float> expected(n);
      for (int32_t i = 0; i < n; ++i)
        expected[i] = static_cast<float>(gain.start + i * gain.step) * (*source)[i];
      NShaperState state;
      // Runs the installed kernel directly on the gained input. It relies on the mix and
      // even-harmonic amount that ProcessChannels has just left in the record, so it has to follow
      // that call.
      shaper.Kernel()(&shaper, &state, expected.data(), expected.data(), n);
      EXPECT_EQ(source == &a ? outA : outB, expected) << gain.start << " " << gain.step;
    }
  }
}

TEST_F(ShaperTest, InterpolateModeRampsEveryChannelFromTheStart) {
  NShaper shaper;
  shaper.SetShape(6, 0.0, true);
  const std::vector<float> a = Sweep();
  const int32_t n = static_cast<int32_t>(a.size());
  std::vector<float> outA(n), outB(n);
  // Both channels read the same input, so equal outputs show that the ramps begin again for the
  // second channel and that its history is its own.
  const float* in[] = {a.data(), a.data()};
  float* out[] = {outA.data(), outB.data()};
  NShaperState states[2];
  shaper.ProcessChannels(states, in, out, n, 2, true, 0.2, 0.001, 0.5, 0.002, 0.1, 0.0005);
  NShaperState state;
  double mix = 0.2, even = 0.1, gain = 0.5;
  // The ramps grow by repeated addition in double, narrowed to float at use. The comparison is
  // exact, and start + i * step could round differently.
  for (int32_t i = 0; i < n; ++i, mix += 0.001, even += 0.0005, gain += 0.002) {
    shaper.mix = static_cast<float>(mix);
    shaper.evenHarmonics = static_cast<float>(even);
    const float expected = shaper.ProcessSample(state, static_cast<float>(gain) * a[i]);
    EXPECT_EQ(outA[i], expected) << i;
    EXPECT_EQ(outB[i], expected) << i;
  }
}

TEST_F(ShaperTest, NoSamplesOrNoChannelsDoNothing) {
  NShaper shaper;
  shaper.SetShape(3, 0.0, true);
  shaper.mix = 0.3f;
  float sample = 0.5f;
  const float* in[] = {&sample};
  float* out[] = {&sample};
  // Recognisable values in the state, and 0.3 in the mix, reveal any write; the calls below pass a
  // mix of 1.0.
  NShaperState state{1.0, 2.0, 3.0};
  shaper.Process(&state, &sample, &sample, 0, 1.0, 0.0);
  shaper.ProcessChannels(&state, in, out, 0, 1, false, 1.0, 0.0, 2.0, 0.0, 1.0, 0.0);
  shaper.ProcessChannels(&state, in, out, 1, 0, true, 1.0, 0.0, 2.0, 0.0, 1.0, 0.0);
  // A negative count is treated like an empty block.
  shaper.ProcessChannels(&state, in, out, -4, 1, true, 1.0, 0.0, 2.0, 0.0, 1.0, 0.0);
  EXPECT_EQ(sample, 0.5f);
  EXPECT_EQ(shaper.mix, 0.3f);
  EXPECT_EQ(state.previousInput, 1.0);
  EXPECT_EQ(state.previousSlope, 3.0);
}

// A full-scale sine through one anti-aliased shape after another, the states
// kept across each switch: no output beyond full scale, none lost to NaN.
TEST_F(ShaperTest, TypeSwitchesInARunningAntiAliasedStreamStayWithinFullScale) {
  NShaper shaper;
  // Declared outside the loops, so the history left by one shape is what the next one starts from.
  NShaperState states[1];
  std::vector<float> block(64);
  int64_t allocations = 0;
  int32_t phase = 0;
  for (int32_t from = 0; from <= 6; ++from)
    for (int32_t to = 0; to <= 6; ++to)
      for (double amount : {0.0, 0.5}) {
        allocations += allocationtest::AllocationsDuring([&] {
          for (int32_t type : {from, to}) {
            // The first shape of a pair runs without a knee and the second with the amount under
            // test. When both types are equal, both runs take that amount.
            shaper.SetShape(type, type == to ? amount : 0.0, true);
            for (float& x : block)
              x = std::sin(0.37f * static_cast<float>(phase++));
            float* channels[] = {block.data()};
            shaper.ProcessChannels(states, channels, channels, 64, 1, false, 1.0, 0.0, 1.0, 0.0,
                                   0.0, 0.0);
            for (float y : block)
              ASSERT_LE(std::fabs(y), 1.0f + 1e-6f) << from << " to " << to << " " << amount;
          }
        });
      }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}

} // namespace

namespace {

// One NaN in a sine, every type with and without the anti-aliased form: two
// samples later the output is a clean run's again.
TEST_F(ShaperTest, EveryShapeRecoversFromANaN) {
  for (int32_t type = 0; type < 9; ++type)
    for (bool antiAlias : {false, true}) {
      NShaper shaper;
      shaper.SetShape(type, 0.0, antiAlias);
      std::vector<float> x(256);
      for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * std::sin(0.13f * static_cast<float>(i));
      NShaperState clean{}, dirty{};
      std::vector<float> want(x.size()), got(x.size());
      shaper.Process(&clean, x.data(), want.data(), 256, 1.0, 0.0);
      // The NaN can spoil its own sample and, through the previous input kept in the state, sample
      // 101. From 102 on the output must equal the clean run exactly, so nothing in the state may
      // hold on to it.
      x[100] = std::nanf("");
      shaper.Process(&dirty, x.data(), got.data(), 256, 1.0, 0.0);
      for (size_t i = 102; i < x.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "type " << type << " " << antiAlias << " at " << i;
    }
}

} // namespace
