/*
 * Checks an automatic gain that measures a block of input, then scales the output block so that
 * its level matches the input's. Each block is measured first and corrected second, and the gain,
 * averages and settling count carry over to the next. The tests read those fields directly and
 * sometimes set them to isolate one rule, such as the gain limits, the settling period or the
 * input delay. Others check allocation and recovery from NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "dsp/dynamics/NAutoGain.h"
#include "tests/AllocationCounter.h"

namespace {

constexpr double kAutoGainRate = 48000;

// Passing the number of samples already produced as offset continues the phase, so successive
// blocks join into one unbroken sine.
std::vector<float> Sine(int32_t n, float amplitude, int32_t offset = 0) {
  std::vector<float> v(n);
  for (int32_t i = 0; i < n; ++i)
    v[i] = amplitude *
           static_cast<float>(std::sin(2 * std::numbers::pi * 997 * (i + offset) / kAutoGainRate));
  return v;
}

// Measures `input` and corrects a copy of `output`, one channel; returns the
// corrected block.
std::vector<float> AutoGainBlock(NAutoGain& autoGain, const std::vector<float>& input,
                                 std::vector<float> output) {
  // The calls take an array of channel pointers; for one channel, the address of a single pointer
  // serves as that array.
  const float* in = input.data();
  float* out = output.data();
  autoGain.MeasureInput(&in, static_cast<int32_t>(input.size()), 1);
  autoGain.ApplyOutput(&out, static_cast<int32_t>(output.size()), 1);
  return output;
}

} // namespace

TEST(NAutoGainTest, SetupRestartsTheMeasurement) {
  NAutoGain autoGain;
  EXPECT_EQ(autoGain.inputAverage.Length(), 1);
  autoGain.Setup(2, kAutoGainRate);
  // At 48000 samples per second the averaging window of 19200 samples is 0.4 seconds and the
  // settling period of 96000 is 2 seconds.
  EXPECT_EQ(autoGain.inputAverage.Length(), 19200);
  EXPECT_EQ(autoGain.settleCount, 96000);
  EXPECT_EQ(autoGain.gain, 0);
  EXPECT_EQ(autoGain.inputStates.Count(), 2);
  EXPECT_EQ(autoGain.delayLines.Count(), 0); // no input delay

  // A zero, negative or non-finite rate must reject the whole call: the channel count stays 2
  // although 4 was passed.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL})
    autoGain.Setup(4, bad);
  EXPECT_EQ(autoGain.sampleRate, kAutoGainRate);
  EXPECT_EQ(autoGain.channelCount, 2);
}

TEST(NAutoGainTest, FirstBlockRampsFromZero) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  const std::vector<float> x = Sine(512, 0.5f);
  const std::vector<float> y = AutoGainBlock(autoGain, x, x);
  EXPECT_EQ(y[0], 0.0f);
  EXPECT_NEAR(autoGain.gain, 1.0, 1e-6);
  // The gain rises linearly across the block from 0 towards 1, so sample 256 comes out at half its
  // input value.
  for (int32_t i = 1; i < 512; ++i)
    ASSERT_NEAR(y[i], x[i] * i / 512.0, 1e-5) << i;
}

TEST(NAutoGainTest, SteadyUnityGainIsBitIdentical) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  // This block uses up the opening ramp, so the blocks that follow start at gain 1.
  AutoGainBlock(autoGain, Sine(512, 0.5f), Sine(512, 0.5f));
  for (int32_t round = 1; round < 5; ++round) {
    const std::vector<float> x = Sine(512, 0.5f, 512 * round);
    // Compared exactly: at gain 1 the samples must come back unaltered, without rounding.
    ASSERT_EQ(AutoGainBlock(autoGain, x, x), x);
    ASSERT_EQ(autoGain.gain, 1.0);
  }
}

TEST(NAutoGainTest, SilentOutputTargetsUnity) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  // Ending the settling period lifts its ceiling of 1, so the result below comes from the silent
  // output and not from that ceiling.
  autoGain.settleCount = 0;
  const std::vector<float> y =
      AutoGainBlock(autoGain, Sine(256, 0.5f), std::vector<float>(256, 0.0f));
  EXPECT_EQ(autoGain.gain, 1.0);
  for (float v : y)
    ASSERT_EQ(v, 0.0f);
}

// One channel's input and output amplitudes with the gain expected after limiting. An input of 1
// against an output of 1e-4 asks for 10000 and gets 100; the reverse asks for 0.0001 and gets
// 0.01.
struct CapCase {
  float input, output;
  double gain;
};

class NAutoGainCapTest : public testing::TestWithParam<CapCase> {};

TEST_P(NAutoGainCapTest, GainStaysWithinFortyDecibels) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  autoGain.settleCount = 0;
  for (int32_t round = 0; round < 4; ++round)
    AutoGainBlock(autoGain, Sine(1024, GetParam().input, 1024 * round),
                  Sine(1024, GetParam().output, 1024 * round));
  EXPECT_EQ(autoGain.gain, GetParam().gain);
}

INSTANTIATE_TEST_SUITE_P(Caps, NAutoGainCapTest,
                         testing::Values(CapCase{1.0f, 1e-4f, 100.0}, CapCase{1e-4f, 1.0f, 0.01}));

TEST(NAutoGainTest, NoRiseAboveOneWhileSettling) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  int32_t done = 0;
  // The 96 blocks of 1000 samples exactly use up the settling count. The levels ask for a gain of
  // 0.5 / 0.05 = 10 throughout, but it may pass 1 only in the block after the loop.
  while (done < 2 * kAutoGainRate) {
    AutoGainBlock(autoGain, Sine(1000, 0.5f, done), Sine(1000, 0.05f, done));
    ASSERT_LE(autoGain.gain, 1.0) << done;
    done += 1000;
  }
  AutoGainBlock(autoGain, Sine(1000, 0.5f, done), Sine(1000, 0.05f, done));
  EXPECT_NEAR(autoGain.gain, 10.0, 0.1);
}

TEST(NAutoGainTest, InputDelayShiftsTheInputMeasurement) {
  constexpr int32_t kDelay = 37;
  NAutoGain delayed, reference;
  // The delay has to be set before Setup, which creates the delay lines.
  delayed.inputDelay = kDelay;
  delayed.Setup(1, kAutoGainRate);
  reference.Setup(1, kAutoGainRate);
  ASSERT_EQ(delayed.delayLines.Count(), 1);
  const std::vector<float> x = Sine(3000, 0.5f);
  // The reference receives the signal already shifted by 37 zeros, so both objects measure the
  // same sample sequence and their sums must agree exactly after each block.
  std::vector<float> shifted(3000 + kDelay, 0.0f);
  std::copy(x.begin(), x.end(), shifted.begin() + kDelay);
  for (int32_t at = 0; at < 3000; at += 500) {
    const float* a = x.data() + at;
    const float* b = shifted.data() + at;
    delayed.MeasureInput(&a, 500, 1);
    reference.MeasureInput(&b, 500, 1);
    ASSERT_EQ(delayed.inputAverage.Sum(), reference.inputAverage.Sum()) << at;
  }
}

TEST(NAutoGainTest, WithoutInputMeasurementTheOutputIsAttenuated) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  std::vector<float> y = Sine(512, 0.5f);
  float* out = y.data();
  autoGain.ApplyOutput(&out, 512, 1); // nothing measured in: the lowest gain
  EXPECT_EQ(autoGain.gain, 0.01);
}

TEST(NAutoGainTest, EmptyBlocksAndSurplusChannelsChangeNothing) {
  NAutoGain autoGain;
  autoGain.Setup(1, kAutoGainRate);
  std::vector<float> a = Sine(64, 0.5f), b = a;
  float* out[2] = {a.data(), b.data()};
  autoGain.ApplyOutput(out, 0, 2);
  EXPECT_EQ(autoGain.gain, 0.0);
  // An empty block must not use up settling time either.
  EXPECT_EQ(autoGain.settleCount, 96000);
  const std::vector<float> before = b;
  // Two channels are passed but one was set up. The first changes because its gain ramps up from
  // 0; the second must stay as it was.
  autoGain.MeasureInput(out, 64, 2);
  autoGain.ApplyOutput(out, 64, 2);
  EXPECT_EQ(b, before); // only the channel set up is touched
  EXPECT_NE(a, before);
}

TEST(NAutoGainTest, SteadyBlocksAllocateNothing) {
  NAutoGain autoGain;
  autoGain.inputDelay = 100;
  autoGain.Setup(2, kAutoGainRate);
  std::vector<float> l = Sine(2048, 0.3f), r = Sine(2048, 0.2f);
  float* channels[2] = {l.data(), r.data()};
  auto blocks = [&] {
    for (int32_t n : {512, 2048, 1}) {
      autoGain.MeasureInput(channels, n, 2);
      autoGain.ApplyOutput(channels, n, 2);
    }
  };
  blocks(); // the pooled scratch blocks for long blocks are made once
  EXPECT_EQ(allocationtest::AllocationsDuring(blocks), 0);
}

// A host's audio thread holds no scratch blocks: blocks up to the length
// announced before set-up run there on what set-up reserved.
TEST(NAutoGainTest, LongBlocksOnAFreshThreadAllocateNothing) {
  NAutoGain autoGain;
  autoGain.inputDelay = 100;
  // Like the delay, this length must be known before Setup so that memory for it can be reserved
  // there.
  autoGain.maxBlockLength = 4096;
  autoGain.Setup(2, kAutoGainRate);
  std::vector<float> l = Sine(4096, 0.3f), r = Sine(4096, 0.2f);
  float* channels[2] = {l.data(), r.data()};
  int64_t allocations = -1;
  std::thread audio([&] {
    // Counting starts inside the thread, so the cost of creating the thread is left out.
    allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t n : {4096, 1025, 3000, 1}) {
        autoGain.MeasureInput(channels, n, 2);
        autoGain.ApplyOutput(channels, n, 2);
      }
    });
  });
  // The join must come before allocations and the gain are read, since the other thread writes
  // both.
  audio.join();
  // The zero is required only where the counter sees every allocation.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(autoGain.gain, 0.0);
}

// One NaN in the input and the output: once it has left the window the gain
// is finite and a clean run's again.
TEST(NAutoGainTest, ANaNLeavesWithTheWindow) {
  NAutoGain clean, dirty;
  clean.Setup(1, kAutoGainRate);
  dirty.Setup(1, kAutoGainRate);
  // The window length is in seconds, so multiplying by the rate gives samples.
  const int32_t window = static_cast<int32_t>(clean.windowLength * kAutoGainRate);
  for (int32_t block = 0; block * 512 < window + 2048; ++block) {
    const std::vector<float> x = Sine(512, 0.5f, block * 512);
    std::vector<float> bad = x;
    if (block == 0) bad[100] = std::nanf("");
    const std::vector<float> want = AutoGainBlock(clean, x, x);
    const std::vector<float> got = AutoGainBlock(dirty, bad, bad);
    // Both objects still process the skipped blocks, which is what pushes the NaN out of the
    // window. With a window of 19200 samples, comparison starts at block 40, sample 20480.
    if (block * 512 < window + 1024) continue;
    EXPECT_NEAR(dirty.gain, clean.gain, 1e-6);
    for (int32_t i = 0; i < 512; ++i)
      ASSERT_NEAR(got[i], want[i], 1e-5) << block << " " << i;
  }
}
