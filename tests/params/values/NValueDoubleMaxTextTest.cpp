#include "params/values/NValueDoubleMaxText.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueDoubleMaxText, MaximumTextAtTheLimit) {
  NValueDoubleMaxText value(NValueRef<double>(0), -60, 0, "Off");
  value.SetFormat(NValueDouble::DecibelFormat());
  EXPECT_EQ(PrintableText(value.FormatValue()), "Off");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.99999999995)), "Off");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.9999999998)), "0.00 dB");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0)), "-60.00 dB");
  value.SetNormalized(0.5);
  EXPECT_EQ(PrintableText(value.FormatValue()),
            "-56.25 dB"); // 1/16 of the range: a fourth-root curve
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
  value.SetNormalized(1 - 1e-13); // within 1e-10 of max
  EXPECT_EQ(PrintableText(value.FormatValue()), "Off");
}

TEST(NValueDoubleMaxText, FineStepsInPositions) {
  NValueDoubleMaxText value(NValueRef<double>(0), 0, 1, "Max");
  value.StepFine(2000);
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.0625);
}

} // namespace
