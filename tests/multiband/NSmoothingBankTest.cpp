#include "multiband/analyzer/NSmoothingBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "signal/envelope/NEnvelope.h"

namespace {

constexpr int32_t kPoints = 1024;

// A curve with detail at every scale: a ramp, a few spikes and a ripple.
std::vector<float> TestCurve(int32_t count = kPoints) {
  std::vector<float> curve(count);
  for (int32_t i = 0; i < count; ++i)
    curve[i] = 0.2f + 0.5f * i / count + 0.1f * std::sin(i * 0.37f) + (i % 97 == 3 ? 2.0f : 0.0f);
  return curve;
}

// The weighted sum or maximum of the kernel over the curve with its ends
// repeated, in doubles.
std::vector<float> Reference(const NGaussianKernel& kernel, const std::vector<float>& curve,
                             bool maximum) {
  const int32_t d = kernel.GetHalfLength();
  const int32_t count = static_cast<int32_t>(curve.size());
  std::vector<float> out(count);
  for (int32_t j = 0; j < count; ++j) {
    double sum = 0, best = -1e300;
    for (int32_t k = 0; k <= 2 * d; ++k) {
      const double value = kernel.GetTaps()[k] * curve[std::clamp(j + k - d, 0, count - 1)];
      sum += value;
      best = std::max(best, value);
    }
    out[j] = static_cast<float>(maximum ? best * kernel.GetTotalWeight() : sum);
  }
  return out;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                float tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    ASSERT_NEAR(actual[i], expected[i], tolerance) << "point " << i;
}

// A bank of one kernel of width, smoothing curve.
std::vector<float> SmoothedByOne(double width, const std::vector<float>& curve, bool maximum) {
  NSmoothingBank bank;
  bank.SetRange(width, width);
  std::vector<float> out(curve.size());
  const int32_t count = static_cast<int32_t>(curve.size());
  if (maximum)
    bank.ApplyMaximum(curve.data(), out.data(), count);
  else
    bank.ApplyAverage(curve.data(), out.data(), count, true);
  return out;
}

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

// Half length 30 sums directly, 31 goes through the FFT; both match the
// weighted sum over the curve with repeated ends, and 31 without the FFT
// gives the same values.
TEST(SmoothingBank, DirectAndFFTAveragesAgree) {
  const std::vector<float> curve = TestCurve();
  for (const double width : {30.0, 30.5, 64.0}) {
    SCOPED_TRACE(width);
    NSmoothingBank bank;
    bank.SetRange(width, width);
    ASSERT_EQ(bank.GetKernelCount(), 1);
    const std::vector<float> expected = Reference(bank.GetKernel(0), curve, false);
    std::vector<float> fft(kPoints), direct(kPoints);
    bank.ApplyAverage(curve.data(), fft.data(), kPoints, true);
    bank.ApplyAverage(curve.data(), direct.data(), kPoints, false);
    ExpectNear(fft, expected, 1e-5f);
    ExpectNear(direct, expected, 1e-5f);
  }
}

TEST(SmoothingBank, WeightedMaximumTimesTheTotalWeight) {
  const std::vector<float> curve = TestCurve(300);
  NSmoothingBank bank;
  bank.SetRange(5, 5);
  std::vector<float> out(curve.size());
  bank.ApplyMaximum(curve.data(), out.data(), 300);
  ExpectNear(out, Reference(bank.GetKernel(0), curve, true), 1e-5f);
}

// Constant curves stay, ends included, for every kind and bank; half length
// 1 and an empty bank copy; in place works like out of place.
TEST(SmoothingBank, ConstantCurvesStayAndNarrowKernelsCopy) {
  struct Case {
    double minimum, maximum;
    int32_t count;
  };
  const Case cases[] = {{2, 16, 1024}, {2, 200, 1024}, {60, 60, 1024}, {3, 40, 5000}, {2, 8, 1}};
  const std::vector<float> flat(5000, 0.75f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " " << c.maximum << " " << c.count);
    NSmoothingBank bank;
    bank.SetRange(c.minimum, c.maximum);
    for (const int32_t kind : {0, 1, 2}) {
      std::vector<float> out(flat.begin(), flat.begin() + c.count);
      if (kind == 2)
        bank.ApplyMaximum(out.data(), out.data(), c.count);
      else
        bank.ApplyAverage(out.data(), out.data(), c.count, kind == 1);
      for (int32_t i = 0; i < c.count; ++i)
        ASSERT_NEAR(out[i], 0.75f, 1e-5f) << "kind " << kind << " point " << i;
    }
  }
  const std::vector<float> curve = TestCurve();
  for (const bool grow : {false, true}) {
    NSmoothingBank bank;
    if (grow) bank.Resize(1, false); // one kernel of width 1, half length 1
    std::vector<float> out(kPoints);
    bank.ApplyAverage(curve.data(), out.data(), kPoints, true);
    EXPECT_EQ(out, curve);
    bank.ApplyMaximum(curve.data(), out.data(), kPoints);
    EXPECT_EQ(out, curve);
  }
}

