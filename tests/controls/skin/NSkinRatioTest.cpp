// The skinned set area: a left press sets the multiparameter's Value
// parameter to the value of its text or to its ratio and signals the edit;
// everything else goes to the control base.

#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "controls/skin/NSkinRatio.h"
#include "core/containers/NException.h"
#include "multiparams/MultiParameterTestSupport.h"
#include "windows/NInputEvent.h"

namespace {

// Builds set areas over the Value parameter of one multiparameter in bank mode and hands them
// mouse events directly. SetUp names five banks, so a bank's text stands for a position between 0
// and 1, and connects a listener that counts edits. The tests compare the parameter's position and
// that count before and after an event.
class NSkinRatioTest : public SkinControlTest {
protected:
  void SetUp() override {
    SkinControlTest::SetUp();
    NMultiParameter& mode = plugin.Multi(0);
    mode.ModeField() = NMultiParameter::kBanks;
    mode.BankCount() = 5;
    mode.ValueModeField() = 3; // the bank names
    mode.ResizeBankNames();
    const char* const names[] = {"LR", "R", "S", "M", "L"};
    // The names are written by index, so ResizeBankNames has to run first, and that after the bank
    // count is set.
    for (int32_t i = 0; i < 5; ++i)
      mode.BankNames()[i] = NString::FromAnsi(names[i]);
    // Connected last, once the mode and its names are in place.
    mode.Value().EditEvent().Connect(edits, &parametertest::ParameterListener::OnEvent);
  }

  NSkinRatio& Read(const std::string& attributes) {
    document = ParseSkinXml("<gui><control type=\"set\" " + attributes + "/></gui>");
    auto* area = new NSkinRatio(window, NString("set"), &plugin.Multi(0).Value());
    area->ReadSkin(SkinControlElement(*document), images.Source());
    return *area;
  }
  int32_t Press(NSkinRatio& area, int32_t type) {
    NInputEvent event;
    event.type = type;
    return area.OnMouse(event);
  }

  multitest::MultiPlugin plugin{1};
  parametertest::ParameterListener edits;
  std::unique_ptr<NXmlElement> document;
};

TEST_F(NSkinRatioTest, ALeftPressSetsTheValueOfItsTextOrItsRatio) {
  NMultiParameter::ValueParameter& value = plugin.Multi(0).Value();
  const double m = plugin.Multi(0).ParseValueText(NString("M"));
  // "M" has index 3 of 0 to 4, so its position is 3 / 4.
  ASSERT_DOUBLE_EQ(m, 0.75) << "the fourth of five banks";
  struct Case {
    const char* attributes;
    double expected;
  };
  // A ratio wins over the text when both are given, and "0" counts as given: the press then sets 0
  // and does not fall back to 0.75.
  const Case cases[] = {
      {"value=\"M\" size=\"20,12\"", m},
      {"value=\"M\" ratio=\"0.25\" size=\"20,12\"", 0.25},
      {"value=\"M\" ratio=\"0\" size=\"20,12\"", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // 0.6 differs from each expected result, so a press that did nothing would fail the case.
    value.SetNormalized(0.6);
    NSkinRatio& area = Read(c.attributes);
    EXPECT_EQ(area.Size, (NSize{20, 12}));
    // Taken after the reset to 0.6, so that only the press is counted.
    const int32_t calls = edits.calls;
    EXPECT_EQ(Press(area, NInputEvent::kLeftDown), 1);
    EXPECT_DOUBLE_EQ(value.GetNormalized(), c.expected);
    EXPECT_EQ(edits.calls, calls + 1) << "the change is signalled as an edit";
    EXPECT_EQ(edits.last, &value);
  }
}

TEST_F(NSkinRatioTest, OtherEventsLeaveTheValueAndTheHandShowsEverywhere) {
  NSkinRatio& area = Read("value=\"S\" size=\"20,12\"");
  // The area's own value, "S", lies at 0.5, so a stray set would move the parameter away from 0.
  plugin.Multi(0).Value().SetNormalized(0.0);
  for (int32_t type : {NInputEvent::kLeftUp, NInputEvent::kMove, NInputEvent::kRightUp})
    Press(area, type);
  EXPECT_EQ(plugin.Multi(0).Value().GetNormalized(), 0.0);
  EXPECT_EQ(edits.calls, 0);
  NCursor* custom = nullptr;
  EXPECT_EQ(area.GetCursorShape({0, 0}, custom), 4);
  EXPECT_EQ(area.GetCursorShape({19, 11}, custom), 4);
}

TEST_F(NSkinRatioTest, TheValueAndTheSizeAreRequired) {
  for (const char* attributes : {"size=\"20,12\"", "value=\"M\""})
    EXPECT_THROW(Read(attributes), NException) << attributes;
}

} // namespace
