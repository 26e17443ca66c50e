#include "params/units/NValuePercent.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValuePercent, TextsArePercentages) {
  NValuePercent value(NValueRef<double>(0.005), 0, 1);
  EXPECT_EQ(PrintableText(value.FormatValue()), "0.50%");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.5)), "50.0%");
  EXPECT_TRUE(value.SetValueText("50"));
  EXPECT_EQ(value.GetValue(), 0.5);
  EXPECT_EQ(value.ParseDisplayText("25"), 0.25);
  value.SetFormat("{0} pieces"); // not used by percentages
  EXPECT_EQ(PrintableText(value.FormatValue()), "50.0%");
  EXPECT_EQ(value.GetTypeInfo().GetTypeCode(), 6);
}

} // namespace
