/*
 * Runs GUI controls without real windows and keeps a record of what they ask for. Each test gets
 * its own module, which is handed the recording window system and a fake style, while the fixture
 * keeps a plain pointer to the former for reading its records. Tests hang windows under the
 * module's root and children under those, with positions and rectangles filled in by hand instead
 * of by a layout pass. A window given the recording paint helper gathers dirty areas in its own
 * fields and lists the controls painted. Windows go before the module at the end, since they are
 * children of its root.
 */
#pragma once
// A GUI module over a fake home whose root is the control base's, with a
// window system that records what the controls ask of it, and a paint helper
// that keeps the painter's dirty rule and records every control it paints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NullDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NPaintHelper.h"
#include "windows/FakeStyles.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

// Answers neutrally; records invalidations, updates, titles and captures.
class RecordingWindowSystem : public NWindowSystem {
public:
  struct Invalidation {
    NWindowControl* control;
    NRect rect;
  };

  void GetKind(int32_t& kind) const override { kind = 99; }
  void GetDescription(NWindowSystemDescription&) const override {}
  void Initialize(NWindows*) override {}
  // Rectangle edges are inclusive, so this is an area of 1920 x 1080.
  void GetWorkArea(NRect& area, NWindowControl*) override { area = {0, 0, 1919, 1079}; }
  void GetWorkAreaAt(NRect& area, const NPoint*) override { area = {0, 0, 1919, 1079}; }
  void SetInputEnabled(bool, bool) override {}
  void CreateNativeWindow(NWindowControl*, const NString&, bool, NPoint, NSize, bool) override {}
  void DestroyNativeWindow(NWindowControl*) override { ++destroyed; }
  void RefreshWindowScale(NWindowControl*) override {}
  double GetWindowScale(NWindowControl*) override { return 1.0; }
  double GetScreenScale() override { return 1.0; }
  void UpdateWindowScale(NWindowControl*) override {}
  void SetParentWindow(NWindowControl*, NWindowControl*, bool) override {}
  void AttachToHostWindow(NWindowControl*, HWND) override {}
  HWND GetNativeHandle(NWindowControl*) override { return nullptr; }
  bool IsVisible(NWindowControl*) override { return false; }
  // The caption is taken at the time of the call, so titles shows the sequence of captions and not
  // just the last one.
  void SetTitle(NWindowControl* control) override { titles.push_back(control->GetCaption()); }
  void SetPosition(NWindowControl*, NPoint) override {}
  void SetRect(NWindowControl*, const NRect&) override {}
  NRect GetRect(NWindowControl*) override { return {}; }
  // Only counts. IsMaximized keeps answering from the maximized field, which a test sets itself
  // when it needs the state to change.
  void Maximize(NWindowControl*) override { ++maximizes; }
  void Restore(NWindowControl*) override {}
  void Minimize(NWindowControl*) override {}
  bool IsMaximized(NWindowControl*) override { return maximized; }
  bool IsMinimized(NWindowControl*) override { return false; }
  void Show(NWindowControl*) override {}
  void Hide(NWindowControl*) override { ++hides; }
  void Activate(NWindowControl*) override {}
  NWindowControl* GetForegroundControl() override { return nullptr; }
  int32_t ProcessPendingMessages() override { return 0; }
  void RunMessageLoop(NWindowControl*) override {}
  void PostRequest(NWindowControl*, int32_t) override {}
  void RunMainLoop() override {}
  void PostQuit() override {}
  void DrawFocusFrame(NWindowControl*, int32_t, int32_t, int32_t, int32_t) override {}
  void InvalidateRect(NWindowControl* control, const NRect* rect) override {
    // The rectangle is copied because the caller's may be gone when the test looks. A null one is
    // recorded as a default NRect.
    invalidations.push_back({control, rect ? *rect : NRect{}});
  }
  void UpdateWindow(NWindowControl*) override { ++updates; }
  NDrawer* GetDrawer(NWindowControl*) override { return nullptr; }
  bool GetScreenShot(NWindowControl*, NBitmap&) override { return false; }
  // Releases are recorded along with captures, in call order, so a test can check that they pair
  // up.
  void SetCapture(NWindowControl* control, bool on) override { captures.push_back({control, on}); }
  void SetCursor(NWindowControl*, NCursor*, int32_t) override {}
  NPoint GetCursorPos() override { return {}; }
  NPoint GetCursorPosInWindow(NWindowControl*) override { return cursor; }
  bool SetCursorPos(NWindowControl*, NPoint) override { return false; }
  void TrackMouseLeave(NWindowControl*, bool) override {}
  uint8_t GetModifierKeys() override { return modifiers; }

  std::vector<Invalidation> invalidations;
  std::vector<NString> titles;
  std::vector<std::pair<NWindowControl*, bool>> captures;
  int32_t updates = 0;
  int32_t destroyed = 0;
  // What the pointer and the keys report, and the maximized state.
  NPoint cursor;
  uint8_t modifiers = 0;
  bool maximized = false;
  int32_t maximizes = 0;
  int32_t hides = 0;
};

// The window painter's dirty rule over the controls' own fields; painting
// records the control and its clip, then paints the style element and the
// content as the painter does.
class RecordingPaintHelper : public NPaintHelper {
public:
  struct Painted {
    NControl* control;
    NRect clip;
  };

