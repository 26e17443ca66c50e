#pragma once
// Keeps the X errors of our own connections ours. The process's X error
// handler is the host's, and a host's may end the process, so it is never
// set, swapped or restored here: a display of ours is owned once, right
// after it opens, and from then on every error on it is counted and dropped
// whichever thread reads it (inside a trap or not: the answer to a
// clipboard requestor that has gone fails later, at any read), and none
// reaches that handler. A trap counts the errors of its own requests; traps
// nest, over one display or several (the windows' connection and the
// OpenGL code's own). GUI thread, but for the counting.

#include <X11/Xlib.h>

#include <cstdint>

class NX11ErrorTrap {
public:
  // Takes the display's errors: before its first request. False when its
  // memory runs out, and the display is then not to be used. The count goes
  // with XCloseDisplay.
  static bool Own(Display* display);
  // The errors of an owned display so far; 0 for one not owned.
  static int64_t CountOf(Display* display);

  explicit NX11ErrorTrap(Display* display) : mDisplay(display), mStart(CountOf(display)) {}
  NX11ErrorTrap(const NX11ErrorTrap&) = delete;
  NX11ErrorTrap& operator=(const NX11ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; the errors
  // since the trap began.
  int32_t Sync() {
    XSync(mDisplay, False);
    return int32_t(CountOf(mDisplay) - mStart);
  }

private:
  Display* mDisplay;
  int64_t mStart;
};
