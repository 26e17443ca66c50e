// The product's editor view inside a Linux VST3 host's X11 window: the
// library loaded as the project's host loads it, the view attached to a
// window of a virtual X server by its "X11EmbedWindowID" and driven only by
// the host's run loop, offered on the frame. Skipped with a message without
// Xvfb. The program links no framework code.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/WaitUntil.h"
#include "tests/formats/product/TestHome.h"
#include "tests/formats/product/Vst3Blocks.h"
#include "tests/formats/vst3/FakeVst3Host.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11FrameCounter.h"
#include "tests/formats/product/X11HostWindow.h"
#include "tests/formats/product/X11PresetsUser.h"

namespace {

using namespace vst3test;
using x11host::ErrorRecorder;
using x11host::FindShownTopLevel;
using x11host::FrameCounter;
using x11host::HostWindow;
using x11host::kDesignWidth;
using x11host::kDisplayHeight;
using x11host::kDisplayWidth;
using x11host::kDisplayX;
using x11host::kDisplayY;
using x11host::ShownWindow;

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

// The host's window of 1150 x 900 at (kHostX, kHostY) on the screen, the
// loop that serves it, the frame it offers and the editor's view once open
// in it.
struct HostedEditor {
  static constexpr int kHostX = 100, kHostY = 60;
  explicit HostedEditor(const char* server) : window(server, 1150, 900) {}
  HostWindow window;
  FakeRunLoop loop;
  FakeLoopFrame frame{loop};
  IPlugView* view = nullptr;

  // The host's loop turned until a condition holds, for the user's steps.
  x11host::HostLoopRun RunUntil() {
    return [this](const std::function<bool()>& done) { return loop.RunUntil(done); };
  }
};

class Vst3View : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editor's X11 view";
    // The program's home of user files, emptied after each test.
    mHome = x11host::TestHome();
    std::filesystem::create_directories(mHome);
    setenv("DISPLAY", mServer.Name(), 1);
    mHandle = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mHandle, nullptr) << dlerror();
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(mHandle, "ModuleEntry"));
    mExit = reinterpret_cast<ExitFunction>(dlsym(mHandle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(mHandle, "GetPluginFactory"));
    ASSERT_TRUE(entry && mExit && getFactory);
    ASSERT_TRUE(entry(mHandle));
    factory = getFactory();
    ASSERT_NE(factory, nullptr);
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, IComponent::kIid.bytes, &object), kResultOk);
    component = static_cast<IComponent*>(object);
    ASSERT_EQ(component->initialize(&host), kResultOk);
    controller = QueryInterface<IEditController>(component);
    ASSERT_NE(controller, nullptr);
  }
  void TearDown() override {
    if (controller) controller->release();
    if (component) {
      component->terminate();
      component->release();
    }
    if (factory) factory->release();
    if (mExit) mExit();
    if (mHandle) dlclose(mHandle);
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  // The editor's view in the host's window, its frame set, once the window
  // the host's loop serves has the view's size; null when it does not open.
  IPlugView* OpenView(HostWindow& window, FakeLoopFrame& frame, FakeRunLoop& loop) {
    IPlugView* view = controller->createView("editor");
    if (!view) return nullptr;
    view->setFrame(&frame);
    ViewRect size{};
    if (view->attached(window.Handle(), "X11EmbedWindowID") != kResultOk ||
        view->getSize(&size) != kResultOk || !loop.RunUntil([&] {
          return window.ChildSize() == std::make_pair(size.right, size.bottom);
        })) {
      view->setFrame(nullptr);
      view->release();
      return nullptr;
    }
    return view;
  }

  // The editor's view open in the hosted window, the window in its place
  // and the controller's handler (when given) set first.
  void Open(HostedEditor& hosted, IComponentHandler* handler = nullptr) {
    ASSERT_TRUE(hosted.window.IsOpen());
    hosted.window.Move(HostedEditor::kHostX, HostedEditor::kHostY);
    if (handler) controller->setComponentHandler(handler);
    hosted.view = OpenView(hosted.window, hosted.frame, hosted.loop);
    ASSERT_NE(hosted.view, nullptr);
  }

  // The host's close of a view: removed from its window, its frame let go,
  // released.
  static void CloseView(IPlugView* view) {
    view->removed();
    view->setFrame(nullptr);
    view->release();
  }

  const std::filesystem::path& Home() const { return mHome; }

  XvfbServer& mServer = x11host::SharedServer();
  FakeHostApplication host{"View Test"};
  IPluginFactory* factory = nullptr;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;

private:
  std::filesystem::path mHome;
  void* mHandle = nullptr;
  ExitFunction mExit = nullptr;
};

// A point of the view over a control bound to a parameter, found as a host
// finds it; {-1, -1} and the id unset when there is none.
std::pair<int32_t, int32_t> FindParameterPoint(IPlugView& view, int32_t width, int32_t height,
                                               ParamID& id) {
  auto* finder = QueryInterface<IParameterFinder>(&view);
  if (!finder) return {-1, -1};
  std::pair<int32_t, int32_t> found{-1, -1};
  for (int32_t y = height / 8; y < height && found.first < 0; y += 7)
    for (int32_t x = width / 8; x < width && found.first < 0; x += 7)
      if (finder->findParameter(x, y, &id) == kResultOk) found = {x, y};
  finder->release();
  return found;
}

// A new view attached to the host's window and given frame; null when
// the controller makes none or attached() fails.
IPlugView* AttachView(IEditController& controller, HostWindow& window, FakeLoopFrame& frame) {
  IPlugView* view = controller.createView("editor");
  if (!view) return nullptr;
  view->setFrame(&frame);
  if (view->attached(window.Handle(), "X11EmbedWindowID") == kResultOk) return view;
  view->setFrame(nullptr);
  view->release();
  return nullptr;
}

ViewRect SizeOf(IPlugView& view) {
  ViewRect size{};
  view.getSize(&size);
  return size;
}

