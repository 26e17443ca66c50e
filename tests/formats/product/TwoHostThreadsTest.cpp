// The product's editors served from two GUI threads of one host process, as
// a Linux host that runs its VST2 editors on a thread of their own beside
// the VST3 views of its main thread: one library load, a VST2 editor idled
// and played on one thread, VST3 views attached, used and removed on the
// other. Skipped with a message without Xvfb. No framework code is linked.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/vst2/VstRecords.h"
#include "tests/WaitUntil.h"
#include "tests/formats/product/ChildWatchdog.h"
#include "tests/formats/product/TestHome.h"
#include "tests/formats/vst3/FakeVst3Host.h"
#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/Vst2IdleTimer.h"
#include "tools/host-kit/Vst3Frame.h"
#include "tools/host-kit/Vst3RunLoop.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11HostWindow.h"
#include "tests/formats/product/X11PresetsUser.h"

namespace twohostthreadstest {

using namespace vst3test;
using x11host::FindShownTopLevel;
using x11host::HostWindow;
using x11host::ShownWindow;
using Clock = hostkit::HostLoop::Clock;

using Vst2Entry = AEffect* (*)(audioMasterCallback);
using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

// The thread the VST2 editor is served from, and whether a call the host
// takes only on that thread came from another one.
std::atomic<std::thread::id> gVst2Thread;
std::atomic<int32_t> gVst2CallsElsewhere{0};

intptr_t Vst2HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetProductString:
    std::strcpy(static_cast<char*>(ptr), "Two Threads Test");
    return 1;
  case audioMasterSizeWindow:
  case audioMasterUpdateDisplay:
  case audioMasterBeginEdit:
  case audioMasterEndEdit:
    if (std::this_thread::get_id() != gVst2Thread.load()) ++gVst2CallsElsewhere;
    return 1;
  default:
    return 0;
  }
}

intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                  void* ptr = nullptr, float opt = 0) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// The host's audio thread of the VST2 instance: stereo blocks of a sine,
// about as often as a sound card asks for them, until it is stopped.
class Vst2Audio {
public:
  explicit Vst2Audio(AEffect& effect) : mThread([this, &effect] { Play(effect); }) {}
  ~Vst2Audio() {
    mStop = true;
    mThread.join();
  }

private:
  void Play(AEffect& effect) {
    constexpr int32_t kBlock = 512;
    std::vector<std::vector<float>> ins(effect.numInputs, std::vector<float>(kBlock));
    std::vector<std::vector<float>> outs(effect.numOutputs, std::vector<float>(kBlock));
    std::vector<float*> inputs, outputs;
    for (auto& channel : ins)
      inputs.push_back(channel.data());
    for (auto& channel : outs)
      outputs.push_back(channel.data());
    for (int64_t frame = 0; !mStop; frame += kBlock) {
      for (auto& channel : ins)
        for (int32_t i = 0; i < kBlock; ++i)
          channel[i] = float(0.5 * std::sin(2 * M_PI * 440.0 * double(frame + i) / 48000));
      effect.processReplacing(&effect, inputs.data(), outputs.data(), kBlock);
      // A sound card's pace: the next block is asked for when this one plays.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// The host's VST2 GUI thread: makes the instance, opens its editor in a
// window of its own and idles it with audio playing until it is stopped;
// then closes the editor and the instance on the same thread.
class Vst2Thread {
public:
  Vst2Thread(void* library, const char* server)
      : mThread([this, library, server] { Run(library, server); }) {}
  ~Vst2Thread() {
    stop = true;
    mThread.join();
  }
  std::atomic<bool> stop{false}, opened{false}, painted{false}, closed{false};
  // The turns of the host's loop, each after its due idle calls returned.
  std::atomic<int64_t> turns{0};

private:
  void Run(void* library, const char* server) {
    gVst2Thread = std::this_thread::get_id();
    const auto entry = reinterpret_cast<Vst2Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(&Vst2HostCallback) : nullptr;
    if (!effect) return;
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effect, effSetBlockSize, 0, 512);
    Dispatch(effect, effMainsChanged, 0, 1);
    {
      HostWindow window(server, 1150, 900);
      x11host::OtherHostWindows() = {window.Id()};
      ERect* rect = nullptr;
      Dispatch(effect, effEditGetRect, 0, 0, &rect);
      opened = rect && window.IsOpen() && Dispatch(effect, effEditOpen, 0, 0, window.Handle()) == 1;
      if (opened) {
        const int width = rect->right - rect->left, height = rect->bottom - rect->top;
        const Vst2Audio audio(*effect);
        hostkit::HostLoop loop;
        {
          const hostkit::Vst2IdleTimer idle(loop, *effect);
          // The picture is looked at now and then: a read-back is a round trip.
          int32_t rounds = 0;
          loop.RunUntil(
              [&] {
                ++turns;
                if (!painted && ++rounds % 16 == 0)
                  painted = window.DistinctColours(0, 0, width, height) > 16;
                return stop.load();
              },
              Clock::now() + std::chrono::minutes(10));
        }
        Dispatch(effect, effEditClose);
        closed = window.Children() == 0;
      }
    }
    x11host::OtherHostWindows().clear();
    Dispatch(effect, effMainsChanged, 0, 0);
    Dispatch(effect, effClose);
  }

  std::thread mThread;
};

// The VST3 host's component handler: counts the calls made on any thread
// but the one the host uses for the instance.
class ThreadCheckingHandler : public Fake<IComponentHandler> {
public:
  tresult beginEdit(ParamID) override { return Check(); }
  tresult performEdit(ParamID, ParamValue) override { return Check(); }
  tresult endEdit(ParamID) override { return Check(); }
  tresult restartComponent(int32_t) override { return Check(); }
  std::thread::id thread = std::this_thread::get_id();
  std::atomic<int32_t> elsewhere{0};

private:
  tresult Check() {
    if (std::this_thread::get_id() != thread) ++elsewhere;
    return kResultOk;
  }
};

// One VST3 instance of the library's factory, made and ended on the
// calling thread.
struct Vst3Instance {
  explicit Vst3Instance(IPluginFactory& factory, FakeHostApplication& host) {
    PClassInfo info{};
    void* object = nullptr;
    if (factory.getClassInfo(0, &info) != kResultOk ||
        factory.createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk)
      return;
    component = static_cast<IComponent*>(object);
    if (component->initialize(&host) != kResultOk) return;
    controller = QueryInterface<IEditController>(component);
    if (controller) controller->setComponentHandler(&handler);
  }
  ~Vst3Instance() {
    if (controller) {
      controller->setComponentHandler(nullptr);
      controller->release();
    }
    if (component) {
      component->terminate();
      component->release();
    }
  }
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  ThreadCheckingHandler handler;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;
};

class TwoHostThreads : public ::testing::Test {
public:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editors' X11 windows";
    mHome = x11host::TestHome();
    std::filesystem::create_directories(mHome);
    setenv("DISPLAY", mServer.Name(), 1);
    gVst2CallsElsewhere = 0;
    library = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(library, "ModuleEntry"));
    mExit = reinterpret_cast<ExitFunction>(dlsym(library, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(library, "GetPluginFactory"));
    ASSERT_TRUE(entry && mExit && getFactory);
    ASSERT_TRUE(entry(library));
    factory = getFactory();
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    if (factory) factory->release();
    if (mExit) mExit();
    if (library) dlclose(library);
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  const char* Server() { return mServer.Name(); }
  // The VST2 editor open and painting on its own thread.
  void StartVst2(std::unique_ptr<Vst2Thread>& vst2) {
    vst2 = std::make_unique<Vst2Thread>(library, mServer.Name());
    ASSERT_TRUE(WaitUntil([&] { return vst2->painted || (vst2->stop && !vst2->opened); },
                          std::chrono::seconds(60)))
        << "the VST2 editor shows no picture";
  }

  const std::filesystem::path& Home() const { return mHome; }

  XvfbServer& mServer = x11host::SharedServer();
  FakeHostApplication host{"Two Threads Test"};
  void* library = nullptr;
  IPluginFactory* factory = nullptr;

private:
  std::filesystem::path mHome;
  ExitFunction mExit = nullptr;
};

// The user's connections list the windows on the screen and then ask
// about each: one that went in between earns an X error, which Xlib's
// default handler would end the process with. A host's handler records it
// (the library's own connections keep their errors to themselves).
using UserErrorsRecorded = x11host::ErrorRecorder;

void RemovePresetsUnder(const std::filesystem::path& home) {
  std::error_code error;
  std::vector<std::filesystem::path> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home, error))
    if (entry.is_regular_file() && entry.path().stem() == "dusk") made.push_back(entry.path());
  for (const auto& path : made)
    std::filesystem::remove(path, error);
}

// A click this soon after a window of the editor hid is taken as the
// click that hid it, and goes nowhere: a user's click comes later.
constexpr std::chrono::milliseconds kClickSwallowed{150};

// The host's loop of this thread turned until done() holds; false after
// 30 s.
bool RunUntil(hostkit::HostLoop& loop, const std::function<bool()>& done) {
  return loop.RunUntil(done, Clock::now() + std::chrono::seconds(30));
}

