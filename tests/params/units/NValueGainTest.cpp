/*
 * Checks a gain held as the square root of the linear factor, so its decibels are those of the
 * value squared.
 */
#include "params/units/NValueGain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueGain, TypedAndShownInDecibelsOfTheSquare) {
  NValueGain value(NValueRef<double>(0), 0, 2);
  EXPECT_EQ(PrintableText(value.FormatValue()), "silence");
  EXPECT_TRUE(value.SetValueText("0"));
  EXPECT_DOUBLE_EQ(value.GetValue(), 1);
  EXPECT_EQ(PrintableText(value.FormatValue()), "0.00 dB");
  value.SetValueText("-6");
  // -6 dB is a factor of about 0.501, held as its root, 0.708.
  EXPECT_DOUBLE_EQ(value.GetValue(), std::sqrt(std::pow(10.0, -6.0 / 20)));
  EXPECT_EQ(PrintableText(value.FormatValue()), "-6.00 dB");
  EXPECT_EQ(PrintableText(value.GetDisplayText(1)), "12.0 dB"); // 2 squared
  EXPECT_DOUBLE_EQ(value.ParseDisplayText("0"), 0.5);  // positions are linear in the root
}

} // namespace
