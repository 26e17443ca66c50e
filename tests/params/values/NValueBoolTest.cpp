#include "params/values/NValueBool.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueBool, Texts) {
  struct Case {
    const char* text;
    int8_t value;
  };
  for (const Case& c : {Case{"0", 0}, Case{"00", 0}, Case{"10", 1}, Case{"x", 1}, Case{"", 0}}) {
    NValueBool value(NValueRef<int8_t>(1));
    value.SetText(NString::FromAnsi(c.text));
    EXPECT_EQ(value.GetValue(), c.value) << c.text;
    NValueBool typed(NValueRef<int8_t>(1));
    typed.SetValueText(NString::FromAnsi(c.text));
    EXPECT_EQ(typed.GetValue(), c.value) << c.text;
  }
  NValueBool value{NValueRef<int8_t>()};
  EXPECT_EQ(PrintableText(value.GetText()), "0");
  EXPECT_EQ(value.ParseDisplayText("on"), 1);
  value.SetFormat("state {0}");
  EXPECT_TRUE(value.SetValueText("state 1"));
  EXPECT_EQ(PrintableText(value.FormatValue()), "state 1");
  EXPECT_FALSE(value.SetValueText("mode 0"));
  EXPECT_EQ(value.GetValue(), 1);
  EXPECT_EQ(value.ParseDisplayText("mode 0"), 0);
  EXPECT_EQ(PrintableText(value.GetDisplayText(0)), "state 0");
  EXPECT_EQ(value.GetTypeInfo().GetTypeCode(), 2);
}

TEST(NValueBool, DefaultIsZeroOrNonZero) {
  int8_t outside = 0;
  NValueBool value(NValueRef<int8_t>::Bind(outside));
  outside = 5; // written from outside
  EXPECT_FALSE(value.IsDefault());
  value.SetDefault(3);
  outside = 1;
  EXPECT_TRUE(value.IsDefault());
}

TEST(NValueBool, PositionsAndSteps) {
  NValueBool value{NValueRef<int8_t>()};
  EXPECT_EQ(value.GetItemCount(), 2);
  EXPECT_TRUE(value.SetNormalized(0.5)); // trunc(0.5 + 0.5)
  EXPECT_EQ(value.GetValue(), 1);
  value.SetNormalized(0.49);
  EXPECT_EQ(value.GetValue(), 0);
  EXPECT_TRUE(value.StepFine(1));
  EXPECT_EQ(value.GetNormalized(), 1);
  EXPECT_TRUE(value.Step(-1, 100));
  EXPECT_EQ(value.GetValue(), 0);
}

} // namespace
