// The module values' texts and positions, the panorama texts, and the
// capacity rules of the two per-channel arrays.

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"
#include "modules/frame/NChannelSmoothingArray.h"
#include "modules/frame/NModuleValues.h"
#include "modules/frame/NMovingAverageArray.h"
#include "params/kinds/NPanoramaParameter.h"

namespace {

TEST(NModuleValuesTest, Texts) {
  NWideningParameter widening(-1, 2);
  NValueWidening& w = widening.GetValue();
  // The range runs from -1 to 2, so zero lies at (0 + 1) / 3 of it.
  EXPECT_NEAR(w.GetNormalizedOrigin(), 1.0 / 3, 1e-12);
  NValueDryWet dryWet(NValueRef<double>(0.0), 0, 2);
  NPanoramaParameter panorama;
  // Dry and wet each stop at 100%: a value of 1.5 is past full wet and leaves 2 - 1.5 = 50% dry,
  // while anything up to 1 keeps the dry part whole.
  struct Case {
    NValue* value;
    double set;
    const char* text;
  } cases[] = {
      {&w, -1, "Mono"},
      {&w, 1, "100.0%"},
      {&w, 0.005, "0.50%"},
      {&w, 0, "0.00%"},
      {&dryWet, 1.5, "100% wet, 50% dry"},
      {&dryWet, 0.994, "99% wet, 100% dry"},
      {&dryWet, 0, "0% wet, 100% dry"},
      {&panorama.GetValue(), -0.5, "50% left"},
      {&panorama.GetValue(), 0.25, "25% right"},
      {&panorama.GetValue(), 1e-12, "center"},
  };
  for (const Case& c : cases) {
    // The cast is unchecked, so each value added to the table must derive from
    // NValueRanged<double>.
    static_cast<NValueRanged<double>*>(c.value)->SetValue(c.set);
    EXPECT_EQ(Printable(c.value->FormatValue()), c.text) << c.set;
  }
  EXPECT_EQ(Printable(w.GetDisplayText(0)), "Mono");
  // Typed text is read as a percentage, so "50" means 0.5, and the result is a normalized position
  // and not the value.
  EXPECT_NEAR(widening.ParseDisplayText("50"), w.Normalize(0.5), 1e-12);
  // The level 0.5 reads as -12 dB and not -6 dB: 40 * log10(0.5) is -12.04, the scale of a level
  // that is squared into a gain.
  EXPECT_EQ(Printable(FormatInOutLevels(1, 0.5)), "In : 0.00 dB\\u000AOut : -12.0 dB");
}

TEST(NModuleValuesTest, LogFrequencyPositions) {
  NLogFrequencyParameter frequency(20, 20000);
  frequency.ApplyNormalized(0.5);
  // Half way on a logarithmic scale is the geometric mean, sqrt(20 * 20000) = 632.456.
  EXPECT_NEAR(frequency.GetProcessingValue(), 632.456, 1e-3);
  frequency.GetValue().SetValue(20000);
  EXPECT_NEAR(frequency.GetNormalized(), 1, 1e-12);
  EXPECT_EQ(frequency.GetValue().Normalize(5), 0);
  NLogScaleFrequencyParameter scaled(20, 20000);
  // The display scale is the decimal logarithm, so 1000 Hz sits at 3. On the way back, a result
  // very close to the lower end becomes exactly 20, and 10^5 is limited to 20000.
  EXPECT_NEAR(scaled.ToDisplayScale(1000), 3, 1e-12);
  EXPECT_EQ(scaled.FromDisplayScale(std::log10(20.00005)), 20);
  EXPECT_EQ(scaled.FromDisplayScale(5), 20000);
  // The parameter without the log display scale passes the number through unchanged, even below
  // its range.
  EXPECT_EQ(frequency.FromDisplayScale(5), 5);
}

TEST(NModuleValuesTest, ChannelSmoothingArrayKeepsTwoInsideAndPowersOfTwoBeyond) {
  NChannelSmoothingArray array;
  EXPECT_TRUE(array.IsInline());
  array.Resize(5, 44100);
  EXPECT_FALSE(array.IsInline());
  // Five channels exceed the two held inside the object, and the capacity rounds up to the next
  // power of two.
  EXPECT_EQ(array.GetCapacity(), 8);
  array[4].value = 3;
  array[1].counter = 9;
  EXPECT_EQ(array[4].rate, 44100);
  EXPECT_DOUBLE_EQ(array[4].samplePeriod, 1.0 / 44100);
  array.Resize(2, 48000);
  EXPECT_TRUE(array.IsInline());
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array[1].counter, 0); // re-initialised
  EXPECT_EQ(array[1].rate, 48000);
  // A negative count is taken as zero.
  array.Resize(-3, 48000);
  EXPECT_EQ(array.GetCount(), 0);
}

TEST(NModuleValuesTest, MovingAverageArrayGrowsByWindowsOfLengthOne) {
  NMovingAverageArray array;
  array.Resize(2, true);
  array.Resize(5, true);
  EXPECT_EQ(array.GetCount(), 5);
  EXPECT_EQ(array.GetCapacity(), 8);
  const float one = 4.0f;
  EXPECT_EQ(array[4].Step(one), 4.0); // length 1: the sum is the newest value
  // With the flag false a smaller size is ignored; the same call with true shrinks both the count
  // and the capacity.
  array.Resize(2, false);
  EXPECT_EQ(array.GetCount(), 5); // the flag clear keeps every window
  array.Resize(2, true);
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.GetCapacity(), 2);
  array.Truncate(3, false); // above the count: nothing
  EXPECT_EQ(array.GetCount(), 2);
  array.Truncate(-1, true);
  EXPECT_EQ(array.GetCount(), 0);
  array.Resize(1, true); // a kept window comes back empty, of length 1
  EXPECT_EQ(array[0].Step(2.0f), 2.0);
}

} // namespace
