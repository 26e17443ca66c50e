#include "params/units/NValueRatio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueRatio, Texts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {20, "Infinity"},
      {20 - 5e-11, "Infinity"},
      {4, "4.00 : 1"},
      {1, "1.00 : 1"},
      {0.99999999999, "1.00 : 1"}, // within 1e-10 of 1
      {0.5, "1 : 1.50"},
      {0, "1 : 2.00"},
  };
  for (const Case& c : cases) {
    NValueRatio value(NValueRef<double>(c.value), 0, 20);
    EXPECT_EQ(PrintableText(value.FormatValue()), c.text) << c.value;
    EXPECT_EQ(PrintableText(value.GetDisplayText(value.GetNormalized())), c.text) << c.value;
  }
}

TEST(NValueRatio, ReadsBothForms) {
  NValueRatio value(NValueRef<double>(4), 0, 20);
  EXPECT_TRUE(value.SetValueText("1 : 3")); // v = -1, below the range
  EXPECT_EQ(value.GetValue(), 0);
  EXPECT_TRUE(value.SetValueText("3"));
  EXPECT_NEAR(value.GetValue(), 3, 1e-12);
  EXPECT_TRUE(value.SetValueText("1 : 1.5"));
  EXPECT_NEAR(value.GetValue(), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(value.ParseDisplayText("5 : 1"), std::sqrt(0.25));
}

TEST(NValueRatio, SquareRootPositionsAndFineSteps) {
  NValueRatio value(NValueRef<double>(5), 0, 20);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(value.Denormalize(0.5), 5);
  EXPECT_TRUE(value.StepFine(4000)); // the whole travel
  EXPECT_EQ(value.GetValue(), 20);
  value.StepFine(-2000);
  EXPECT_DOUBLE_EQ(value.GetValue(), 5);
}

} // namespace
