#include "params/values/NValueFineStep.h"

#include <gtest/gtest.h>

namespace {

TEST(NValueFineStep, StepsFromTheRange) {
  NValueFineStep wide(NValueRef<double>(0), 0, 1000);
  EXPECT_EQ(wide.GetInc(), 1);
  EXPECT_EQ(wide.GetMaxInc(), 100);
  NValueFineStep narrow(NValueRef<double>(0), 0, 50);
  EXPECT_DOUBLE_EQ(narrow.GetInc(), 0.5);
  EXPECT_DOUBLE_EQ(narrow.GetMaxInc(), 5);
  narrow.UpdateRange();
  EXPECT_DOUBLE_EQ(narrow.GetInc(), 0.0125);
}

TEST(NValueFineStep, FineStepIsAQuarterOfAThousandthOfTheTravel) {
  NValueFineStep value(NValueRef<double>(500), 0, 1000);
  EXPECT_TRUE(value.StepFine(4));
  EXPECT_DOUBLE_EQ(value.GetValue(), 501);
  EXPECT_TRUE(value.StepFine(-10000));
  EXPECT_EQ(value.GetValue(), 0);
  EXPECT_FALSE(value.StepFine(-1));
}

} // namespace
