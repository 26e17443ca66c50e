/*
 * Checks the analyzer's curve processor, which reshapes a display curve in place: a dB tilt and
 * gain, grouping into bands, smoothing through a bank, and a separate normalisation. A test binds
 * settings by pointing the processor's fields at local variables and leaves others unset to check
 * the defaults. It then runs Process or Normalize on a curve and compares the result with values
 * worked out in the test. The bound variables must outlive the processor's use of them, since it
 * holds only their addresses.
 */
#include "multiband/analyzer/NAnalyzerCurveProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "multiband/analyzer/NAnalyzerSizing.h"
#include "multiband/analyzer/NSmoothingBank.h"

namespace {

constexpr int32_t kCurvePoints = kAnalyzerDisplayPoints;

// A rising line with a 0.5 spike at points 7, 57, 107 and so on, so a band's maximum need not be
// its last point. The first of ten bands covers points 0 to 101 and peaks at point 57 with 0.567,
// while point 101 holds only 0.111.
std::vector<float> Ramp() {
  std::vector<float> curve(kCurvePoints);
  for (int32_t i = 0; i < kCurvePoints; ++i)
    curve[i] = 0.01f + 0.001f * i + (i % 50 == 7 ? 0.5f : 0.0f);
  return curve;
}

} // namespace

// The tilt spreads the slope over the display's 9.9658 octaves; tiny slopes
// and an unbound one leave the curve; the gain is in dB.
TEST(AnalyzerCurveProcessor, SlopeAndGain) {
  struct Case {
    double slope;
    double gain;
    bool bound;
    double lastOverFirstDb; // 20 log10(curve[1023] / curve[0]) for a flat curve
    double firstDb;         // 20 log10(curve[0])
  };
  // The last of 1024 points lies 1023 steps above the first, so it gets slightly less than the
  // full span: 9.956 octaves, or about 29.87 dB at a slope of 3.
  const double octaves = 9.9658 * 1023 / 1024;
  const Case cases[] = {
      {3.0, 0.0, true, 3.0 * octaves, 0.0},
      {-6.0, 6.0, true, -6.0 * octaves, 6.0},
      {0.00005, -12.0, true, 0.0, -12.0},
      {12.0, 12.0, false, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slope << " " << c.gain << " " << c.bound);
    NAnalyzerCurveProcessor processor;
    if (c.bound) {
      processor.slope = &c.slope;
      processor.gain = &c.gain;
    }
    // The getters report a bound value as it is, even the 0.00005 that Process treats as flat, and
    // 0 when unbound.
    EXPECT_EQ(processor.GetSlope(), c.bound ? c.slope : 0.0);
    EXPECT_EQ(processor.GetGain(), c.bound ? c.gain : 0.0);
    std::vector<float> curve(kCurvePoints, 1.0f);
    processor.Process(curve.data());
    EXPECT_NEAR(20 * std::log10(curve[kCurvePoints - 1] / curve[0]), c.lastOverFirstDb, 1e-3);
    EXPECT_NEAR(20 * std::log10(curve[0]), c.firstDb, 1e-4);
    // Each point one step of the same ratio above the one before.
    EXPECT_NEAR(curve[512] / curve[511], curve[2] / curve[1], 1e-6);
  }
}

// Bands: the explicit count first, then view types 1 and 2; every point of
// a band takes its maximum. Ten bands are 102 or 103 points wide.
TEST(AnalyzerCurveProcessor, Bands) {
  struct Case {
    int32_t viewType;
    int32_t bandCount; // 0 unbound
    int32_t expectedBands;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 30}, {2, 0, 10}, {3, 0, 0},
                        {2, 7, 7}, {0, 1, 1},  {1, -3, 30}};
  const std::vector<float> source = Ramp();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewType << " " << c.bandCount);
    NAnalyzerCurveProcessor processor;
    processor.viewType = &c.viewType;
    if (c.bandCount != 0) processor.bandCount = &c.bandCount;
    // A count of -3 falls back to the view type's 30 bands, while 7 overrides view type 2.
    EXPECT_EQ(processor.GetBandCount(), c.expectedBands);
    std::vector<float> curve = source;
    processor.Process(curve.data());
    if (c.expectedBands == 0) {
      // The ramp peaks at about 1.517, above 1, and still comes back unchanged, so Process does
      // not normalise; that takes a call to Normalize.
      EXPECT_EQ(curve, source);
      continue;
    }
    // Counts stretches of equal value. Neighbouring bands of this ramp have different maxima, so
    // the stretches equal the bands.
    int32_t runs = 1;
    for (int32_t i = 1; i < kCurvePoints; ++i)
      runs += curve[i] != curve[i - 1];
    EXPECT_EQ(runs, c.expectedBands);
    for (int32_t k = 0; k < c.expectedBands; ++k) {
      // Integer bounds make each band start where the one before ends, with no gap or overlap. Of
      // ten bands, the third runs from 204 up to 307, 103 points.
      const int32_t first = k * kCurvePoints / c.expectedBands;
      const int32_t end = (k + 1) * kCurvePoints / c.expectedBands;
      float maximum = 0;
      for (int32_t i = first; i < end; ++i)
        maximum = std::max(maximum, source[i]);
      EXPECT_EQ(curve[first], maximum) << "band " << k;
      EXPECT_EQ(curve[end - 1], maximum) << "band " << k;
      if (c.expectedBands == 10) {
        EXPECT_TRUE(end - first == 102 || end - first == 103);
      }
    }
  }
  // More bands than points leave every point its own.
  const int32_t many = 5000;
  // By the bounds above, a band here holds one point or none: bands 0 to 3 are empty and band 4
  // holds point 0.
  NAnalyzerCurveProcessor processor;
  processor.bandCount = &many;
  std::vector<float> curve = source;
  processor.Process(curve.data());
  EXPECT_EQ(curve, source);
}

