#pragma once
// The state of the window system's stand-in, shared by its source files
// (platform/ui/NHeadlessWindows.cpp, platform/ui/NHeadlessInput.cpp). The
// calls that may send messages release the lock before a window procedure
// runs, so a procedure may call back into the stand-in.
//
// As on the platform, a window belongs to the thread that made it: its
// posted messages and paints wait in that thread's share of the queue, and
// only that thread's PeekMessageW and GetMessageW take them. A message
// posted to no window is the posting thread's.

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/NGdi.h"
#include "platform/ui/NGuiOwners.h"
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "platform/ui/NTimerService.h"
#include "platform/ui/NWindowBackend.h"

namespace headless {

struct Window {
  std::u16string className;
  std::u16string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  // The window that owns this top-level one (GWLP_HWNDPARENT).
  HWND ownerWindow = nullptr;
  WNDPROC procedure = nullptr;
  LONG_PTR userData = 0;
  // Relative to the parent's client area, or to the screen.
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  bool iconic = false;
  // False while the native window is not viewable (a host hid the window
  // it lies in): the window is not visible and gets no paint, as inside a
  // hidden parent.
  bool nativeViewable = true;
  bool acceptFiles = false;
  bool hasUpdate = false;
  RECT update = {0, 0, 0, 0};
  HBITMAP surface = nullptr;
  HDC surfaceDC = nullptr;
  uint32_t* pixels = nullptr;
  NTimerWindowHandle timers = 0;
  std::set<uintptr_t> timerIds;
  // The backend's native window showing this one, and the native parent it
  // is attached to.
  std::unique_ptr<NBackendWindow> peer;
  HWND nativeParent = nullptr;
  // The thread that made the window, whose loops take its messages, and
  // its number (GetCurrentThreadId).
  NGuiThreadKey thread{};
  DWORD threadNumber = 0;
  // Whose code made the window (NGuiOwners.h), or its parent's; its
  // messages run as that owner's code.
  NGuiOwner owner;
};

// A posted message and the thread whose loops take it.
struct Posted {
  MSG message;
  NGuiThreadKey thread;
};

struct Class {
  WNDPROC procedure = nullptr;
  UINT style = 0;
};

struct Drop {
  std::vector<std::u16string> paths;
};

struct State {
  std::recursive_mutex mutex;
  std::condition_variable_any posted;
  std::map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<uintptr_t> order; // creation order, for EnumWindows
  std::map<std::u16string, Class> classes;
  std::deque<Posted> queue;
  uintptr_t nextHandle = 0x1000;
  std::vector<NHeadlessMonitor> monitors;
  int32_t awareness = 2;
  std::set<std::string> hiddenFunctions;
  bool keys[256] = {};
  POINT cursor = {0, 0};
  HCURSOR shownCursor = nullptr;
  std::map<uintptr_t, std::unique_ptr<NHeadlessCursor>> cursors;
  std::map<uintptr_t, std::unique_ptr<Drop>> drops;
  HWND foreground = nullptr;
  // Each thread's keyboard focus, as each thread's windows keep their own.
  std::map<NGuiThreadKey, HWND> focus;
  HWND capture = nullptr;
  HWND moveSize = nullptr;
  int digitizer = 0;
  // The backend of the threads that have none of their own.
  NWindowBackend* backend = nullptr;
  bool failNextGet = false;
  // Timer keys of NTimerService, each a window and its timer id.
  std::map<uintptr_t, std::pair<HWND, uintptr_t>> timerKeys;
};

State& Get();
// Null for a dead handle. The caller holds the mutex.
Window* Find(HWND window);
HWND Handle(uintptr_t key);
// The window's client origin on the screen. The caller holds the mutex.
POINT ScreenOrigin(const Window& window);
void SetDefaultMonitors(State& state);

using Lock = std::unique_lock<std::recursive_mutex>;

// Sets the thread's last error and gives result, as a failing call answers.
template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}
// The native window became viewable (it is painted whole) or stopped being
// so.
void SetNativeViewable(HWND window, bool viewable);
// A top-level window's native window was moved there by the window system
// (a window manager's move): the stand-in window takes the place, without
// moving the native one again, and hears WM_MOVE.
void SetNativePosition(HWND window, int32_t x, int32_t y);
// Posts a backend window's message to the stand-in window it shows.
void ForwardBackendMessage(void* window, const NBackendMessage& message);
// The calling thread's backend: its own, else the process's (null: none).
NWindowBackend* CurrentBackend();
// The calling thread's focus window, and setting it (null: none). The
// caller holds the mutex.
HWND FocusOfThread(const State& state);
void SetFocusOfThread(State& state, HWND window);

} // namespace headless
