/*
 * Builds a fresh GUI module over the headless display for each test and gives out controls that
 * live under its root control. SetUp resets the display and sets the GPU setting to 0 before the
 * module is made, then keeps plain pointers to the module's root and window system. A test makes a
 * control with Make or MakeDialog, gives it a native window with Create, and can then post keys to
 * that window's handle. The fixture owns the controls.
 */
#pragma once
// Controls with native windows on the headless window system: a GUI module
// over the fake home with the window system it makes itself, and a dialog
// that ends its modal run with 1 on Enter, as its Ok button does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/NControl.h"
#include "gui/controls/NPopupWindow.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "windows/FakeStyles.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowsModule.h"

class Dialog : public NControl {
public:
  Dialog(NControl* root, const char* name, std::vector<std::string>* hidden = nullptr)
      : NControl(root, NString::FromAnsi(name)), mHidden(hidden), mName(name) {}
  int32_t OnMouse(NInputEvent& event) override {
    if (event.type != NInputEvent::kKeyDown || event.key != 13) return NControl::OnMouse(event);
    EndModal(1);
    return 1;
  }
  void OnHide() override {
    // visible is read before the base class handles the hide, so hiding a dialog that is not
    // visible adds no name.
    if (mHidden && visible) mHidden->push_back(mName);
    NControl::OnHide();
  }

private:
  std::vector<std::string>* mHidden;
  std::string mName;
};

class WindowedControlTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    NHeadlessDisplay::Reset();
    GpuSettings().Enable = 0;
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), nullptr);
    root = static_cast<NControl*>(module->GetRootControl());
    system = static_cast<NWin32WindowSystem*>(module->GetWindows().GetWindowSystem());
  }
  void TearDown() override {
    // The controls were made under the module's root, so they are destroyed before it.
    windows.clear();
    module.reset();
    NHeadlessDisplay::Reset();
    GuiSettingsTest::TearDown();
  }

  template <class Window = NControl>
  Window& Make(const char* name) {
    windows.push_back(std::make_unique<Window>(root, NString::FromAnsi(name)));
    // The cast back is valid because the element just added was built as Window. The reference
    // survives later growth of the vector, which moves the pointers and not the controls.
    return static_cast<Window&>(*windows.back());
  }
  Dialog& MakeDialog(const char* name, std::vector<std::string>* hidden = nullptr) {
    windows.push_back(std::make_unique<Dialog>(root, name, hidden));
    return static_cast<Dialog&>(*windows.back());
  }
  // A hidden native window at (100, 100) of that size, not resized by its
  // content.
  static void Create(NControl& window, NSize size = {400, 300}, NControl* owner = nullptr) {
    window.ResizableFromContent = false;
    window.autodetectminimalsizex = window.autodetectminimalsizey = false;
    window.movetoscreencenter = window.autosavestate = false;
    window.Size = size;
    window.CreateWindow(owner, NString("Window"), true, {100, 100}, {}, false);
  }
  HWND Native(NControl& window) { return system->GetNativeHandle(&window); }
  void PostKey(NControl& window, int32_t key) {
    PostMessageW(Native(window), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  }

  std::vector<std::string> log;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  NWin32WindowSystem* system = nullptr;
  // Declared after module, so the controls are also destroyed first when the members are.
  std::vector<std::unique_ptr<NControl>> windows;
};
