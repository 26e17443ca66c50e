/*
 * Checks the numeric values that live between a minimum and a maximum: doubles, integers and 8-bit
 * switches. Positions, texts, steps and settings all have to end inside the range, with NaN and
 * overflow limited and not wrapped. A value either owns its variable or is bound to one of an
 * outside owner, who may write to it at any time; Validate brings such a write back into the
 * range. Integer and double values share the interface but differ in how they round and step.
 */
#include "params/values/NValueRanged.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "io/xml/NXmlElement.h"
#include "params/values/NValueBool.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueInt.h"

#include "tests/params/ValueTestSupport.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NValueRanged, ConstructionClampsTheVariableAndDerivesSteps) {
  NValueDouble value(NValueRef<double>(5.0), 0, 2);
  EXPECT_EQ(value.GetValue(), 2);
  EXPECT_TRUE(value.IsAssigned());
  EXPECT_EQ(value.GetDefault(), 5); // the variable's value before the clamp
  // The step is the range times 0.00025, here 2 * 0.00025, and the largest step is ten times that.
  EXPECT_DOUBLE_EQ(value.GetInc(), 0.0005);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 0.005);
  EXPECT_EQ(PrintableText(value.GetId()), "value");

  NValueInt integer{NValueRef<int32_t>()};
  EXPECT_EQ(integer.GetMin(), 0);
  EXPECT_EQ(integer.GetMax(), 1);
  // 1 * 0.00025 would be 0 as an integer and no step would ever move the value, so the step is at
  // least 1.
  EXPECT_EQ(integer.GetInc(), 1);
  EXPECT_EQ(integer.GetMaxInc(), 10);
  EXPECT_EQ(integer.GetDefault(), 0);
}

TEST(NValueRanged, BindsAnOutsideVariable) {
  double gain = 0.25;
  {
    NValueDouble value(NValueRef<double>::Bind(gain), 0, 1);
    // 0.25 already lies inside 0 to 1, so construction has nothing to correct and the value stays
    // unassigned.
    EXPECT_FALSE(value.IsAssigned());
    value.SetNormalized(0.75);
    EXPECT_EQ(gain, 0.75);
    gain = 3; // written by its owner: kept until the next validation
    EXPECT_EQ(value.GetValue(), 3);
    value.Validate();
  }
  EXPECT_EQ(gain, 1); // the value object leaves the variable alone
}

TEST(NValueRanged, EmptyRange) {
  NValueDouble value(NValueRef<double>(3.0), 3, 3);
  // Minimum and maximum are equal, so a position would divide by zero; it is defined as 0 for any
  // value.
  EXPECT_EQ(value.GetNormalized(), 0);
  EXPECT_EQ(value.Normalize(7), 0);
  value.UpdateRange();
  // A width of zero gives no usable step either, so the steps fall back to 1 and 10.
  EXPECT_EQ(value.GetInc(), 1);
  EXPECT_EQ(value.GetMaxInc(), 10);
  for (double position : {0.0, 0.3, 1.0, kNaN}) {
    value.SetNormalized(position);
    EXPECT_EQ(value.GetValue(), 3);
  }
}

TEST(NValueRanged, MinAboveMaxEndsAtMin) {
  // The minimum has the last word: 5 is limited to 2 by the maximum and then raised to 4. The
  // other order would end at 2.
  NValueDouble value(NValueRef<double>(5.0), 4, 2);
  EXPECT_EQ(value.GetValue(), 4);
}

TEST(NValueRanged, ValidateTakesNaNAsBelowTheRange) {
  NValueDouble value(NValueRef<double>(0.5), -1, 1);
  // Comparisons with NaN are false, so a plain pair of limit checks could let it through. It has
  // to land on the minimum.
  value.SetNormalized(kNaN);
  EXPECT_EQ(value.GetValue(), -1);
  value.SetText("nan");
  EXPECT_EQ(value.GetValue(), -1);
  EXPECT_EQ(value.ParseDisplayText("nan"), 0);

  double outside = kNaN;
  NValueDouble bound(NValueRef<double>::Bind(outside), 2, 4);
  // Construction alone repairs the outside variable: the owner sees 2 without a call to Validate.
  EXPECT_EQ(outside, 2);
  EXPECT_EQ(bound.GetNormalized(), 0);
}

