#pragma once
// The window manager: owns the one window system, lists the top-level
// windows and keeps the interval in which mouse clicks are swallowed after a
// window was hidden. GUI thread unless said otherwise.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class NWindowControl;
class NWindowSystem;

class NWindows {
public:
  NWindows();
  ~NWindows();
  NWindows(const NWindows&) = delete;
  NWindows& operator=(const NWindows&) = delete;

  // Takes given (it is owned from then on), else keeps the window system it
  // has, else makes the Win32 one, and initialises it with this manager. An
  // initialisation that raises deletes the system and passes the exception.
  void Start(std::unique_ptr<NWindowSystem> given = nullptr);
  NWindowSystem* GetWindowSystem() const { return mWindowSystem.get(); }
  // The window system's default display scale; 1.0 before Start.
  double GetDefaultScale() const;
  bool IsTopLevelWindow(const NWindowControl* control) const;

  std::vector<NWindowControl*> TopLevelWindows;
  // timeGetTime milliseconds; Until 0 is none.
  struct {
    uint32_t From = 0;
    uint32_t Until = 0;
  } MouseSwallow;

  // The process-wide GUI lock the window procedure holds for each message
  // and the GUI timer while it runs pending events.
  static std::recursive_mutex& GuiLock();
  // The pending-message pump runs only while this count is above 0 (it
  // starts at 1; re-styling every window lowers it meanwhile). Any thread.
  static void AllowPump(bool allow);
  static bool IsPumpAllowed();
  // The one window that takes messages while the modal sub-window runner
  // works on it; null when every window does.
  static inline NWindowControl* ExclusiveWindow = nullptr;
  // Set while the manual is exported: windows then paint whole.
  static inline bool DocumentationExport = false;

private:
  std::unique_ptr<NWindowSystem> mWindowSystem;
};
