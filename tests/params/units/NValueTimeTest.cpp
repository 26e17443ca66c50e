#include "params/units/NValueTime.h"

#include <gtest/gtest.h>

#include "tests/params/ToolWindowRecorder.h"
#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueTime, MillisecondTextsAndPeriods) {
  NValueTime value(NValueRef<double>(0), 0, 2);
  EXPECT_TRUE(value.SetValueText("250"));
  EXPECT_EQ(value.GetValue(), 0.25);
  EXPECT_EQ(PrintableText(value.FormatValue()), "250 ms");
  EXPECT_DOUBLE_EQ(value.ParseDisplayText("125"), 0.5);
  EXPECT_TRUE(value.SetFromPeriod(0.5));
  EXPECT_EQ(value.GetValue(), 0.5);
  EXPECT_TRUE(value.SetFromPeriod(5)); // validated
  EXPECT_EQ(value.GetValue(), 2);
}

TEST(NValueTime, FourthRootCurve) {
  NValueTime value(NValueRef<double>(0), 0, 16);
  value.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(value.GetValue(), 1); // the first 1/16 fills half of the travel
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.5)), "1000 ms");
  value.StepFine(4000);
  EXPECT_EQ(value.GetValue(), 16);
}

TEST(NValueTime, MinimumText) {
  NValueTimeMinText value{NValueRef<double>()};
  EXPECT_EQ(value.GetMax(), 1);
  EXPECT_DOUBLE_EQ(value.GetInc(), 0.00025);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 0.0025);
  EXPECT_EQ(PrintableText(value.FormatValue()), "Off");
  EXPECT_EQ(PrintableText(value.GetDisplayText(0)), "Off");
  EXPECT_EQ(PrintableText(value.GetDisplayText(1e-10)), "Off");
  EXPECT_NE(PrintableText(value.GetDisplayText(1e-9)), "Off");
  value.SetMinText("None");
  value.SetValueText("0.00000001"); // 1e-11 s: within 1e-10 of min
  EXPECT_EQ(PrintableText(value.FormatValue()), "None");
  value.SetValueText("100");
  EXPECT_EQ(PrintableText(value.FormatValue()), "100 ms");
}

TEST(NValueTime, SquareRootVariant) {
  NValueTimeMinTextSqrt value(NValueRef<double>(0), 0, 4);
  value.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(value.GetValue(), 1); // the first quarter fills half
  EXPECT_DOUBLE_EQ(value.Shape(0.25), 0.5);
  EXPECT_EQ(PrintableText(value.GetDisplayText(0)), "Off");
}

TEST(NValueTime, OpensTheNoteToFrequencyWindowOnlyWithACreator) {
  NValueTime value(NValueRef<double>(0), 0, 1);
  value.OpenTool(StandInControl()); // nothing installed: nothing happens
  ToolWindowRecorder recorder;
  value.OpenTool(StandInControl());
  ASSERT_EQ(recorder.Calls().size(), 1u);
  EXPECT_STREQ(recorder.Calls()[0].window, "NoteToFrequency");
  EXPECT_EQ(recorder.Calls()[0].control, StandInControl());
}

} // namespace