TEST(NValueRanged, IntegerPositionsAndItems) {
  NValueInt value(NValueRef<int32_t>(0), 0, 10);
  // Both ends count: 10 - 0 + 1. The position of item 5 is therefore 5 / 10.
  EXPECT_EQ(value.GetItemCount(), 11);
  value.SelectItem(5);
  EXPECT_EQ(value.GetNormalized(), 0.5);
  EXPECT_EQ(value.GetValue(), 5);
  EXPECT_EQ(value.Denormalize(0.5), 5);
  EXPECT_EQ(value.Denormalize(0.04), 0);  // trunc(0.4 + 0.5)
  EXPECT_EQ(value.Denormalize(0.05), 1);  // trunc(0.5 + 0.5): ties away from zero
  EXPECT_EQ(value.Denormalize(-0.05), 0); // trunc(-0.5 + 0.5)
  EXPECT_EQ(PrintableText(value.GetItemCaption(3).GetText()), "3");
  EXPECT_EQ(value.GetItemCaption(3).GetAlignment(), 24);
  EXPECT_EQ(value.GetQuantizedNormalized(), 0.5);
}

TEST(NValueRanged, IntegerArithmeticSaturates) {
  NValueInt value(NValueRef<int32_t>(0), INT32_MIN, INT32_MAX);
  // The full range has 2^32 items, which a 32-bit count cannot hold, so the count stops at the
  // largest one.
  EXPECT_EQ(value.GetItemCount(), INT32_MAX);
  EXPECT_EQ(value.Denormalize(1), INT32_MAX);
  // The limit must apply before the conversion to an integer, since converting a double outside
  // the integer's range is undefined.
  EXPECT_EQ(value.Denormalize(1e300), INT32_MAX);
  EXPECT_EQ(value.Denormalize(-1e300), INT32_MIN);
  EXPECT_EQ(value.Denormalize(kNaN), INT32_MIN);
  value.SetNormalized(kNaN);
  EXPECT_EQ(value.GetValue(), INT32_MIN);
  // The product 1073741.82 is cut to 1073741 first, and the largest step is ten times the cut
  // number, hence the 0 at its end.
  value.UpdateRange(); // inc = 2^32 * 0.00025, maxinc ten times that
  EXPECT_EQ(value.GetInc(), 1073741);
  EXPECT_EQ(value.GetMaxInc(), 10737410);
  value.SetSteps(INT32_MAX, INT32_MAX);
  // Shifting by 1000 exceeds the width of the integer, and the step times the count exceeds its
  // range. Both must end at the limit and not wrap to the other side.
  value.Step(INT32_MAX, 1000);
  EXPECT_EQ(value.GetValue(), INT32_MAX);
  value.Step(INT32_MIN, INT32_MAX);
  EXPECT_EQ(value.GetValue(), INT32_MIN);
  value.StepFine(INT32_MIN);
  EXPECT_EQ(value.GetValue(), INT32_MIN);

  // An 8-bit switch with a large acceleration still steps up.
  NValueBool flag{NValueRef<int8_t>()};
  // 1 << 30 does not fit into 8 bits. Narrowed before it is limited, the step would become 0 and
  // the switch would stay off.
  EXPECT_TRUE(flag.Step(1, 30));
  EXPECT_EQ(flag.GetValue(), 1);
  EXPECT_FALSE(flag.Step(1, 7));
  EXPECT_EQ(flag.GetValue(), 1);
  flag.SetNormalized(1e9);
  EXPECT_EQ(flag.GetValue(), 1);
  flag.SetNormalized(-1e9);
  EXPECT_EQ(flag.GetValue(), 0);
}

TEST(NValueRanged, IntegerStep) {
  struct Case {
    int32_t inc, maxInc, count, acceleration, moved;
  };
  // The move is inc shifted left by the acceleration, limited to maxinc, then multiplied by the
  // count. The limit holds for one step, so two steps may move by 20.
  const Case cases[] = {
      {3, 10, 1, 2, 10},  // 3 << 2 = 12, limited to maxinc
      {3, 10, 2, 2, 20},  // per count
      {3, 10, -1, 1, -6}, // 3 << 1
      {3, 10, 1, 0, 3},   {3, 10, 0, 5, 0},
  };
  for (const Case& c : cases) {
    NValueInt value(NValueRef<int32_t>(50), 0, 100);
    value.SetSteps(c.inc, c.maxInc);
    value.Step(c.count, c.acceleration);
    EXPECT_EQ(value.GetValue() - 50, c.moved) << c.count << " at " << c.acceleration;
  }
}

