/*
 * Drives the spectrum averagers through their cycle: Setup sizes a unit to half as many bins as
 * the FFT size, AddFrame feeds it one value per bin, GetResult reads one value per bin back, and
 * Reset empties it. Most tests feed flat frames, so one expected number covers the whole result
 * and can be worked out by hand. The later tests run the same checks over the kinds made by
 * Create, including what a repeated Setup keeps, what allocates, and what survives a Setup that
 * runs out of memory.
 */
#include "multiband/analyzer/NSpectrumAverager.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "AllocationCounter.h"

namespace {

constexpr int32_t kFftSize = 16;
constexpr int32_t kBins = kFftSize / 2;

// The vector is a temporary in most calls, so its data pointer is valid only until the AddFrame
// call it is passed to returns.
std::vector<float> Frame(float value) {
  return std::vector<float>(kBins, value);
}

// The result starts at 12345, a value no test expects, so a bin that GetResult leaves unwritten
// fails the comparison.
std::vector<float> ResultOf(const NSpectrumAverager& unit) {
  std::vector<float> result(unit.GetBinCount(), 12345.0f);
  unit.GetResult(result.data());
  return result;
}

// A unit with no bins passes without any check, so tests that depend on the size assert
// GetBinCount first.
void ExpectEveryBin(const NSpectrumAverager& unit, float expected) {
  for (float value : ResultOf(unit))
    EXPECT_FLOAT_EQ(value, expected);
}

} // namespace

TEST(SpectrumAverager, MovingAverageIsTheMeanOfTheLastFrames) {
  NSpectrumMovingAverage unit;
  unit.Setup(3, kFftSize, 10.0);
  ASSERT_EQ(unit.GetBinCount(), kBins);
  ExpectEveryBin(unit, NSpectrumAverager::kNothing);
  for (float value : {1.0f, 2.0f})
    unit.AddFrame(Frame(value).data());
  ExpectEveryBin(unit, 1.5f); // the mean of the frames so far
  unit.AddFrame(Frame(3.0f).data());
  ExpectEveryBin(unit, 2.0f);
  // The ring holds three frames, so the 4 displaces the 1: (2 + 3 + 4) / 3 = 3.
  unit.AddFrame(Frame(4.0f).data());
  ExpectEveryBin(unit, 3.0f);
  unit.Reset();
  ExpectEveryBin(unit, NSpectrumAverager::kNothing);
  unit.AddFrame(Frame(6.0f).data());
  ExpectEveryBin(unit, 6.0f); // nothing of the ring before the reset is left
}

TEST(SpectrumAverager, GatedAverageSkipsSilentFrames) {
  NSpectrumGatedAverage unit;
  unit.Setup(1, kFftSize, 10.0);
  std::vector<float> quiet = Frame(-30.0f);
  // The gate judges a frame by its largest bin, so one bin near the gate does not let the others
  // in.
  quiet[3] = -9.3f; // the largest bin, still below the gate
  for (int i = 0; i < 5; ++i)
    unit.AddFrame(quiet.data());
  ExpectEveryBin(unit, -23.025850296020508f);

  std::vector<float> loud = Frame(-20.0f);
  // One bin at the gate admits the whole frame, including its bins at -20.
  loud[0] = NSpectrumAverager::kSilenceGate; // at the gate counts
  unit.AddFrame(loud.data());
  unit.AddFrame(Frame(-5.0f).data());
  unit.AddFrame(quiet.data());
  const std::vector<float> result = ResultOf(unit);
  EXPECT_FLOAT_EQ(result[0], (NSpectrumAverager::kSilenceGate - 5.0f) / 2);
  // (-20 - 5) / 2; had the last quiet frame counted, it would be -55 / 3. Two frames are averaged
  // although Setup was given a frame count of 1.
  EXPECT_FLOAT_EQ(result[1], -12.5f);
}

TEST(SpectrumAverager, DecayingPeakFallsOneUnitPerSecond) {
  NSpectrumDecayingPeak unit;
  unit.Setup(1, kFftSize, 10.0);
  ExpectEveryBin(unit, -400.0f);
  unit.AddFrame(Frame(0.0f).data());
  // At 10 frames per second each frame lowers the peak by 0.1, so 20 frames take it from 0 to -2.
  // Frames of -400 are too low to lift it again.
  for (int i = 0; i < 20; ++i)
    unit.AddFrame(Frame(-400.0f).data());
  for (float value : ResultOf(unit))
    EXPECT_NEAR(value, -2.0f, 1e-5f);

  // A new rate changes only the decay: the peak stays.
  unit.Setup(1, kFftSize, 2.0);
  // At 2 frames per second a single frame takes off 0.5, from -2 to -2.5.
  unit.AddFrame(Frame(-400.0f).data());
  for (float value : ResultOf(unit))
    EXPECT_NEAR(value, -2.5f, 1e-5f);
}

