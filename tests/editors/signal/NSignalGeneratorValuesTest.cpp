// The tool windows' value objects: the detection mode's positions, the
// square-root travel of the averaging value, and the phase in degrees.

#include "editors/signal/NSignalGeneratorValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestText.h"

namespace {

TEST(SignalGeneratorValuesTest, ADetectionModePositionSelectsItsThird) {
  int32_t mode = 2;
  // The value is bound to the variable, so the cases below can read the result from mode itself.
  NDetectionModeValue value(NValueRef<int32_t>::Bind(mode));
  EXPECT_EQ(value.GetItemCount(), 3);
  EXPECT_EQ(value.GetText(), NString("Accurate by pitch"));
  struct Case {
    double position;
    int32_t index;
  };
  // Each index covers a third of the travel: 0.3 × 3 = 0.9 gives 0, 0.34 × 3 = 1.02 gives 1 and
  // 0.67 × 3 = 2.01 gives 2. At 1 the product is 3, one past the last index, and has to stay at 2.
  // Positions outside the range go to the nearest end, and NaN gives 0.
  for (const Case& c :
       {Case{0, 0}, Case{0.3, 0}, Case{0.34, 1}, Case{0.5, 1}, Case{0.67, 2}, Case{1, 2},
        Case{7, 2}, Case{-3, 0}, Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    value.SetNormalized(c.position);
    EXPECT_EQ(mode, c.index) << c.position;
  }
  value.SetNormalized(0.5);
  EXPECT_EQ(value.GetText(), NString("Accurate by detection"));
}

TEST(SignalGeneratorValuesTest, TheAveragingKnobTravelsTheSquareRootOfItsFraction) {
  double averaging = 1;
  NSqrtDoubleValue value(NValueRef<double>::Bind(averaging), 1, 256, NString("{0.1}x"));
  averaging = 64.75; // a quarter of the range
  // (64.75 - 1) / 255 = 0.25, whose root is 0.5. The way back squares the position: 1 + 0.5² × 255
  // = 64.75.
  EXPECT_NEAR(value.GetNormalized(), 0.5, 1e-9);
  value.SetNormalized(0.5);
  EXPECT_NEAR(averaging, 64.75, 1e-9);
  double block[3] = {0, 0.5, 1};
  value.DenormalizeBlock(block, 3);
  EXPECT_NEAR(block[0], 1, 1e-9);
  EXPECT_NEAR(block[1], 64.75, 1e-9);
  EXPECT_NEAR(block[2], 256, 1e-9);
  EXPECT_EQ(value.FormatValue(), NString("64.8x"));
}

TEST(SignalGeneratorValuesTest, APhaseShowsDegreesAndReadsThem) {
  double phase = 0.25;
  NPhaseValue value(NValueRef<double>::Bind(phase), 0, 1);
  const std::string text = Printable(value.FormatValue());
  // A quarter of a turn is 90 degrees. The text has to begin with the number, and the sign after
  // it is left unchecked. Reading goes the other way: 180 / 360 = 0.5.
  EXPECT_EQ(text.find("90"), 0u) << text;
  EXPECT_NE(text.find("(25.0%)"), std::string::npos) << text;
  EXPECT_TRUE(value.SetValueText(NString("180")));
  EXPECT_DOUBLE_EQ(phase, 0.5);
}

} // namespace