// Twenty times, on this thread, while the VST2 editor paints on its own:
// an instance's view attached to the host's window, shown painted, its
// Presets window opened and a preset made through the "New" dialog with
// typed keys, then removed, leaving no window behind. While the dialog's
// modal loop holds this thread, the VST2 editor's thread goes on idling.
// The host hears from each instance on that instance's thread only.
TEST_F(TwoHostThreads, ViewsAttachedUsedAndRemovedBesideAnotherThreadsEditor) {
  const UserErrorsRecorded recorded;
  std::unique_ptr<Vst2Thread> vst2;
  ASSERT_NO_FATAL_FAILURE(StartVst2(vst2));
  ASSERT_TRUE(vst2->opened);

  HostWindow window(mServer.Name(), 1150, 900);
  ASSERT_TRUE(window.IsOpen());
  window.Move(100, 60);
  hostkit::HostLoop loop;
  hostkit::Vst3RunLoop runLoop(loop);
  hostkit::Vst3Frame frame(runLoop, [](int32_t, int32_t) { return true; });
  int32_t refused = 0, unpainted = 0, leftBehind = 0;
  int32_t callsElsewhere = 0;
  for (int32_t round = 0; round < 20; ++round) {
    Vst3Instance instance(*factory, host);
    ASSERT_NE(instance.controller, nullptr);
    IPlugView* view = instance.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    if (view->attached(window.Handle(), "X11EmbedWindowID") != kResultOk) {
      ++refused;
      view->setFrame(nullptr);
      view->release();
      continue;
    }
    ViewRect size{};
    view->getSize(&size);
    const int32_t width = size.right - size.left, height = size.bottom - size.top;
    const bool painted = RunUntil(loop, [&] {
      return window.ChildSize() == std::make_pair(width, height) &&
             window.DistinctColours(0, 0, width, height) > 16;
    });
    if (painted) {
      loop.RunFor(kClickSwallowed);
      // A held thread may still finish the turn it is in.
      const auto vst2Idles = [&] {
        const int64_t from = vst2->turns.load();
        return WaitUntil([&] { return vst2->turns.load() >= from + 3; }, std::chrono::seconds(20));
      };
      x11host::MakePresetThroughNew(
          mServer.Name(), window, width, Home(),
          [&](const std::function<bool()>& done) { return RunUntil(loop, done); }, vst2Idles);
    } else {
      ++unpainted;
    }
    view->removed();
    view->setFrame(nullptr);
    view->release();
    if (!RunUntil(loop, [&] { return window.Children() == 0; })) ++leftBehind;
    callsElsewhere += instance.handler.elsewhere.load();
    // Each round's user meets an empty list again.
    RemovePresetsUnder(Home());
    if (::testing::Test::HasFatalFailure()) break;
  }
  EXPECT_EQ(refused, 0) << "attached() refused";
  EXPECT_EQ(unpainted, 0) << "views showed no picture";
  EXPECT_EQ(leftBehind, 0) << "closes left the editor's window in the host's";
  EXPECT_EQ(runLoop.Handlers().size() + runLoop.Timers().size(), 0u);
  EXPECT_EQ(callsElsewhere, 0) << "VST3 host calls on the VST2 thread";

  vst2.reset();
  EXPECT_EQ(gVst2CallsElsewhere.load(), 0) << "VST2 host calls on the VST3 thread";
}

// While the VST2 editor paints on its own thread, VST3 instances made,
// opened (their Presets window shown), removed and released in turn on this
// one; ends the process with a code of its own when a step fails or hangs.
void EndInstancesBesideAVst2Editor(TwoHostThreads& test) {
  // A round is a step: a run takes half a minute under the thread sanitizer
  // alone, several times that on a loaded machine.
  x11host::StartChildWatchdog(std::chrono::seconds(180));
  const UserErrorsRecorded recorded;
  std::unique_ptr<Vst2Thread> vst2;
  test.StartVst2(vst2);
  if (!vst2->opened || !vst2->painted) _Exit(2);
  HostWindow window(test.Server(), 1150, 900);
  window.Move(100, 60);
  const std::unique_ptr<Display, int (*)(Display*)> user(XOpenDisplay(test.Server()),
                                                         &XCloseDisplay);
  for (int32_t round = 0; round < 10; ++round) {
    hostkit::HostLoop loop;
    hostkit::Vst3RunLoop runLoop(loop);
    hostkit::Vst3Frame frame(runLoop, [](int32_t, int32_t) { return true; });
    auto instance = std::make_unique<Vst3Instance>(*test.factory, test.host);
    if (!instance->controller) _Exit(4);
    IPlugView* view = instance->controller->createView("editor");
    view->setFrame(&frame);
    // A view refused goes as it came: what counts here is how instances end.
    const bool attached = view->attached(window.Handle(), "X11EmbedWindowID") == kResultOk;
    ViewRect size{};
    view->getSize(&size);
    if (attached) {
      RunUntil(loop, [&] { return window.ChildSize().first == size.right - size.left; });
      loop.RunFor(kClickSwallowed);
      const auto [x, y] = x11host::PresetDisplayCentre(size.right - size.left);
      window.MovePointer(x, y);
      window.Click(1);
      RunUntil(loop, [&] { return FindShownTopLevel(user.get(), window.Id()).id != 0; });
    }
    // By turns: removed first, or released while still attached.
    if (round % 2 == 0) view->removed();
    view->setFrame(nullptr);
    view->release();
    instance.reset();
    loop.RunFor(std::chrono::milliseconds(20));
    x11host::WatchdogStep();
  }
  vst2.reset();
}

// While the VST2 editor paints on its own thread, VST3 instances are made,
// opened (their Presets window shown), removed and released in turn on this
// one, in child processes that a watchdog ends should they hang: each run
// ends only through its own exit.
TEST_F(TwoHostThreads, InstancesEndedBesideAnotherThreadsEditorEndNoProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int32_t run = 0; run < 2; ++run)
    EXPECT_EXIT(
        {
          EndInstancesBesideAVst2Editor(*this);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "run " << run;
}

} // namespace twohostthreadstest