TEST(NValueRanged, IntegerStepFineMovesByQuarters) {
  struct Case {
    int32_t count, moved;
  };
  // The count is divided by 4 and cut towards zero, but moves at least one step unless it is 0.
  // With a step of 3: -9 gives -2 steps, so -6; 3 gives one step, so 3.
  for (const Case& c : {Case{-9, -6}, Case{3, 3}, Case{0, 0}, Case{8, 6}, Case{-1, -3}}) {
    NValueInt value(NValueRef<int32_t>(50), 0, 100);
    value.SetSteps(3, 30);
    value.StepFine(c.count);
    EXPECT_EQ(value.GetValue() - 50, c.moved) << c.count;
  }
}

TEST(NValueRanged, DoubleStep) {
  NValueDouble value(NValueRef<double>(0.5), 0, 1);
  value.SetSteps(0.01, 0.05);
  // Acceleration doubles the step as it does for integers: 0.01 * 2 = 0.02.
  EXPECT_TRUE(value.Step(1, 1));
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.52);
  value.Step(1, 3); // 0.08 limited to 0.05
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.57);
  // Doubles do not divide the fine count by 4: -2 moves by two whole steps of 0.01.
  value.StepFine(-2);
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.55);
  value.Step(100, 0);
  EXPECT_EQ(value.GetValue(), 1);
  EXPECT_FALSE(value.Step(1, 0));
}

TEST(NValueRanged, QuantizedPositionsTieToEven) {
  NValueDouble value(NValueRef<double>(0.25), 0, 1);
  // Without a step count the position comes back as it is.
  EXPECT_EQ(value.GetQuantizedNormalized(), 0.25);
  value.SetStepCount(3); // points 0, 0.5, 1
  // 0.25 lies halfway between the points 0 and 0.5: 0.25 * 2 = 0.5 rounds to the even 0. In the
  // same way 0.75 gives 1.5, then 2, so position 1.
  EXPECT_EQ(value.GetQuantizedNormalized(), 0);
  value.SetNormalized(0.75);
  EXPECT_EQ(value.GetQuantizedNormalized(), 1);
  value.SetNormalized(0.7);
  EXPECT_EQ(value.GetQuantizedNormalized(), 0.5);
}

TEST(NValueRanged, ReadSettings) {
  NXmlElement settings;
  ParseElement(settings, R"(<v id="Depth" min="0" max="1" value="0.25" inc="5"/>)");
  NValueDouble value(NValueRef<double>(), -5, 5);
  value.ReadSettings(settings);
  EXPECT_EQ(PrintableText(value.GetId()), "Depth");
  EXPECT_EQ(value.GetValue(), 0.25);
  EXPECT_EQ(value.GetDefault(), 0.25); // "value" without "default"
  EXPECT_EQ(value.GetInc(), 5);
  EXPECT_EQ(value.GetMaxInc(), 5); // the larger of the derived 0.0025 and inc

  NXmlElement both;
  ParseElement(both, R"(<v min="0" max="100" default="10" value="30" maxinc="7" format="{0} %"/>)");
  NValueInt integer{NValueRef<int32_t>()};
  // The range has to be read before the value: with the initial range of 0 to 1, the 30 would be
  // limited to 1.
  integer.ReadSettings(both);
  EXPECT_EQ(integer.GetDefault(), 10);
  EXPECT_EQ(integer.GetValue(), 30);
  EXPECT_EQ(integer.GetInc(), 1);
  // The range gives a step of 1 and so a largest step of 10; the attribute replaces it with 7.
  EXPECT_EQ(integer.GetMaxInc(), 7);
  EXPECT_EQ(PrintableText(integer.FormatValue()), "30 %");

  NXmlElement outside;
  ParseElement(outside, R"(<v min="-1000" max="99999999999999" value="500"/>)");
  NValueBool flag{NValueRef<int8_t>()};
  flag.ReadSettings(outside); // limited to 8 bits, not wrapped
  EXPECT_EQ(flag.GetMin(), -128);
  // 99999999999999 does not even fit into 32 bits, so it must be limited from the wider number.
  // The value 500 ends at the same 127.
  EXPECT_EQ(flag.GetMax(), 127);
  EXPECT_EQ(flag.GetValue(), 127);
}

