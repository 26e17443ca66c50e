/*
 * Checks a percentage bound to a float variable: how it is shown, how typed text is read into it
 * and how positions become values. The tests write the variable directly and expect the bound
 * object to follow.
 */
#include "params/units/NValueFloatPercent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestText.h"

namespace {

TEST(NValueFloatPercent, ShowsTheFloatWidenedToDoubleAsAPercentage) {
  float variable = 0.01f;
  NValueFloatPercent value(NValueRef<float>::Bind(variable));
  // 0.01f lies just below the double 0.01, so it takes two decimals.
  EXPECT_EQ(Printable(value.GetValueText()), "1.00%");
  variable = 0.02f;
  EXPECT_EQ(Printable(value.GetValueText()), "2.0%");
  variable = 0.5f;
  EXPECT_EQ(Printable(value.GetValueText()), "50.0%");
}

TEST(NValueFloatPercent, ReadsATypedPercentageIntoTheRange) {
  struct Case {
    float before;
    NString text;
    float after;
    bool changed;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Text without a number counts as 0, and results outside 0 to 1 are clamped, so "1e400", too
  // large for a double, ends at 1. The flag tells whether the value changed, except that replacing
  // a NaN gives false.
  const Case cases[] = {
      {0.0f, "50", 0.5f, true},         {0.5f, "50", 0.5f, false},
      {0.5f, "12.5%", 0.125f, true},    {0.5f, "no number", 0.0f, true},
      {0.0f, "no number", 0.0f, false}, {0.5f, "-20", 0.0f, true},
      {0.5f, "250", 1.0f, true},        {0.5f, "1e400", 1.0f, true},
      {nan, "30", 0.3f, false},
  };
  for (const Case& c : cases) {
    float variable = c.before;
    NValueFloatPercent value(NValueRef<float>::Bind(variable));
    // Set again after binding, so that the case starts from exactly this value whatever
    // construction did to it.
    variable = c.before;
    EXPECT_EQ(value.SetValueText(c.text), c.changed) << Printable(c.text);
    EXPECT_EQ(variable, c.after) << Printable(c.text);
    EXPECT_TRUE(value.IsAssigned());
  }
}

TEST(NValueFloatPercent, ShowsAPositionInTheFloatArithmeticWithoutChangingTheValue) {
  float variable = 0.75f;
  NValueFloatPercent value(NValueRef<float>::Bind(variable));
  EXPECT_EQ(Printable(value.GetDisplayText(0.25)), "25.0%");
  EXPECT_EQ(variable, 0.75f);
  // The span in float and the product rounded to float before min is added:
  // 0.1f + float(0.6f x 2/3) lies just below 0.5.
  value.SetRange(0.1f, 0.7f);
  EXPECT_EQ(value.Denormalize(2.0 / 3.0), double(0.49999997f));
  EXPECT_EQ(value.Denormalize(0.0), double(0.1f));
  EXPECT_EQ(value.Denormalize(1.0), double(0.7f));
}

} // namespace
