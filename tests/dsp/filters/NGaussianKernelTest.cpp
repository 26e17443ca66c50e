#include "dsp/filters/NGaussianKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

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
    const int32_t d = static_cast<int32_t>(std::ceil(c.width));
    ASSERT_EQ(kernel.GetHalfLength(), d);
    const std::vector<float> taps = TapsOf(kernel);
    ASSERT_EQ(taps.size(), static_cast<size_t>(2 * d + 1));
    double sum = 0;
    for (int32_t k = 0; k <= d; ++k) {
      const double x = 2.0 * k / c.width;
      const double raw = k == 0 ? 1.0 : (1 - c.amount) * std::exp(-x * x) + c.amount;
      EXPECT_NEAR(taps[d + k] * kernel.GetTotalWeight(), raw, 1e-6) << k;
      EXPECT_EQ(taps[d + k], taps[d - k]) << k;
      sum += taps[d + k] + (k > 0 ? taps[d - k] : 0);
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
  }
}

TEST(GaussianKernel, NarrowAndEmptyWidths) {
  NGaussianKernel kernel(2.0);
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
  EXPECT_EQ(kernel.GetWidth(), std::numeric_limits<double>::infinity());
}

TEST(GaussianKernel, AWidthBeyondMemoryKeepsTheKernel) {
  NGaussianKernel kernel(3.0);
  const std::vector<float> before = TapsOf(kernel);
  EXPECT_THROW(kernel.SetWidth(1e300, 0.0), std::bad_alloc);
  EXPECT_EQ(kernel.GetWidth(), 3.0);
  EXPECT_EQ(kernel.GetHalfLength(), 3);
  EXPECT_EQ(TapsOf(kernel), before);
}
