#pragma once
// The host's side of an editor embedded in an X11 window, for the tests
// that load the product's library as Linux hosts do: the program's X
// server, and the host kit's window (the host's own connection and window,
// its pixels, pointer and keys through XTEST) and error recorder (every X
// error of the process, where a host's handler would end it). Links no
// framework code.

#include "tests/platform/ui/XvfbServer.h"
#include "tools/host-kit/ErrorRecorder.h"
#include "tools/host-kit/HostWindow.h"

// The tests name Xlib's types and keysyms.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace x11host {

// The one virtual X server of the program: the library keeps its display
// connection while the process lives, so every test meets the same server.
inline XvfbServer& SharedServer() {
  static XvfbServer server;
  return server;
}

using hostkit::ErrorRecorder;
using hostkit::HostWindow;

} // namespace x11host
