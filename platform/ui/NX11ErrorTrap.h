#pragma once
// Keeps the X errors of our own requests ours: the X error handler is the
// process's, and a host's may end the process. While a trap is set, an
// error on a trapped display is counted and dropped; any other goes to the
// handler that was set before, which comes back when the outermost trap
// ends. Traps nest, over one display or several (the windows' connection
// and the OpenGL code's own). GUI thread.

#include <X11/Xlib.h>

#include <cstdint>

class NX11ErrorTrap {
public:
  explicit NX11ErrorTrap(Display* display) : mDisplay(display), mOuter(gInnermost) {
    if (!mOuter) gPrevious = XSetErrorHandler(&Note);
    gInnermost = this;
  }
  ~NX11ErrorTrap() {
    gInnermost = mOuter;
    if (!mOuter) XSetErrorHandler(gPrevious);
  }
  NX11ErrorTrap(const NX11ErrorTrap&) = delete;
  NX11ErrorTrap& operator=(const NX11ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; the errors
  // trapped until then.
  int32_t Sync() {
    XSync(mDisplay, False);
    return mErrors;
  }

private:
  static int Note(Display* display, XErrorEvent* error) {
    for (NX11ErrorTrap* trap = gInnermost; trap; trap = trap->mOuter)
      if (trap->mDisplay == display) {
        ++trap->mErrors;
        return 0;
      }
    return gPrevious ? gPrevious(display, error) : 0;
  }

  static inline NX11ErrorTrap* gInnermost = nullptr;
  static inline XErrorHandler gPrevious = nullptr;
  Display* mDisplay;
  NX11ErrorTrap* mOuter;
  int32_t mErrors = 0;
};
