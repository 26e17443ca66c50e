/*
 * Checks how values with a step snap to it, and how the shape value built on positions from 0 to
 * 15 clamps and names them. Read feeds a value its settings from XML, as a description would.
 * SetValue stores a number as it is, and Validate, typed text and positions bring it onto a step.
 */
#include "gui/bindings/NGuiStepValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/gui/DescriptionText.h"
#include "TestText.h"

namespace {

void Read(NValue& value, const std::string& xml) {
  NXmlElement element;
  ParseDescription(element, xml);
  value.ReadSettings(element);
}

TEST(NGuiStepValue, TheValueReadIsSnappedWithTheStepBeforeTheElementsStep) {
  NGuiStepValue value(NValueRef<double>(0), 0, 1, 0.01);
  Read(value, R"(<value step="0.25" value="0.3"/>)");
  EXPECT_DOUBLE_EQ(value.GetValue(), 0.3); // snapped to 0.01 while the range was read
  EXPECT_EQ(value.GetStep(), 0.25);
  // Reading does not snap to the new step, so this call does: 0.3 / 0.25 = 1.2 rounds to 1, giving
  // 0.25. Likewise 0.9 becomes 1 and 0.6 becomes 0.5.
  value.Validate();
  EXPECT_EQ(value.GetValue(), 0.25);
  EXPECT_TRUE(value.SetValueText(NString("0.9")));
  EXPECT_EQ(value.GetValue(), 1);
  EXPECT_TRUE(value.SetNormalized(0.6));
  EXPECT_EQ(value.GetValue(), 0.5);
}

// A step that snaps nothing leaves the minimum, never NaN.
TEST(NGuiStepValue, AStepOfZeroOrNotFiniteValidatesToTheMinimum) {
  // 1e-320 is finite and above zero, but dividing a distance such as 3.5 by it overflows to
  // infinity, so it belongs with the others.
  for (const char* step : {"0", "inf", "-inf", "nan", "1e-320"}) {
    SCOPED_TRACE(step);
    NGuiStepValue value(NValueRef<double>(0), -2, 2, 0.01);
    Read(value, std::string(R"(<value value="1.5" step=")") + step + "\"/>");
    EXPECT_EQ(value.GetValue(), 1.5);
    for (double typed : {0.7, 1e300, -1e300}) {
      value.SetValue(typed);
      value.Validate();
      EXPECT_EQ(value.GetValue(), -2);
    }
  }
  NGuiStepValue value(NValueRef<double>(0), -2, 2, 0.5);
  value.SetValue(std::nan(""));
  value.Validate();
  EXPECT_EQ(value.GetValue(), -2);
}

TEST(NGuiShapeValue, ABoundVariableOutsideTheShapesIsClampedAndMarked) {
  struct Case {
    double held, value;
    bool marked;
  } cases[] = {{20, 15, true}, {-1, 0, true}, {7.5, 7.5, false}};
  for (const Case& c : cases) {
    double variable = c.held;
    const NGuiShapeValue value(NValueRef<double>::Bind(variable));
    // The constructor writes the clamped value back through the binding, so 20 in the caller's
    // variable becomes 15. The default keeps the 20, although it lies outside the range.
    EXPECT_EQ(variable, c.value) << c.held;
    EXPECT_EQ(value.IsAssigned(), c.marked) << c.held;
    EXPECT_EQ(value.GetDefault(), c.held);
    EXPECT_EQ(value.GetMin(), 0);
    EXPECT_EQ(value.GetMax(), 15);
    EXPECT_EQ(value.GetInc(), 0.01);
    EXPECT_EQ(value.GetMaxInc(), 0.1);
    EXPECT_EQ(value.GetStep(), 0.01);
  }
}

TEST(NGuiShapeValue, TextsNameTheShapeOrTheMixOfTwo) {
  NGuiShapeValue value{NValueRef<double>(0)};
  struct Case {
    double position;
    const char* text;
  } cases[] = {{2.5, "50% Sine power 8, 50% Sine power 4"},
               {15, "Mess"},
               {2.004, "Sine power 8"}, // 0.4 % of the next shape
               {5, "Sine"}};
  for (const Case& c : cases) {
    value.SetValue(c.position);
    EXPECT_EQ(Printable(value.GetValueText()), c.text) << c.position;
  }
  value.SetValue(7.5);
  // Position 0.5 of the range 0 to 15 is 7.5, the value just set, so both texts must agree.
  EXPECT_EQ(Printable(value.GetDisplayText(0.5)), Printable(value.GetValueText()));
  EXPECT_EQ(Printable(value.GetDisplayText(0.5)), "50% More harmonics, 50% Disharmonics");
  EXPECT_TRUE(value.SetValueText(NString("2.504")));
  EXPECT_DOUBLE_EQ(value.GetValue(), 2.5);
}

} // namespace
