#pragma once
// What a window manager reads of the windows on an X server, for the tests
// that check the program's top-level windows as one meets them.

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace x11properties {

// A UTF8_STRING property's bytes; "(none)" when it is missing or of
// another type.
inline std::string Utf8Property(Display* display, ::Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::string text = "(none)";
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
      data && type == XInternAtom(display, "UTF8_STRING", False) && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

// The root's children from the bottom of the stack up.
inline std::vector<::Window> RootStack(Display* display) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<::Window> stack;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    stack.assign(children, children + count);
  if (children) XFree(children);
  return stack;
}

// Whether upper stands above lower on the root; false when either is not there.
inline bool StacksAbove(Display* display, ::Window upper, ::Window lower) {
  const std::vector<::Window> stack = RootStack(display);
  const auto up = std::find(stack.begin(), stack.end(), upper);
  const auto low = std::find(stack.begin(), stack.end(), lower);
  return up != stack.end() && low != stack.end() && up > low;
}

} // namespace x11properties
