/*
 * Checks the taps of a Gaussian kernel against their formula and its circular smoothing against a
 * plain double-precision sum. SetWidth shapes the taps; Process then smooths one period, either
 * directly or by FFT, and SmoothReference supplies the expected result from the same taps. The
 * steps PrepareFFT, ExtendCircular and one of the Convolve calls are also run by hand in that
 * order. The last tests cover what the kernel keeps between calls: its spectrum, its buffers and
 * its state after a failed allocation.
 */
#include "dsp/filters/NGaussianKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "tests/AllocationCounter.h"

namespace {

// Returns a copy, so a snapshot taken before a SetWidth can be compared with the taps after it.
std::vector<float> TapsOf(const NGaussianKernel& kernel) {
  const NAlignedArray<float>& taps = kernel.GetTaps();
  return std::vector<float>(taps.Items(), taps.Items() + taps.Count());
}

} // namespace

TEST(GaussianKernel, TapsFallOffAndAddUpToOne) {
  struct Case {
    double width, amount;
  };
  for (const Case c : {Case{1.0, 0.0}, Case{3.5, 0.0}, Case{2.0, 0.5}, Case{40.0, -0.25}}) {
    SCOPED_TRACE(c.width);
    NGaussianKernel kernel;
    kernel.SetWidth(c.width, c.amount);
    // A width of 3.5 reaches 4 samples to each side, which makes 9 taps.
    const int32_t d = static_cast<int32_t>(std::ceil(c.width));
    ASSERT_EQ(kernel.GetHalfLength(), d);
    const std::vector<float> taps = TapsOf(kernel);
    ASSERT_EQ(taps.size(), static_cast<size_t>(2 * d + 1));
    double sum = 0;
    for (int32_t k = 0; k <= d; ++k) {
      // The edge of the width lies at x = 2, where the bell has fallen to exp(-4), about 0.018.
      const double x = 2.0 * k / c.width;
      // The amount mixes in a constant. At -0.25 the outer taps turn negative: 1.25 * 0.018 - 0.25
      // is about -0.23.
      const double raw = k == 0 ? 1.0 : (1 - c.amount) * std::exp(-x * x) + c.amount;
      // The stored taps are divided by their total, so multiplying by GetTotalWeight brings back
      // the raw curve.
      EXPECT_NEAR(taps[d + k] * kernel.GetTotalWeight(), raw, 1e-6) << k;
      EXPECT_EQ(taps[d + k], taps[d - k]) << k;
      sum += taps[d + k] + (k > 0 ? taps[d - k] : 0);
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
  }
}

TEST(GaussianKernel, NarrowAndEmptyWidths) {
  NGaussianKernel kernel(2.0);
  // The width rounds up to one sample per side. That neighbour sits at x = 2 * 1 / 0.5 = 4, hence
  // exp(-16).
  kernel.SetWidth(0.5, 0.0);
  EXPECT_EQ(kernel.GetHalfLength(), 1);
  const std::vector<float> three = TapsOf(kernel);
  ASSERT_EQ(three.size(), 3u);
  const double side = std::exp(-16.0); // (2 / 0.5)^2
  EXPECT_NEAR(three[1], 1 / (1 + 2 * side), 1e-7);
  EXPECT_NEAR(three[0], side / (1 + 2 * side), 1e-12);

  // No half length, and the taps as they were.
  for (double width : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    kernel.SetWidth(width, 0.0);
    EXPECT_EQ(kernel.GetHalfLength(), 0) << width;
    EXPECT_EQ(TapsOf(kernel), three) << width;
  }
  // The unusable width is still recorded; only the half length of 0 marks the kernel as empty.
  EXPECT_EQ(kernel.GetWidth(), std::numeric_limits<double>::infinity());
}

TEST(GaussianKernel, AWidthBeyondMemoryKeepsTheKernel) {
  NGaussianKernel kernel(3.0);
  const std::vector<float> before = TapsOf(kernel);
  // Finite, so it is not treated like infinity above: the allocation fails, and width, half length
  // and taps must all stay as they were.
  EXPECT_THROW(kernel.SetWidth(1e300, 0.0), std::bad_alloc);
  EXPECT_EQ(kernel.GetWidth(), 3.0);
  EXPECT_EQ(kernel.GetHalfLength(), 3);
  EXPECT_EQ(TapsOf(kernel), before);
}

namespace {

// Point i of the circular smoothing, summed in double.
std::vector<float> SmoothReference(const NGaussianKernel& kernel, const std::vector<float>& x) {
  const int32_t n = static_cast<int32_t>(x.size()), d = kernel.GetHalfLength();
  const std::vector<float> taps = TapsOf(kernel);
  std::vector<float> y(n);
  for (int32_t i = 0; i < n; ++i) {
    double sum = 0;
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With n = 16, index -50 gives -2 and then 14.
    for (int32_t k = -d; k <= d; ++k)
      sum += taps[d + k] * x[((i + k) % n + n) % n];
    y[i] = static_cast<float>(sum);
  }
  return y;
}

// A falling ramp with 0.3 added on each seventh sample, which gives the smoothing both a jump at
// the wrap and fine detail to act on.
std::vector<float> Sawtooth(int32_t n) {
  std::vector<float> x(n);
  for (int32_t i = 0; i < n; ++i)
    x[i] = 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n) + (i % 7 == 0 ? 0.3f : 0.0f);
  return x;
}

} // namespace

