#pragma once
// The window system over the Win32-shaped user interface
// (platform/ui/NWin32.h): every framework window is a borderless popup (or,
// inside a host, a child) of one class this object registers, painted
// wholly by the framework. One instance per process, owned by NWindows.
// Geometry, scale and window services live in NWin32WindowSystem.cpp; the
// loops, cursors and pointer services in NWin32WindowLoops.cpp; the window
// procedure in NWindowProc.cpp. GUI thread unless said otherwise.

#include <cstdint>
#include <mutex>

#include "platform/ui/NWin32.h"
#include "text/strings/NString.h"
#include "windows/NWindowSystem.h"

class NWin32WindowData;

class NWin32WindowSystem : public NWindowSystem {
public:
  NWin32WindowSystem();
  // Unregisters the window class.
  ~NWin32WindowSystem() override;

  void GetKind(int32_t& kind) const override;
  void GetDescription(NWindowSystemDescription& description) const override;
  void Initialize(NWindows* owner) override;
  void GetWorkArea(NRect& area, NWindowControl* control) override;
  void GetWorkAreaAt(NRect& area, const NPoint* point) override;
  void SetInputEnabled(bool mouse, bool keyboard) override;
  void CreateNativeWindow(NWindowControl* control, const NString& title, bool taskbar,
                          NPoint position, NSize size, bool embedded) override;
  void DestroyNativeWindow(NWindowControl* control) override;
  void RefreshWindowScale(NWindowControl* control) override;
  double GetWindowScale(NWindowControl* control) override;
  double GetScreenScale() override;
  void UpdateWindowScale(NWindowControl* control) override;
  void SetParentWindow(NWindowControl* control, NWindowControl* other, bool apply) override;
  void AttachToHostWindow(NWindowControl* control, HWND host) override;
  HWND GetNativeHandle(NWindowControl* control) override;
  bool IsVisible(NWindowControl* control) override;
  void SetTitle(NWindowControl* control) override;
  void SetPosition(NWindowControl* control, NPoint position) override;
  void SetRect(NWindowControl* control, const NRect& rect) override;
  NRect GetRect(NWindowControl* control) override;
  void Maximize(NWindowControl* control) override;
  void Restore(NWindowControl* control) override;
  void Minimize(NWindowControl* control) override;
  bool IsMaximized(NWindowControl* control) override;
  bool IsMinimized(NWindowControl* control) override;
  void Show(NWindowControl* control) override;
  void Hide(NWindowControl* control) override;
  void Activate(NWindowControl* control) override;
  NWindowControl* GetForegroundControl() override;
  int32_t ProcessPendingMessages() override;
  void RunMessageLoop(NWindowControl* control) override;
  void PostRequest(NWindowControl* control, int32_t code) override;
  void RunMainLoop() override;
  void PostQuit() override;
  void DrawFocusFrame(NWindowControl* control, int32_t x, int32_t y, int32_t width,
                      int32_t height) override;
  void InvalidateRect(NWindowControl* control, const NRect* rect) override;
  void UpdateWindow(NWindowControl* control) override;
  NDrawer* GetDrawer(NWindowControl* control) override;
  bool GetScreenShot(NWindowControl* control, NBitmap& bitmap) override;
  void SetCapture(NWindowControl* control, bool on) override;
  void SetCursor(NWindowControl* control, NCursor* cursor, int32_t kind) override;
  NPoint GetCursorPos() override;
  NPoint GetCursorPosInWindow(NWindowControl* control) override;
  bool SetCursorPos(NWindowControl* control, NPoint point) override;
  void TrackMouseLeave(NWindowControl* control, bool on) override;
  uint8_t GetModifierKeys() override;
  // The native window's manager moves it (NBackendWindow::BeginMove).
  bool BeginNativeMove(NWindowControl* control) override;

  NWindows* GetOwner() const { return mOwner; }
  const NString& GetClassName() const { return mClassName; }
  HINSTANCE GetModuleInstance() const { return mModuleInstance; }
  bool IsMouseInputEnabled() const { return mMouseInput; }
  bool IsKeyboardInputEnabled() const { return mKeyboardInput; }
  bool HasMultiTouchDigitizer() const { return mMultiTouch; }
  bool AreCursorMovesAllowed() const { return mCursorMovesAllowed; }
  void AllowCursorMoves(bool allow) { mCursorMovesAllowed = allow; }
  uint32_t GetModalLoopStart() const { return mModalLoopStart; }
  int32_t GetProcessDpiAwareness() const { return mProcessDpiAwareness; }
  // The host's window that unhandled keys go to, found once.
  HWND FindHostMainWindow();
  // Held while a window paints.
  std::mutex& PaintLock() { return mPaintLock; }

  // The window system NWindows owns, for the window procedure; null before
  // one is initialised.
  static NWin32WindowSystem* Current();

private:
  bool IsScaleTracked() const;
  // max(dpi / 96, 1) of the monitor at the point; 0 when it cannot tell.
  double MonitorScaleAt(POINT point, DWORD flags) const;
  void SetWindowStyle(HWND window, DWORD style);

  NWindows* mOwner = nullptr;
  double mDefaultScale = 1.0;
  bool mMouseInput = true;
  bool mKeyboardInput = true;
  bool mStandardCursors = false;
  bool mMultiTouch = false;
  bool mCursorMovesAllowed = true;
  uint32_t mModalLoopStart = 0;
  HINSTANCE mModuleInstance = nullptr;
  HWND mHostMainWindow = nullptr;
  NString mClassName;
  int32_t mProcessDpiAwareness = 0;
  std::mutex mPaintLock;
  bool mClassRegistered = false;
  GetDpiForWindowFunction mGetDpiForWindow = nullptr;
  GetDpiForMonitorFunction mGetDpiForMonitor = nullptr;
  GetProcessDpiAwarenessFunction mGetProcessDpiAwareness = nullptr;
  SetProcessDpiAwarenessFunction mSetProcessDpiAwareness = nullptr;
  SetThreadDpiAwarenessContextFunction mSetThreadDpiAwarenessContext = nullptr;
};

class NCursor;
// A native cursor of the image: pixels whose alpha is below the threshold
// let the screen through. Raises "Could not create system cursor.".
HCURSOR CreateCustomCursor(const NCursor& cursor);
// A hidden 1 x 1 tool window of the system's static class, for the services
// that need a window of their own. Raises "Could not create temporary
// background window.".
HWND CreateTemporaryBackgroundWindow();
// Destroys the window when there is one.
void DestroyNativeWindow(HWND window);
// Shows the control's native window, its kind told to the window manager
// first, which reads it as the window maps. The window's own thread.
void ShowNativeWindow(HWND window, const NWindowControl& control);
