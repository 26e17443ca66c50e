/*
 * Checks a value and a parameter that leave their texts to a multiparameter. The fake formats and
 * parses in its own way, so equal texts show that the calls reach it. Typed texts come back as
 * values, which are then limited to 0..1 and stored.
 */
#include "params/kinds/NMultiParameterBoundValue.h"

#include <gtest/gtest.h>

#include <limits>

#include "TestText.h"

namespace {

// A multiparameter's texts: "v=" and the value with two decimals; typed
// texts read as plain numbers, "nan" as NaN.
class FakeMultiParameter : public NMultiParameterDisplay {
public:
  NString GetValueText(double value) override {
    lastShown = value;
    return NString("v=").Append(NString::FromDouble(value, 2));
  }
  double ParseValueText(const NString& text) override {
    return text == NString("nan") ? std::numeric_limits<double>::quiet_NaN() : text.ToDouble();
  }
  void AddValueTools(NControl* control) override { toolsFor = control; }

  double lastShown = -1;
  NControl* toolsFor = nullptr;
};

TEST(NMultiParameterBoundValue, TextsAreTheMultiparametersOwn) {
  FakeMultiParameter multi;
  NMultiParameterBoundParameter parameter(multi);
  ASSERT_TRUE(parameter.SetNormalized(0.25));
  EXPECT_EQ(parameter.GetValueText(), multi.GetValueText(0.25));
  EXPECT_EQ(parameter.GetValue().GetValueText(), multi.GetValueText(0.25));
  EXPECT_EQ(parameter.GetDisplayText(0.75), multi.GetValueText(0.75));
  EXPECT_DOUBLE_EQ(parameter.ParseDisplayText("0.6"), 0.6);
  // The fake only keeps this pointer for the comparison below, so it need not point to a real
  // control.
  auto* control = reinterpret_cast<NControl*>(&multi);
  parameter.GetValue().OpenTool(control);
  EXPECT_EQ(multi.toolsFor, control);
}

// The typed number differs from 0.5 by 1e-11, which is under the threshold of 1e-10.
TEST(NMultiParameterBoundValue, ATypedTextIsTakenAsAValueAndLimited) {
  FakeMultiParameter multi;
  double variable = 0.5;
  NMultiParameterBoundValue value(NValueRef<double>::Bind(variable), multi);
  ASSERT_FALSE(value.IsAssigned());
  // Within 1e-10: no change, and the assigned flag stays clear.
  EXPECT_FALSE(value.SetValueText("0.50000000001"));
  EXPECT_FALSE(value.IsAssigned());
  EXPECT_DOUBLE_EQ(variable, 0.5);
  // The parser's value is not denormalized again.
  EXPECT_TRUE(value.SetValueText("0.3"));
  EXPECT_DOUBLE_EQ(variable, 0.3);
  EXPECT_TRUE(value.IsAssigned());
  const struct {
    const char* text;
    double stored;
  } limited[] = {{"1.5", 1.0}, {"-2", 0.0}, {"nan", 0.0}};
  for (const auto& c : limited) {
    SCOPED_TRACE(c.text);
    // Starting from 0.3 each time makes every row a real change; after "-2" has stored 0, "nan"
    // would otherwise find 0 already there.
    variable = 0.3;
    EXPECT_TRUE(value.SetValueText(NString::FromAnsi(c.text)));
    EXPECT_DOUBLE_EQ(variable, c.stored);
  }
}

} // namespace
