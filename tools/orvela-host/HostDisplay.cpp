/*
 * Holds one X connection and one parent window, through which pixels are read and pointer input is
 * sent. Open must succeed before the window, pointer and event calls, which use the connection
 * without testing it. Closing destroys the parent first and can be repeated. X errors arrive
 * through a process-wide handler with no object attached, so they collect in a list shared by the
 * whole process behind a lock.
 */
#include "HostDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <mutex>

namespace {

// The handler runs on whichever thread is inside Xlib when the error arrives, so the list needs a
// lock.
std::mutex gErrorsLock;
std::vector<std::string> gErrors;

// Replaces Xlib's default handler, which would exit the process. It sends no request, as X error
// handlers must not, and Xlib ignores the value it returns.
int RecordError(Display* display, XErrorEvent* event) {
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  char line[400];
  std::snprintf(line, sizeof line, "%s (request %d.%d, resource 0x%lx)", text, event->request_code,
                event->minor_code, event->resourceid);
  const std::lock_guard<std::mutex> hold(gErrorsLock);
  gErrors.emplace_back(line);
  return 0;
}

} // namespace

HostDisplay::~HostDisplay() {
  Close();
}

bool HostDisplay::Open(std::string& error) {
  {
    // The lock ends with this block; the handler takes the same non-recursive lock and may run
    // during the calls below.
    const std::lock_guard<std::mutex> hold(gErrorsLock);
    gErrors.clear();
  }
  XSetErrorHandler(&RecordError);
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
    return error = std::string("cannot open the X display \"") + XDisplayName(nullptr) + "\"",
           false;
  int event = 0, errorBase = 0, major = 0, minor = 0;
  // On failure the connection stays open until Close or the destructor ends it. The returned
  // numbers are not used.
  if (!XTestQueryExtension(mDisplay, &event, &errorBase, &major, &minor))
    return error = "the X server has no XTEST extension", false;
  return true;
}

void HostDisplay::Close() {
  if (!mDisplay) return;
  DestroyParent();
  XCloseDisplay(mDisplay);
  mDisplay = nullptr;
}

int HostDisplay::Descriptor() const {
  return ConnectionNumber(mDisplay);
}

void HostDisplay::DrainEvents() {
  // XNextEvent blocks on an empty queue, so it is called only while events are pending.
  while (XPending(mDisplay) > 0) {
    XEvent event;
    XNextEvent(mDisplay, &event);
  }
}

bool HostDisplay::CreateParent(int32_t width, int32_t height, std::string& error) {
  // X sizes are 16-bit and zero is an error, so bad sizes are refused here with a message instead
  // of failing later in the server.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    return error = "the editor asks for a window of " + std::to_string(width) + " x " +
                   std::to_string(height),
           false;
  const int screen = DefaultScreen(mDisplay);
  mParent = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                BlackPixel(mDisplay, screen), BlackPixel(mDisplay, screen));
  XStoreName(mDisplay, mParent, "orvela-host");
  XMapRaised(mDisplay, mParent);
  mWidth = width;
  mHeight = height;
  // The server must know the window before its id is used from another connection, such as a
  // plug-in's.
  Sync();
  return true;
}

void HostDisplay::ResizeParent(int32_t width, int32_t height) {
  if (!mParent || width <= 0 || height <= 0) return;
  XResizeWindow(mDisplay, mParent, static_cast<unsigned>(width), static_cast<unsigned>(height));
  mWidth = width;
  mHeight = height;
  Sync();
}

void HostDisplay::DestroyParent() {
  if (!mParent) return;
  // The server destroys the child windows along with it, including an editor still embedded there.
  XDestroyWindow(mDisplay, mParent);
  mParent = 0;
  Sync();
}

int HostDisplay::Children() {
  if (!mParent) return -1;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(mDisplay, mParent, &root, &parent, &children, &count)) return -1;
  // Xlib allocates the list, which is null when there are no children; only the count is kept.
  if (children) XFree(children);
  return static_cast<int>(count);
}

bool HostDisplay::Capture(Picture& picture, std::string& error) {
  if (!mParent) return error = "no window to read", false;
  // Reads the size last set by the host, not one asked from the server.
  XImage* image = XGetImage(mDisplay, mParent, 0, 0, static_cast<unsigned>(mWidth),
                            static_cast<unsigned>(mHeight), AllPlanes, ZPixmap);
  if (!image) return error = "the server did not give the window's pixels", false;
  picture.width = mWidth;
  picture.height = mHeight;
  picture.rgb.resize(static_cast<size_t>(mWidth) * mHeight * 3);
  // Each channel's mask taken down to 8 bits, whatever the visual's depth.
  const auto level = [](unsigned long pixel, unsigned long mask) {
    // An empty mask has no set bit, so the search below would never end.
    if (!mask) return uint8_t{0};
    int shift = 0;
    while (!((mask >> shift) & 1))
      ++shift;
    const unsigned long top = mask >> shift;
    // With a 5-bit red mask of 0xF800 the shift is 11 and top is 31, so a level of 16 becomes 16 *
    // 255 / 31 = 131, and 31 becomes 255.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
  };
  for (int32_t y = 0; y < mHeight; ++y)
    for (int32_t x = 0; x < mWidth; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = picture.At(x, y);
      out[0] = level(pixel, image->red_mask);
      out[1] = level(pixel, image->green_mask);
      out[2] = level(pixel, image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}

void HostDisplay::MovePointer(int32_t x, int32_t y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  const int screen = DefaultScreen(mDisplay);
  // XTEST moves in root coordinates. Asking the server each time keeps the point right even if a
  // window manager has moved the parent.
  XTranslateCoordinates(mDisplay, mParent, RootWindow(mDisplay, screen), x, y, &rootX, &rootY,
                        &child);
  XTestFakeMotionEvent(mDisplay, screen, rootX, rootY, CurrentTime);
  XFlush(mDisplay);
}

void HostDisplay::PressButton(bool down) {
  // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is immediate.
  XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
  XFlush(mDisplay);
}

void HostDisplay::Sync() {
  // False keeps the queued events for DrainEvents.
  XSync(mDisplay, False);
}

std::vector<std::string> HostDisplay::Errors() {
  const std::lock_guard<std::mutex> hold(gErrorsLock);
  return gErrors;
}

bool HostDisplay::ReclaimErrorHandler() {
  // Setting the handler returns the previous one, so one call both restores the host's and tells
  // whether it had been replaced.
  return XSetErrorHandler(&RecordError) == &RecordError;
}
