/*
 * Runs signals up to a multiple of their rate and back, with linear-phase FIR or IIR filters, and
 * checks design figures, delay and block handling. Setup fixes the filters shared by all channels,
 * while a ChannelState holds one channel's queues and blocks. Upsample fills state.input and sets
 * state.length, the caller writes state.output, and Downsample reads it back to the base rate.
 * RoundTrip does this with a plain copy in the middle, so its output shows the filters alone. The
 * remaining tests cover refused set-ups, null, empty and oversized blocks, allocations and NaN
 * recovery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "dsp/filters/NOversampler.h"
#include "tests/AllocationCounter.h"
#include "tests/RoundingModes.h"

namespace {

// Runs x through up- and downsampling with the identity as the processing.
std::vector<float> RoundTrip(NOversampler& oversampler, const std::vector<float>& x,
                             int32_t block) {
  // A new state for each run, so no earlier signal leaks in. A last part shorter than the block is
  // not processed and stays 0 in the result.
  NOversampler::ChannelState state;
  oversampler.ResetChannel(state);
  std::vector<float> y(x.size());
  for (size_t at = 0; at + block <= x.size(); at += block) {
    oversampler.Upsample(state, x.data() + at, block);
    // Must come after Upsample, which sets the length, and before Downsample, which reads the
    // output block.
    std::copy_n(state.input.Items(), state.length, state.output.Items());
    oversampler.Downsample(state, y.data() + at, block);
  }
  return y;
}

// Compares sizes without sign; of equal peaks the first one wins.
int32_t PeakIndex(const std::vector<float>& y) {
  return static_cast<int32_t>(
      std::max_element(y.begin(), y.end(),
                       [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
      y.begin());
}

} // namespace

// Latency and tail count samples at the base rate, while taps and fftSize belong to the raised
// rate.
struct DesignRow {
  double rate;
  int32_t factor;
  int32_t taps, fftSize, latency, tail;
};

class NOversamplerDesignTest : public testing::TestWithParam<DesignRow> {};

TEST_P(NOversamplerDesignTest, LengthsLatencyAndTail) {
  const DesignRow row = GetParam();
  NOversampler oversampler;
  ASSERT_TRUE(oversampler.Setup(row.rate, row.factor, true));
  EXPECT_EQ(oversampler.coefficients.Count(), row.taps);
  EXPECT_EQ(oversampler.fftSize, row.fftSize);
  EXPECT_EQ(oversampler.GetLatency(), row.latency);
  EXPECT_EQ(oversampler.GetTailLength(), row.tail);

  const float* h = oversampler.coefficients.Items();
  const int32_t centre = row.taps / 2;
  // The centre tap is twice the cutoff, which is 0.49 / factor in cycles per sample at the raised
  // rate: 0.49 for a factor of 2.
  EXPECT_EQ(h[centre], static_cast<float>(2 * 0.49 / row.factor));
  double dc = 0;
  for (int32_t i = 0; i < row.taps; ++i) {
    // Exact mirror symmetry is what makes the phase linear.
    ASSERT_EQ(h[i], h[row.taps - 1 - i]) << i; // bit for bit
    dc += h[i];
  }
  EXPECT_NEAR(dc, 1.0, 1e-6);
}

// The rows fit latency = (fftSize + taps - 1) / factor and tail = (taps - 1) / factor, each
// rounded to the nearest integer. For 48000 Hz at 5x these are 3072 / 5 = 614.4, giving 614, and
// 1024 / 5 = 204.8, giving 205.
INSTANTIATE_TEST_SUITE_P(Rows, NOversamplerDesignTest,
                         testing::Values(DesignRow{44100, 2, 513, 1024, 768, 256},
                                         DesignRow{44100, 3, 513, 1024, 512, 171},
                                         DesignRow{48000, 4, 1025, 2048, 768, 256},
                                         DesignRow{44100, 8, 2049, 4096, 768, 256},
                                         DesignRow{96000, 2, 1025, 2048, 1536, 512},
                                         DesignRow{48000, 5, 1025, 2048, 614, 205}));

// At 2 x 36037.5 Hz the length before the power of two is 384.4: 384 lies
// as far from 512 as from 256 and takes 256 (257 taps), 385 would take 512.
TEST(NOversamplerTest, TheLengthIgnoresTheRoundingMode) {
  UnderEveryRoundingMode([] {
    NOversampler oversampler;
    ASSERT_TRUE(oversampler.Setup(36037.5, 2, true));
    EXPECT_EQ(oversampler.coefficients.Count(), 257) << std::fegetround();
  });
}

TEST(NOversamplerTest, FactorOneAndIirReportNoLatency) {
  NOversampler oversampler;
  // An oversampler that was never set up already counts as factor 1.
  EXPECT_EQ(oversampler.factor, 1);
  EXPECT_TRUE(oversampler.Setup(44100, 1, true));
  EXPECT_EQ(oversampler.coefficients.Count(), 0);
  EXPECT_EQ(oversampler.GetLatency(), 0);
  EXPECT_EQ(oversampler.GetTailLength(), 0);

  EXPECT_TRUE(oversampler.Setup(44100, 2, false));
  EXPECT_EQ(oversampler.GetLatency(), 0);
  EXPECT_EQ(oversampler.GetTailLength(), 1024);
  EXPECT_TRUE(oversampler.sections[0].pairFlag);
  EXPECT_EQ(oversampler.sectionCount, 10);
}

TEST(NOversamplerTest, SetupRefusesRepeatsAndBadRates) {
  NOversampler oversampler;
  ASSERT_TRUE(oversampler.Setup(44100, 2, true));
  NOversampler::ChannelState state;
  std::vector<float> x(64, 0.5f);
  // The state was never reset, so Upsample has to prepare a new one by itself.
  oversampler.Upsample(state, x.data(), 64);
  const int32_t queued = state.up.output.Count();
  const float tap = oversampler.coefficients[100];

  // The sum is a different double from 44100, one step above it, so an exact comparison would take
  // it for a new rate.
  EXPECT_FALSE(oversampler.Setup(44100 + 1e-11, 2, true));
  for (double bad : {0.0, -44100.0, std::nan(""), HUGE_VAL})
    EXPECT_FALSE(oversampler.Setup(bad, 4, true));
  // A refused call must change nothing, neither the design nor what a channel has queued.
  EXPECT_EQ(oversampler.baseRate, 44100);
  EXPECT_EQ(oversampler.factor, 2);
  EXPECT_EQ(oversampler.coefficients[100], tap);
  EXPECT_EQ(state.up.output.Count(), queued);

  EXPECT_TRUE(oversampler.Setup(44100, 0, true)); // factor 0 counts as 1
  EXPECT_EQ(oversampler.factor, 1);
  EXPECT_FALSE(oversampler.Setup(44100, -3, true));
  // At factor 1 the samples pass straight through, even with a state last used at factor 2: 64 in,
  // 64 out, and no delay.
  oversampler.Upsample(state, x.data(), 64);
  EXPECT_EQ(state.length, 64);
  EXPECT_EQ(state.input[0], 0.5f);
}

struct ImpulseCase {
  double rate;
  int32_t factor;
  int32_t peak;
  // True only where the latency is a whole number of samples. At 5x it is 614.4, so the peak falls
  // between two samples and its sides differ.
  bool symmetric;
};

class NOversamplerImpulseTest : public testing::TestWithParam<ImpulseCase> {};

TEST_P(NOversamplerImpulseTest, PeaksAtTheLatency) {
  const ImpulseCase c = GetParam();
  NOversampler oversampler;
  oversampler.Setup(c.rate, c.factor, true);
  std::vector<float> x(2048, 0.0f);
  // The impulse sits at sample 0, so the index of the output peak is the latency itself.
  x[0] = 1;
  const std::vector<float> y = RoundTrip(oversampler, x, 512);
  EXPECT_EQ(PeakIndex(y), c.peak);
  if (c.symmetric) {
    // Slightly below 1 is expected, since the low-pass filters remove the top of the impulse's
    // band.
    EXPECT_NEAR(y[c.peak], 1.0, 0.05);
    for (int32_t i = 1; i < 200; ++i)
      ASSERT_NEAR(y[c.peak - i], y[c.peak + i], 1e-6) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NOversamplerImpulseTest,
                         testing::Values(ImpulseCase{44100, 2, 768, true},
                                         ImpulseCase{48000, 5, 614, false},
                                         ImpulseCase{48000, 4, 768, true}));

TEST(NOversamplerTest, NullInputGivesSilenceWithoutAdvancingTheFilter) {
  NOversampler oversampler;
  oversampler.Setup(44100, 2, true);
  NOversampler::ChannelState state;
  oversampler.ResetChannel(state);
  std::vector<float> x(100, 0.25f);
  oversampler.Upsample(state, x.data(), 100);
  const int32_t queuedIn = state.up.input.Count(), queuedOut = state.up.output.Count();
  // Stale values that a null input has to clear, in the output block as well as the input block.
  std::fill_n(state.input.Items(), state.length, 9.0f);
  oversampler.Upsample(state, nullptr, 64);
  EXPECT_EQ(state.length, 128);
  for (int32_t i = 0; i < 128; ++i) {
    ASSERT_EQ(state.input[i], 0.0f);
    ASSERT_EQ(state.output[i], 0.0f);
  }
  // The queues stay as they were: the silence is written to the blocks and not run through the
  // filter.
  EXPECT_EQ(state.up.input.Count(), queuedIn);
  EXPECT_EQ(state.up.output.Count(), queuedOut);

  oversampler.Upsample(state, x.data(), 0); // n = 0: empty blocks, filters untouched
  EXPECT_EQ(state.length, 0);
  EXPECT_EQ(state.up.input.Count(), queuedIn);
  float sentinel = 3;
  oversampler.Downsample(state, &sentinel, 0);
  EXPECT_EQ(sentinel, 3);
  // Only sizes the output block: 5 samples at factor 2 make a length of 10.
  oversampler.PrepareOutput(state, 5);
  EXPECT_EQ(state.length, 10);
}

TEST(NOversamplerTest, ResetKeepsQueueStorage) {
  NOversampler oversampler;
  oversampler.Setup(48000, 2, true);
  NOversampler::ChannelState state;
  std::vector<float> x(256, 0.1f);
  oversampler.Upsample(state, x.data(), 256);
  const int32_t capacity = state.up.output.Capacity();
  oversampler.ResetChannel(state);
  EXPECT_TRUE(state.up.reset);
  EXPECT_EQ(state.up.output.Count(), 0);
  // The queues are emptied but keep their memory, so a reset does not force the next blocks to
  // allocate again.
  EXPECT_EQ(state.up.output.Capacity(), capacity);
  EXPECT_EQ(state.up.overlap.Count(), oversampler.fftSize / 2);
  for (int32_t i = 0; i < state.up.overlap.Count(); ++i)
    ASSERT_EQ(state.up.overlap[i], 0.0f);
}

TEST(NOversamplerTest, IirPassesDcAtUnitGain) {
  NOversampler oversampler;
  oversampler.Setup(44100, 4, false);
  const std::vector<float> y = RoundTrip(oversampler, std::vector<float>(8192, 1.0f), 256);
  // The first half is skipped to let the filters settle.
  for (size_t i = 4096; i < y.size(); ++i)
    ASSERT_NEAR(y[i], 1.0f, 1e-4) << i;
}

// Very low rates give a one-tap filter; processing must still end.
TEST(NOversamplerTest, OneTapFilterStillRuns) {
  NOversampler oversampler;
  oversampler.Setup(100, 2, true);
  EXPECT_EQ(oversampler.coefficients.Count(), 1);
  EXPECT_EQ(oversampler.fftSize, 2);
  std::vector<float> x(16, 1.0f);
  const std::vector<float> y = RoundTrip(oversampler, x, 8);
  // The size holds by construction; the real check is that RoundTrip returns at all.
  EXPECT_EQ(y.size(), 16u);
}

// Hosts pass blocks of any size up to the largest announced: once a few
// blocks have sized the arrays and queues, varying blocks allocate nothing.
TEST(NOversamplerTest, SteadyBlocksAllocateNothing) {
  for (bool linearPhase : {true, false}) {
    NOversampler oversampler;
    oversampler.Setup(44100, 4, linearPhase);
    NOversampler::ChannelState state;
    oversampler.ResetChannel(state);
    std::vector<float> x(512, 0.3f), y(512);
    auto block = [&](int32_t n) {
      oversampler.Upsample(state, x.data(), n);
      // Null input and PrepareOutput are mixed in because they size the same blocks by other
      // routes.
      oversampler.Upsample(state, nullptr, n);
      oversampler.PrepareOutput(state, n);
      oversampler.Downsample(state, y.data(), n);
    };
    auto blocks = [&] {
      for (int32_t n : {512, 100, 37, 1, 256, 0})
        block(n);
    };
    // These uncounted rounds let the arrays and queues grow to their working size.
    for (int32_t i = 0; i < 4; ++i)
      blocks();
    const int64_t count = allocationtest::AllocationsDuring([&] {
      for (int32_t i = 0; i < 16; ++i)
        blocks();
    });
    EXPECT_EQ(count, 0) << linearPhase;
  }
}

namespace {

// One NaN through both filter kinds and two factors: once latency and tail
// have passed the output is finite and a clean run's again.
TEST(NOversamplerTest, ANaNPassesThroughEveryFilter) {
  for (bool linearPhase : {true, false})
    for (int32_t factor : {2, 4}) {
      NOversampler oversampler;
      ASSERT_TRUE(oversampler.Setup(48000, factor, linearPhase));
      std::vector<float> x(8192);
      for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * static_cast<float>(std::sin(0.13 * static_cast<double>(i)));
      const std::vector<float> want = RoundTrip(oversampler, x, 256);
      x[100] = std::nanf("");
      const std::vector<float> got = RoundTrip(oversampler, x, 256);
      // A NaN inside a transform spoils that whole block and not just one sample, so two more host
      // blocks are allowed on top of latency and tail.
      const size_t settled = 100 + oversampler.GetLatency() + oversampler.GetTailLength() + 512;
      // Guards the loop below, which would check nothing if the settled point lay past the end.
      ASSERT_LT(settled, x.size());
      for (size_t i = settled; i < x.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 1e-5) << linearPhase << " x" << factor << " at " << i;
    }
}

// A host block whose oversampled length leaves the int32 range: 2^21 + 1
// samples at 1024x. The blocks cannot hold it, so every call gives silence
// and touches nothing beyond what it was handed.
TEST(NOversamplerTest, ABlockBeyondTheInt32RangeAtTheFactorIsSilence) {
  for (const bool linearPhase : {true, false}) {
    NOversampler oversampler;
    ASSERT_TRUE(oversampler.Setup(44100, 1024, linearPhase));
    NOversampler::ChannelState state;
    oversampler.ResetChannel(state);
    // Times 1024 this is 2^31 + 1024, just past the largest int32.
    constexpr int32_t n = (1 << 21) + 1;
    // The 7s show that Downsample really writes zeros and does not merely return.
    std::vector<float> x(n, 0.5f), y(n, 7.0f);
    oversampler.Upsample(state, x.data(), n);
    EXPECT_EQ(state.length, 0) << linearPhase;
    oversampler.Downsample(state, y.data(), n);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 0.0f; }));
    oversampler.PrepareOutput(state, n);
    EXPECT_EQ(state.length, 0);
    // Unlike the processing calls, reserving reports the impossible size by throwing.
    EXPECT_THROW(oversampler.ReserveChannel(state, n), std::bad_alloc);
  }
}

} // namespace
