#pragma once
// Value controls in a window of the recording window system, whose DPI scale
// and pointer moves the test sets; a menu host and value dialogs that record
// what the controls ask and answer as the test says; list values over tables
// of item texts.

#include <memory>
#include <string>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/menus/NMenuHost.h"
#include "controls/standard/NValueControl.h"
#include "gui/InputFixture.h"
#include "params/values/NValueList.h"
#include "presets/presetable/NPresetDialogs.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

// The recording window system with a DPI scale and a pointer that moves
// only when movable.
class ScaledWindowSystem : public RecordingWindowSystem {
public:
  double GetWindowScale(NWindowControl*) override { return scale; }
  bool SetCursorPos(NWindowControl*, NPoint point) override {
    pointerMoves.push_back(point);
    return movable;
  }

  double scale = 1.0;
  bool movable = false;
  std::vector<NPoint> pointerMoves;
};

// Records the menus and answers with the command, the window result and the
// pop-up choice the test sets; installed for its lifetime.
class FakeMenuHost : public NMenuHost {
public:
  struct Shown : NShownMenu {
    explicit Shown(int32_t& closed) : closed(closed) {}
    ~Shown() override { ++closed; }
    int32_t& closed;
  };
  // What a run item window held.
  struct Window {
    std::string name;
    std::vector<std::string> titles;  // the headers of its sections
    std::vector<std::string> buttons; // each button's caption text
    std::vector<int32_t> results;     // each button's modal result
  };

  FakeMenuHost() : mPrevious(NMenuHost::Install(this)) {}
  ~FakeMenuHost() override { NMenuHost::Install(mPrevious); }

  int32_t RunModal(NControl&, const NMenuRequest& menu) override {
    modal.push_back(menu);
    return command;
  }
  std::unique_ptr<NShownMenu> ShowPopup(NControl&, const NMenuRequest& menu,
                                        std::function<void(int32_t)> chosen) override {
    popups.push_back(menu);
    choose = std::move(chosen);
    return std::make_unique<Shown>(closedPopups);
  }
  int32_t RunWindowAtCursor(NControl& window) override;

  int32_t command = -1;
  int32_t windowResult = 2;
  std::vector<NMenuRequest> modal;
  std::vector<NMenuRequest> popups;
  std::vector<Window> windows;
  std::function<void(int32_t)> choose;
  int32_t closedPopups = 0;

private:
  NMenuHost* mPrevious;
};

// Records the value edit requests; installed for its lifetime.
class FakeValueDialogs : public NPresetDialogs {
public:
  struct Shown : NShownDialog {
    explicit Shown(int32_t& closed) : closed(closed) {}
    ~Shown() override { ++closed; }
    int32_t& closed;
  };

  FakeValueDialogs() : mPrevious(NPresetDialogs::Install(this)) {}
  ~FakeValueDialogs() override { NPresetDialogs::Install(mPrevious); }

  std::unique_ptr<NShownDialog> EditValue(void* parent, const NValueEditRequest& request,
                                          std::function<void(const NString&)> confirm) override {
    parents.push_back(parent);
    NControl* control = static_cast<NControl*>(parent);
    cursorModes.push_back(control->GuiModule->GetWindows().GetCursorMode());
    requests.push_back(request);
    confirmed = std::move(confirm);
    return std::make_unique<Shown>(closed);
  }

  std::vector<void*> parents;
  // The window manager's cursor mode while each dialog was prepared.
  std::vector<int32_t> cursorModes;
  std::vector<NValueEditRequest> requests;
  std::function<void(const NString&)> confirmed;
  int32_t closed = 0;

private:
  NPresetDialogs* mPrevious;
};

// A list value over its own table of item texts, at index.
class TextList {
public:
  TextList(std::vector<std::string> texts, int32_t index = 0);
  NValueList value;

private:
  std::vector<std::string> mTexts;
  std::vector<const char*> mTable;
  const char* const* mItems = nullptr;
};

// Counts the change events of a control.
struct ChangeCounter : NEventTarget {
  void Listen(NControl& control) { control.OnChange.Connect(*this, &ChangeCounter::OnChange); }
  void OnChange(NControlEventData&) { ++changes; }
  int32_t changes = 0;
};

class ValueControlTest : public InputTest {
protected:
  void SetUp() override;

  // A window with a native window and control placed at (10, 10), 60 by 30.
  template <class Control, class... Args>
  Control& MakeControl(Args&&... args) {
    NControl& window = MakeInputWindow();
    Control& control = *new Control(&window, NString("Value"), std::forward<Args>(args)...);
    Place(control, {10, 10}, {60, 30});
    changes.Listen(control);
    return control;
  }
  // The caption text the control shows.
  static std::string Shown(NStaticText& control) {
    return Text(control.GetDisplayCaption().GetText());
  }

  ScaledWindowSystem* scaled = nullptr;
  ChangeCounter changes;
};
