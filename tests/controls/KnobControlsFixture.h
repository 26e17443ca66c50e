#pragma once
// The trackers, knobs, value buttons and switchers under injected input: a
// window with a native window on the recording window system, controls
// placed in it at (10, 10), a menu host that records what the controls ask
// of it and chooses nothing, and a count of each control's change events.

#include <string>
#include <vector>

#include "controls/NMenuHost.h"
#include "gui/InputFixture.h"
#include "io/NXmlElement.h"

class RecordingMenuHost : public NMenuHost {
public:
  int32_t RunModal(NControl&, const NMenuRequest& menu) override {
    menus.push_back("modal " + std::to_string(menu.items.size()));
    return -1;
  }
  std::unique_ptr<NShownMenu> ShowPopup(NControl&, const NMenuRequest& menu,
                                        std::function<void(int32_t)>) override {
    menus.push_back("popup " + std::to_string(menu.items.size()));
    return nullptr;
  }

  std::vector<std::string> menus;
};

// Counts the change events of the controls it listens to.
struct ChangeCounter : NEventTarget {
  void Listen(NControl& control) { control.OnChange.Connect(*this, &ChangeCounter::Changed); }
  void Changed(NControlEventData&) { ++changes; }
  int32_t changes = 0;
};

// The values of element's "controlitem" sub-elements, in order.
inline std::vector<std::string> HelpLines(const NXmlElement& element) {
  std::vector<std::string> lines;
  for (const NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    if (Text(item->GetName()) == "controlitem") lines.push_back(Text(item->GetValue().ToString()));
  return lines;
}

class KnobControlsTest : public InputTest {
protected:
  static constexpr NPoint kOrigin = {10, 10};

  void SetUp() override {
    InputTest::SetUp();
    previousHost = NMenuHost::Install(&menuHost);
    window = &MakeInputWindow();
  }
  void TearDown() override {
    NMenuHost::Install(previousHost);
    InputTest::TearDown();
  }

  // control placed at kOrigin with that size, its changes counted.
  template <class Control>
  Control& Placed(Control* control, NSize size) {
    Place(*control, kOrigin, size);
    counter.Listen(*control);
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

  RecordingMenuHost menuHost;
  NMenuHost* previousHost = nullptr;
  ChangeCounter counter;
  NControl* window = nullptr;
};
