/*
 * Runs the Win32 window system against a headless display, so tests can drive windows and inspect
 * the outcome without a screen. Start builds the manager and its window system, and Open then
 * creates and shows a native window for a RecordingControl. When painted, the control asks the
 * system for its drawer and fills the clip area through it. What the control receives stays in
 * public fields, and message box texts go to sBoxes.
 */
#pragma once
// A window system on the headless display with a control that records what
// the window procedure hands it, and a software drawer that fills its back
// buffer.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "NullDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "windows/NGpuSettings.h"
#include "windows/NWin32WindowData.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindows.h"

// Registers the plain window class "Host" that the tests' host windows use.
inline void RegisterHostClass() {
  // DefWindowProcW takes every message, so a host window adds no behaviour of its own.
  const WNDCLASSEXW hostClass = {sizeof(WNDCLASSEXW), 0, &DefWindowProcW, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, u"Host", nullptr};
  RegisterClassExW(&hostClass);
}

// Fills whole rectangles of its target with the top colour.
class FillingDrawer : public NullDrawer {
public:
  // Keeps a reference, so the bitmap has to outlive the drawer.
  explicit FillingDrawer(NBitmap& target) : mTarget(target) {}
  void GetClipRect(NRect& rect) const override { rect = mClip; }
  void SetClipRect(const NRect& rect) override { mClip = rect; }
  // Paints one flat colour and ignores the second colour, the integer and the blend mode. It does
  // not cut the rectangle to mClip; the control passes the clip rectangle itself.
  void FillRectangleGradient(const NRect& rect, NColor top, NColor, int32_t, BlendMode) override {
    NRect area = rect;
    mTarget.FillRect(area, top.Value());
  }

private:
  NBitmap& mTarget;
  NRect mClip;
};

// Records the events it is given; handles those its handled flags name.
class RecordingControl : public NWindowControl {
public:
  // Without a system the control still counts paints but draws nothing, and RepaintNow must not be
  // called.
  explicit RecordingControl(NWindowSystem* system = nullptr) : mSystem(system) {}

  void OnScaleChanged(double oldScale, double newScale) override {
    ScaleChanges.push_back({oldScale, newScale});
  }
  void OnNativeResize(int32_t width, int32_t height) override { WindowSize = {width, height}; }
  // Counts first, so a paint that finds no drawer is visible to the test as well.
  void PerformPaintDispatch() override {
    ++Paints;
    if (NDrawer* drawer = mSystem ? mSystem->GetDrawer(this) : nullptr)
      drawer->FillRectangleGradient(drawer->GetClipRect(), FillColour, FillColour);
  }
  void RepaintNow() override {
    // In Win32 terms, a null rectangle marks the whole client area, and the update that follows
    // paints it at once instead of leaving it to a later message.
    mSystem->InvalidateRect(this, nullptr);
    mSystem->UpdateWindow(this);
  }
  void BringToFront() override { ++BroughtToFront; }
  // Keeps a copy of the event and answers 1 if its type is in HandledTypes. That set starts empty,
  // so by default the answer is 0.
  int32_t RouteEvent(NInputEvent& event) override {
    Routed.push_back(event);
    return HandledTypes.count(event.type) ? 1 : 0;
  }
  // SingleTouch grows in step with Dispatched, so the same index in both belongs to one event.
  int32_t DispatchEvent(NInputEvent& event, bool singleTouch) override {
    Dispatched.push_back(event);
    SingleTouch.push_back(singleTouch);
    return HandledTypes.count(event.type) ? 1 : 0;
  }
  // Ignores the point: a test sets Child to choose the hit, and null means none.
  NWindowControl* FindDeepestChildAt(NPoint, bool) override { return Child; }
  void UpdateCursor() override { ++CursorUpdates; }
  void Cancel() override { ++Cancels; }
  // Replaces the paths of an earlier drop, and keeps the new ones even when TakesDrops makes it
  // refuse.
  bool DropFiles(const std::vector<NString>& paths) override {
    Dropped = paths;
    return TakesDrops;
  }

  std::vector<std::pair<double, double>> ScaleChanges;
  std::vector<NInputEvent> Routed;
  std::vector<NInputEvent> Dispatched;
  std::vector<bool> SingleTouch;
  std::set<int32_t> HandledTypes;
  std::vector<NString> Dropped;
  NWindowControl* Child = nullptr;
  uint32_t FillColour = 0xFFFF0000;
  int32_t Paints = 0, BroughtToFront = 0, CursorUpdates = 0, Cancels = 0;
  bool TakesDrops = true;

private:
  NWindowSystem* mSystem;
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    NHeadlessDisplay::Reset();
    GpuSettings().RestoreStartValues();
    GpuSettings().Enable = 0;
    SetSoftwareDrawerCreator([](NBitmap& target) -> std::unique_ptr<NDrawer> {
      return std::make_unique<FillingDrawer>(target);
    });
    sBoxes.clear();
    // Captures nothing and reaches sBoxes because that is static. A static outlives the test,
    // hence the clear before it.
    mPreviousHandler = SetMessageBoxHandler([](const NString&, const NString& text, uint32_t) {
      sBoxes.push_back(text);
      return int32_t{kNMessageBoxAnswerOk};
    });
  }
  // The manager goes first, while the display, drawer creators and box handler are still in place.
  // The OpenGL creator is cleared for tests that install one themselves.
  void TearDown() override {
    mWindows.reset();
    SetMessageBoxHandler(mPreviousHandler);
    SetSoftwareDrawerCreator(nullptr);
    SetOpenGLDrawerCreator(nullptr);
    GpuSettings().RestoreStartValues();
    NHeadlessDisplay::Reset();
  }

  // The returned reference is valid until mWindows is reset or Start runs again. The static_cast
  // relies on InitWindowSystem having made a Win32 system.
  NWin32WindowSystem& Start() {
    mWindows = std::make_unique<NWindows>();
    mWindows->InitWindowSystem();
    return *static_cast<NWin32WindowSystem*>(mWindows->GetWindowSystem());
  }
  // A shown window at (x, y) of that size, its control knowing its size.
  HWND Open(NWin32WindowSystem& system, RecordingControl& control, NPoint position = {100, 50},
            NSize size = {200, 100}, bool embedded = false) {
    // Set before the window exists, so the control knows its size if creating or showing the
    // window already reaches it.
    control.WindowSize = size;
    system.CreateNativeWindow(&control, NString("Test"), false, position, size, embedded);
    HWND window = system.GetNativeHandle(&control);
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
  }

  FakeClock mClock{5000};
  std::unique_ptr<NWindows> mWindows;
  NMessageBoxHandler mPreviousHandler = nullptr;
  static inline std::vector<NString> sBoxes;
};

// Keeps the low 8 bits of each unit, so it suits ASCII text: U+0141 would come out as 0x41, the
// letter A.
inline std::string NarrowText(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i)
    out.push_back(static_cast<char>(text.UnitAt(i)));
  return out;
}
