/*
 * Makes values from XML elements by type name and checks their texts, ranges, defaults and mapping
 * to positions from 0 to 1. Create parses the XML and hands the element to CreateValueFromType,
 * which depends on the built-in creators, so SetUp puts those back before each test. The other
 * tests take a value through writing and reading under its id, sweep positions to show that
 * reading one back does not move the value, and work through the linear frequency's numbers.
 */
#include "gui/bindings/NGuiNumericValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/gui/DescriptionText.h"
#include "TestText.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/bindings/NGuiStepValue.h"
#include "gui/bindings/NValueInt16.h"
#include "gui/bindings/NValueInt64.h"
#include "gui/bindings/NValueLinearFrequency.h"
#include "params/sets/NPitchShiftParameters.h"
#include "params/values/NValueFloat.h"
#include "params/values/NValueInt.h"
#include "params/units/NValueLinearTime.h"
#include "params/units/NValueLogFrequency.h"
#include "params/units/NValuePanorama.h"
#include "params/units/NValueVolume.h"

namespace {

class NGuiNumericValues : public testing::Test {
protected:
  // Other tests put creators of their own in; these are the registry's.
  void SetUp() override {
    GetGuiDescription();
    NGuiDescriptionCreators::RestoreBuiltInValueCreators();
  }

