#include "params/units/NValuePowerOfTwo.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValuePowerOfTwo, ShownAsPowers) {
  NValuePowerOfTwo value(NValueRef<int32_t>(2), 0, 3);
  EXPECT_EQ(PrintableText(value.FormatValue()), "4");
  const char* const shown[] = {"1", "2", "4", "8"};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(PrintableText(value.GetDisplayText(i / 3.0)), shown[i]);
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.5)), "4");     // 1.5 ties to even: 2
  EXPECT_EQ(PrintableText(value.GetDisplayText(1.0 / 6)), "1"); // 0.5 ties to even: 0
  value.SetFormat("x{0}");
  EXPECT_EQ(PrintableText(value.FormatValue()), "x4");
}

TEST(NValuePowerOfTwo, TypedNumbersSelectTheExponent) {
  struct Case {
    const char* text;
    int32_t exponent;
  };
  const Case cases[] = {{"8", 3}, {"9", 3},    {"1", 0},
                        {"0", 0}, {"-4", 0},   {"1024", 3}, // 10, limited by Validate
                        {"5", 2}, {"3 ms", 1}, {"text", 0}};
  for (const Case& c : cases) {
    NValuePowerOfTwo value(NValueRef<int32_t>(1), 0, 3);
    value.SetValueText(NString::FromAnsi(c.text));
    EXPECT_EQ(value.GetValue(), c.exponent) << c.text;
  }
  NValuePowerOfTwo wide(NValueRef<int32_t>(0), 0, 31);
  wide.SetValueText("1000");
  EXPECT_EQ(wide.GetValue(), 9); // 512
  EXPECT_DOUBLE_EQ(wide.ParseDisplayText("1000"), 9.0 / 31);
  wide.SetValueText("99999999999999999999999");
  EXPECT_EQ(wide.GetValue(), 31);
  EXPECT_EQ(PrintableText(wide.FormatValue()), "-2147483648"); // 1 << 31 as a 32-bit integer
}

} // namespace
