/*
 * Checks a time held in seconds but shown and typed in milliseconds, with evenly spaced positions.
 */
#include "params/units/NValueLinearTime.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueLinearTime, SecondsTypedInMillisecondsOnALinearTravel) {
  NValueLinearTime value(NValueRef<double>(0.25), 0, 1);
  EXPECT_EQ(PrintableText(value.FormatValue()), "250 ms");
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.25);
  EXPECT_TRUE(value.SetValueText("500"));
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.5);
  EXPECT_TRUE(value.StepFine(4)); // four incs of 1/4000 of the range
  // 0.5 + 4 x 0.00025 gives 0.501.
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.501);
  EXPECT_TRUE(value.SetFromPeriod(0.125));
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.125);
  // Three seconds exceed the range, so the maximum is kept.
  value.SetFromPeriod(3);
  EXPECT_EQ(value.GetValue(), 1);
}

} // namespace
