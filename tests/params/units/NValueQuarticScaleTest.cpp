#include "params/units/NValueQuarticScale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueQuarticScale, ReversedFourthRootScale) {
  NValueQuarticScale value{NValueRef<double>(0)};
  EXPECT_EQ(PrintableText(value.FormatValue()), "20.00");
  EXPECT_EQ(PrintableText(value.GetDisplayText(1)), "0.05");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.0625)), "10.03"); // 20 - 19.95 / 2
  EXPECT_NEAR(value.ParseDisplayText("20"), 0, 1e-15);
  EXPECT_NEAR(value.ParseDisplayText("0.05"), 1, 1e-12);
  EXPECT_EQ(value.ParseDisplayText("30"), 0) << "a Q above 20 reads as 20, not folded back";
  EXPECT_EQ(value.ParseDisplayText("0.01"), 1) << "one below 0.05 as 0.05";
  EXPECT_EQ(value.ParseDisplayText("-100"), 1);
  EXPECT_EQ(value.ParseDisplayText("nan"), 0);
}

TEST(NValueQuarticScale, TypedTextsSetTheVariable) {
  NValueQuarticScale value{NValueRef<double>(0)};
  EXPECT_TRUE(value.SetValueText("0.05"));
  EXPECT_NEAR(value.GetValue(), 1, 1e-12);
  EXPECT_FALSE(value.SetValueText("0.05")); // moved by less than 1e-10
}

} // namespace