TEST(NValueRanged, Texts) {
  NValueDouble value(NValueRef<double>(1.0 / 3), -10, 10);
  // GetText keeps ten significant digits, as storage needs; GetValueText is for display and shows
  // four decimals.
  EXPECT_EQ(PrintableText(value.GetText()), "0.3333333333");
  EXPECT_EQ(PrintableText(value.GetValueText()), "0.3333");
  value.SetText("-2.5");
  EXPECT_EQ(value.GetValue(), -2.5);
  // Without a format a text with no number reads as 0 and counts as accepted. With a format, as
  // below, such a text is refused and the value stays.
  EXPECT_TRUE(value.SetValueText("no digits"));
  EXPECT_EQ(value.GetValue(), 0);

  value.SetFormat(NValueDouble::DecibelFormat());
  // Position 0.75 in -10 to 10 is -10 + 0.75 * 20 = 5. The way back gives (-5 + 10) / 20 = 0.25.
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.75)), "+5.00 dB");
  EXPECT_TRUE(value.SetValueText("3 dB"));
  EXPECT_EQ(value.GetValue(), 3);
  EXPECT_FALSE(value.SetValueText("")); // nothing for the placeholder
  EXPECT_EQ(value.GetValue(), 3);
  EXPECT_EQ(value.ParseDisplayText("-5 dB"), 0.25);
  value.SetFormat("gain {0}");
  // The words around the placeholder must match too, so the 7 is not taken from a text with
  // another prefix.
  EXPECT_FALSE(value.SetValueText("volume 7"));
  EXPECT_EQ(value.GetValue(), 3);
  EXPECT_EQ(value.ParseDisplayText("volume 7"), 0);
  value.SetFormat("{0"); // a broken format from a document is no error
  // The broken format yields an empty text and accepts no input, so the value cannot change
  // through it.
  EXPECT_EQ(PrintableText(value.FormatValue()), "");
  EXPECT_FALSE(value.SetValueText("3"));

  NValueInt integer(NValueRef<int32_t>(0), -100, 100);
  // Reading stops at the first character that is not part of the number and ignores the rest.
  integer.SetText("-42abc");
  EXPECT_EQ(integer.GetValue(), -42);
  integer.SetText("99999999999999999999999");
  // Too many digits for any integer type here: the number saturates and the range then limits it
  // to 100.
  EXPECT_EQ(integer.GetValue(), 100);
  integer.SetFormat("{0}");
  EXPECT_TRUE(integer.SetValueText("12"));
  EXPECT_EQ(integer.GetValue(), 12);
  EXPECT_FALSE(integer.SetValueText("x"));
  EXPECT_EQ(integer.GetValue(), 12);
}

TEST(NValueRanged, TypeInfo) {
  NValueInt integer{NValueRef<int32_t>()};
  NValueDouble decimal(NValueRef<double>(), 0, 1);
  EXPECT_EQ(integer.GetTypeInfo().GetTypeCode(), 2);
  EXPECT_EQ(decimal.GetTypeInfo().GetTypeCode(), 6);
  EXPECT_TRUE(integer.GetTypeInfo().AcceptsChar(u'-'));
  EXPECT_TRUE(integer.GetTypeInfo().AcceptsChar(u'7'));
  EXPECT_FALSE(integer.GetTypeInfo().AcceptsChar(u'.'));
  // Both decimal separators may be typed, whatever the locale, but no exponent.
  EXPECT_TRUE(decimal.GetTypeInfo().AcceptsChar(u','));
  EXPECT_TRUE(decimal.GetTypeInfo().AcceptsChar(u'.'));
  EXPECT_FALSE(decimal.GetTypeInfo().AcceptsChar(u'e'));
}

} // namespace
