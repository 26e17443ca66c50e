#include "params/units/NValueVolume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueVolume, ALinearGainTypedAndShownInDecibels) {
  NValueVolume value(NValueRef<double>(0.5), 0, 1);
  EXPECT_EQ(PrintableText(value.FormatValue()), "-6.02 dB");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0)), "silence");
  EXPECT_TRUE(value.SetValueText("-6"));
  EXPECT_DOUBLE_EQ(value.GetValue(), std::pow(10.0, -6.0 / 20));
  EXPECT_DOUBLE_EQ(value.GetNormalized(), value.GetValue()); // positions are the gain
  value.SetValueText("12");                                  // above the range
  EXPECT_EQ(value.GetValue(), 1);
}

} // namespace