  static std::unique_ptr<NValue> Create(const std::string& xml) {
    NXmlElement element;
    ParseDescription(element, xml);
    return CreateValueFromType(element);
  }
};

// A template, so that the case table can hold one plain function pointer per class. A class
// derived from Value passes as well.
template <class Value>
bool Is(const NValue& value) {
  return dynamic_cast<const Value*>(&value) != nullptr;
}

TEST_F(NGuiNumericValues, EachTypeNameMakesItsClassWithItsRangeAndDefault) {
  struct Case {
    const char* type;
    bool (*isClass)(const NValue&);
    // For "frequencylog" this is the base-10 logarithm and not the frequency: 2.643452676 is
    // log10(440), and the maximum 4.301029996 is log10(20000).
    const char* text;  // the stored text as made
    const char* shown; // its display text
    bool atDefault;
    const char* maximum; // the stored text at position 1
  } cases[] = {
      {"int", &Is<NValueInt>, "0", "0", true, "1"},
      {"INT32", &Is<NValueInt>, "0", "0", true, "1"},
      {"Int64", &Is<NValueInt64>, "0", "0", true, "1"},
      {"int16", &Is<NValueInt16>, "0", "0", true, "1"},
      {"float", &Is<NValueFloat>, "0.00000000", "0.0000", true, "1.00000000"},
      {"double", &Is<NValueDouble>, "0", "0.0000", true, "1"},
      {"stepdouble", &Is<NGuiStepValue>, "0", "0.0000", true, "1"},
      {"percents", &Is<NValuePercent>, "0", "0.00%", true, "1"},
      {"signalgeneratorshape", &Is<NGuiShapeValue>, "5", "Sine", true, "15"},
      // The variable's 0 is the default but clamped to the range.
      {"frequency", &Is<NValueFrequency>, "20", "20.00 Hz", false, "20000"},
      {"frequencylog", &Is<NValueLogFrequency>, "2.643452676", "440.0 Hz", true, "4.301029996"},
      {"frequencylinear", &Is<NValueLinearFrequency>, "1000", "1000 Hz", true, "20000"},
      {"volume", &Is<NValueVolume>, "1", "0.00 dB", true, "1"},
      {"panorama", &Is<NValuePanorama>, "0", "center", true, "1"},
      {"pitch", &Is<NValuePitch>, "0", "0", true, "12"},
      {"timems", &Is<NValueLinearTime>, "1", "1000 ms", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::unique_ptr<NValue> value = Create(std::string("<value type=\"") + c.type + "\"/>");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(c.isClass(*value));
    // The XML gives no id, so the value takes the element's name.
    EXPECT_EQ(Printable(value->GetId()), "value");
    EXPECT_EQ(Printable(value->GetText()), c.text);
    EXPECT_EQ(Printable(value->GetValueText()), c.shown);
    EXPECT_EQ(value->IsDefault(), c.atDefault);
    // Done last, because it moves the value away from the state the checks above describe.
    value->SetNormalized(1);
    EXPECT_EQ(Printable(value->GetText()), c.maximum);
  }
}

TEST_F(NGuiNumericValues, TheElementSetsIdRangeAndValueAndTheValueIsStoredUnderItsId) {
  const std::unique_ptr<NValue> value =
      Create(R"(<value type="int16" id="gain" min="-10" max="10" value="3"/>)");
  ASSERT_NE(value, nullptr);
  NXmlElement state;
  value->Store(NStoreContext{NStoreContext::kWrite, &state});
  EXPECT_FALSE(state.HasAttribute("gain")); // at its default
  // The 3 read from the element counts as the default, which is why nothing was written above.
  // Only a different value creates the attribute.
  value->SetText(NString("-4"));
  value->Store(NStoreContext{NStoreContext::kWrite, &state});
  EXPECT_EQ(Printable(state.GetAttributeText("gain", NString())), "-4");

  state.SetAttribute("gain", NVariant(NString("70000")));
  // Without kWrite the same call reads. 70000 fits neither 16 bits nor the range of -10 to 10, and
  // the value ends at the maximum.
  value->Store(NStoreContext{0, &state});
  EXPECT_EQ(Printable(value->GetText()), "10");
}

// A position read back sets the same value: every item of the integer and
// step types, and positions across the continuous ones.
TEST_F(NGuiNumericValues, SetNormalizedOfGetNormalizedKeepsEveryIndex) {
  // The two int64 ranges span only 70000 but lie at the ends of the type, where neighbouring
  // doubles are 1024 apart. Computing a position from the absolute value as a double would merge
  // items; the distance from the minimum has to be taken in integers first.
  const char* const itemTypes[] = {
      R"(<value type="int" min="-70000" max="70000"/>)",
      R"(<value type="int16" min="-32768" max="32767"/>)",
      R"(<value type="int64" min="-9223372036854775808" max="-9223372036854705808"/>)",
      R"(<value type="int64" min="9223372036854705807" max="9223372036854775807"/>)",
      R"(<value type="stepdouble" min="-3" max="7" step="0.005"/>)",
      R"(<value type="signalgeneratorshape"/>)",
  };
  for (const char* xml : itemTypes) {
    SCOPED_TRACE(xml);
    const std::unique_ptr<NValue> value = Create(xml);
    ASSERT_NE(value, nullptr);
    auto* steps = dynamic_cast<NGuiStepValue*>(value.get());
    // The item count of a step value is worked out from its range: (7 - -3) / 0.005 + 1 = 2001 for
    // "stepdouble".
    const int32_t items = steps
                              ? int32_t((steps->GetMax() - steps->GetMin()) / steps->GetStep()) + 1
                              : value->GetItemCount();
    ASSERT_GT(items, 1000);
    for (int32_t i = 0; i < items; ++i) {
      if (steps)
        value->SetNormalized(double(i) / (items - 1));
      else
        value->SelectItem(i);
      // Rounding absorbs the floating-point error of the position; the index it stands for must
      // still be exactly i.
      ASSERT_EQ(std::lround(value->GetNormalized() * (items - 1)), i);
      const NString text = value->GetText();
      const bool changed = value->SetNormalized(value->GetNormalized());
      // A step value reports the unsnapped position's value as a change.
      if (!steps) {
        EXPECT_FALSE(changed) << i;
      }
      ASSERT_EQ(value->GetText(), text) << i;
    }
  }

  const char* const continuousTypes[] = {"float",        "double",          "percents", "frequency",
                                         "frequencylog", "frequencylinear", "volume",   "panorama",
                                         "pitch",        "timems"};
  for (const char* type : continuousTypes) {
    SCOPED_TRACE(type);
    const std::unique_ptr<NValue> value = Create(std::string("<value type=\"") + type + "\"/>");
    for (int32_t k = 0; k <= 1000; ++k) {
      value->SetNormalized(k / 1000.0);
      const NString text = value->GetText();
      value->SetNormalized(value->GetNormalized());
      // Compares the stored text, so a rounding error smaller than its last digit is accepted.
      ASSERT_EQ(value->GetText(), text) << k;
    }
  }
}

TEST_F(NGuiNumericValues, TheLinearFrequencyMovesLinearlyWithTheFrequencyTexts) {
  const std::unique_ptr<NValue> made = Create(R"(<value type="frequencylinear"/>)");
  auto& value = dynamic_cast<NValueLinearFrequency&>(*made);
  // The value starts at 1000 in a range of 20 to 20000, so its position is (1000 - 20) / (20000 -
  // 20).
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 980.0 / 19980);
  value.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(value.GetValue(), 10010);
  // The argument is a position, so this shows the maximum while the value itself stays at 10010.
  EXPECT_EQ(Printable(value.GetDisplayText(1)), "20.0 kHz");
  // The full travel is 4000 fine steps. From position 0.5, 2000 steps down lead to 0, which is 20
  // Hz.
  EXPECT_TRUE(value.StepFine(-2000)); // half the travel
  EXPECT_DOUBLE_EQ(value.GetValue(), 20);
  double block[] = {0, 0.25, 1};
  value.DenormalizeBlock(block, 3);
  // 20 + 0.25 * 19980 = 5015. The block is converted in place.
  EXPECT_DOUBLE_EQ(block[1], 5015);
  EXPECT_DOUBLE_EQ(block[2], 20000);
  // A period of 0.001 s is a frequency of 1 / 0.001 = 1000 Hz.
  EXPECT_TRUE(value.SetFromPeriod(0.001));
  EXPECT_DOUBLE_EQ(value.GetValue(), 1000);
}

} // namespace
