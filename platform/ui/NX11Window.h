#pragma once
// A native window on an X11 display: the backend that shows a window's
// BGRA surface on a real screen (through shared memory when the server
// offers it), takes its input as the Win32-shaped messages of
// platform/ui/NWin32.h, takes files dropped by the XDND protocol (version 5,
// "text/uri-list" of file URIs), lives as a child of a host's X11 window,
// and gives a host the connection's descriptor to watch for its run loop.
//
// A window inside a host's window takes no keys: they reach the host's
// window, whose plug-in interface hands the editor those it wants. The X
// errors of the connection's own requests (a window the host destroyed with
// its own) never reach the process's error handler, which may be a host's
// that ends the process; in a static teardown (NIsStaticTeardown) nothing
// is sent to the server.
//
// One display connection per window. GUI thread: the thread that runs the
// host's run loop and calls PumpOnce.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NWindowBackend.h"

// One message: a Win32 message number with its parameters (mouse messages
// carry their position in client pixels in lParam and MK_ flags in wParam),
// and the modifiers as the X keyboard state held them.
using NX11Message = NBackendMessage;

class NX11Window;

// One connection to an X11 display and the windows made on it. GUI thread.
class NX11Connection : public NWindowBackend {
public:
  // Null when no display can be opened (name null: $DISPLAY).
  static std::unique_ptr<NX11Connection> Open(const char* displayName);
  // The connection's windows go first.
  ~NX11Connection() override;

  // The RandR monitors (the screen when the server has none), each at the
  // DPI of GetDpi.
  std::vector<NBackendMonitor> GetMonitors() const override;
  std::unique_ptr<NBackendWindow> CreateBackendWindow(int32_t width, int32_t height) override;
  NX11Connection(const NX11Connection&) = delete;
  NX11Connection& operator=(const NX11Connection&) = delete;

  // The descriptor a host's run loop watches: readable when events wait.
  int GetDescriptor() const override;
  // Runs every event waiting on the connection (each to its window), then
  // the due NTimerService timers. Returns the events handled.
  int32_t PumpOnce() override;
  // Warps the pointer on the root window.
  void MovePointer(int32_t x, int32_t y) override;
  // The resource "Xft.dpi" of the screen, 96 when the server sets none.
  double GetDpi() const;

  // -- Windows of other parts on the connection (the clipboard's) ---------
  // The connection's Display*.
  void* GetDisplayHandle() const;
  // While set, PumpOnce hands every event (an XEvent*) addressed to no
  // window of this connection to hook; null stops it.
  using EventHook = void (*)(void* context, void* event);
  void SetOtherEventHook(EventHook hook, void* context);

private:
  friend class NX11Window;
  NX11Connection() = default;
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

class NX11Window : public NBackendWindow {
public:
  // A window on a connection of its own; null when no display can be
  // opened (name null: $DISPLAY).
  static std::unique_ptr<NX11Window> Open(const char* displayName, int32_t width, int32_t height);
  // A window on the connection, which outlives it.
  static std::unique_ptr<NX11Window> Create(NX11Connection& connection, int32_t width,
                                            int32_t height);
  ~NX11Window() override;
  NX11Window(const NX11Window&) = delete;
  NX11Window& operator=(const NX11Window&) = delete;

  // The X11 window id, as a host's embedding interface names windows.
  uint64_t GetId() const override;
  // The connection's descriptor (NX11Connection::GetDescriptor).
  int GetConnectionNumber() const;
  void SetReceiver(Receiver receiver, void* context) override;
  void Show() override;
  void Hide() override;
  // On the root window only; at once when the window is viewable, else as
  // soon as it is mapped.
  void TakeFocus() override;
  // Presses pair across the windows of the connection, by the X events'
  // time stamps (platform/ui/NX11DoubleClick.h).
  void SetDoubleClicks(bool on) override;
  void TakeExposuresOf(uint64_t child) override;
  void Resize(int32_t width, int32_t height) override;
  // On the root window, the place marked as the program's and the user's
  // own (WM_NORMAL_HINTS with the size) for a window manager to keep.
  void Move(int32_t x, int32_t y) override;
  // From the last pointer or crossing event while the pointer stays inside;
  // else asks the server (a round trip): the host's windows may have moved it.
  bool GetScreenPosition(int32_t& x, int32_t& y) const override;
  // WM_NAME and _NET_WM_NAME, both UTF8_STRING.
  void SetTitle(const std::string& title) override;
  // WM_CLASS, the name as instance and class.
  void SetProductName(const std::string& name) override;
  // _NET_WM_WINDOW_TYPE; a menu is override-redirect, placed by no
  // manager, from its next map.
  void SetKind(NBackendWindowKind kind) override;
  // _MOTIF_WM_HINTS and WM_NORMAL_HINTS: unframed and of a fixed size, as
  // made, until told otherwise.
  void SetFrame(bool framed, bool sizable) override;
  // WM_TRANSIENT_FOR the owner's top-level window (the host's window an
  // editor lies in): the first with WM_STATE up its tree, else the root's
  // child. Ours is raised again whenever that one maps or restacks.
  void SetOwner(uint64_t owner) override;
  // _NET_WM_MOVERESIZE, where the manager lists it, for a top-level window
  // that is not a menu; it gives up the press's pointer grab to the manager.
  bool BeginMove(int32_t x, int32_t y) override;
  // Copies width x height BGRA pixels (rows from the top) to the window.
  void Present(const uint32_t* pixels, int32_t width, int32_t height) override;
  bool UsesSharedMemory() const;
  // Reparents into the host's window at (0, 0), leaving the keys to it; 0
  // puts it back on the root window, taking keys again and leaving the host
  // window as it was.
  void SetParent(uint64_t hostId) override;
  uint64_t GetParentId() const override;
  // Stock shapes from the cursor font, images through Xcursor.
  void SetCursor(const NBackendCursor* cursor) override;
  // The cursor defined for the window now; 0 for none.
  uint64_t GetCursorId() const;
  // NX11Connection::PumpOnce of the window's connection.
  int32_t PumpOnce();
  double GetDpi() const;

private:
  friend class NX11Connection;
  NX11Window() = default;
  struct Impl;
  std::unique_ptr<NX11Connection> mOwnConnection;
  NX11Connection* mConnection = nullptr;
  std::unique_ptr<Impl> mImpl;
};

// The local paths of a "text/uri-list": "file:" URIs with an empty or
// "localhost" host, percent escapes decoded, absolute and normalised (no
// empty, "." or ".." segments); comments, relative paths and other URIs
// skipped.
std::vector<std::string> PathsOfUriList(const std::string& list);
// The Windows virtual-key number of an X11 key symbol; 0 for an unknown one.
int32_t VirtualKeyOfKeySym(uint64_t keysym);
// The framework's modifier mask of an X11 key and button state: 1 left, 2
// middle, 4 right button, 0x10 Control, 0x20 Alt, 0x40 Shift.
uint8_t ModifiersOfXState(uint32_t state);
