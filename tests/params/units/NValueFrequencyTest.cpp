/*
 * Checks a frequency in hertz whose positions run logarithmically: conversion both ways, steps,
 * ranges without logarithms, typed text, periods, special texts at the ends and the piano tool. A
 * bound variable can be changed from outside, so positions are also checked for values that never
 * went through the range.
 */
#include "params/units/NValueFrequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/params/ToolWindowRecorder.h"
#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueFrequency, LogarithmicPositions) {
  NValueFrequency value(NValueRef<double>(1000), 20, 20000);
  EXPECT_DOUBLE_EQ(value.Denormalize(0), 20);
  EXPECT_NEAR(value.Denormalize(1), 20000, 1e-9);
  // Halfway is the geometric mean of the ends, 20 x sqrt(1000), and not their average of 10010.
  EXPECT_NEAR(value.Denormalize(0.5), std::sqrt(20.0 * 20000), 1e-9); // 632.46 Hz
  EXPECT_NEAR(value.Normalize(632.4555320336759), 0.5, 1e-12);
  EXPECT_EQ(PrintableText(value.GetDisplayText(0.5)), "632.5 Hz");
  EXPECT_EQ(value.Normalize(5), 0); // below min normalises as min
  EXPECT_EQ(value.Normalize(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(NValueFrequency, ConstructionAndRange) {
  NValueFrequency value(NValueRef<double>(5), 20, 20000);
  EXPECT_EQ(value.GetValue(), 20);
  // The step is 1/4000 of the range in hertz, here 4.995, and the large one is ten times that,
  // 49.95.
  EXPECT_DOUBLE_EQ(value.GetInc(), 19980 * 0.00025);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 10 * 19980 * 0.00025);
  value.SetRange(100, 200);
  value.UpdateRange();
  // The value was 20, below the new range, and is raised to its minimum.
  EXPECT_EQ(value.GetValue(), 100);
  EXPECT_NEAR(value.Denormalize(0.5), std::sqrt(100.0 * 200), 1e-9);

  double outside = 1000;
  NValueFrequency bound(NValueRef<double>::Bind(outside), 20, 20000);
  outside = 3; // written below min by its owner
  EXPECT_EQ(bound.GetNormalized(), 0);
}

// A range that reaches 0 or below has no logarithms: every value sits at
// position 0 instead of NaN.
TEST(NValueFrequency, ARangeWithoutLogarithmsHasOnlyPositionZero) {
  for (double min : {-10.0, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
    NValueFrequency value(NValueRef<double>(5), min, 10);
    EXPECT_EQ(value.GetNormalized(), 0) << min;
    EXPECT_EQ(value.Normalize(7), 0) << min;
  }
}

TEST(NValueFrequency, TextsAndPeriods) {
  NValueFrequency value(NValueRef<double>(1000), 20, 20000);
  EXPECT_EQ(PrintableText(value.FormatValue()), "1000 Hz");
  EXPECT_TRUE(value.SetValueText("2.5 kHz"));
  EXPECT_EQ(value.GetValue(), 2500);
  // A period in seconds becomes its reciprocal: 0.001 gives 1000 Hz. A period of 0 or one as short
  // as 5e-11 is refused and the value stays.
  EXPECT_TRUE(value.SetFromPeriod(0.001));
  EXPECT_DOUBLE_EQ(value.GetValue(), 1000);
  EXPECT_FALSE(value.SetFromPeriod(0));
  EXPECT_FALSE(value.SetFromPeriod(5e-11));
  EXPECT_DOUBLE_EQ(value.GetValue(), 1000);
  // 4000 steps of 1/4000 span the whole range, so from 1000 Hz the value stops at the top.
  value.StepFine(4000);
  EXPECT_NEAR(value.GetValue(), 20000, 1e-9);
}

TEST(NValueFrequency, EndTexts) {
  NValueFrequencyMinText low(NValueRef<double>(20), 20, 20000, "Off");
  EXPECT_EQ(PrintableText(low.FormatValue()), "Off");
  // Positions up to 1e-10 from the end still show the text; 2e-10 already shows a frequency.
  EXPECT_EQ(PrintableText(low.GetDisplayText(1e-10)), "Off");
  EXPECT_NE(PrintableText(low.GetDisplayText(2e-10)), "Off");
  low.SetNormalized(0.5);
  EXPECT_NE(PrintableText(low.FormatValue()), "Off");

  NValueFrequencyMaxText high(NValueRef<double>(20000), 20, 20000, "Bypass");
  EXPECT_EQ(PrintableText(high.FormatValue()), "Bypass");
  EXPECT_EQ(PrintableText(high.GetDisplayText(1 - 1e-10)), "Bypass");
  EXPECT_NE(PrintableText(high.GetDisplayText(1 - 2e-10)), "Bypass");
}

TEST(NValueFrequency, PianoOnlyForAudibleRanges) {
  ToolWindowRecorder recorder;
  NValueFrequency(NValueRef<double>(25000), 25000, 30000).OpenTool(StandInControl());
  // A range that ends at 20 Hz opens nothing, while 10 to 30 reaches past it and does.
  NValueFrequency(NValueRef<double>(1), 1, 20).OpenTool(StandInControl());
  EXPECT_TRUE(recorder.Calls().empty());
  NValueFrequency(NValueRef<double>(10), 10, 30).OpenTool(StandInControl());
  ASSERT_EQ(recorder.Calls().size(), 1u);
  EXPECT_STREQ(recorder.Calls()[0].window, "Piano");
  EXPECT_EQ(recorder.Calls()[0].min, 10);
  EXPECT_EQ(recorder.Calls()[0].max, 30);
}

} // namespace
