#pragma once
// A scripted editor window for the views' tests, made through the editor
// creator while a ScopedEditorCreator lives: a size, a minimal size, a
// background aspect, controls bound to parameters, live modifier keys and a
// cursor, and a log of what the views asked of it. A tree of fake native
// windows (dialog frame 3 pixels) stands for the host's windows.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NTimerService.h"
#include "plugin/children/NNativeWindow.h"
#include "plugin/children/NPluginChildCreators.h"
#include "plugin/object/NAudioPlugin.h"

class FakeNativeWindow : public NNativeWindow {
public:
  FakeNativeWindow(const char* className, int32_t width, int32_t height,
                   FakeNativeWindow* parent = nullptr)
      : mClassName(NString::FromAnsi(className)), mSize{width, height}, mParent(parent) {}
  NNativeWindow* GetParent() const override { return mParent; }
  NString GetClassName() const override { return mClassName; }
  NPluginSize GetOuterSize() const override { return mSize; }
  void SetWindowSize(int32_t width, int32_t height) override {
    mSize = {width, height};
    resizes.push_back(mSize);
  }
  int32_t GetDialogFrameHeight() const override { return 3; }

  std::vector<NPluginSize> resizes;

private:
  NString mClassName;
  NPluginSize mSize;
  FakeNativeWindow* mParent;
};

class FakeEditorWindow : public NPluginEditorWindow {
public:
  struct Control {
    NPluginRect rect; // inclusive
    NParameterBase* parameter = nullptr;
  };

  bool IsShown() const override { return shown; }
  uint8_t GetModifierKeys() const override { return modifiers; }
  bool HasNativeWindow() const override { return native; }
  void CreateNativeWindow(bool show, bool hidden) override {
    native = true;
    nativeOptions = {show, hidden};
    ++nativeMade;
  }
  void DestroyNativeWindow() override { native = false; }
  void SetHostParent(void* parent, bool) override { hostParent = parent; }
  void ShowWindow() override {
    shown = true;
    ++shows;
  }
  void OnHide() override { shown = false; }
  NNativeWindow* GetNativeWindow() const override { return native ? nativeWindow : nullptr; }
  NControlSize GetControlSize() const override { return size; }
  void SetSize(int32_t width, int32_t height) override {
    size.width = width, size.height = height;
    sizes.push_back({width, height});
  }
  void Invalidate() override { ++invalidates; }
  int32_t GetMinimalWidth() const override { return minimal.width; }
  int32_t GetMinimalHeight() const override { return minimal.height; }
  void RefreshScale() override { ++scaleRefreshes; }
  // The background's aspect: the width from the height when it is taller
  // than wide, else the height from the width.
  NPluginSize ConstrainSize(NPluginSize proposed) const override {
    if (background.width <= 0 || background.height <= 0) return proposed;
    if (background.height > background.width)
      return {proposed.height * background.width / background.height, proposed.height};
    return {proposed.width, proposed.width * background.height / background.width};
  }
  NControl* GetEditorControl() const override { return editorControl; }
  // With a control tree the window answers as the base does, else by the
  // scripted controls.
  NParameterBase* GetBoundParameterAt(NPluginPoint point) const override {
    if (editorControl) return NPluginEditorWindow::GetBoundParameterAt(point);
    for (const Control& control : controls)
      if (point.x >= control.rect.left && point.x <= control.rect.right &&
          point.y >= control.rect.top && point.y <= control.rect.bottom)
        return control.parameter;
    return nullptr;
  }
  bool RouteEventHere(const NWindowKeyEvent& event) override {
    routed.push_back(event);
    return routeAnswer;
  }
  NPluginPoint GetCursorPosInWindow() const override { return cursor; }
  // With runsTimers, the turn also runs the due GUI timers, as the real
  // window's turn does.
  void RunPendingEvents() override {
    ++eventRuns;
    if (onEvents) onEvents();
    if (runsTimers) NTimerService::Tick();
  }
  bool IsResizable() const override { return resizable; }
  NPluginRect GetWorkArea() const override { return workArea; }

  NControlSize size{800, 600};
  NPluginSize minimal;
  NPluginSize background; // none
  std::vector<Control> controls;
  NControl* editorControl = nullptr;
  uint8_t modifiers = 0;
  NPluginPoint cursor;
  bool routeAnswer = true;
  bool resizable = true;
  bool runsTimers = false;
  // Stands for the window's messages of a turn, or null.
  std::function<void()> onEvents;
  NPluginRect workArea{0, 0, INT32_MAX - 1, INT32_MAX - 1};
  FakeNativeWindow* nativeWindow = nullptr;

  bool shown = false;
  bool native = false;
  struct {
    bool show = false, hidden = false;
  } nativeOptions;
  void* hostParent = nullptr;
  int nativeMade = 0, shows = 0, invalidates = 0, scaleRefreshes = 0, eventRuns = 0;
  std::vector<NPluginSize> sizes;
  std::vector<NWindowKeyEvent> routed;
};

// While it lives, every plug-in's plain editor window is a FakeEditorWindow
// set up by the given function; Windows() lists the ones made, in order.
class ScopedEditorCreator {
public:
  using Setup = void (*)(FakeEditorWindow& window);
  explicit ScopedEditorCreator(Setup setup = nullptr) {
    Current() = this;
    mSetup = setup;
    mPrevious = PluginChildCreators().editorWindow;
    PluginChildCreators().editorWindow = &Create;
  }
  ~ScopedEditorCreator() {
    PluginChildCreators().editorWindow = mPrevious;
    Current() = nullptr;
  }
  ScopedEditorCreator(const ScopedEditorCreator&) = delete;
  ScopedEditorCreator& operator=(const ScopedEditorCreator&) = delete;

  int Made() const { return mMade; }

private:
  static ScopedEditorCreator*& Current() {
    static ScopedEditorCreator* current = nullptr;
    return current;
  }
  static std::unique_ptr<NPluginEditorWindow> Create(NAudioPlugin&, NControl*, const NString&) {
    auto window = std::make_unique<FakeEditorWindow>();
    ScopedEditorCreator* self = Current();
    if (self) {
      ++self->mMade;
      if (self->mSetup) self->mSetup(*window);
    }
    return window;
  }

  Setup mSetup = nullptr;
  std::unique_ptr<NPluginEditorWindow> (*mPrevious)(NAudioPlugin&, NControl*,
                                                    const NString&) = nullptr;
  int mMade = 0;
};

// The plug-in's editor window as the fake it is; null before one is made.
inline FakeEditorWindow* EditorOf(NAudioPlugin& plugin) {
  return static_cast<FakeEditorWindow*>(plugin.GetEditorWindow());
}
