// The product's editor view inside a Linux VST3 host's X11 window: the
// library loaded as the project's host loads it, the view attached to a
// window of a virtual X server by its "X11EmbedWindowID" and driven only by
// the host's run loop, offered on the frame. Skipped with a message without
// Xvfb. The program links no framework code.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/formats/product/Vst3Blocks.h"
#include "tests/formats/vst3/FakeVst3Host.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11FrameCounter.h"
#include "tests/formats/product/X11HostWindow.h"

namespace {

using namespace vst3test;
using x11host::ErrorRecorder;
using x11host::FrameCounter;
using x11host::HostWindow;

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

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

  RunTicks(loop, blocks, frames, 20, 0); // the first picture's last paints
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

  view->removed();
  view->setFrame(nullptr);
  view->release();
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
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
    IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(window.Handle(), "X11EmbedWindowID"), kResultOk);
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