TEST_F(Vst3View, TheHostLoopPaintsMovesAndResizesTheEditor) {
  ErrorRecorder errors;
  HostWindow window(mServer.Name(), 1280, 1024); // the whole screen
  ASSERT_TRUE(window.IsOpen());
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->setFrame(&frame), kResultFalse);
  ASSERT_EQ(view->attached(window.Handle(), "X11EmbedWindowID"), kResultOk);
  EXPECT_EQ(loop.handlers.size(), 1u) << "the X connection's descriptor is not watched";
  EXPECT_EQ(loop.timers.size(), 1u);
  const ViewRect size = SizeOf(*view);
  const int32_t width = size.right - size.left, height = size.bottom - size.top;
  ASSERT_TRUE(loop.RunUntil([&] { return window.ChildSize() == std::make_pair(width, height); }));

  // The editor's picture reaches the screen.
  EXPECT_TRUE(loop.RunUntil([&] { return window.DistinctColours(0, 0, width, height) > 16; }))
      << "the editor's window shows no picture";

  // A drag over a control moves its parameter, which the host reads back.
  ParamID id = 0;
  const auto point = FindParameterPoint(*view, width, height, id);
  ASSERT_GE(point.first, 0) << "no control with a parameter";
  const ParamValue before = controller->getParamNormalized(id);
  window.Drag(point.first, point.second, before > 0.5 ? 80 : -80);
  EXPECT_TRUE(loop.RunUntil([&] { return controller->getParamNormalized(id) != before; }))
      << "parameter " << id << " stays at " << before;

  // A key the editor does not use goes to the host's window.
  window.MovePointer(width / 2, height / 2);
  window.PressKey(XK_F9);
  EXPECT_TRUE(loop.RunUntil([&] { return window.ReceivedKeyPress(); }));
  EXPECT_EQ(view->onKeyDown(u'q', 0, 0), kResultFalse);

  // The host grows the view beyond the 1280 x 1024 screen: the editor
  // offers the largest size of its aspect that fits, and takes it.
  ASSERT_EQ(view->canResize(), kResultTrue);
  ViewRect grown{0, 0, width + 300, height + 300};
  ASSERT_EQ(view->checkSizeConstraint(&grown), kResultOk);
  EXPECT_GT(grown.right, width);
  EXPECT_LE(grown.right, 1280);
  EXPECT_LE(grown.bottom, 1024);
  EXPECT_EQ(view->onSize(&grown), kResultOk);
  EXPECT_TRUE(loop.RunUntil([&] {
    return window.ChildSize() == std::make_pair(grown.right, grown.bottom);
  })) << "the editor stays "
      << window.ChildSize().first << " x " << window.ChildSize().second;
  const ViewRect now = SizeOf(*view);
  EXPECT_EQ(now.right, grown.right);
  EXPECT_EQ(now.bottom, grown.bottom);
  EXPECT_TRUE(loop.RunUntil([&] {
    return window.DistinctColours(width, 0, grown.right - width, grown.bottom) > 4;
  })) << "the grown margin shows no picture";

  view->removed();
  EXPECT_TRUE(loop.handlers.empty());
  EXPECT_TRUE(loop.timers.empty());
  view->setFrame(nullptr);
  view->release();
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The box around the points of the view where the host finds a parameter,
// searched every 4 pixels.
struct ControlBounds {
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};
ControlBounds FindControlBounds(IPlugView& view, int32_t width, int32_t height) {
  ControlBounds bounds;
  auto* finder = QueryInterface<IParameterFinder>(&view);
  if (!finder) return bounds;
  ParamID id = 0;
  for (int32_t y = 0; y < height; y += 4)
    for (int32_t x = 0; x < width; x += 4)
      if (finder->findParameter(x, y, &id) == kResultOk) {
        bounds.left = std::min(bounds.left, x), bounds.right = std::max(bounds.right, x);
        bounds.top = std::min(bounds.top, y), bounds.bottom = std::max(bounds.bottom, y);
      }
  finder->release();
  return bounds;
}

