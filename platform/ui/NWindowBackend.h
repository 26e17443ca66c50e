#pragma once
// The screen under the window stand-in (platform/ui/NWin32.h): without a
// backend every window is headless; with one, each window made from then on
// also has a native window of the backend that shows its surface after each
// paint, follows its visibility and size, and whose input comes back as the
// stand-in window's messages. A parent handle the stand-in does not know is
// taken as a native window of the backend (an X11 window id): the window is
// attached to it. GUI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NWin32.h"

// One message of a native window: a Win32 message number with its
// parameters (mouse messages carry their position in client pixels in lParam
// and MK_ flags in wParam) and the modifiers as the native keyboard state
// held them. WM_DROPFILES carries the dropped files' paths (UTF-8) and the
// drop position in lParam.
struct NBackendMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint8_t modifiers = 0;
  std::vector<std::string> paths;
};

// A cursor to show over a window: a system shape by its IDC_ id, or an
// image of straight-alpha ARGB pixels with its hot spot.
struct NBackendCursor {
  uintptr_t stockId = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  const uint32_t* argb = nullptr;
};

// What a top-level window is to a window manager: an application's own
// window, a dialog, or a menu that opens from a click or drops from a
// control.
enum class NBackendWindowKind { kNormal, kDialog, kPopupMenu, kDropdownMenu };

class NBackendWindow {
public:
  // Receives the window's messages while the backend pumps.
  using Receiver = void (*)(void* context, const NBackendMessage& message);

  virtual ~NBackendWindow() = default;
  virtual uint64_t GetId() const = 0;
  virtual void SetReceiver(Receiver receiver, void* context) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Resize(int32_t width, int32_t height) = 0;
  // A top-level window's top-left corner to that screen position; a backend
  // that cannot place its windows leaves them where they are.
  virtual void Move(int32_t x, int32_t y) {
    (void)x;
    (void)y;
  }
  // The window's top-left corner on the screen as the window system has it
  // (through the host's windows it sits in); false when it cannot tell.
  virtual bool GetScreenPosition(int32_t& x, int32_t& y) const {
    (void)x;
    (void)y;
    return false;
  }
  // The keyboard's input to a top-level window, as activating one does on
  // the platform (a host keeps the focus on its own windows); a window
  // inside a host's window leaves the keys to the host, and a backend
  // without a keyboard focus ignores it.
  virtual void TakeFocus() {}
  // Whether a second quick press arrives as WM_xBUTTONDBLCLK in place of
  // the down, as for a window whose class has CS_DBLCLKS; off at first.
  virtual void SetDoubleClicks(bool on) { (void)on; }
  // A child window that another connection made covers this one (an
  // OpenGL drawable): what the server exposes of it is this window's to
  // paint again. A backend without exposures ignores it.
  virtual void TakeExposuresOf(uint64_t child) { (void)child; }
  // What a window manager shows and groups a top-level window by: its
  // title (UTF-8), the product it belongs to, its kind (read as it maps),
  // and the native window of its owner (0: none), above which it stays and
  // which its manager keeps it with. A backend without a manager ignores them.
  virtual void SetTitle(const std::string& title) { (void)title; }
  virtual void SetProductName(const std::string& name) { (void)name; }
  virtual void SetKind(NBackendWindowKind kind) { (void)kind; }
  virtual void SetOwner(uint64_t owner) { (void)owner; }
  // Whether the window manager frames a top-level window with its caption
  // (a popup window has none) and lets the user resize it by its frame.
  virtual void SetFrame(bool framed, bool sizable) {
    (void)framed;
    (void)sizable;
  }
  // The window manager's own move of a top-level window by the caption it
  // draws itself, the left button held at screen (x, y): true when the
  // manager takes the move over (the window's new place then arrives as
  // WM_MOVE); false without one, and the program moves the window itself.
  virtual bool BeginMove(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return false;
  }
  // width x height BGRA pixels, rows from the top.
  virtual void Present(const uint32_t* pixels, int32_t width, int32_t height) = 0;
  // Into the native window at (0, 0); 0 back to the top level, leaving the
  // former parent as it was.
  virtual void SetParent(uint64_t nativeParent) = 0;
  virtual uint64_t GetParentId() const = 0;
  // Null hides the cursor over the window.
  virtual void SetCursor(const NBackendCursor* cursor) = 0;
};

// A display of the backend: its area and work area in screen pixels (right
// and bottom exclusive) and its DPI.
struct NBackendMonitor {
  RECT area;
  RECT work;
  UINT dpi;
};

class NWindowBackend {
public:
  virtual ~NWindowBackend() = default;
  // The first is the primary one; never empty.
  virtual std::vector<NBackendMonitor> GetMonitors() const = 0;
  virtual std::unique_ptr<NBackendWindow> CreateBackendWindow(int32_t width, int32_t height) = 0;
  // The descriptor a host's run loop watches: readable when events wait.
  virtual int GetDescriptor() const = 0;
  // Runs the waiting native events, then the due NTimerService timers.
  virtual int32_t PumpOnce() = 0;
  // The pointer to that point of the screen, as SetCursorPos moves it.
  virtual void MovePointer(int32_t x, int32_t y) = 0;
};

// Windows made from now on show on backend (null: none); it outlives them.
// The backend's monitors become the stand-in's.
void SetWindowBackend(NWindowBackend* backend);
// The same for the windows the calling thread makes from now on, over the
// process's backend (null: the process's again): a host that serves editors
// from two GUI threads gives each a connection of its own, which only that
// thread pumps.
void SetThreadWindowBackend(NWindowBackend* backend);
// The calling thread's backend: its own, else the process's.
NWindowBackend* GetWindowBackend();
// A zero-terminated UTF-16 text in UTF-8, as the backend takes texts.
std::string BackendText(const char16_t* text);
// The native window showing a stand-in window; null when it has none.
NBackendWindow* GetBackendWindow(HWND window);
