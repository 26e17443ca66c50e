#pragma once
// The dialogs on the headless window system under the built-in textured
// style (its DejaVu fonts measure the texts): a GUI module over the fake
// home (the real clock: the GUI timer runs), a parent window, and a script window that drives a
// modal run from inside it. Each key posted to the script window runs one step once the modal loop
// dispatches it, so a step finds the dialog that the function under test built on its own stack.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestText.h"
#include "controls/standard/NButton.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/fonts/NFont.h"
#include "gui/controls/NControl.h"
#include "io/resources/NResourceLibrary.h"
#include "markup/NMarkupCaption.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "platform/ui/NWin32.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NGpuSettings.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleAssets.h"
#include "windows/textured/NTexturedStyle.h"

// Runs its steps one per key posted to it; each step posts the key of the
// next, so what a step caused (a shown window's sizing and paint messages)
// is dispatched before the next step runs.
class ScriptWindow : public NControl {
public:
  using NControl::NControl;
  int32_t OnMouse(NInputEvent& event) override {
    if (event.type != NInputEvent::kKeyDown || steps.empty()) return NControl::OnMouse(event);
    const std::function<void()> step = steps.front();
    steps.erase(steps.begin());
    step();
    if (!steps.empty()) PostNext();
    return 1;
  }
  void PostNext();
  std::vector<std::function<void()>> steps;
  HWND native = nullptr;
};

inline void ScriptWindow::PostNext() {
  PostMessageW(native, WM_KEYDOWN, 'S', 0);
}

class DialogTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  void SetUp() override {
    GpuSettings().RestoreStartValues();
    GpuSettings().Enable = 0;
    // Unhandled keys would go on to the tallest window of the process as to
    // a host's: here that is the parent, a window of this module.
    GpuSettings().ForwardPluginKeyboardInput = false;
    NHeadlessDisplay::Reset();
    // Windows paint into their back buffers through the software drawer.
    SetSoftwareDrawerCreator([](NBitmap& target) -> std::unique_ptr<NDrawer> {
      return std::make_unique<NDrawerToNBitmap>(&target);
    });
    // Message texts may be markup.
    mMarkup = NSetCaptionMarkupCreator(nullptr);
    InstallMarkupCaptions();
    SetUpModule();
  }
  void TearDown() override {
    NSetCaptionMarkupCreator(mMarkup);
    windows.clear();
    module.reset();
    SetSoftwareDrawerCreator(nullptr);
    NHeadlessDisplay::Reset();
    GpuSettings().RestoreStartValues();
  }

  // The module under the built-in style, with a parent and a script window.
  void SetUpModule() {
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, BuiltInStyle(), nullptr);
    root = static_cast<NControl*>(module->GetRootControl());
    system = static_cast<NWin32WindowSystem*>(module->GetWindows().GetWindowSystem());
    parent = &MakeWindow<NControl>("Parent");
    script = &MakeWindow<ScriptWindow>("Script");
    script->native = Native(*script);
  }

  static NTexturedStyle* BuiltInStyle() {
    NResourceLibrary builtIn;
    builtIn.LoadFromMemory(kBuiltInStyleAssets.builtInLibrary.data,
                           kBuiltInStyleAssets.builtInLibrary.size);
    auto library = std::make_unique<NResourceLibrary>();
    library->Load(builtIn.FindResource(NString("nstyle")).GetStream());
    auto* style = new NTexturedStyle;
    style->SetResources(std::move(library));
    return style;
  }

  // A shown window at (100, 100), 400 x 300, not sized by its content.
  template <class Window>
  Window& MakeWindow(const char* name) {
    windows.push_back(std::make_unique<Window>(root, NString::FromAnsi(name)));
    auto& window = static_cast<Window&>(*windows.back());
    window.ResizableFromContent = false;
    window.autodetectminimalsizex = window.autodetectminimalsizey = false;
    window.movetoscreencenter = window.autosavestate = false;
    window.Size = {400, 300};
    window.CreateWindow(nullptr, NString::FromAnsi(name), true, {100, 100}, {}, false);
    window.NControl::ShowWindow();
    return window;
  }

  // Queues steps to run one by one inside the next modal run, in place of
  // what an earlier run left; the first waits for the dialog to show. A
  // dialog still shown after them fails the test and is cancelled, so the
  // run ends (a close posts its end, so the check waits one round first).
  void Plan(std::vector<std::function<void()>> steps) {
    script->steps.clear();
    script->steps.push_back([] {});
    for (auto& step : steps)
      script->steps.push_back(std::move(step));
    script->steps.push_back([this] {
      if (!ShownDialog()) return;
      script->steps.push_back([this] {
        if (NControl* shown = ShownDialog()) {
          ADD_FAILURE() << "the dialog stayed open";
          shown->EndModal(NControl::kResultCancel);
        }
      });
    });
    script->PostNext();
  }

  // The modal window shown now (the last one made), or null.
  NControl* ShownDialog() const {
    const std::vector<NWindowControl*>& shown = module->GetWindows().TopLevelWindows;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (auto* control = dynamic_cast<NControl*>(*it);
          control && control->Modal && control->visible)
        return control;
    return nullptr;
  }
  // A window shown without a modal loop (the last one made), or null.
  NControl* ShownModeless() const {
    const std::vector<NWindowControl*>& shown = module->GetWindows().TopLevelWindows;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (auto* control = dynamic_cast<NControl*>(*it);
          control && control->ModelessModal && system->IsVisible(control))
        return control;
    return nullptr;
  }
  NControl& Dialog() const {
    NControl* shown = ShownDialog();
    if (!shown) throw std::runtime_error("no dialog is shown");
    return *shown;
  }

  static NControl* FindNamed(NControl& control, const char* name) {
    if (Utf8Of(control.Name) == name) return &control;
    for (NControl* child : control.Children)
      if (NControl* found = FindNamed(*child, name)) return found;
    return nullptr;
  }
  // Steps: the user clicks the named button of the shown dialog; presses a
  // key in it; types text into its focused control; closes it by its close
  // control.
  std::function<void()> Press(const char* name) {
    return [this, name] {
      auto* button = dynamic_cast<NButton*>(FindNamed(Dialog(), name));
      ASSERT_NE(button, nullptr) << name;
      button->Click({});
    };
  }
  std::function<void()> Key(int32_t key) {
    return [this, key] {
      const HWND window = Native(Dialog());
      SendMessageW(window, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      SendMessageW(window, WM_KEYUP, static_cast<WPARAM>(key), 0);
    };
  }
  std::function<void()> Type(const std::string& text) {
    return [this, text] {
      for (const char unit : text)
        SendMessageW(Native(Dialog()), WM_CHAR, static_cast<WPARAM>(unit), 0);
    };
  }
  std::function<void()> CloseControl() {
    // The caption's close button asks this of its window.
    return [this] {
      NControlEventData data;
      Dialog().OnCloseRequest(data);
    };
  }
  // A step that looks at the shown dialog.
  std::function<void()> Look(std::function<void(NControl&)> look) {
    return [this, look] { look(Dialog()); };
  }

  HWND Native(NControl& window) const { return system->GetNativeHandle(&window); }

  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  NWin32WindowSystem* system = nullptr;
  NControl* parent = nullptr;
  ScriptWindow* script = nullptr;
  std::vector<std::unique_ptr<NControl>> windows;

private:
  NCaptionMarkupCreator mMarkup = nullptr;
};