// The envelope picks the kernel: 0 the narrowest, 1 the widest, and with
// three kernels 0.5 (squared, times 2) lies halfway between the first two.
TEST(SmoothingBank, SelectionByTheEnvelope) {
  const std::vector<float> curve = TestCurve();
  NSmoothingBank probe;
  probe.SetRange(2, 8);
  ASSERT_EQ(probe.GetKernelCount(), 3);
  std::vector<std::vector<float>> alone;
  for (int32_t k = 0; k < 3; ++k)
    alone.push_back(SmoothedByOne(probe.GetKernel(k).GetWidth(), curve, false));
  std::vector<float> half(kPoints);
  for (int32_t i = 0; i < kPoints; ++i)
    half[i] = alone[0][i] + (alone[1][i] - alone[0][i]) * 0.5f;

  struct Case {
    double level;
    float mapValue;
    const std::vector<float>* expected;
  };
  const Case cases[] = {{0, 0.0f, &alone[0]}, {1, 2.0f, &alone[2]}, {0.5, 0.5f, &half}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    NEnvelope envelope;
    envelope.Reset(c.level, c.level);
    NSmoothingBank bank;
    bank.SetRange(2, 8);
    bank.SetEnvelope(&envelope);
    std::vector<float> out(kPoints);
    bank.ApplyAverage(curve.data(), out.data(), kPoints, true);
    ExpectNear(out, *c.expected, 1e-6f);
    const NAlignedArray<float>& map = bank.GetSelectionMap();
    ASSERT_EQ(map.Count(), kPoints);
    EXPECT_FLOAT_EQ(map[0], c.mapValue);
    EXPECT_FLOAT_EQ(map[kPoints - 1], c.mapValue);
  }
}

// The default envelope falls from 1 to 0: the map from S - 1 to 0, filled
// to x = 1. A change of the envelope alone, of the count or of the kernels
// rebuilds it at the next use.
TEST(SmoothingBank, TheMapFollowsEnvelopeCountAndKernels) {
  const std::vector<float> curve = TestCurve();
  std::vector<float> out(kPoints);
  NEnvelope envelope;
  envelope.Reset(1, 0);
  NSmoothingBank bank;
  bank.SetRange(2, 16);
  bank.SetEnvelope(&envelope);
  bank.ApplyAverage(curve.data(), out.data(), kPoints, true);
  const NAlignedArray<float>& map = bank.GetSelectionMap();
  EXPECT_FLOAT_EQ(map[0], 3.0f);
  EXPECT_NEAR(map[512], 3.0f * std::pow(1 - 512.0 / 1023, 2), 1e-5);
  EXPECT_NEAR(map[kPoints - 1], 0.0f, 1e-6);
  EXPECT_NEAR(bank.GetMapEnd(), 1.0 + 1.0 / 1023, 1e-9);

  envelope.Reset(0, 0);
  bank.ApplyAverage(curve.data(), out.data(), kPoints, true);
  EXPECT_EQ(map[0], 0.0f);
  ExpectNear(out, SmoothedByOne(2, curve, false), 1e-6f);

  envelope.Reset(1, 1);
  bank.ApplyMaximum(curve.data(), out.data(), 100);
  EXPECT_EQ(map.Count(), 100);
  EXPECT_FLOAT_EQ(map[99], 3.0f);
  bank.SetRange(2, 40); // six kernels
  bank.ApplyMaximum(curve.data(), out.data(), 100);
  EXPECT_FLOAT_EQ(map[99], 5.0f);
}
