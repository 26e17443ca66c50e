#pragma once
// The host's side of an editor embedded in an X11 window, for the tests
// that load the product's library as Linux hosts do: the program's X
// server, the host's own connection and window, an error handler that
// records every X error of the process (a host's would end it), the pixels
// the server shows, and pointer and keys through the XTEST extension. Links
// no framework code.

#include "tests/platform/ui/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace x11host {

// The one virtual X server of the program: the library keeps its display
// connection while the process lives, so every test meets the same server.
inline XvfbServer& SharedServer() {
  static XvfbServer server;
  return server;
}

// Every X error of the process while one is alive, whatever its display.
class ErrorRecorder {
public:
  ErrorRecorder() : mPrevious(XSetErrorHandler(&Record)) { Errors().clear(); }
  ~ErrorRecorder() { XSetErrorHandler(mPrevious); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  // "request code/error code" of each error.
  static std::vector<std::string>& Errors() {
    static std::vector<std::string> errors;
    return errors;
  }

private:
  static int Record(Display*, XErrorEvent* error) {
    Errors().push_back(std::to_string(error->request_code) + "/" +
                       std::to_string(error->error_code));
    return 0;
  }
  XErrorHandler mPrevious;
};

class HostWindow {
public:
  // background: the pixel value the server shows where nothing covers
  // the host's window.
  HostWindow(const char* display, int width, int height, unsigned long background = 0)
      : mDisplay(XOpenDisplay(display)) {
    if (!mDisplay) return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, unsigned(width),
                                  unsigned(height), 0, 0, background);
    XSelectInput(mDisplay, mWindow, KeyPressMask | KeyReleaseMask | SubstructureNotifyMask);
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  ~HostWindow() {
    if (!mDisplay) return;
    Destroy();
    XCloseDisplay(mDisplay);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  Window Id() const { return mWindow; }
  void* Handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }
  // The host's window and the editor's inside it go, as a host's close
  // destroys its own windows.
  void Destroy() {
    if (!mWindow) return;
    XDestroyWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
    mWindow = 0;
  }

  // Unmapped and mapped again, as a host hides its window and keeps the
  // editor inside it.
  void Hide() {
    XUnmapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  void Show() {
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }

  // A new size, as a host sizes its container for the editor.
  void Resize(int width, int height) {
    XResizeWindow(mDisplay, mWindow, unsigned(width), unsigned(height));
    XSync(mDisplay, False);
  }
  std::pair<int, int> Size() {
    XWindowAttributes attributes{};
    if (!mWindow || !XGetWindowAttributes(mDisplay, mWindow, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
  }

  // The host window's first child; 0 when it has none.
  Window Child() {
    if (!mWindow) return 0;
    XSync(mDisplay, False);
    Window root = 0, parent = 0, *children = nullptr, first = 0;
    unsigned int count = 0;
    if (XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count) && count > 0)
      first = children[0];
    if (children) XFree(children);
    return first;
  }
  // The child's size; 0 x 0 without one.
  std::pair<int, int> ChildSize() {
    XWindowAttributes attributes{};
    const Window child = Child();
    if (!child || !XGetWindowAttributes(mDisplay, child, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
  }
  // How many different colours the server shows in the rectangle of the
  // host's window.
  size_t DistinctColours(int x, int y, int width, int height) {
    XImage* image =
        XGetImage(mDisplay, mWindow, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return 0;
    std::set<unsigned long> colours;
    for (int row = 0; row < height; row += 3)
      for (int column = 0; column < width; column += 3)
        colours.insert(XGetPixel(image, column, row));
    XDestroyImage(image);
    return colours.size();
  }

  // How many rows of the whole host window show nothing but the pixel
  // values a and b: rows no picture covers.
  int RowsShowingOnly(unsigned long a, unsigned long b) {
    const std::pair<int, int> size = Size();
    if (size.first <= 0 || size.second <= 0) return 0;
    XImage* image = XGetImage(mDisplay, mWindow, 0, 0, unsigned(size.first), unsigned(size.second),
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    int rows = 0;
    for (int row = 0; row < size.second; ++row) {
      bool blank = true;
      for (int column = 0; column < size.first && blank; ++column) {
        const unsigned long pixel = XGetPixel(image, column, row);
        blank = pixel == a || pixel == b;
      }
      rows += blank ? 1 : 0;
    }
    XDestroyImage(image);
    return rows;
  }

  // The pointer to a point of the host's window, pressed, moved by dy and
  // released there, as a user drags.
  void Drag(int x, int y, int dy) {
    MovePointer(x, y);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    for (int step = 1; step <= 10; ++step)
      MovePointer(x, y + dy * step / 10);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XSync(mDisplay, False);
  }
  // The host's window lies at the screen's origin (no window manager).
  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
    XSync(mDisplay, False);
  }
  void PressKey(KeySym key) {
    const KeyCode code = XKeysymToKeycode(mDisplay, key);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
  }
  // Whether a key press waits on the host's window, read off its queue.
  bool ReceivedKeyPress() {
    XEvent event;
    bool pressed = false;
    while (XCheckWindowEvent(mDisplay, mWindow, KeyPressMask | KeyReleaseMask, &event))
      pressed = pressed || event.type == KeyPress;
    return pressed;
  }

private:
  Display* mDisplay;
  Window mWindow = 0;
};

} // namespace x11host
