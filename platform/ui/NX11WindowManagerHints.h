#pragma once
// What a window manager reads of a top-level X11 window of ours and what it
// is asked for: the size and place the window was made with, whether the
// manager frames it (a popup window draws its own caption), the manager's
// move of a window by its own caption, and whether another client's
// top-level window is hidden (unmapped or iconic). Without a manager the
// hints are read by nobody and the requests are not sent. The caller traps
// the errors of another client's windows (NX11ErrorTrap). GUI thread.

#include <X11/Xlib.h>

#include <cstdint>

namespace nx11wm {

// The place and size a window was made or moved with, and whether the user
// may resize it through the manager's frame.
struct Geometry {
  bool placed = false;
  int32_t x = 0, y = 0;
  int32_t width = 1, height = 1;
  bool sizable = false;
};

// WM_NORMAL_HINTS: the size (and, once placed, the position) as the
// program's and the user's own, so that a manager maps the window there;
// the minimum and maximum are the size itself for a window the user may not
// resize.
void WriteNormalHints(Display* display, Window window, const Geometry& geometry);
// _MOTIF_WM_HINTS: a framed window takes the manager's decorations, an
// unframed one none.
void WriteDecorations(Display* display, Window window, bool framed);
// Whether a manager runs that lists the atom in the root's _NET_SUPPORTED.
bool ManagerSupports(Display* display, const char* atom);
// The manager's own move of window, for a drag that began with button at
// the root point (x, y): false without a manager that supports it, and the
// caller moves the window itself then. The caller gives up its pointer grab
// first: the manager takes the pointer.
bool BeginManagerMove(Display* display, Window window, int32_t x, int32_t y, uint32_t button);
// Whether a manager hides window, another client's top-level window, as
// iconic (WM_STATE IconicState or _NET_WM_STATE_HIDDEN); an unmapped window
// is hidden as the caller knows from its structure events.
bool IsIconic(Display* display, Window window);
// The window that holds no real focus: None, PointerRoot, the root, or the
// manager's own check window. A manager leaves the focus there when the
// window it belonged to goes.
bool IsNoFocus(Display* display, Window focus);

} // namespace nx11wm
