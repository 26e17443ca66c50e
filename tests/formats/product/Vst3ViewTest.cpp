// The product's editor view inside a Linux VST3 host's X11 window: the
// library loaded as the project's host loads it, the view attached to a
// window of a virtual X server by its "X11EmbedWindowID". Skipped with a
// message without Xvfb. The program links no framework code.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/formats/vst3/FakeVst3Host.h"
#include "tests/platform/ui/XvfbServer.h"

// After the project's headers: Xlib's macros would rename their names.
#include <X11/Xlib.h>

namespace {

using namespace vst3test;

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

// The host's window of 1400 x 1000 on the server, and what it holds.
class HostWindow {
public:
  explicit HostWindow(const char* display) : mDisplay(XOpenDisplay(display)) {
    if (!mDisplay) return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1400, 1000, 0, 0, 0);
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  ~HostWindow() {
    if (!mDisplay) return;
    XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  void* Id() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }

  // The host window's one child when it is mapped and of that size.
  bool HoldsMappedChildOf(int32_t width, int32_t height) {
    Window child = 0;
    if (Children(&child) != 1) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(mDisplay, child, &attributes)) return false;
    return attributes.map_state == IsViewable && attributes.width == width &&
           attributes.height == height;
  }
  int Children(Window* first = nullptr) {
    XSync(mDisplay, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count)) return -1;
    if (first && count > 0) *first = children[0];
    if (children) XFree(children);
    return static_cast<int>(count);
  }

private:
  Display* mDisplay;
  Window mWindow = 0;
};

// Polls until a deadline only a server that never answers reaches; the
// library talks to the server on its own connection.
bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class Vst3View : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editor's X11 view";
    // The library's user files go to a home of the test's own.
    mHome = std::filesystem::temp_directory_path() / ("orvela-view-" + std::to_string(getpid()));
    std::filesystem::create_directories(mHome);
    setenv("HOME", mHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (mHome / "data").c_str(), 1);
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

  XvfbServer mServer;
  FakeHostApplication host{"View Test"};
  IPluginFactory* factory = nullptr;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;

private:
  std::filesystem::path mHome;
  void* mHandle = nullptr;
  ExitFunction mExit = nullptr;
};

TEST_F(Vst3View, AttachX11) {
  HostWindow window(mServer.Name());
  ASSERT_TRUE(window.IsOpen());
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(view->attached(window.Id(), "X11EmbedWindowID"), kResultOk) << "round " << round;
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    const int32_t width = size.right - size.left, height = size.bottom - size.top;
    EXPECT_GT(width, 100);
    EXPECT_GT(height, 100);
    EXPECT_TRUE(Eventually([&] { return window.HoldsMappedChildOf(width, height); }))
        << "round " << round << ": no mapped child of " << width << " x " << height;
    view->removed();
    EXPECT_TRUE(Eventually([&] { return window.Children() == 0; })) << "round " << round;
  }
  view->release();
}

} // namespace