// Process must match a direct call to the bank exactly, with the switch choosing between maximum
// and average.
TEST(AnalyzerCurveProcessor, SmoothsThroughTheBank) {
  NSmoothingBank bank;
  bank.SetRange(2, 40);
  const std::vector<float> source = Ramp();
  for (const bool maximized : {false, true}) {
    NAnalyzerCurveProcessor processor;
    processor.smoothing = &bank;
    processor.maximizedSmoothing = &maximized;
    std::vector<float> curve = source, expected(kCurvePoints);
    processor.Process(curve.data());
    if (maximized)
      bank.ApplyMaximum(source.data(), expected.data(), kCurvePoints);
    else
      bank.ApplyAverage(source.data(), expected.data(), kCurvePoints, true);
    EXPECT_EQ(curve, expected) << maximized;
    // Guards against a bank that changes nothing, which would pass the comparison above.
    EXPECT_NE(curve, source);
  }
}

// The normalisation by the switches: which maximum divides, and when.
TEST(AnalyzerCurveProcessor, Normalize) {
  constexpr int kUnbound = -1;
  struct Case {
    const char* name;
    int normalize, above0, usePeakMax; // 0, 1 or unbound
    bool commonBound;
    float common;
    float curveMaximum;
    float expectedMaximum;
  };
  // The divisor is the common maximum if bound and the peak switch is not off, otherwise the
  // curve's own. With normalize off, division happens only when that divisor exceeds 1: a common
  // 0.5 leaves a curve peaking at 4 alone.
  const Case cases[] = {
      {"above 0 only, at most 1 stays", 0, 1, kUnbound, false, 0, 0.5f, 0.5f},
      {"above 0 only, 2 is halved", 0, 1, kUnbound, false, 0, 2.0f, 1.0f},
      {"normalize, maximum 0: the floor", 1, 0, kUnbound, false, 0, 0.0f, 0.0f},
      {"normalize, by its own maximum", 1, 0, kUnbound, false, 0, 0.25f, 1.0f},
      {"neither switch", 0, 0, kUnbound, false, 0, 4.0f, 4.0f},
      {"above 0 unbound counts as on", 0, kUnbound, kUnbound, false, 0, 4.0f, 1.0f},
      {"by the common maximum", 1, 1, 1, true, 8.0f, 4.0f, 0.5f},
      {"common maximum, peak switch unbound", 1, 1, kUnbound, true, 8.0f, 4.0f, 0.5f},
      {"peak switch off: its own", 1, 1, 0, true, 8.0f, 4.0f, 1.0f},
      {"common at most 1 keeps it", 0, 1, 1, true, 0.5f, 4.0f, 4.0f},
      {"unbound normalize is off", kUnbound, 1, kUnbound, false, 0, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An unbound -1 becomes false here, but its pointer stays unset below, so the processor sees
    // the default and not this false.
    const bool normalize = c.normalize == 1, above = c.above0 == 1, peak = c.usePeakMax == 1;
    NAnalyzerCurveProcessor processor;
    if (c.normalize != kUnbound) processor.normalize = &normalize;
    if (c.above0 != kUnbound) processor.normalizeAbove0 = &above;
    if (c.usePeakMax != kUnbound) processor.usePeakMax = &peak;
    if (c.commonBound) processor.commonMaximum = &c.common;
    // Two levels show that the whole curve is scaled by one factor: with a common maximum of 8, 4
    // becomes 0.5 and 2 becomes 0.25.
    std::vector<float> curve(kCurvePoints, c.curveMaximum / 2);
    curve[100] = c.curveMaximum;
    processor.Normalize(curve.data());
    EXPECT_FLOAT_EQ(curve[100], c.expectedMaximum);
    EXPECT_FLOAT_EQ(curve[0], c.expectedMaximum / 2);
  }
  // With the floor a silent curve's small values are raised 10000 times.
  const bool on = true;
  NAnalyzerCurveProcessor processor;
  processor.normalize = &on;
  std::vector<float> curve(kCurvePoints, 0.0f);
  curve[3] = 1e-6f;
  // The above-0 switch is unbound and so counts as on, yet normalize still scales this curve far
  // below 1. Dividing by its own maximum would give 1 instead of 0.01.
  processor.Normalize(curve.data());
  // Its maximum 1e-6 is below the floor 0.0001.
  EXPECT_FLOAT_EQ(curve[3], 0.01f);
}