// A host applies a size of another shape without asking
// checkSizeConstraint: the whole editor stays visible, scaled to fit and
// centred, its controls where the scaled picture shows them, and the
// margins beside it painted.
TEST_F(Vst3View, AHostSizeOfAnotherShapeShowsTheWholeEditorCentred) {
  ErrorRecorder errors;
  constexpr int32_t kWidth = 1250, kHeight = 900; // within the 1280 x 1024 screen
  HostWindow window(mServer.Name(), kWidth, kHeight, 0xFF00FF);
  ASSERT_TRUE(window.IsOpen());
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = OpenView(window, frame, loop);
  ASSERT_NE(view, nullptr);
  const ViewRect natural = SizeOf(*view);
  const int32_t width = natural.right, height = natural.bottom;
  const ControlBounds before = FindControlBounds(*view, width, height);
  ASSERT_GE(before.right, 0) << "no control with a parameter";

  ViewRect given{0, 0, kWidth, kHeight};
  ASSERT_EQ(view->onSize(&given), kResultOk);
  ASSERT_TRUE(loop.RunUntil([&] { return window.ChildSize() == std::make_pair(kWidth, kHeight); }))
      << "the editor is " << window.ChildSize().first << " x " << window.ChildSize().second;
  const double zoom = std::min(double(kWidth) / width, double(kHeight) / height);
  const double left = (kWidth - width * zoom) / 2;
  const ControlBounds after = FindControlBounds(*view, kWidth, kHeight);
  constexpr double kSlack = 9; // the search step and the rounding of both sizes
  EXPECT_NEAR(after.left, left + before.left * zoom, kSlack);
  EXPECT_NEAR(after.right, left + before.right * zoom, kSlack);
  EXPECT_NEAR(after.top, before.top * zoom, kSlack);
  EXPECT_NEAR(after.bottom, before.bottom * zoom, kSlack);
  EXPECT_TRUE(loop.RunUntil([&] { return window.RowsShowingOnly(0xFF00FF, 0) == 0; }))
      << window.RowsShowingOnly(0xFF00FF, 0) << " rows show no picture";

  CloseView(view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The menu as a user meets it while the editor's modal loop runs inside
// the host's call: on a connection of its own, it waits for a window on
// the root other than the host's, keeps its rectangle, waits for the
// keyboard's focus on it, moves the pointer over its lower rows and sees
// whether it still shows once it highlights them (a menu that took its
// focus as lost has closed by then), then presses Escape and waits for it
// to go.
class MenuUser {
public:
  MenuUser(const char* display, Window host)
      : mThread([this, display, host] { Run(display, host); }) {}
  ~MenuUser() { mThread.join(); }
  std::atomic<bool> done{false};
  XRectangle menu{};
  bool opened = false, focused = false, stayed = false, closed = false;

private:
  void Run(const char* name, Window host) {
    Display* display = XOpenDisplay(name);
    Window id = 0;
    const auto shown = [&] {
      const ShownWindow found = FindShownTopLevel(display, host);
      id = found.id;
      if (found.id)
        menu = {short(found.x), short(found.y), (unsigned short)(found.width),
                (unsigned short)(found.height)};
      return found.id != 0;
    };
    opened = WaitUntil(shown, std::chrono::seconds(30));
    if (opened) {
      focused = WaitUntil([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus == id;
      });
      // The focus change reaches the editor before this move does.
      const std::vector<unsigned long> before = Pixels(display, menu);
      XTestFakeMotionEvent(display, -1, menu.x + menu.width / 2, menu.y + menu.height * 3 / 4,
                           CurrentTime);
      XSync(display, False);
      // A menu that kept its rows the same under the move still shows after
      // the bound: the editor has long had the focus change by then.
      const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      bool gone = false;
      while (!(gone = !shown()) && Pixels(display, menu) == before &&
             std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
      stayed = !gone;
      const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
      XTestFakeKeyEvent(display, escape, True, CurrentTime);
      XTestFakeKeyEvent(display, escape, False, CurrentTime);
      XSync(display, False);
      closed = WaitUntil([&] { return !shown(); }, std::chrono::seconds(30));
    }
    XCloseDisplay(display);
    done = true;
  }
  // The root's pixels in the rectangle; empty when it cannot be read.
  static std::vector<unsigned long> Pixels(Display* display, const XRectangle& area) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                              area.height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int row = 0; row < area.height; ++row)
      for (int column = 0; column < area.width; ++column)
        pixels.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return pixels;
  }
  std::thread mThread;
};

// A host's window away from the screen's origin: a right-click on a
// control opens its menu at the pointer on the screen, and Escape closes it.
TEST_F(Vst3View, AControlsMenuOpensAtThePointerAndClosesOnEscape) {
  ErrorRecorder errors;
  HostWindow window(mServer.Name(), 1400, 1000);
  ASSERT_TRUE(window.IsOpen());
  constexpr int kHostX = 500, kHostY = 400;
  window.Move(kHostX, kHostY);
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = OpenView(window, frame, loop);
  ASSERT_NE(view, nullptr);
  ParamID id = 0;
  // A control in the screen's upper left part, so that its menu fits beside it.
  const auto point = FindParameterPoint(*view, 1280 - kHostX, 1024 - kHostY, id);
  ASSERT_GE(point.first, 0) << "no control with a parameter";
  window.MovePointer(point.first, point.second);
  {
    MenuUser user(mServer.Name(), window.Id());
    window.Click(3);
    EXPECT_TRUE(loop.RunUntil([&] { return user.done.load(); }));
    ASSERT_TRUE(user.opened) << "no menu opened";
    EXPECT_TRUE(user.closed) << "Escape left the menu open";
    const int x = kHostX + point.first, y = kHostY + point.second;
    const XRectangle& menu = user.menu;
    EXPECT_TRUE(menu.x <= x + 8 && x - 8 <= menu.x + menu.width && menu.y <= y + 8 &&
                y - 8 <= menu.y + menu.height)
        << "the menu at " << menu.x << ", " << menu.y << " (" << menu.width << " x " << menu.height
        << "), the pointer at " << x << ", " << y;
  }
  CloseView(view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// With no window holding the keyboard's focus (PointerRoot, as a server
// starts without a window manager), the window under the pointer gets the
// keys: the menu that opens there and takes the focus stays open.
TEST_F(Vst3View, AControlsMenuStaysOpenWithTheFocusAtPointerRoot) {
  ErrorRecorder errors;
  HostWindow window(mServer.Name(), 1000, 800);
  ASSERT_TRUE(window.IsOpen());
  window.Move(100, 100);
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = OpenView(window, frame, loop);
  ASSERT_NE(view, nullptr);
  ParamID id = 0;
  const auto point = FindParameterPoint(*view, 600, 500, id);
  ASSERT_GE(point.first, 0) << "no control with a parameter";
  window.MovePointer(point.first, point.second);
  const std::unique_ptr<Display, int (*)(Display*)> user(XOpenDisplay(mServer.Name()),
                                                         &XCloseDisplay);
  ASSERT_NE(user, nullptr);
  XSetInputFocus(user.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(user.get(), False);
  {
    MenuUser menu(mServer.Name(), window.Id());
    window.Click(3);
    EXPECT_TRUE(loop.RunUntil([&] { return menu.done.load(); }));
    ASSERT_TRUE(menu.opened) << "no menu opened";
    EXPECT_TRUE(menu.focused) << "the menu did not take the keyboard";
    EXPECT_TRUE(menu.stayed) << "the menu closed as it took the keyboard";
    EXPECT_TRUE(menu.closed) << "Escape left the menu open";
  }
  CloseView(view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// How many colours the server shows in a square of side 2 r + 1 around a
// point of the window.
size_t ColoursAround(Display* display, Window window, int x, int y, int r) {
  XImage* image = XGetImage(display, window, x - r, y - r, unsigned(2 * r + 1), unsigned(2 * r + 1),
                            AllPlanes, ZPixmap);
  if (!image) return 0;
  std::set<unsigned long> colours;
  for (int row = 0; row <= 2 * r; ++row)
    for (int column = 0; column <= 2 * r; ++column)
      colours.insert(XGetPixel(image, column, row));
  XDestroyImage(image);
  return colours.size();
}

// The top-left point of a control bound to the parameter, and the right
// end of its top row, found as a host finds them; x -1 when there is none.
struct ControlRow {
  int32_t left = -1, right = -1, y = -1;
};
ControlRow FindControlRow(IPlugView& view, int32_t width, int32_t height, ParamID wanted) {
  ControlRow row;
  auto* finder = QueryInterface<IParameterFinder>(&view);
  if (!finder) return row;
  ParamID id = 0;
  for (int32_t y = 0; y < height && row.left < 0; y += 2)
    for (int32_t x = 0; x < width; x += 2)
      if (finder->findParameter(x, y, &id) == kResultOk && id == wanted) {
        if (row.left < 0) row = {x, x, y};
        row.right = x;
      }
  finder->release();
  return row;
}

// Milliseconds past the window system's double-click time (500 ms).
constexpr unsigned long kPastDoubleClick = 600;

// The host's pointer as a user moves it: drags on the left button in steps
// of a few pixels, each once the editor took the last and moved the pointer
// back to where the drag holds it, as a knob's drag does. Each press comes
// a double-click time after the last event by the server's clock, as a
// user's next drag does: drags from one place would otherwise pair into
// double clicks.
class PointerUser {
public:
  PointerUser(const char* display, FakeRunLoop& loop)
      : mDisplay(XOpenDisplay(display), &XCloseDisplay), mLoop(loop) {}
  Display* Get() const { return mDisplay.get(); }
  // False when a step found the pointer away from the drag's anchor.
  bool Drag(int x, int y, int dx, int dy, int steps = 10) {
    Display* display = mDisplay.get();
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, kPastDoubleClick);
    XSync(display, False);
    bool held = true;
    for (int step = 0; step < steps && held; ++step) {
      XTestFakeRelativeMotionEvent(display, dx / steps, dy / steps, CurrentTime);
      XSync(display, False);
      held = mLoop.RunUntil([&] { return PointerAt(x, y); });
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return held;
  }
  bool PointerAt(int x, int y) const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(mDisplay.get(), DefaultRootWindow(mDisplay.get()), &root, &child, &rootX, &rootY,
                  &windowX, &windowY, &mask);
    return rootX == x && rootY == y;
  }

private:
  std::unique_ptr<Display, int (*)(Display*)> mDisplay;
  FakeRunLoop& mLoop;
};

// The "Frequency 1" split at the top of its range (80 Hz), its handle at
// the right end of its slider in the strip over the analyzer, dragged as a
// user drags it: sideways past the top and up it stays at the top; towards
// the lower frequencies it follows the drag, 8 fine steps of 0.00025 of its
// range a pixel (the slider's half speed), and a drag past the top on the
// way back stays at the top. The releases open no value entry; Shift and a
// click do.
TEST_F(Vst3View, ACrossoverHandleDragMovesItsSplitWithinItsRange) {
  ErrorRecorder errors;
  HostWindow window(mServer.Name(), 1150, 900);
  ASSERT_TRUE(window.IsOpen());
  constexpr int kHostX = 60, kHostY = 40;
  window.Move(kHostX, kHostY);
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = OpenView(window, frame, loop);
  ASSERT_NE(view, nullptr);
  constexpr ParamID kFrequency1 = 3;
  ASSERT_EQ(controller->getParamNormalized(kFrequency1), 1.0);
  const ViewRect size = SizeOf(*view);
  const ControlRow slider = FindControlRow(*view, size.right, size.bottom, kFrequency1);
  ASSERT_GE(slider.left, 0) << "no control of \"Frequency 1\"";
  // On the handle, at the slider's right end.
  const int x = kHostX + slider.right - 4, y = kHostY + slider.y + 4;
  PointerUser user(mServer.Name(), loop);
  ASSERT_NE(user.Get(), nullptr);
  const auto value = [&] { return controller->getParamNormalized(kFrequency1); };
  const auto noEntry = [&] { return FindShownTopLevel(user.Get(), window.Id()).id == 0; };
  constexpr double kPerPixel = 8 * 0.00025;

  ASSERT_TRUE(user.Drag(x, y, 40, 0)) << "the drag does not hold the pointer";
  EXPECT_EQ(value(), 1.0) << "past the top";
  ASSERT_TRUE(user.Drag(x, y, 0, -40));
  EXPECT_EQ(value(), 1.0) << "up";
  EXPECT_TRUE(noEntry()) << "a release opened the value entry";
  ASSERT_TRUE(user.Drag(x, y, -40, 0));
  EXPECT_NEAR(value(), 1.0 - 40 * kPerPixel, 1e-6) << "towards the lower frequencies";
  ASSERT_TRUE(user.Drag(x, y, 80, 0));
  EXPECT_EQ(value(), 1.0) << "back past the top";
  ASSERT_TRUE(user.Drag(x, y, -20, 0));
  EXPECT_NEAR(value(), 1.0 - 20 * kPerPixel, 1e-6) << "down again from the top";
  EXPECT_TRUE(noEntry()) << "a release opened the value entry";

  const KeyCode shift = XKeysymToKeycode(user.Get(), XK_Shift_L);
  // A plain click, not the second of a double click.
  XTestFakeKeyEvent(user.Get(), shift, True, kPastDoubleClick);
  XTestFakeButtonEvent(user.Get(), 1, True, CurrentTime);
  XTestFakeButtonEvent(user.Get(), 1, False, CurrentTime);
  XTestFakeKeyEvent(user.Get(), shift, False, CurrentTime);
  XSync(user.Get(), False);
  EXPECT_TRUE(loop.RunUntil([&] { return !noEntry(); })) << "Shift and a click open no entry";

  CloseView(view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A click on the preset name opens the Presets window under it on the
// screen, wherever the host's window lies. A window manager's resize lays
// the window out again: its "Close" button, at the bottom, shows and takes
// the click at the new bottom.
TEST_F(Vst3View, ThePresetsWindowOpensUnderItsDisplayAndFollowsAWindowManagersResize) {
  ErrorRecorder errors;
  HostedEditor hosted(mServer.Name());
  ASSERT_NO_FATAL_FAILURE(Open(hosted));
  constexpr int kHostX = HostedEditor::kHostX, kHostY = HostedEditor::kHostY;
  Display* user = XOpenDisplay(mServer.Name()); // the window manager's and the user's
  ASSERT_NE(user, nullptr);
  const ViewRect size = SizeOf(*hosted.view);
  const double zoom = double(size.right) / kDesignWidth;
  const int centreX = int((kDisplayX + kDisplayWidth / 2) * zoom);
  const int bottom = int((kDisplayY + kDisplayHeight) * zoom);
  hosted.window.MovePointer(centreX, int((kDisplayY + kDisplayHeight / 2) * zoom));
  hosted.window.Click(1);
  ShownWindow shown;
  ASSERT_TRUE(hosted.loop.RunUntil([&] {
    shown = FindShownTopLevel(user, hosted.window.Id());
    return shown.id != 0;
  })) << "no Presets window opened";
  constexpr int kSlack = 8; // the rounding of the zoom and of the window's size
  EXPECT_NEAR(shown.y, kHostY + bottom, kSlack) << "the window's top, under the display";
  EXPECT_NEAR(shown.x + shown.width / 2, kHostX + centreX, kSlack) << "its centre, the display's";

  // The "Close" button fills the bottom row: this point is on it at any size.
  const auto closePoint = [&] { return std::make_pair(shown.width / 2, shown.height - 12); };
  ASSERT_TRUE(hosted.loop.RunUntil([&] {
    return ColoursAround(user, shown.id, closePoint().first, closePoint().second, 10) > 2;
  })) << "no Close button at the bottom";
  const int width = shown.width + 150, height = shown.height + 200;
  XResizeWindow(user, shown.id, unsigned(width), unsigned(height));
  XSync(user, False);
  ASSERT_TRUE(hosted.loop.RunUntil([&] {
    shown = FindShownTopLevel(user, hosted.window.Id());
    return shown.width == width && shown.height == height &&
           ColoursAround(user, shown.id, closePoint().first, closePoint().second, 10) > 2;
  })) << "the resized window shows no Close button at its bottom";
  XTestFakeMotionEvent(user, -1, shown.x + closePoint().first, shown.y + closePoint().second,
                       CurrentTime);
  XTestFakeButtonEvent(user, 1, True, CurrentTime);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  XSync(user, False);
  EXPECT_TRUE(hosted.loop.RunUntil([&] {
    return FindShownTopLevel(user, hosted.window.Id()).id == 0;
  })) << "the click on Close did not close the window";

  XCloseDisplay(user);
  CloseView(hosted.view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The Presets window's "New" asks for the name in a dialog of its own,
// which takes the user's keys while the host's loop has the editor's GUI
// timer running it, and makes the preset.
TEST_F(Vst3View, ThePresetsWindowsNewMakesAPresetThroughItsDialog) {
  ErrorRecorder errors;
  HostedEditor hosted(mServer.Name());
  ASSERT_NO_FATAL_FAILURE(Open(hosted));
  x11host::MakePresetThroughNew(mServer.Name(), hosted.window, SizeOf(*hosted.view).right, Home(),
                                hosted.RunUntil());
  CloseView(hosted.view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A point of the view inside a control bound to a parameter, searched from
// (left, top): the control reaches 10 pixels right of it, and the
// parameter's id; {-1, -1} when there is none.
std::pair<int32_t, int32_t> FindPointInsideParameter(IPlugView& view, int32_t left, int32_t top,
                                                     int32_t right, int32_t bottom, ParamID& id) {
  auto* finder = QueryInterface<IParameterFinder>(&view);
  if (!finder) return {-1, -1};
  std::pair<int32_t, int32_t> found{-1, -1};
  ParamID beside = 0;
  for (int32_t y = top; y < bottom && found.first < 0; y += 5)
    for (int32_t x = left; x + 10 < right && found.first < 0; x += 5)
      if (finder->findParameter(x, y, &id) == kResultOk &&
          finder->findParameter(x + 10, y, &beside) == kResultOk && beside == id)
        found = {x, y};
  finder->release();
  return found;
}

// The preset "dusk" made through the Presets window's "New", listed in
// its first row, the window left open; the Presets window's place.
ShownWindow OpenPresetsWithDusk(const char* server, HostWindow& window, int32_t width,
                                Display* user, FakeRunLoop& loop) {
  const auto [x, y] = x11host::PresetDisplayCentre(width);
  window.MovePointer(x, y);
  window.Click(1);
  ShownWindow presets;
  EXPECT_TRUE(loop.RunUntil([&] {
    presets = FindShownTopLevel(user, window.Id());
    return presets.id != 0;
  })) << "no Presets window opened";
  const size_t emptyRow = x11host::ColoursIn(user, x11host::FirstPresetRow(presets));
  {
    x11host::PresetMaker maker(server, window.Id(), presets, "dusk");
    EXPECT_TRUE(loop.RunUntil([&] { return maker.done.load(); }));
  }
  EXPECT_TRUE(loop.RunUntil([&] {
    return x11host::ColoursIn(user, x11host::FirstPresetRow(presets)) > emptyRow + 2;
  })) << "the list shows no preset";
  return presets;
}

// A user's two presses on the first row of the Presets window's list, on a
// connection of their own: the first long after the user's last one, the
// second delay server milliseconds after it and dx pixels right of it.
void PressTwiceOnFirstRow(Display* user, const ShownWindow& presets, unsigned long delay,
                          int dx = 0) {
  const XRectangle row = x11host::FirstPresetRow(presets);
  const int x = row.x + row.width / 2, y = row.y + row.height / 2;
  XTestFakeMotionEvent(user, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(user, 1, True, 600);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  if (dx) XTestFakeMotionEvent(user, -1, x + dx, y, CurrentTime);
  XTestFakeButtonEvent(user, 1, True, delay);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  XSync(user, False);
}

// How often the host heard of the parameter's edit to value.
size_t EditsTo(const RecordingHandler& handler, ParamID id, ParamValue value) {
  size_t edits = 0;
  for (const RecordingHandler::Call& call : handler.Of('p'))
    edits += call.id == id && std::abs(call.value - value) < 1e-6;
  return edits;
}

// Whether the window has the X keyboard focus.
bool HasFocus(Display* display, Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == window;
}

// Escape pressed in the Presets window once it has the keyboard; whether
// the window closed through the host's loop.
bool EscapeClosesPresets(Display* user, const ShownWindow& presets, HostWindow& window,
                         FakeRunLoop& loop) {
  if (!loop.RunUntil([&] { return HasFocus(user, presets.id); })) return false;
  const KeyCode escape = XKeysymToKeycode(user, XK_Escape);
  XTestFakeKeyEvent(user, escape, True, CurrentTime);
  XTestFakeKeyEvent(user, escape, False, CurrentTime);
  XSync(user, False);
  return loop.RunUntil([&] { return !FindShownTopLevel(user, window.Id()).id; });
}

// Two presses 200 ms apart on a listed preset load it; a third quick one,
// or two presses 600 ms apart or 10 pixels apart, only select it. Escape,
// which closes the window, shows when the editor has handled them.
TEST_F(Vst3View, ADoubleClickOnAListedPresetLoadsItAndOtherPressesDoNot) {
  ErrorRecorder errors;
  HostedEditor hosted(mServer.Name());
  RecordingHandler handler;
  ASSERT_NO_FATAL_FAILURE(Open(hosted, &handler));
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(mServer.Name()),
                                                               &XCloseDisplay);
  Display* user = connection.get();
  const ShownWindow presets = OpenPresetsWithDusk(mServer.Name(), hosted.window,
                                                  SizeOf(*hosted.view).right, user, hosted.loop);
  ASSERT_FALSE(HasFailure());
  // The preset's value of a parameter, which the host then moves.
  constexpr ParamID kMoved = 0;
  const ParamValue saved = controller->getParamNormalized(kMoved);
  const ParamValue moved = saved > 0.5 ? 0.2 : 0.8;
  ASSERT_EQ(controller->setParamNormalized(kMoved, moved), kResultOk);

  PressTwiceOnFirstRow(user, presets, 200);
  EXPECT_TRUE(hosted.loop.RunUntil([&] { return EditsTo(handler, kMoved, saved) == 1; }))
      << "a double click did not load the preset";

  // The third press, as soon as the host has moved the parameter again.
  ASSERT_EQ(controller->setParamNormalized(kMoved, moved), kResultOk);
  XTestFakeButtonEvent(user, 1, True, CurrentTime);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  PressTwiceOnFirstRow(user, presets, 600);
  PressTwiceOnFirstRow(user, presets, 200, 10);
  EXPECT_TRUE(EscapeClosesPresets(user, presets, hosted.window, hosted.loop))
      << "Escape left the Presets window open";
  hosted.loop.Fire(); // what the editor's timer had yet to tell the host
  EXPECT_EQ(EditsTo(handler, kMoved, saved), 1u) << "other presses loaded the preset";

  CloseView(hosted.view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The user's click on the first row of the Presets window's list, then on
// "Load", on a connection of their own.
void ClickFirstRowThenLoad(Display* user, const ShownWindow& presets) {
  const XRectangle row = x11host::FirstPresetRow(presets);
  const auto [loadX, loadY] = x11host::LoadPresetPoint(presets);
  for (const auto& [x, y] : {std::make_pair(row.x + row.width / 2, row.y + row.height / 2),
                             std::make_pair(loadX, loadY)}) {
    XTestFakeMotionEvent(user, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(user, 1, True, CurrentTime);
    XTestFakeButtonEvent(user, 1, False, CurrentTime);
  }
  XSync(user, False);
}

// The Presets window opened while the instance's current preset is not
// listed (its file was renamed): a click on the first row, which a list
// used to show selected at opening with nothing selected, then "Load",
// loads that row's preset.
TEST_F(Vst3View, AClickOnAListedPresetThatIsNotCurrentThenLoadLoadsIt) {
  ErrorRecorder errors;
  HostedEditor hosted(mServer.Name());
  RecordingHandler handler;
  ASSERT_NO_FATAL_FAILURE(Open(hosted, &handler));
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(mServer.Name()),
                                                               &XCloseDisplay);
  Display* user = connection.get();
  const int32_t width = SizeOf(*hosted.view).right;
  ShownWindow presets =
      OpenPresetsWithDusk(mServer.Name(), hosted.window, width, user, hosted.loop);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(EscapeClosesPresets(user, presets, hosted.window, hosted.loop))
      << "Escape left the Presets window open";

  // "dusk" stays the current preset but is listed no more: its file is
  // "amber" now. The host moves a parameter away from the preset's value.
  const std::filesystem::path dusk = x11host::FileNamed(Home(), "dusk");
  ASSERT_FALSE(dusk.empty()) << "no preset file under " << Home();
  std::filesystem::rename(dusk, dusk.parent_path() / "amber.preset");
  constexpr ParamID kMoved = 0;
  const ParamValue saved = controller->getParamNormalized(kMoved);
  const ParamValue moved = saved > 0.5 ? 0.2 : 0.8;
  ASSERT_EQ(controller->setParamNormalized(kMoved, moved), kResultOk);

  // The editor swallows the clicks that come just after a window of its
  // own hid.
  std::this_thread::sleep_for(x11host::DialogDecliner::kAfterHiding);
  const auto [displayX, displayY] = x11host::PresetDisplayCentre(width);
  hosted.window.MovePointer(displayX, displayY);
  hosted.window.Click(1);
  const auto loadPoint = [&] { return x11host::LoadPresetPoint(presets); };
  ASSERT_TRUE(hosted.loop.RunUntil([&] {
    presets = FindShownTopLevel(user, hosted.window.Id());
    return presets.id && x11host::ColoursIn(user, x11host::FirstPresetRow(presets)) > 2 &&
           x11host::ColoursIn(
               user, {short(loadPoint().first - 10), short(loadPoint().second - 10), 21, 21}) > 2;
  })) << "the Presets window did not open again with its list and buttons";
  ClickFirstRowThenLoad(user, presets);
  EXPECT_TRUE(hosted.loop.RunUntil([&] { return EditsTo(handler, kMoved, saved) == 1; }))
      << "a click on the row, then Load, did not load the preset";
  EXPECT_NEAR(controller->getParamNormalized(kMoved), saved, 1e-6);

  EXPECT_TRUE(EscapeClosesPresets(user, presets, hosted.window, hosted.loop));
  CloseView(hosted.view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A double click on a knob that takes text opens its value's entry, and
// Escape closes it with the value as it was; two presses 600 ms apart, or
// 10 pixels apart, open nothing, as the drag after them shows.
TEST_F(Vst3View, ADoubleClickOnAKnobOpensItsEntryAndEscapeLeavesTheValue) {
  ErrorRecorder errors;
  HostedEditor hosted(mServer.Name());
  RecordingHandler handler;
  ASSERT_NO_FATAL_FAILURE(Open(hosted, &handler));
  const ViewRect size = SizeOf(*hosted.view);
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(mServer.Name()),
                                                               &XCloseDisplay);
  Display* user = connection.get();
  ParamID id = 0;
  const auto [x, y] = FindPointInsideParameter(*hosted.view, size.right / 8, size.bottom / 8,
                                               size.right, size.bottom, id);
  ASSERT_GE(x, 0) << "no control with a parameter";
  const ParamValue before = controller->getParamNormalized(id);

  hosted.window.MovePointer(x, y);
  hosted.window.Click(1);
  hosted.window.ClickAfter(1, 600);
  hosted.window.ClickAfter(1, 600);
  hosted.window.MovePointer(x + 10, y);
  hosted.window.ClickAfter(1, 200);
  hosted.window.Drag(x, y, before > 0.5 ? 80 : -80);
  ASSERT_TRUE(hosted.loop.RunUntil([&] { return !handler.Of('e').empty(); }))
      << "the knob took no drag";
  EXPECT_EQ(FindShownTopLevel(user, hosted.window.Id()).id, Window{0})
      << "slow or distant presses opened an entry";

  const ParamValue dragged = controller->getParamNormalized(id);
  handler.calls.clear();
  hosted.window.MovePointer(x, y);
  hosted.window.ClickAfter(1, 600);
  hosted.window.ClickAfter(1, 200);
  ShownWindow entry;
  ASSERT_TRUE(hosted.loop.RunUntil([&] {
    entry = FindShownTopLevel(user, hosted.window.Id());
    return entry.id != 0;
  })) << "the double click opened no entry";
  EXPECT_TRUE(hosted.loop.RunUntil([&] { return HasFocus(user, entry.id); }));
  hosted.window.PressKey(XK_Escape);
  EXPECT_TRUE(hosted.loop.RunUntil([&] { return !FindShownTopLevel(user, hosted.window.Id()).id; }))
      << "Escape left the entry open";
  hosted.loop.Fire();
  EXPECT_EQ(controller->getParamNormalized(id), dragged);
  EXPECT_TRUE(handler.Of('p').empty()) << "the entry changed the value";

  CloseView(hosted.view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// The editor's own top-level windows as a window manager meets them,
// served by the host's run loop: titled, of the product, transient for
// their owner's top-level window, the Presets window above the host's
// window when it maps again, and gone with the view the host removes.
TEST_F(Vst3View, TheEditorsWindowsAreTitledOwnedAndGoWithTheEditor) {
  ErrorRecorder errors;
  HostedEditor hosted(mServer.Name());
  ASSERT_NO_FATAL_FAILURE(Open(hosted));
  x11host::ExpectManagedWindows(
      mServer.Name(), hosted.window, SizeOf(*hosted.view).right, hosted.RunUntil(),
      [&] {
        CloseView(hosted.view);
        hosted.view = nullptr;
      },
      [&] {
        hosted.view = OpenView(hosted.window, hosted.frame, hosted.loop);
        return hosted.view != nullptr;
      });
  if (hosted.view) CloseView(hosted.view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// Turns of the host's loop, each of at least one tick of the view's timer,
// with two blocks of the sine at the amplitude processed before each (0:
// silence, as a host with its transport stopped processes). The frames the
// editor painted meanwhile, and the milliseconds the turns took.
std::pair<int64_t, int64_t> RunTicks(FakeRunLoop& loop, Vst3Blocks& blocks, FrameCounter& frames,
                                     int32_t ticks, double amplitude) {
  frames.Take();
  const auto start = std::chrono::steady_clock::now();
  for (int32_t tick = 0; tick < ticks; ++tick) {
    blocks.Process(amplitude);
    blocks.Process(amplitude);
    loop.RunOnce();
  }
  const auto spent = std::chrono::steady_clock::now() - start;
  return {frames.Take(), std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()};
}

// The editor paints a frame only where something moved: none while the
// host processes silence, at most one per frame of the GUI's rate while a
// signal moves the meters and the analyzer, and none while the host keeps
// its window hidden (the view kept, as a host closes a plug-in's window)
// however the signal moves them; shown again, it paints.
TEST_F(Vst3View, TheHostLoopPaintsFramesOnlyForWhatMovesAndNoneWhileHidden) {
  constexpr int32_t kTicks = 60;
  // The GUI's frames per second: 40.
  constexpr int64_t kFramePeriodMs = 25;
  ErrorRecorder errors;
  HostWindow window(mServer.Name(), 1400, 1000);
  ASSERT_TRUE(window.IsOpen());
  Vst3Blocks blocks(*component);
  ASSERT_TRUE(blocks.IsStarted());
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(window.Handle(), "X11EmbedWindowID"), kResultOk);
  const ViewRect size = SizeOf(*view);
  const int32_t width = size.right - size.left, height = size.bottom - size.top;
  ASSERT_TRUE(loop.RunUntil([&] { return window.DistinctColours(0, 0, width, height) > 16; }));
  FrameCounter frames(mServer.Name(), window.Child());
  ASSERT_TRUE(frames.IsRecording()) << "the X server records no requests";

  // The first picture's last paints, and those of the set-up that resuming
  // the processing made, until ten turns paint nothing.
  for (int32_t round = 0; round < 40 && RunTicks(loop, blocks, frames, 10, 0).first > 0; ++round) {
  }
  EXPECT_EQ(RunTicks(loop, blocks, frames, kTicks, 0).first, 0) << "frames painted for silence";

  const auto [playing, spent] = RunTicks(loop, blocks, frames, kTicks, 0.5);
  EXPECT_GT(playing, 0) << "the signal moved nothing";
  EXPECT_LE(playing, spent / kFramePeriodMs + 2) << "frames in " << spent << " ms";

  window.Hide();
  RunTicks(loop, blocks, frames, 5, 0.5);
  EXPECT_EQ(RunTicks(loop, blocks, frames, kTicks, 0.5).first, 0)
      << "frames painted into the hidden window";

  window.Show();
  EXPECT_TRUE(loop.RunUntil([&] { return frames.Take() > 0; })) << "no frame once shown again";

  CloseView(view);
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A host that embeds through its toolkit attaches the view while its own
// window is still unmapped and maps it later: the paints made before are
// lost, and the editor paints again once the window is shown, without a
// pointer or parameter moving anything.
TEST_F(Vst3View, AnEditorAttachedToAnUnmappedHostWindowPaintsOnceShown) {
  HostWindow window(mServer.Name(), 1400, 1000);
  ASSERT_TRUE(window.IsOpen());
  window.Hide();
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = AttachView(*controller, window, frame);
  ASSERT_NE(view, nullptr);
  const ViewRect size = SizeOf(*view);
  int32_t turns = 0;
  loop.RunUntil([&] { return ++turns > 20; });
  window.Show();
  EXPECT_TRUE(loop.RunUntil([&] {
    return window.DistinctColours(0, 0, size.right - size.left, size.bottom - size.top) > 16;
  })) << "the editor stayed blank once its host's window was mapped";
  CloseView(view);
}

// Another program's window covers the resting editor on server, then
// goes: the editor paints its picture again where it was covered, without
// a pointer or parameter moving anything, as the server asks it to.
void ExpectUncoveredEditorPaintsAgain(const char* server, IEditController& controller,
                                      IComponent& component) {
  HostWindow window(server, 1400, 1000);
  ASSERT_TRUE(window.IsOpen());
  Vst3Blocks blocks(component);
  ASSERT_TRUE(blocks.IsStarted());
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  IPlugView* view = AttachView(controller, window, frame);
  ASSERT_NE(view, nullptr);
  const ViewRect size = SizeOf(*view);
  const int32_t width = size.right - size.left, height = size.bottom - size.top;
  ASSERT_TRUE(loop.RunUntil([&] { return window.DistinctColours(0, 0, width, height) > 16; }));
  FrameCounter frames(server, window.Child());
  ASSERT_TRUE(frames.IsRecording()) << "the X server records no requests";
  // At rest: ten turns paint nothing.
  for (int32_t round = 0; round < 40 && RunTicks(loop, blocks, frames, 10, 0).first > 0; ++round) {
  }
  ASSERT_EQ(RunTicks(loop, blocks, frames, 10, 0).first, 0) << "the editor never rests";
  {
    // One colour over the whole editor.
    HostWindow cover(server, 1400, 1000, 0xFF00FF);
    ASSERT_TRUE(cover.IsOpen());
    cover.Sync();
    ASSERT_TRUE(loop.RunUntil([&] { return window.DistinctColours(0, 0, width, height) <= 2; }))
        << "the cover does not show";
  }
  EXPECT_TRUE(loop.RunUntil([&] { return window.DistinctColours(0, 0, width, height) > 16; }))
      << "the editor stayed blank where the other window had covered it";
  view->removed();
  view->setFrame(nullptr);
  view->release();
}

// Drawn in software, on the server without OpenGL.
TEST_F(Vst3View, AnEditorUncoveredByAnotherWindowPaintsAgain) {
  ExpectUncoveredEditorPaintsAgain(mServer.Name(), *controller, *component);
}

// Drawn through OpenGL, as on a desktop: the editor's window lies under
// the drawable of the OpenGL connection, which is what the server exposes.
TEST_F(Vst3View, AnEditorDrawnThroughOpenGLUncoveredByAnotherWindowPaintsAgain) {
  // Mesa unloads its driver with the display; kept loaded, the leak checker
  // can name the driver's own allocations (tests/lsan.supp).
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
  // Kept to the end of the program: the library's connections to it stay
  // open after the test, and the fixture's teardown still ends the
  // editor's OpenGL context on it.
  static XvfbServer withGlx(true);
  ASSERT_TRUE(withGlx.IsRunning());
  // The library opens its screen and OpenGL connections on the first view.
  setenv("DISPLAY", withGlx.Name(), 1);
  ExpectUncoveredEditorPaintsAgain(withGlx.Name(), *controller, *component);
}

// Hosts close in both orders: the view removed while its parent stands, or
// the parent destroyed with the editor's window inside it first. Neither
// earns the host an X error.
TEST_F(Vst3View, EitherCloseOrderCausesNoXError) {
  ErrorRecorder errors;
  for (const bool parentFirst : {false, true}) {
    SCOPED_TRACE(parentFirst ? "parent destroyed first" : "view removed first");
    HostWindow window(mServer.Name(), 1400, 1000);
    ASSERT_TRUE(window.IsOpen());
    FakeRunLoop loop;
    FakeLoopFrame frame(loop);
    IPlugView* view = AttachView(*controller, window, frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(loop.RunUntil([&] { return window.Child() != 0; }));
    if (parentFirst) window.Destroy();
    view->removed();
    if (!parentFirst) {
      EXPECT_EQ(window.Child(), Window{0}) << "the editor's window stays";
    }
    window.Destroy();
    view->setFrame(nullptr);
    view->release();
  }
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A host's close path may release the view without removed(), with its
// parent still open or destroyed first: the editor leaves the host's loop
// and its windows go without an X error or a hang, and the next view's
// attached() shows the editor in the new parent.
TEST_F(Vst3View, AViewReleasedWhileAttachedLeavesTheEditorToTheNextView) {
  ErrorRecorder errors;
  FakeRunLoop loop;
  FakeLoopFrame frame(loop);
  for (const bool parentFirst : {false, true}) {
    SCOPED_TRACE(parentFirst ? "parent destroyed first" : "parent still open");
    HostWindow old(mServer.Name(), 1400, 1000);
    ASSERT_TRUE(old.IsOpen());
    IPlugView* released = AttachView(*controller, old, frame);
    ASSERT_NE(released, nullptr);
    ASSERT_TRUE(loop.RunUntil([&] { return old.Child() != 0; }));
    if (parentFirst) old.Destroy();
    released->release();
    EXPECT_TRUE(loop.handlers.empty());
    EXPECT_TRUE(loop.timers.empty());
    if (!parentFirst) {
      EXPECT_EQ(old.Child(), Window{0}) << "the editor's window stays in the old parent";
    }

    HostWindow next(mServer.Name(), 1400, 1000);
    IPlugView* view = AttachView(*controller, next, frame);
    ASSERT_NE(view, nullptr) << "the next view does not attach";
    const ViewRect size = SizeOf(*view);
    const int32_t width = size.right - size.left, height = size.bottom - size.top;
    EXPECT_TRUE(loop.RunUntil([&] { return next.ChildSize() == std::make_pair(width, height); }))
        << "no editor window in the new parent";
    EXPECT_TRUE(loop.RunUntil([&] { return next.DistinctColours(0, 0, width, height) > 16; }))
        << "the editor in the new parent shows no picture";
    CloseView(view);
  }
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A host's X error handler: any error ends the process, as some hosts'
// do.
int ExitLikeAHost(Display*, XErrorEvent*) {
  std::exit(3);
}

// A host that destroys its window first, then removes the view, then quits
// with the library still loaded, its error handler ending the process on
// any X error: the process ends with the host's own code, neither by the
// handler nor hanging in the library's static teardown.
TEST_F(Vst3View, AHostQuittingAfterItsWindowWentEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        XSetErrorHandler(&ExitLikeAHost);
        HostWindow window(mServer.Name(), 1400, 1000);
        FakeRunLoop loop;
        FakeLoopFrame frame(loop);
        IPlugView* view = controller->createView("editor");
        view->setFrame(&frame);
        view->attached(window.Handle(), "X11EmbedWindowID");
        loop.RunUntil([&] { return window.Child() != 0; });
        window.Destroy();
        view->removed();
        loop.RunOnce();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
