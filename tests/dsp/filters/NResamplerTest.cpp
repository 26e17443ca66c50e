/*
 * Checks NResampler's FFT filtering against two references built here from the same coefficients.
 * DirectConvolution sums in double precision for a comparison within a tolerance, while
 * PlainOverlapAdd repeats the block scheme in float so samples can be compared exactly. A filter
 * goes through DesignLowPass and then PrepareSpectrum before Process filters; without a spectrum
 * Process only copies. The running history lives in a ChannelState that the caller keeps from
 * block to block, so one signal cut into uneven blocks must come out as if it were never cut.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/filters/NResampler.h"
#include "tests/AllocationCounter.h"

namespace {

std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::vector<float> v(n);
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly, so values run from -1 to just below
    // 1.
    x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return v;
}

// y[k] = sum h[j] x[k - delay - j].
std::vector<double> DirectConvolution(const std::vector<float>& x, const NResampler& filter,
                                      int32_t delay) {
  std::vector<double> y(x.size(), 0.0);
  const int32_t taps = filter.coefficients.Count();
  for (size_t k = 0; k < y.size(); ++k) {
    for (int32_t j = 0; j < taps; ++j) {
      // Signed, because the index is negative until the delay has passed; samples before the start
      // count as zero.
      const int64_t at = static_cast<int64_t>(k) - delay - j;
      if (at >= 0) y[k] += double{filter.coefficients[j]} * x[at];
    }
  }
  return y;
}

// The overlap-add written out block by block: each half block and N/2
// zeros through the forward transform, times the coefficients' own spectrum,
// through a normalising inverse, plus the previous block's second half. The
// output starts with N/2 zeros, as the filter's does.
std::vector<float> PlainOverlapAdd(const std::vector<float>& x, const NResampler& filter) {
  const int32_t n = filter.fftSize;
  const int32_t half = n / 2;
  NFFT fft;
  fft.SetSize(n);
  std::vector<float> h(n, 0.0f), block(n), overlap(half, 0.0f), y(half, 0.0f);
  // The taps sit at the front with zeros behind them, and the transform below turns h into the
  // spectrum in place, once for all blocks.
  std::copy_n(filter.coefficients.Items(), std::min(filter.coefficients.Count(), n), h.begin());
  fft.Forward(h.data());
  // Only whole half blocks are consumed. An input of 100 with half = 32 takes three of them and
  // drops the last 4 samples, giving 32 + 96 outputs.
  for (size_t at = 0; at + half <= x.size(); at += half) {
    std::copy_n(x.begin() + static_cast<int64_t>(at), half, block.begin());
    std::fill(block.begin() + half, block.end(), 0.0f);
    fft.Forward(block.data());
    MultiplyPackedSpectrum(block.data(), h.data(), n);
    fft.Inverse(block.data());
    for (int32_t i = 0; i < half; ++i)
      y.push_back(block[i] + overlap[i]);
    // Saved only after the sums above have used the previous block's tail.
    std::copy(block.begin() + half, block.end(), overlap.begin());
  }
  return y;
}

} // namespace

struct DesignCase {
  double width; // Hz
  int32_t designLength;
};

class NResamplerWidthTest : public testing::TestWithParam<DesignCase> {};

// At 48000 Hz a 1025-tap array holds about 12.5 periods of the width.
TEST_P(NResamplerWidthTest, WidthShortensTheDesign) {
  NResampler filter;
  filter.DesignLowPass(1000, 48000, 1024, GetParam().width, true);
  ASSERT_EQ(filter.coefficients.Count(), 1025);
  EXPECT_EQ(filter.designLength, GetParam().designLength);
  // The design sits centred in the array: 601 of 1025 taps leave 212 zeros on each side.
  const int32_t outside = (1025 - filter.designLength) / 2;
  for (int32_t i = 0; i < outside; ++i) {
    ASSERT_EQ(filter.coefficients[i], 0.0f);
    ASSERT_EQ(filter.coefficients[1024 - i], 0.0f);
  }
  EXPECT_NE(filter.coefficients[outside + 1], 0.0f);
  EXPECT_EQ(filter.window.length, filter.designLength);
  EXPECT_EQ(filter.window.type, kWindowKaiser);
}

// The expected lengths follow 12.5 * 48000 / width + 1, capped at the array: 1000 Hz gives 601 and
// 10000 Hz gives 61, while 100 Hz would need 6001 and so fills all 1025. Width 0 fills the array
// too.
INSTANTIATE_TEST_SUITE_P(Widths, NResamplerWidthTest,
                         testing::Values(DesignCase{1000, 601}, DesignCase{100, 1025},
                                         DesignCase{10000, 61}, DesignCase{0, 1025}));

TEST(NResamplerTest, WithoutWindowingTheTapsAreThePlainSinc) {
  NResampler filter;
  filter.DesignLowPass(4000, 48000, 64, 0, false);
  ASSERT_EQ(filter.coefficients.Count(), 65);
  EXPECT_EQ(filter.window.length, 0); // untouched
  const double w = 4000.0 / 48000.0;
  // The centre is the sinc's limit, 2w; the formula below would divide by zero at i = 0.
  EXPECT_EQ(filter.coefficients[32], static_cast<float>(2 * w));
  for (int32_t i = 1; i <= 32; ++i) {
    const auto tap =
        static_cast<float>(std::sin(2 * std::numbers::pi * w * i) / (std::numbers::pi * i));
    ASSERT_EQ(filter.coefficients[32 + i], tap);
    ASSERT_EQ(filter.coefficients[32 - i], tap);
  }
}

TEST(NResamplerTest, PrepareSpectrumSizes) {
  NResampler filter;
  // A length gives length + 1 taps, and half a block convolved with them must fit the transform
  // without wrapping: n/2 + taps - 1 <= n. Length 512 fits exactly, 512 + 513 - 1 = 1024.
  for (auto [length, n] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 4}, {30, 64}, {512, 1024}}) {
    filter.DesignLowPass(1000, 48000, length, 0, true);
    filter.PrepareSpectrum();
    EXPECT_EQ(filter.fftSize, n) << length;
    EXPECT_EQ(filter.spectrum.Count(), n);
    EXPECT_EQ(filter.transform.size, n);
  }
  filter.Free();
  EXPECT_EQ(filter.coefficients.Count(), 0);
  EXPECT_EQ(filter.spectrum.Count(), 0);
  EXPECT_EQ(filter.window.data.Count(), 0);
  EXPECT_EQ(filter.fftSize, 0);
  EXPECT_EQ(filter.transform.size, 0);
}

class NResamplerProcessTest : public testing::Test {
protected:
  void SetUp() override {
    filter.DesignLowPass(9000, 48000, 30, 0, true); // 31 taps, N = 64, d = 32
    filter.PrepareSpectrum();
  }

  // Feeds x in blocks of the given sizes, in place or not, and checks each
  // block against the delayed direct convolution.
  void ExpectConvolution(const std::vector<int32_t>& sizes, bool inPlace) {
    int32_t total = 0;
    for (int32_t n : sizes)
      total += n;
    const std::vector<float> x = Noise(total, 7);
    const std::vector<double> expected = DirectConvolution(x, filter, 32);
    NResampler::ChannelState state;
    int32_t at = 0;
    for (int32_t n : sizes) {
      // The extra element holds a marker that shows a write past n. In place, src is overwritten,
      // so the expected values come from x.
      std::vector<float> src(x.begin() + at, x.begin() + at + n), dst(n + 1, 99.0f);
      float* out = inPlace ? src.data() : dst.data();
      filter.Process(state, src.data(), out, n);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(out[i], expected[at + i], 2e-6) << "sample " << at + i;
      }
      if (!inPlace) {
        EXPECT_EQ(dst[n], 99.0f); // exactly n written
      }
      at += n;
    }
  }

  NResampler filter;
};

TEST_F(NResamplerProcessTest, EqualsDelayedDirectConvolution) {
  // Counted modulo the half block of 32: 1 and 31 complete one, 197 spans six and leaves 5, and
  // the later blocks then start out of step with the transform.
  ExpectConvolution({1, 31, 32, 3 * 64 + 5, 32, 7, 100}, false);
  ExpectConvolution({3 * 64 + 5, 1, 31, 32, 64}, true);
}

// Bit for bit the plain form, whether a block completes a queued partial one,
// spans several transform blocks or stays short of one, in place or not.
TEST_F(NResamplerProcessTest, EqualsThePlainOverlapAddExactly) {
  const std::vector<int32_t> sizes = {1, 31, 32, 3 * 64 + 5, 32, 7, 100, 64, 33, 31, 500};
  for (bool inPlace : {false, true}) {
    int32_t total = 0;
    for (int32_t n : sizes)
      total += n;
    const std::vector<float> x = Noise(total, 11);
    const std::vector<float> expected = PlainOverlapAdd(x, filter);
    NResampler::ChannelState state;
    std::vector<float> y;
    int32_t at = 0;
    for (int32_t n : sizes) {
      std::vector<float> src(x.begin() + at, x.begin() + at + n), dst(n);
      float* out = inPlace ? src.data() : dst.data();
      filter.Process(state, src.data(), out, n);
      y.insert(y.end(), out, out + n);
      at += n;
    }
    // The sizes add up to 1028, which gives 32 + 32 * 32 = 1056 expected samples, so the loop
    // reaches the last output.
    ASSERT_GE(expected.size(), y.size() - 31);
    for (size_t i = 0; i < std::min(y.size(), expected.size()); ++i) {
      ASSERT_EQ(y[i], expected[i]) << "sample " << i << (inPlace ? " in place" : "");
    }
  }
}

TEST_F(NResamplerProcessTest, FirstHalfBlockAfterResetIsZero) {
  NResampler::ChannelState state;
  std::vector<float> x = Noise(200, 3), y(200);
  // 200 samples leave both an overlap and 8 samples of an unfinished half block for Reset to
  // discard.
  filter.Process(state, x.data(), y.data(), 200);
  state.Reset();
  EXPECT_EQ(state.overlap.Count(), 32);
  filter.Process(state, x.data(), y.data(), 40);
  for (int32_t i = 0; i < 32; ++i) {
    ASSERT_EQ(y[i], 0.0f);
  }
  // At the delay of 32 only the first tap reaches a sample, x[0].
  EXPECT_NEAR(y[32], filter.coefficients[0] * x[0], 1e-7);
}

TEST(NResamplerTest, WithoutSpectrumProcessCopies) {
  NResampler filter;
  NResampler::ChannelState state;
  std::vector<float> x = Noise(10, 1), y(10);
  filter.Process(state, x.data(), y.data(), 10);
  EXPECT_EQ(x, y);
}

TEST_F(NResamplerProcessTest, SteadyBlocksAllocateNothing) {
  NResampler::ChannelState state;
  std::vector<float> x = Noise(512, 5);
  for (int32_t n : {100, 7, 512, 45})
    filter.Process(state, x.data(), x.data(), n); // the queues reach their size
  const int64_t count = allocationtest::AllocationsDuring([&] {
    // A round is 664 samples, 24 more than a multiple of 32, so successive rounds start at
    // different places in the half block and repeat after four.
    for (int32_t round = 0; round < 20; ++round)
      for (int32_t n : {100, 7, 512, 45})
        filter.Process(state, x.data(), x.data(), n);
  });
  EXPECT_EQ(count, 0);
}

TEST(NResamplerTest, InvertComplementsOnlyTheDesignedTaps) {
  NResampler filter;
  filter.DesignLowPass(10000, 48000, 1024, 10000, true);
  ASSERT_EQ(filter.designLength, 61);
  const std::vector<float> low(filter.coefficients.Items(), filter.coefficients.Items() + 1025);
  filter.Invert();
  for (int32_t i = 0; i < 1025; ++i) {
    // The 61 designed taps span 482 to 542. Subtracting them from a unit impulse at the centre
    // gives the complement, and the padding stays zero.
    const bool designed = i >= 512 - 30 && i <= 512 + 30;
    const float expected = i == 512 ? 1.0f - low[i] : designed ? -low[i] : 0.0f;
    ASSERT_EQ(filter.coefficients[i], expected) << i;
  }
  // Growing appends zeros and leaves the taps where they are: the centre stays at 512 rather than
  // moving to the new middle.
  filter.SetLength(2048);
  EXPECT_EQ(filter.coefficients.Count(), 2048);
  EXPECT_EQ(filter.coefficients[512], 1.0f - low[512]);
  EXPECT_EQ(filter.coefficients[2047], 0.0f);
}