TEST(SpectrumAverager, PeakHoldKeepsTheLargestSinceTheReset) {
  NSpectrumPeakHold unit;
  unit.Setup(1, kFftSize, 10.0);
  std::vector<float> frame = Frame(-50.0f);
  frame[2] = 7.0f;
  unit.AddFrame(frame.data());
  // A hundred lower frames would show any decay; the held values must not move at all.
  for (int i = 0; i < 100; ++i)
    unit.AddFrame(Frame(-60.0f).data());
  std::vector<float> result = ResultOf(unit);
  EXPECT_FLOAT_EQ(result[2], 7.0f);
  EXPECT_FLOAT_EQ(result[5], -50.0f);
  unit.Reset();
  ExpectEveryBin(unit, -400.0f);
}

// Each kind after two frames of 1 and 3; a repeated Setup with the same bin
// (and frame) count must keep that, a new bin count must start empty.
TEST(SpectrumAverager, SetupKeepsContentsWhileTheSizesStay) {
  struct Case {
    int32_t kind;
    float fed;   // what the two frames leave
    float empty; // a unit just sized
  };
  const Case cases[] = {
      {NSpectrumAverager::kMovingAverage, 2.0f, NSpectrumAverager::kNothing},
      {NSpectrumAverager::kGatedAverage, 2.0f, NSpectrumAverager::kNothing},
      {NSpectrumAverager::kDecayingPeak, 3.0f, -400.0f},
      {NSpectrumAverager::kPeakHold, 3.0f, -400.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<NSpectrumAverager> unit = NSpectrumAverager::Create(c.kind);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetBinCount(), 0);
    unit->Setup(4, kFftSize, 1e9); // a decay too small to show
    unit->AddFrame(Frame(1.0f).data());
    unit->AddFrame(Frame(3.0f).data());
    unit->Setup(4, kFftSize, 1e9);
    ExpectEveryBin(*unit, c.fed);
    // Only the FFT size differs from the call before, so the emptying comes from the bin count
    // alone.
    unit->Setup(4, kFftSize * 2, 1e9);
    EXPECT_EQ(unit->GetBinCount(), kBins * 2);
    ExpectEveryBin(*unit, c.empty);
  }
  EXPECT_FALSE(NSpectrumAverager::Create(4));
  EXPECT_FALSE(NSpectrumAverager::Create(-1));
}

TEST(SpectrumAverager, MovingAverageRestartsOnANewFrameCount) {
  NSpectrumMovingAverage unit;
  unit.Setup(2, kFftSize, 10.0);
  unit.AddFrame(Frame(5.0f).data());
  unit.Setup(3, kFftSize, 10.0);
  ExpectEveryBin(unit, NSpectrumAverager::kNothing);
  // A frame count below one still averages the last frame.
  unit.Setup(0, kFftSize, 10.0);
  unit.AddFrame(Frame(5.0f).data());
  unit.AddFrame(Frame(9.0f).data());
  // A count of 0 acts as 1: the result is 9, where a mean of both frames would be 7.
  ExpectEveryBin(unit, 9.0f);
}

TEST(SpectrumAverager, FramesAndResultsAllocateNothing) {
  std::vector<std::unique_ptr<NSpectrumAverager>> units;
  for (int32_t kind = 0; kind < NSpectrumAverager::kKinds; ++kind) {
    units.push_back(NSpectrumAverager::Create(kind));
    units.back()->Setup(5, 4096, 50.0);
  }
  // The buffers are made before counting starts, and Frame is not used inside the counted part
  // because it allocates a vector itself.
  std::vector<float> frame(2048, -3.0f), result(2048);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 20; ++i)
      for (auto& unit : units) {
        frame[i] = static_cast<float>(i);
        unit->AddFrame(frame.data());
        unit->GetResult(result.data());
        unit->Reset();
      }
  });
  // Zero proves something only where the counter sees every block.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

// Running out of memory at any block of a Setup leaves the unit as it was.
TEST(SpectrumAverager, AFailedSetupKeepsTheUnit) {
  for (int32_t kind = 0; kind < NSpectrumAverager::kKinds; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<NSpectrumAverager> unit;
    // The first function builds a fresh unit, the second is the Setup made to fail, and the third
    // checks the outcome. That Setup changes both the frame count and the bin count, from 8 to 32,
    // so the old storage cannot simply be kept.
    allocationtest::SweepAllocationFailures(
        [&] {
          unit = NSpectrumAverager::Create(kind);
          unit->Setup(2, kFftSize, 1e9);
          unit->AddFrame(Frame(4.0f).data());
        },
        [&] { unit->Setup(3, kFftSize * 4, 1e9); },
        [&](int64_t, const std::exception_ptr& error) {
          if (!error) return;
          EXPECT_EQ(allocationtest::OutcomeOf(error), "std::bad_alloc");
          // Must hold before the next AddFrame, which passes only 8 values; a unit left at 32 bins
          // would read past them.
          ASSERT_EQ(unit->GetBinCount(), kBins);
          ExpectEveryBin(*unit, 4.0f);
          // A second equal frame leaves a mean or a peak at 4, which shows that the unit still
          // takes frames after the failure.
          unit->AddFrame(Frame(4.0f).data());
          ExpectEveryBin(*unit, 4.0f);
        });
  }
}
