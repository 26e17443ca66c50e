// Editors each served from a host thread of its own, one thread after the
// other, as a host that gives every editor it opens a fresh thread: each
// thread makes an instance, opens its editor in a host window, idles it
// through the host's loop until it paints, closes it, releases the instance
// and ends. What the threads used of the process goes with them: after
// many such threads the process holds the descriptors and threads it held
// after the first. Skipped with a message without Xvfb. No framework code
// is linked.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/vst2/VstRecords.h"
#include "tests/SanitizerBuild.h"
#include "tests/formats/product/ChildWatchdog.h"
#include "tests/formats/product/TestHome.h"
#include "tests/formats/product/Vst2EditorHost.h"
#include "tests/formats/vst3/FakeVst3Host.h"
#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/Vst3Frame.h"
#include "tools/host-kit/Vst3RunLoop.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11HostWindow.h"

namespace hostthreadcyclestest {

using namespace vst3test;
using namespace vst2editorhost;
using x11host::HostWindow;
using Clock = hostkit::HostLoop::Clock;

using Vst2Entry = AEffect* (*)(audioMasterCallback);
using EntryFunction = bool (*)(void*);
using FactoryFunction = IPluginFactory* (*)();

// Far more threads than the few a leak of each would hide in (kSlack). The
// sanitizer builds, where a cycle takes about a second, run fewer.
#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr int32_t kCycles = 8;
#else
constexpr int32_t kCycles = 30;
#endif
// What the process may hold beyond the first cycle's: a connection or
// thread that the library or the test's own libraries start late.
constexpr int32_t kSlack = 3;

int32_t EntriesOf(const char* folder) {
  int32_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++count;
  return count;
}

// The process's open descriptors and threads.
struct ProcessUse {
  int32_t descriptors = 0;
  int32_t threads = 0;
};

ProcessUse UseNow() {
  return {EntriesOf("/proc/self/fd"), EntriesOf("/proc/self/task")};
}

// The host's loop of the calling thread turned until painted() holds;
// false after 30 s.
bool RunUntilPainted(hostkit::HostLoop& loop, const std::function<bool()>& painted) {
  return loop.RunUntil(painted, Clock::now() + std::chrono::seconds(30));
}

// One thread's VST2 editor: made through VSTPluginMain, opened, idled by
// the host's effEditIdle until it paints, closed and released. Whether it
// painted.
bool Vst2Cycle(void* library, const char* server) {
  const auto entry = reinterpret_cast<Vst2Entry>(dlsym(library, "VSTPluginMain"));
  AEffect* effect = entry ? entry(&EditorHostCallback) : nullptr;
  if (!effect) return false;
  Dispatch(effect, effOpen);
  Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effect, effSetBlockSize, 0, 512);
  bool painted = false;
  {
    HostWindow window(server, 1150, 900);
    ERect* rect = nullptr;
    if (window.IsOpen() && Dispatch(effect, effEditGetRect, 0, 0, &rect) == 1 && rect &&
        Dispatch(effect, effEditOpen, 0, 0, window.Handle()) == 1) {
      const int width = rect->right - rect->left, height = rect->bottom - rect->top;
      painted = IdleUntil(effect, [&] { return window.DistinctColours(0, 0, width, height) > 16; });
      Dispatch(effect, effEditClose);
    }
  }
  Dispatch(effect, effClose);
  return painted;
}

