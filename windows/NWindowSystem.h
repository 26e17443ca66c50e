#pragma once
// The native window interface between the framework's controls and the
// system's windows. Rectangles are inclusive; a control without a native
// window gets the neutral answer (nothing done, 0, false, null, the empty
// rectangle). The operations keep their order: window systems of other
// platforms fill the same table. GUI thread unless said otherwise; no
// operation lets an exception out except where it says it raises.

#include <cstdint>

#include "graphics/bitmap/NBitmapBase.h"
#include "platform/ui/NWin32.h"
#include "text/strings/NString.h"

class NBitmap;
class NCursor;
class NDrawer;
class NWindowControl;
class NWindows;

struct NWindowSystemDescription {
  int32_t number = 0;
  NString name;
  NString text;
};

class NWindowSystem {
public:
  virtual ~NWindowSystem() = default;
  virtual void GetKind(int32_t& kind) const = 0;
  virtual void GetDescription(NWindowSystemDescription& description) const = 0;
  // Raises NException when the system cannot serve windows.
  virtual void Initialize(NWindows* owner) = 0;
  virtual void GetWorkArea(NRect& area, NWindowControl* control) = 0;
  // Null point: the primary work area.
  virtual void GetWorkAreaAt(NRect& area, const NPoint* point) = 0;
  virtual void SetInputEnabled(bool mouse, bool keyboard) = 0;
  virtual void CreateNativeWindow(NWindowControl* control, const NString& title, bool taskbar,
                                  NPoint position, NSize size, bool embedded) = 0;
  virtual void DestroyNativeWindow(NWindowControl* control) = 0;
  virtual void RefreshWindowScale(NWindowControl* control) = 0;
  virtual double GetWindowScale(NWindowControl* control) = 0;
  virtual double GetScreenScale() = 0;
  virtual void UpdateWindowScale(NWindowControl* control) = 0;
  virtual void Reserved13() {}
  virtual void SetParentWindow(NWindowControl* control, NWindowControl* other, bool apply) = 0;
  virtual void AttachToHostWindow(NWindowControl* control, HWND host) = 0;
  virtual HWND GetNativeHandle(NWindowControl* control) = 0;
  virtual int32_t Reserved17() { return 0; }
  virtual bool IsVisible(NWindowControl* control) = 0;
  virtual void SetTitle(NWindowControl* control) = 0;
  virtual void SetPosition(NWindowControl* control, NPoint position) = 0;
  virtual void SetRect(NWindowControl* control, const NRect& rect) = 0;
  virtual NRect GetRect(NWindowControl* control) = 0;
  virtual int32_t Reserved23() { return 0; }
  virtual void Maximize(NWindowControl* control) = 0;
  virtual void Restore(NWindowControl* control) = 0;
  virtual void Minimize(NWindowControl* control) = 0;
  virtual bool IsMaximized(NWindowControl* control) = 0;
  virtual bool IsMinimized(NWindowControl* control) = 0;
  // Any thread.
  virtual void Show(NWindowControl* control) = 0;
  virtual void Hide(NWindowControl* control) = 0;
  virtual void Activate(NWindowControl* control) = 0;
  virtual NWindowControl* GetForegroundControl() = 0;
  // Returns the messages dispatched.
  virtual int32_t ProcessPendingMessages() = 0;
  // The loop of a modal window, until its result code is set.
  virtual void RunMessageLoop(NWindowControl* control) = 0;
  virtual void PostRequest(NWindowControl* control, int32_t code) = 0;
  virtual void RunMainLoop() = 0;
  virtual void PostQuit() = 0;
  virtual void DrawFocusFrame(NWindowControl* control, int32_t x, int32_t y, int32_t width,
                              int32_t height) = 0;
  // Null: the whole window.
  virtual void InvalidateRect(NWindowControl* control, const NRect* rect) = 0;
  virtual void UpdateWindow(NWindowControl* control) = 0;
  virtual NDrawer* GetDrawer(NWindowControl* control) = 0;
  virtual bool GetScreenShot(NWindowControl* control, NBitmap& bitmap) = 0;
  virtual void SetCapture(NWindowControl* control, bool on) = 0;
  virtual void SetCursor(NWindowControl* control, NCursor* cursor, int32_t kind) = 0;
  virtual void Reserved45() {}
  // Screen coordinates.
  virtual NPoint GetCursorPos() = 0;
  virtual NPoint GetCursorPosInWindow(NWindowControl* control) = 0;
  virtual bool SetCursorPos(NWindowControl* control, NPoint point) = 0;
  virtual void TrackMouseLeave(NWindowControl* control, bool on) = 0;
  virtual uint8_t GetModifierKeys() = 0;
  // The window system's own move of a top-level window by the caption it
  // draws itself, from the left press under way at the cursor: false when
  // the system leaves the move to the window, which then follows the
  // pointer itself.
  virtual bool BeginNativeMove(NWindowControl* control) {
    (void)control;
    return false;
  }
};