TEST(GaussianKernel, ProcessSmoothsCircularlyOnBothPaths) {
  struct Case {
    double width;
    int32_t count;
    bool allowFFT;
    double tolerance;
  };
  // Radius 256 over a whole table; a count shorter than the radius wraps the
  // extension several times.
  for (const Case c : {Case{2.5, 64, true, 1e-6}, Case{40.0, 1000, false, 1e-5},
                       Case{40.0, 1000, true, 1e-5}, Case{256.0, 8192, true, 1e-5},
                       Case{256.0, 8192, false, 1e-5}, Case{50.0, 16, true, 1e-5}}) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.count << " " << c.allowFFT);
    NGaussianKernel kernel;
    kernel.SetWidth(c.width, 0.0);
    const std::vector<float> x = Sawtooth(c.count);
    const std::vector<float> expected = SmoothReference(kernel, x);
    std::vector<float> y(c.count);
    kernel.Process(y.data(), x.data(), c.count, c.allowFFT);
    for (int32_t i = 0; i < c.count; ++i)
      ASSERT_NEAR(y[i], expected[i], c.tolerance) << i;
    // Input and output may be the same buffer, and the result must then match bit for bit.
    std::vector<float> inPlace = x;
    kernel.Process(inPlace.data(), inPlace.data(), c.count, c.allowFFT);
    EXPECT_EQ(inPlace, y);
  }
}

TEST(GaussianKernel, ProcessCopiesBelowRadiusTwo) {
  const std::vector<float> x = Sawtooth(100);
  for (double width : {0.0, 0.5, 1.0}) {
    // Starting wide leaves real taps behind, so a width of 0 that wrongly used them would visibly
    // smooth.
    NGaussianKernel kernel(30.0);
    kernel.SetWidth(width, 0.0); // below 1 the old taps stay, unused
    // The ramp never reaches 9, so a sample left unwritten shows up.
    std::vector<float> y(100, 9.0f);
    kernel.Process(y.data(), x.data(), 100, true);
    EXPECT_EQ(y, x) << width;
    // A half length of 1 has side taps, so the bare steps would smooth; only width 0 goes on.
    if (kernel.GetHalfLength() > 0) continue;
    // The steps on their own: a half length of 0 is the kernel 1.
    for (bool fft : {false, true}) {
      // The returned length sizes the work buffer on both paths, so this call comes before the
      // extension and the convolution.
      const int32_t length = kernel.PrepareFFT(100, fft);
      std::vector<float> work(length);
      kernel.ExtendCircular(x.data(), work.data(), 100, length);
      std::fill(y.begin(), y.end(), 9.0f);
      if (fft)
        kernel.ConvolveFFT(y.data(), work.data(), 100, length);
      else
        kernel.ConvolveDirect(y.data(), work.data(), 100);
      for (int32_t i = 0; i < 100; ++i)
        ASSERT_NEAR(y[i], x[i], 1e-6) << width << " " << fft << " " << i;
    }
  }
}

TEST(GaussianKernel, ExtendCircularWrapsThePeriodAroundIt) {
  const NGaussianKernel kernel(2.0); // half length 2
  ASSERT_EQ(kernel.GetHalfLength(), 2);
  const float period[] = {1, 2, 3, 4};
  std::vector<float> work(10, 0.0f);
  // work[i] is period[(i - 2) mod 4]: the last two values lead in, and the period then repeats
  // until the length is filled.
  kernel.ExtendCircular(period, work.data(), 4, 10);
  EXPECT_EQ(work, (std::vector<float>{3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
}

// Two widths with one radius give one transform length: the kept spectrum
// must follow the taps, not only the length.
TEST(GaussianKernel, ProcessFollowsANewKernelOfTheSameLength) {
  NGaussianKernel kernel;
  const std::vector<float> x = Sawtooth(8192);
  std::vector<float> y(8192);
  kernel.SetWidth(100.2, 0.0);
  kernel.Process(y.data(), x.data(), 8192, true);
  kernel.SetWidth(100.9, 0.0);
  ASSERT_EQ(kernel.GetHalfLength(), 101);
  kernel.Process(y.data(), x.data(), 8192, true);
  const std::vector<float> expected = SmoothReference(kernel, x);
  for (int32_t i = 0; i < 8192; i += 97)
    ASSERT_NEAR(y[i], expected[i], 1e-5) << i;
}

TEST(GaussianKernel, ProcessAllocatesOnlyOnItsFirstCall) {
  NGaussianKernel kernel(256.0);
  const std::vector<float> x = Sawtooth(8192);
  std::vector<float> y(8192);
  // Each path gets one uncounted call first, to set up its own buffers.
  for (bool fft : {true, false}) {
    kernel.Process(y.data(), x.data(), 8192, fft);
    EXPECT_EQ(allocationtest::AllocationsDuring([&] {
                for (int32_t i = 0; i < 3; ++i)
                  kernel.Process(y.data(), x.data(), 8192, fft);
              }),
              0)
        << fft;
  }
}

TEST(GaussianKernel, ProcessSurvivesAFailedSetUp) {
  const std::vector<float> x = Sawtooth(4096);
  std::vector<float> y(4096);
  NFFT plan; // an out-of-memory inside the engine's planner ends the process
  // Planning this size beforehand keeps the planner's allocations out of the sweep. The 4096
  // samples plus 60 on each side make 4216, and 8192 is the next power of two.
  plan.SetSize(8192);
  std::optional<NGaussianKernel> kernel;
  allocationtest::SweepAllocationFailures(
      [&] { kernel.emplace(60.0); }, [&] { kernel->Process(y.data(), x.data(), 4096, true); },
      [&](int64_t, std::exception_ptr) {
        // The same kernel is used again after the failure, so a set-up cut short must not be taken
        // for a finished one.
        kernel->Process(y.data(), x.data(), 4096, true);
        const std::vector<float> expected = SmoothReference(*kernel, x);
        for (int32_t i = 0; i < 4096; i += 61)
          ASSERT_NEAR(y[i], expected[i], 1e-5) << i;
      });
}