// One thread's VST3 editor: an instance of the factory, its view attached
// to the host's window and served by the host's run loop until it paints,
// removed and released with the instance. Whether it painted.
bool Vst3Cycle(IPluginFactory& factory, FakeHostApplication& host, const char* server) {
  PClassInfo info{};
  void* object = nullptr;
  if (factory.getClassInfo(0, &info) != kResultOk ||
      factory.createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk)
    return false;
  auto* component = static_cast<IComponent*>(object);
  bool painted = false;
  IEditController* controller = component->initialize(&host) == kResultOk
                                    ? QueryInterface<IEditController>(component)
                                    : nullptr;
  if (IPlugView* view = controller ? controller->createView("editor") : nullptr) {
    HostWindow window(server, 1150, 900);
    hostkit::HostLoop loop;
    hostkit::Vst3RunLoop runLoop(loop);
    hostkit::Vst3Frame frame(runLoop, [](int32_t, int32_t) { return true; });
    view->setFrame(&frame);
    if (window.IsOpen() && view->attached(window.Handle(), "X11EmbedWindowID") == kResultOk) {
      ViewRect size{};
      view->getSize(&size);
      const int32_t width = size.right - size.left, height = size.bottom - size.top;
      painted =
          RunUntilPainted(loop, [&] { return window.DistinctColours(0, 0, width, height) > 16; });
      view->removed();
    }
    view->setFrame(nullptr);
    view->release();
  }
  if (controller) controller->release();
  component->terminate();
  component->release();
  return painted;
}

class HostThreadCycles : public ::testing::Test {
public:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editors' X11 windows";
    mHome = x11host::TestHome();
    std::filesystem::create_directories(mHome);
    setenv("DISPLAY", mServer.Name(), 1);
  }
  void TearDown() override {
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  // In a child process that a watchdog ends should it hang: the library
  // loaded, an instance made on this thread and kept, as a host keeps the
  // instances it serves elsewhere, then kCycles threads in turn, each
  // running cycle on a fresh thread. Exits 0 when every editor painted and
  // the process's descriptors and threads stayed within kSlack of the
  // first cycle's; else tells the figures and exits 1.
  void RunCycles(const std::function<bool(void* library, IPluginFactory& factory)>& cycle) {
    // A cycle is a step.
    x11host::StartChildWatchdog(std::chrono::seconds(240));
    void* library = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) _Exit(4);
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(library, "GetPluginFactory"));
    const auto vst2 = reinterpret_cast<Vst2Entry>(dlsym(library, "VSTPluginMain"));
    IPluginFactory* factory = entry && getFactory && entry(library) ? getFactory() : nullptr;
    AEffect* kept = vst2 ? vst2(&EditorHostCallback) : nullptr;
    if (!factory || !kept) _Exit(4);
    Dispatch(kept, effOpen);
    ProcessUse first;
    int32_t unpainted = 0;
    for (int32_t round = 0; round < kCycles; ++round) {
      bool painted = false;
      std::thread([&] { painted = cycle(library, *factory); }).join();
      if (!painted) ++unpainted;
      if (round == 0) first = UseNow();
      x11host::WatchdogStep();
    }
    const ProcessUse last = UseNow();
    Dispatch(kept, effClose);
    const bool kept_within =
        last.descriptors <= first.descriptors + kSlack && last.threads <= first.threads + kSlack;
    if (unpainted == 0 && kept_within) std::exit(0);
    std::fprintf(stderr,
                 "%d of %d editors showed no picture; descriptors %d after the first cycle, %d "
                 "after the last; threads %d and %d\n",
                 unpainted, kCycles, first.descriptors, last.descriptors, first.threads,
                 last.threads);
    std::fflush(stderr);
    _Exit(1);
  }

  const char* Server() { return mServer.Name(); }

  XvfbServer& mServer = x11host::SharedServer();
  FakeHostApplication host{"Host Thread Cycles Test"};

private:
  std::filesystem::path mHome;
};

TEST_F(HostThreadCycles, Vst2EditorsOfThreadsThatEndLeaveNothingBehind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      RunCycles([&](void* library, IPluginFactory&) { return Vst2Cycle(library, Server()); }),
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HostThreadCycles, Vst3EditorsOfThreadsThatEndLeaveNothingBehind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      RunCycles([&](void*, IPluginFactory& factory) { return Vst3Cycle(factory, host, Server()); }),
      ::testing::ExitedWithCode(0), "");
}

} // namespace hostthreadcyclestest
