#pragma once
// What tests set and read of the window system's stand-in
// (platform/ui/NWin32.h): the monitors and their DPI, the process's DPI
// awareness and the DPI functions it offers, the keyboard and mouse state,
// dropped files, the windows' surfaces and the cursor shown. GUI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/NWin32.h"

struct NHeadlessMonitor {
  RECT area;
  RECT work;
  UINT dpi;
};

// A window's client surface: width x height BGRA pixels, rows from the top.
struct NHeadlessSurface {
  int32_t width = 0;
  int32_t height = 0;
  const uint32_t* pixels = nullptr;
};

// A cursor made by CreateIconIndirect: its hot spot and, per pixel, the
// colour (0 where the mask lets the screen through).
struct NHeadlessCursor {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> colours;
  std::vector<bool> transparent;
};

class NHeadlessDisplay {
public:
  // Destroys every window, empties the queue and restores the defaults: one
  // 1920 x 1080 monitor at 96 dpi whose work area leaves 40 rows for a task
  // bar, a per-monitor DPI-aware process offering every DPI function, no key
  // down, the cursor at (0, 0) and shown as the arrow, no digitizer.
  static void Reset();
  // The first monitor is the primary one.
  static void SetMonitors(const std::vector<NHeadlessMonitor>& monitors);
  // 0: not DPI-aware.
  static void SetProcessDpiAwareness(int32_t awareness);
  // Whether GetProcAddress finds the function of that name.
  static void SetFunctionAvailable(const char* name, bool available);
  static void SetKeyDown(int key, bool down);
  static void SetDigitizerFlags(int flags);
  // The window the foreground thread moves or sizes, as GetGUIThreadInfo
  // reports it.
  static void SetMoveSizeWindow(HWND window);
  // The next GetMessageW fails (returns -1).
  static void FailNextGetMessage();
  // Queues WM_DROPFILES to the window with these paths.
  static void DropFiles(HWND window, const std::vector<std::u16string>& paths);
  // The surface, empty for a dead window.
  static NHeadlessSurface GetSurface(HWND window);
  static std::u16string GetTitle(HWND window);
  static HCURSOR GetShownCursor();
  // Null for a handle that is no cursor made from bitmaps.
  static const NHeadlessCursor* GetCustomCursor(HCURSOR cursor);
  // Messages queued now.
  static int32_t GetQueuedCount();
  static DWORD GetStyle(HWND window);
  static DWORD GetExStyle(HWND window);
  // Live timers of the window.
  static bool HasTimer(HWND window, uintptr_t id);
};
