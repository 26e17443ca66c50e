#pragma once
// The signal generator editor in a painted GUI module whose window system
// notes the pointer moves and reports the modifier keys a test sets. The
// editor is embedded in a window; its generator is its own.

#include <gtest/gtest.h>

#include <vector>

#include "controls/PaintedWindowFixture.h"
#include "editors/signal/NSignalGeneratorEditor.h"

class SignalEditorWindowSystem : public DrawingWindowSystem {
public:
  bool SetCursorPos(NWindowControl*, NPoint point) override {
    cursorMoves.push_back(point);
    return true;
  }

  std::vector<NPoint> cursorMoves;
};

// Counts the runs of a control's change event.
struct SignalEditorChanges : NEventTarget {
  void OnChange(NControlEventData& data) {
    (void)data;
    ++runs;
  }
  int32_t runs = 0;
};

class SignalEditorTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<SignalEditorWindowSystem>();
    signalSystem = given.get();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new SceneStyle(log);
    style->OpenFonts(-11);
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
  }

  // An editor embedded in a new window of that size.
  NSignalGeneratorEditor& MakeEditor(NSize size = {520, 420}) {
    NControl& window = MakeWindow(size);
    auto* editor = new NSignalGeneratorEditor(&window, NString("Generator"));
    window.SetClientControl(editor);
    editor->OnChange.Connect(changes, &SignalEditorChanges::OnChange);
    return *editor;
  }
  // The first control named name under parent, depth first.
  static NControl* Find(NControl& parent, const NString& name) {
    for (NControl* child : parent.Children) {
      if (child->Name == name) return child;
      if (NControl* found = Find(*child, name)) return found;
    }
    return nullptr;
  }
  template <class T = NControl>
  static T& Child(NControl& parent, const char* name) {
    NControl* found = Find(parent, NString::FromAnsi(name));
    if (!found) ADD_FAILURE() << "no control " << name;
    return *static_cast<T*>(found);
  }

  SignalEditorWindowSystem* signalSystem = nullptr;
  SignalEditorChanges changes;
};