  // False means the control's pending area already covers rect, and then the window is left alone
  // as well. True means the control's area grew, even if the window's did not. The control's area
  // is in its own coordinates and the window's in window coordinates.
  bool MarkDirty(NControl& control, const NRect& rect) override {
    if (Inside(rect, control.PendingDirtyRect)) return false;
    Unite(control.PendingDirtyRect, rect);
    control.PendingDirty = 1;
    NControl& window = *control.Window;
    // TotalPos moves the rectangle into the window: {0, 0, 9, 9} in a control at {395, 40} becomes
    // {395, 40, 404, 49}. In a window 400 wide the clip below then cuts the right edge to 399.
    const NRect moved = {rect.Left + control.TotalPos.X, rect.Top + control.TotalPos.Y,
                         rect.Right + control.TotalPos.X, rect.Bottom + control.TotalPos.Y};
    const NRect& visible = window.VisibleRect;
    const NRect clipped = {std::max(moved.Left, visible.Left), std::max(moved.Top, visible.Top),
                           std::min(moved.Right, visible.Right),
                           std::min(moved.Bottom, visible.Bottom)};
    if (!Inside(clipped, window.PendingDirtyRect)) {
      Unite(window.PendingDirtyRect, clipped);
      window.PendingDirty = 1;
    }
    return true;
  }
  void PaintControl(NControl& control, const NRect& clip) override {
    // A control without a style element is skipped before the record, so it never shows up in
    // painted.
    if (control.StyleElement == 0) return;
    painted.push_back({&control, clip});
    NullDrawer drawer;
    // The style element is painted first, and a false result from it stops the content, as does a
    // collapsed control. The control is in painted either way.
    if (control.PaintStyleElement(drawer) && !control.IsCollapsed()) control.Paint(drawer);
  }
  // The caller owns the drawer until it hands it back to ReleaseDrawer, which deletes it.
  NDrawer* CreateDrawer(NControl&) override { return new NullDrawer; }
  void ReleaseDrawer(NDrawer* drawer) override { delete drawer; }

  std::vector<Painted> painted;

private:
  // Shared edges count as inside. An empty outer holds nothing, so the first rectangle marked on a
  // clean control is not taken for a repeat.
  static bool Inside(const NRect& inner, const NRect& outer) {
    return !outer.IsEmpty() && inner.Left >= outer.Left && inner.Top >= outer.Top &&
           inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
  }
  // Grows into to the bounding box, gaps included: {0, 0, 9, 9} and {20, 20, 29, 29} give {0, 0,
  // 29, 29}. Empty rectangles are handled apart so that their coordinates do not stretch the box.
  static void Unite(NRect& into, const NRect& rect) {
    if (into.IsEmpty()) {
      into = rect;
    } else if (!rect.IsEmpty()) {
      into = {std::min(into.Left, rect.Left), std::min(into.Top, rect.Top),
              std::max(into.Right, rect.Right), std::max(into.Bottom, rect.Bottom)};
    }
  }
};

class ControlTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<RecordingWindowSystem>();
    // The pointer has to be taken before the move below, which leaves given empty. It must not be
    // used once the module is gone.
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), std::move(given));
    root = dynamic_cast<NControl*>(module->GetRootControl());
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    // The windows' parent is the module's root, so they have to be destroyed while it still
    // exists.
    windows.clear();
    module.reset();
    GuiSettingsTest::TearDown();
  }

  // A window of the module, laid out and sized, all of it visible.
  NControl& MakeWindow(NSize size = {400, 300}) {
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    windows.push_back(std::make_unique<NControl>(root, NString("Window")));
    NControl& window = *windows.back();
    window.Size = size;
    window.VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
    window.ClientRect = window.VisibleRect;
    return window;
  }
  // window with a native window and a recording paint helper.
  RecordingPaintHelper& MakePainted(NControl& window) {
    window.LayoutActive = true;
    window.HasNativeWindow = true;
    auto helper = std::make_unique<RecordingPaintHelper>();
    // The window owns the helper after the move. The returned reference lasts only as long as the
    // window keeps that helper.
    RecordingPaintHelper& recording = *helper;
    window.PaintHelper = std::move(helper);
    return recording;
  }
  // A child at pos of size, placed as the placement pass would.
  static NControl& MakeChild(NControl& parent, const char* name, NPoint pos = {},
                             NSize size = {10, 10}) {
    NControl& child = *new NControl(&parent, NString::FromAnsi(name));
    child.Pos = pos;
    child.Size = size;
    // The sum is taken once: a child at {5, 5} in a parent at {50, 40} gets {55, 45} and keeps it
    // if the parent moves later. Place parents before making their children.
    child.TotalPos = {parent.TotalPos.X + pos.X, parent.TotalPos.Y + pos.Y};
    // The child's own full area, in its own coordinates and not cut to the parent's bounds.
    child.VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
    child.ClientRect = child.VisibleRect;
    return child;
  }

  // Members are destroyed in reverse order, so the log outlives the module and windows that were
  // given it.
  std::vector<std::string> log;
  RecordingWindowSystem* system = nullptr;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  std::vector<std::unique_ptr<NControl>> windows;
};

inline std::string Text(const NString& text) {
  return Utf8Of(text);
}
