#pragma once
// Counts the round trips to the X server of every connection of the
// process: each reply Xlib waits for (a sync, a query; one for the pair of
// requests XGetWindowAttributes sends at once), those of the OpenGL driver
// (libGLX and its DRI driver) apart from the others. The program's own
// _XReply takes the place of Xlib's, which it calls on. Include in one
// source file of a program, one that does not include X11/Xlibint.h.

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdint>
#include <string_view>

namespace xroundtrips {

struct Counts {
  std::atomic<int64_t> own{0}, driver{0};
};

inline Counts& Get() {
  static Counts counts;
  return counts;
}

// The first caller outside Xlib and its X binding is in the driver.
inline bool DriverWaits() {
  void* frames[24];
  const int count = backtrace(frames, 24);
  bool inXlib = false;
  for (int i = 0; i < count; ++i) {
    Dl_info info{};
    const std::string_view file = dladdr(frames[i], &info) && info.dli_fname ? info.dli_fname : "";
    if (file.find("libX11.so") != file.npos || file.find("libxcb") != file.npos) {
      inXlib = true;
      continue;
    }
    if (inXlib) return file.find("libGLX") != file.npos || file.find("_dri.so") != file.npos;
  }
  return false;
}

} // namespace xroundtrips

// Xlib's wait for the reply to its last request (X11/Xlibint.h).
extern "C" int _XReply(Display* display, void* reply, int extra, int discard) {
  using Function = int (*)(Display*, void*, int, int);
  static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "_XReply"));
  xroundtrips::Counts& counts = xroundtrips::Get();
  (xroundtrips::DriverWaits() ? counts.driver : counts.own).fetch_add(1, std::memory_order_relaxed);
  return next(display, reply, extra, discard);
}
