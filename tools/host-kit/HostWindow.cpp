/*
 * Drives one X11 window over its own Xlib connection and reads back what the server shows. Open
 * makes the connection the other calls use, Create makes the window, and Close undoes both in
 * reverse order. Calls that change the window or fake input end in Sync, so the server has handled
 * them on return. Pixels come from XGetImage, either as an RGB Picture or as counts over raw pixel
 * values.
 */
#include "tools/host-kit/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <set>

namespace hostkit {

namespace {

// Larger windows are refused as no host would make them.
constexpr int32_t kLargestSide = 16384;
// The steps a drag moves the pointer in.
constexpr int32_t kDragSteps = 10;

// Each channel's mask taken down to 8 bits, whatever the visual's depth.
uint8_t Level(unsigned long pixel, unsigned long mask) {
  // A mask without bits would keep the loop below from ending.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1))
    ++shift;
  // The mask's lowest set bit gives the shift and the rest the channel's full scale: for mask
  // 0xF800 the shift is 11 and top is 31, so a field of 31 gives 255 and one of 16 gives 131.
  const unsigned long top = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

HostWindow::HostWindow(const char* display, int32_t width, int32_t height,
                       unsigned long background) {
  // The message is dropped here; a caller that wants the reason calls Open and Create itself.
  // After a refused size the connection stays open and mWindow stays 0.
  std::string error;
  if (Open(error, display)) Create(width, height, error, background);
}

HostWindow::~HostWindow() {
  Close();
}

bool HostWindow::Open(std::string& error, const char* display) {
  mDisplay = XOpenDisplay(display);
  // XDisplayName resolves a null display to the name Xlib tried, so the message shows the real
  // target. The comma expression stores the message and returns false.
  if (!mDisplay)
    return error = std::string("cannot open the X display \"") + XDisplayName(display) + "\"",
           false;
  int event = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(mDisplay, &event, &errorBase, &major, &minor))
    return error = "the X server has no XTEST extension", false;
  return true;
}

// The window goes while the connection still exists. Clearing mDisplay makes a second call do
// nothing, as when the destructor follows an explicit Close.
void HostWindow::Close() {
  if (!mDisplay) return;
  Destroy();
  XCloseDisplay(mDisplay);
  mDisplay = nullptr;
}

// Needs an open connection. Xlib may already have read events into its own queue, so a quiet
// descriptor does not prove that none wait.
int HostWindow::Descriptor() const {
  return ConnectionNumber(mDisplay);
}

void HostWindow::DrainEvents() {
  while (XPending(mDisplay) > 0) {
    XEvent event;
    XNextEvent(mDisplay, &event);
  }
}

void HostWindow::Sync() {
  // False keeps the queued events; True would discard key presses that ReceivedKeyPress has yet to
  // read.
  XSync(mDisplay, False);
}

bool HostWindow::Create(int32_t width, int32_t height, std::string& error,
                        unsigned long background) {
  // Checked before the casts below, which would turn a negative side into a huge unsigned one.
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
    return error = "the editor asks for a window of " + std::to_string(width) + " x " +
                   std::to_string(height),
           false;
  mWindow =
      XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, background);
  XStoreName(mDisplay, mWindow, "orvela-host");
  // Key events are selected for ReceivedKeyPress; SubstructureNotifyMask also queues notices of
  // changes to the children, which DrainEvents drops.
  XSelectInput(mDisplay, mWindow, KeyPressMask | KeyReleaseMask | SubstructureNotifyMask);
  XMapRaised(mDisplay, mWindow);
  // Requests of different connections have no order between them, so the window must exist on the
  // server before its id is handed to another client.
  Sync();
  return true;
}

void HostWindow::Move(int32_t x, int32_t y) {
  if (!mWindow) return;
  XMoveWindow(mDisplay, mWindow, x, y);
  Sync();
}

void HostWindow::Hide() {
  if (!mWindow) return;
  XUnmapWindow(mDisplay, mWindow);
  Sync();
}

void HostWindow::Show() {
  if (!mWindow) return;
  XMapWindow(mDisplay, mWindow);
  Sync();
}

void HostWindow::Resize(int32_t width, int32_t height) {
  if (!mWindow || width <= 0 || height <= 0) return;
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
  Sync();
}

void HostWindow::Destroy() {
  if (!mWindow) return;
  XDestroyWindow(mDisplay, mWindow);
  // The server destroys the children along with the window. With the id at 0, later calls take
  // their branch for no window.
  mWindow = 0;
  Sync();
}

// Asked of the server at each call rather than remembered, so a size set by another client shows
// too.
std::pair<int, int> HostWindow::Size() {
  XWindowAttributes attributes{};
  if (!mWindow || !XGetWindowAttributes(mDisplay, mWindow, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

int HostWindow::Children() {
  if (!mWindow) return -1;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count)) return -1;
  // Xlib allocates the list even though only its length is wanted here, so it has to be freed.
  if (children) XFree(children);
  return static_cast<int>(count);
}

unsigned long HostWindow::Child() {
  if (!mWindow) return 0;
  Sync();
  Window root = 0, parent = 0, *children = nullptr, first = 0;
  unsigned int count = 0;
  // XQueryTree lists children from the bottom of the stacking order up, so with several this is
  // the lowest one, not necessarily the oldest.
  if (XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count) && count > 0)
    first = children[0];
  if (children) XFree(children);
  return first;
}

std::pair<int, int> HostWindow::ChildSize() {
  XWindowAttributes attributes{};
  const Window child = Child();
  if (!child || !XGetWindowAttributes(mDisplay, child, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

bool HostWindow::Capture(Picture& picture, std::string& error) {
  const auto [width, height] = Size();
  // Size() gives 0 x 0 without a window, which ends here before Read is reached.
  if (width <= 0 || height <= 0) return error = "no window to read", false;
  return Read(mWindow, {0, 0, width, height}, picture, error);
}

bool HostWindow::CaptureScreen(const Area& area, Picture& picture, std::string& error) {
  if (!mDisplay) return error = "no connection to read the screen on", false;
  return Read(DefaultRootWindow(mDisplay), area, picture, error);
}

bool HostWindow::Read(unsigned long drawable, const Area& area, Picture& picture,
                      std::string& error) {
  if (area.width <= 0 || area.height <= 0) return error = "nothing to read", false;
  XImage* image = XGetImage(mDisplay, drawable, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) return error = "the server did not give the pixels", false;
  // The picture is touched only once the pixels have arrived, so a failed read leaves the caller's
  // old one intact.
  picture.width = area.width;
  picture.height = area.height;
  picture.rgb.resize(static_cast<size_t>(area.width) * area.height * 3);
  for (int32_t y = 0; y < area.height; ++y)
    for (int32_t x = 0; x < area.width; ++x) {
      // XGetPixel takes care of the image's byte order and depth; the image's own masks then pick
      // out the channels.
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = picture.At(x, y);
      out[0] = Level(pixel, image->red_mask);
      out[1] = Level(pixel, image->green_mask);
      out[2] = Level(pixel, image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}

size_t HostWindow::DistinctColours(int x, int y, int width, int height) {
  if (!mWindow || width <= 0 || height <= 0) return 0;
  XImage* image = XGetImage(mDisplay, mWindow, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return 0;
  std::set<unsigned long> colours;
  // A rectangle 10 pixels wide is sampled at columns 0, 3, 6 and 9. The result counts raw pixel
  // values and cannot exceed the number of samples.
  for (int row = 0; row < height; row += 3)
    for (int column = 0; column < width; column += 3)
      colours.insert(XGetPixel(image, column, row));
  XDestroyImage(image);
  return colours.size();
}

int HostWindow::RowsShowingOnly(unsigned long a, unsigned long b) {
  const auto [width, height] = Size();
  if (width <= 0 || height <= 0) return 0;
  XImage* image = XGetImage(mDisplay, mWindow, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return 0;
  int rows = 0;
  for (int row = 0; row < height; ++row) {
    bool blank = true;
    // Stops at the first pixel that is neither a nor b; a row that mixes the two still counts.
    for (int column = 0; column < width && blank; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      blank = pixel == a || pixel == b;
    }
    rows += blank ? 1 : 0;
  }
  XDestroyImage(image);
  return rows;
}

void HostWindow::MovePointer(int32_t x, int32_t y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  const Window root = DefaultRootWindow(mDisplay);
  // XTEST motion takes root coordinates: with the window at (100, 50), the point (10, 20) becomes
  // (110, 70). Without a window the position is taken as the root's own.
  XTranslateCoordinates(mDisplay, mWindow ? mWindow : root, root, x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
  Sync();
}

void HostWindow::PressButton(bool down) {
  XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
  Sync();
}

void HostWindow::Click(unsigned int button) {
  XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
  XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
  Sync();
}

void HostWindow::ClickAfter(unsigned int button, unsigned long milliseconds) {
  // The last argument is a delay in milliseconds. CurrentTime is 0, so the release follows the
  // press at once.
  XTestFakeButtonEvent(mDisplay, button, True, milliseconds);
  XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
  Sync();
}

void HostWindow::Drag(int32_t x, int32_t y, int32_t dy) {
  MovePointer(x, y);
  PressButton(true);
  for (int32_t step = 1; step <= kDragSteps; ++step)
    MovePointer(x, y + dy * step / kDragSteps);
  PressButton(false);
}

void HostWindow::PressKey(unsigned long keysym) {
  // Only the key is looked up, with no modifiers: the keysym of a capital letter presses the same
  // key as the small one.
  const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
  XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
  XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
  Sync();
}

bool HostWindow::ReceivedKeyPress() {
  XEvent event;
  bool pressed = false;
  // Takes every waiting key event without blocking, so a second call reports only newer presses.
  // Events of other types stay queued.
  while (XCheckWindowEvent(mDisplay, mWindow, KeyPressMask | KeyReleaseMask, &event))
    pressed = pressed || event.type == KeyPress;
  return pressed;
}

} // namespace hostkit
