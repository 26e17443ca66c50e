#include "multiband/NSmoothingBank.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <vector>

namespace {

std::vector<double> WidthsOf(const NSmoothingBank& bank) {
  std::vector<double> widths;
  for (int32_t i = 0; i < bank.GetKernelCount(); ++i)
    widths.push_back(bank.GetKernel(i).GetWidth());
  return widths;
}

} // namespace

TEST(SmoothingBank, RangesGiveQuadraticallySpacedWidths) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double minimum, maximum;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {1, 1, {}},
      {2, 16, {2, 2 + 14.0 / 9, 2 + 56.0 / 9, 16}},
      {3, 3, {3}},
      {0.25, 0.5, {}},        // both held to 1
      {4, 2, {4}},            // the maximum held to the minimum
      {1, 2, {1, 2}},         // g = 1
      {kNaN, 3, {1, 1.5, 3}}, // a minimum not given counts as 1
      {2, kInf, {2}},         // a maximum not given counts as the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " " << c.maximum);
    NSmoothingBank bank;
    bank.SetRange(c.minimum, c.maximum);
    const std::vector<double> widths = WidthsOf(bank);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (size_t i = 0; i < widths.size(); ++i)
      EXPECT_DOUBLE_EQ(widths[i], c.widths[i]) << i;
  }
}

TEST(SmoothingBank, AnUnchangedRangeKeepsTheKernels) {
  NSmoothingBank bank;
  bank.SetRange(2, 16);
  const NGaussianKernel* first = &bank.GetKernel(0);
  bank.SetRange(2 + 1e-12, 16 - 1e-12);
  EXPECT_EQ(&bank.GetKernel(0), first);
  bank.SetRange(3, 3);
  EXPECT_EQ(WidthsOf(bank), std::vector<double>{3});
  EXPECT_EQ(bank.GetMinimumWidth(), 3);
  EXPECT_EQ(bank.GetMaximumWidth(), 3);
}

TEST(SmoothingBank, RangesBeyondMemoryKeepTheBank) {
  NSmoothingBank bank;
  bank.SetRange(2, 16);
  EXPECT_THROW(bank.SetRange(1, 1e300), std::bad_alloc);
  EXPECT_EQ(bank.GetKernelCount(), 4);
  EXPECT_EQ(bank.GetMaximumWidth(), 16);
  // The failed range was not stored: asking for it again tries again.
  EXPECT_THROW(bank.SetRange(1, 1e300), std::bad_alloc);
}

TEST(SmoothingBank, ResizeAndTruncate) {
  NSmoothingBank bank;
  bank.SetRange(2, 16);
  bank.Resize(6, false);
  EXPECT_EQ(WidthsOf(bank), (std::vector<double>{2, 2 + 14.0 / 9, 2 + 56.0 / 9, 16, 1, 1}));
  bank.Resize(2, false); // without the flag it only grows
  EXPECT_EQ(bank.GetKernelCount(), 6);
  bank.Resize(5, true);
  EXPECT_EQ(bank.GetKernelCount(), 5);

  // Kept kernels are the caller's.
  std::vector<NGaussianKernel*> taken;
  for (int32_t i = 3; i < 5; ++i)
    taken.push_back(const_cast<NGaussianKernel*>(&bank.GetKernel(i)));
  bank.Truncate(3, true);
  EXPECT_EQ(bank.GetKernelCount(), 3);
  EXPECT_EQ(taken[0]->GetWidth(), 16);
  for (NGaussianKernel* kernel : taken)
    delete kernel;
  bank.Truncate(1, false);
  EXPECT_EQ(WidthsOf(bank), std::vector<double>{2});
  bank.Truncate(-4, false);
  EXPECT_EQ(bank.GetKernelCount(), 0);
}
