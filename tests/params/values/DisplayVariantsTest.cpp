// The values and parameters that show their numbers in a form of their own:
// log frequencies, powers of two, pitch offsets, tempos and one-based
// indices.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/ToolWindowRecorder.h"
#include "tests/params/ValueTestSupport.h"
#include "params/kinds/NOneBasedInt.h"
#include "params/sets/NPitchShiftParameters.h"
#include "params/kinds/NPowerOfTwoParameter.h"
#include "params/kinds/NTempoValue.h"
#include "params/units/NValueLogFrequency.h"

namespace {

TEST(DisplayVariants, LogFrequencyTextsAndPeriods) {
  NValueLogFrequency frequency{NValueRef<double>(0.0)};
  const double before = frequency.GetValue();
  for (const char* text : {"0", "-50 Hz", "none"}) {
    EXPECT_FALSE(frequency.SetValueText(NString::FromAnsi(text))) << text;
    EXPECT_EQ(frequency.GetValue(), before) << text;
    EXPECT_EQ(frequency.ParseDisplayText(NString::FromAnsi(text)), 0) << text;
  }
  EXPECT_TRUE(frequency.SetFromPeriod(0.01));
  EXPECT_DOUBLE_EQ(frequency.GetValue(), 2); // 100 Hz
  for (double period : {0.0, 1e-11, -1.0, std::nan("")})
    EXPECT_FALSE(frequency.SetFromPeriod(period)) << period;
  EXPECT_DOUBLE_EQ(frequency.GetValue(), 2);
  EXPECT_TRUE(frequency.SetFromPeriod(100)); // 0.01 Hz, limited to 20 Hz
  EXPECT_EQ(frequency.GetValue(), NValueLogFrequency::kMin);
}

TEST(DisplayVariants, LogFrequencyToolOnlyForAudibleRanges) {
  ToolWindowRecorder recorder;
  NValueLogFrequency audible{NValueRef<double>(0.0)};
  audible.OpenTool(nullptr);
  NValueLogFrequency high{NValueRef<double>(0.0)};
  high.SetRange(NValueLogFrequency::kMax, 5); // 20 kHz and up
  high.OpenTool(nullptr);
  NValueLogFrequency low{NValueRef<double>(0.0)};
  low.SetRange(0, 1.2); // 1 Hz to 15.8 Hz
  low.OpenTool(nullptr);
  ASSERT_EQ(ToolWindowRecorder::Calls().size(), 1u);
  // The piano window over the range in hertz.
  const ToolWindowCall& call = ToolWindowRecorder::Calls()[0];
  EXPECT_STREQ(call.window, "Piano");
  EXPECT_NEAR(call.min, 20, 1e-9);
  EXPECT_NEAR(call.max, 20000, 1e-6);
}

TEST(DisplayVariants, FftSizeShowsPowersAndReadsExponents) {
  NPowerOfTwoParameter size(8, 14, 12);
  EXPECT_EQ(PrintableText(size.GetValueText()), "4096");
  struct Shown {
    double position;
    const char* text;
  };
  // 8 + 6 * position, ties to even.
  const Shown shown[] = {
      {0, "256"}, {1, "16384"}, {0.25, "1024"}, {0.75, "4096"}, {1.0 / 12, "256"}};
  for (const Shown& c : shown)
    EXPECT_EQ(PrintableText(size.GetDisplayText(c.position)), c.text) << c.position;
  struct Typed {
    const char* text;
    int32_t exponent;
  };
  const Typed typed[] = {{"5000", 12}, {"4096", 12}, {"16383", 13}, {"1", 8}, {"0", 8}, {"-9", 8}};
  for (const Typed& c : typed) {
    size.SetNormalized(size.ParseDisplayText(NString::FromAnsi(c.text)));
    EXPECT_EQ(size.GetValue().GetValue(), c.exponent) << c.text;
    size.GetValue().SetValueText(NString::FromAnsi(c.text));
    EXPECT_EQ(size.GetValue().GetValue(), c.exponent) << c.text;
  }
}

TEST(DisplayVariants, PitchShiftTexts) {
  NPitchShiftParameters shift;
  shift.octaves.GetValue().SetRange(-10, 10);
  shift.semitones.GetValue().SetRange(-24, 24);
  NValueInt& octaves = shift.octaves.GetValue();
  octaves.SetValue(3);
  EXPECT_EQ(PrintableText(shift.octaves.GetValueText()), "+3");
  octaves.SetValue(-2);
  EXPECT_EQ(PrintableText(shift.octaves.GetValueText()), "-2");
  EXPECT_EQ(PrintableText(shift.semitones.GetDisplayText(1)), "+24");

  NValuePitch& cents = shift.cents.GetValue();
  EXPECT_EQ(cents.GetMin(), -12);
  EXPECT_EQ(cents.GetNormalizedOrigin(), 0.5);
  EXPECT_EQ(PrintableText(shift.cents.GetValueText()), "0");
  cents.SetRange(-100, 100);
  cents.SetFormat("{+0.1}");
  cents.SetValue(1e-11);
  EXPECT_EQ(PrintableText(shift.cents.GetValueText()), "0");
  EXPECT_EQ(PrintableText(shift.cents.GetDisplayText(0.5)), "0");
  cents.SetValue(12.34);
  EXPECT_EQ(PrintableText(shift.cents.GetValueText()), "+12.3");
  EXPECT_EQ(PrintableText(shift.cents.GetDisplayText(0)), "-100.0");
}

TEST(DisplayVariants, ArpeggiatorTempo) {
  NArpTempoParameter tempo;
  NArpTempoValue& value = tempo.GetValue();
  value.SetRange(10, 3200);
  value.SetDefault(10);
  value.SetValue(10);
  EXPECT_EQ(PrintableText(tempo.GetValueText()), "Off");
  for (double position : {0.0, 1e-10, -1.0})
    EXPECT_EQ(PrintableText(tempo.GetDisplayText(position)), "Off") << position;
  value.SetValue(120);
  // The framework formatter gives a double in "{0}" four decimals.
  EXPECT_EQ(PrintableText(tempo.GetValueText()), "120.0000 bpm");
  // The time value's curve: a position is the fourth root of the fraction.
  EXPECT_DOUBLE_EQ(value.Denormalize(0.5), 10 + 3190 * 0.0625);
  EXPECT_DOUBLE_EQ(value.Normalize(10 + 3190 * 0.0625), 0.5);

  NTempoValue plain(NValueRef<double>(0.0), 10, 3200);
  EXPECT_EQ(PrintableText(plain.FormatValue()), "10.0000 bpm");
  struct Period {
    double seconds;
    double bpm;
  };
  const Period periods[] = {{0.5, 60}, {1, 60}, {2, 30}, {0, 60}, {-3, 60}, {1e9, 10}};
  for (const Period& p : periods) {
    EXPECT_TRUE(plain.SetFromPeriod(p.seconds));
    EXPECT_DOUBLE_EQ(plain.GetValue(), p.bpm) << p.seconds;
  }
  EXPECT_TRUE(plain.SetFromPeriod(std::nan("")));
  EXPECT_EQ(plain.GetValue(), 60);
}

TEST(DisplayVariants, OneBasedIndices) {
  NOneBasedIntParameter bank(2, 9, 2);
  NOneBasedIntValue& value = static_cast<NOneBasedIntValue&>(bank.GetValue());
  EXPECT_EQ(PrintableText(bank.GetValueText()), "3");
  EXPECT_EQ(PrintableText(value.GetItemCaption(0).GetText()), "3");
  EXPECT_EQ(value.GetItemCaption(0).GetAlignment(), NCaptionHandle::kCentred);
  EXPECT_EQ(PrintableText(bank.GetDisplayText(1)), "10");
  EXPECT_EQ(PrintableText(bank.GetDisplayText(0.5)), "7"); // 5.5 ties to even: 6
  value.SelectItem(5);
  EXPECT_EQ(value.GetValue(), 7);
  value.SelectItem(0);
  EXPECT_EQ(value.GetValue(), 2);
  value.SelectItem(100);
  EXPECT_EQ(value.GetValue(), 9);
  struct Typed {
    const char* text;
    int32_t value;
  };
  const Typed typed[] = {{"7", 6}, {"abc", 2}, {"", 2}, {"-4", 2}, {"10x", 9}, {"99", 9}};
  for (const Typed& c : typed) {
    value.SetValueText(NString::FromAnsi(c.text));
    EXPECT_EQ(value.GetValue(), c.value) << c.text;
  }
  EXPECT_DOUBLE_EQ(bank.ParseDisplayText("7"), 4.0 / 7);
  value.SetFormat("Bank {0}");
  value.SetValue(4);
  EXPECT_EQ(PrintableText(bank.GetValueText()), "Bank 5");
}

} // namespace
