/*
 * Writes the properties a window manager reads from a window, and reads what a manager publishes
 * about itself and about other windows. The queries fetch properties through LongsOf, which
 * reports a missing property as an empty list, so absence comes out as the negative answer. No
 * state is kept between calls: each query asks the server again and so notices a manager that has
 * started since.
 */
#include "platform/ui/NX11WindowManagerHints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// The 32-bit items of a property (longs, as Xlib hands them); empty when it
// is missing or of another format.
std::vector<unsigned long> LongsOf(Display* display, Window window, Atom property, Atom type,
                                   long most = 1024) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  // The length is counted in 32-bit units, so it is also the most items returned. A property of
  // another type succeeds with a count of 0 and gives an empty list.
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &actual, &format, &count,
                         &left, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    items.assign(longs, longs + count);
  }
  // Xlib can allocate the buffer even when no item was accepted, so it is freed outside the test,
  // after the copy.
  if (data) XFree(data);
  return items;
}

// The manager's check window, when one runs: the root names it and it names
// itself.
Window CheckWindow(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::vector<unsigned long> named =
      LongsOf(display, DefaultRootWindow(display), check, XA_WINDOW, 1);
  return named.empty() ? None : Window(named[0]);
}

} // namespace

namespace nx11wm {

void WriteNormalHints(Display* display, Window window, const Geometry& geometry) {
  XSizeHints hints = {};
  hints.flags = PSize | USSize;
  hints.width = geometry.width, hints.height = geometry.height;
  if (geometry.placed) {
    hints.flags |= PPosition | USPosition;
    hints.x = geometry.x, hints.y = geometry.y;
  }
  // A fixed 400 x 300 window gets 400 x 300 as both minimum and maximum, which leaves no room to
  // resize. For a sizable one the flags stay clear and the zeroed limits do not count.
  if (!geometry.sizable) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = geometry.width;
    hints.min_height = hints.max_height = geometry.height;
  }
  XSetWMNormalHints(display, window, &hints);
}

void WriteDecorations(Display* display, Window window, bool framed) {
  // flags (bit 1: the decorations are given), functions, decorations,
  // input mode, status.
  const long hints[5] = {2, 0, framed ? 1 : 0, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // Format 32 means an array of long to Xlib, even where long has 64 bits; an int32_t array would
  // be misread.
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

bool ManagerSupports(Display* display, const char* atom) {
  // The supported list counts only while the root names a check window.
  if (!CheckWindow(display)) return false;
  const Atom wanted = XInternAtom(display, atom, False);
  for (const unsigned long supported :
       LongsOf(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
               XA_ATOM))
    if (Atom(supported) == wanted) return true;
  return false;
}

bool BeginManagerMove(Display* display, Window window, int32_t x, int32_t y, uint32_t button) {
  if (!ManagerSupports(display, "_NET_WM_MOVERESIZE")) return false;
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = x;
  message.xclient.data.l[1] = y;
  message.xclient.data.l[2] = 8; // _NET_WM_MOVERESIZE_MOVE
  message.xclient.data.l[3] = long(button);
  message.xclient.data.l[4] = 1; // from an application
  // A grab still held by this client would make the manager's own pointer grab fail, so it is
  // released before the request goes out.
  XUngrabPointer(display, CurrentTime);
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
  // No reply is awaited, so without the flush the request could sit in the output buffer during
  // the drag. True then means sent, not that the move began.
  XFlush(display);
  return true;
}

bool IsIconic(Display* display, Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  const std::vector<unsigned long> state = LongsOf(display, window, wmState, wmState, 2);
  if (!state.empty() && state[0] == IconicState) return true;
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
  for (const unsigned long atom :
       LongsOf(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM))
    if (Atom(atom) == hidden) return true;
  return false;
}

bool IsNoFocus(Display* display, Window focus) {
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return true;
  // Without a manager CheckWindow gives None, which focus cannot equal here because None was
  // answered above.
  return focus == CheckWindow(display);
}

} // namespace nx11wm
