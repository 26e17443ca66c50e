#pragma once
// The trackers, knobs, value buttons and switchers under injected input, on
// the value controls' fixture: one input window, controls placed in it at
// (10, 10), events sent at control coordinates through the window.

#include <string>
#include <vector>

#include "ValueControlFixture.h"
#include "controls/standard/NStandardControlCreators.h"
#include "io/xml/NXmlElement.h"

// The values of element's "controlitem" sub-elements, in order.
inline std::vector<std::string> HelpLines(const NXmlElement& element) {
  std::vector<std::string> lines;
  for (const NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    if (Text(item->GetName()) == "controlitem") lines.push_back(Text(item->GetValue().ToString()));
  return lines;
}

class KnobControlsTest : public ValueControlTest {
protected:
  static constexpr NPoint kOrigin = {10, 10};

  // The controls' description creators are there however the test runs,
  // alone or after others.
  void SetUp() override {
    ValueControlTest::SetUp();
    InstallStandardControlCreators();
    window = &MakeInputWindow();
  }

  // control placed at kOrigin with that size, its changes counted.
  template <class Control>
  Control& Placed(Control* control, NSize size) {
    Place(*control, kOrigin, size);
    changes.Listen(*control);
    return *control;
  }
  // An event at (x, y) of the control placed at kOrigin, routed through
  // the window; answers the routing's result.
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t value = 0) {
    NInputEvent event = Event(type, kOrigin.X + x, kOrigin.Y + y, modifiers);
    event.value = value;
    return Route(*window, event);
  }
  int32_t SendKey(NControl& control, int32_t type, int32_t key, uint8_t modifiers = 0) {
    control.SetFocus();
    return Route(*window, Key(type, key, modifiers));
  }

  FakeMenuHost menus;
  NControl* window = nullptr;
};
