// State loads on a host thread of their own beside an audio thread playing
// blocks and the GUI thread serving the product's open editor through the
// host's loop, whose turns drain the queue: every load replaces the modules
// whose queued editor set-ups that thread runs. Through each format, in a
// child process with a watchdog; under AddressSanitizer a module freed
// while its set-up runs ends the child with a report, under ThreadSanitizer
// the editor's paint or update step meeting a load's writes. Skipped with a
// message without Xvfb. No framework code is linked.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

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

namespace stateloadsbesideaneditortest {

using namespace vst3test;
using namespace vst2editorhost;
using x11host::HostWindow;
using Clock = hostkit::HostLoop::Clock;

using Vst2Entry = AEffect* (*)(audioMasterCallback);
using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr int32_t kLoads = 16;
#else
constexpr int32_t kLoads = 40;
#endif
constexpr int32_t kBlock = 256;

// Runs body over and over on a thread of its own while it lives, counting
// the rounds and those whose body answered false.
class Repeating {
public:
  explicit Repeating(std::function<bool()> body)
      : mThread([this, body] {
          while (!mStop.load()) {
            if (!body()) ++failures;
            ++rounds;
          }
        }) {}
  ~Repeating() {
    mStop = true;
    mThread.join();
  }
  Repeating(const Repeating&) = delete;
  Repeating& operator=(const Repeating&) = delete;

  std::atomic<int32_t> rounds{0};
  std::atomic<int32_t> failures{0};

private:
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// Stereo blocks of a sine, the signal the audio thread plays.
struct SineBlocks {
  SineBlocks() {
    for (int32_t c = 0; c < 2; ++c) {
      in[c].resize(kBlock);
      out[c].resize(kBlock);
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
  // The next block's input; a sound card's pace between blocks.
  void Next() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (auto& channel : in)
      for (int32_t i = 0; i < kBlock; ++i)
        channel[i] = float(0.5 * std::sin(2 * M_PI * 440.0 * double(frame + i) / 48000));
    frame += kBlock;
  }
  std::vector<float> in[2], out[2];
  float* inputs[2];
  float* outputs[2];
  int64_t frame = 0;
};

// The host's loop of this thread turned, the loads and blocks going on
// beside it, until kLoads loads have been made; the watchdog ends a hang.
// Whether every load and block was taken.
bool ServeUntilLoaded(hostkit::HostLoop& loop, const std::function<bool()>& load,
                      const std::function<bool()>& block) {
  // The editor is open: its first picture under a sanitizer on a loaded
  // machine is the longest step.
  x11host::WatchdogStep();
  const Repeating audio(block);
  const Repeating loads(load);
  loop.RunUntil(
      [&] {
        x11host::WatchdogStep();
        return loads.rounds.load() >= kLoads;
      },
      Clock::now() + std::chrono::minutes(5));
  const bool taken = loads.rounds.load() >= kLoads && loads.failures.load() == 0 &&
                     audio.failures.load() == 0 && audio.rounds.load() > 0;
  if (!taken)
    std::fprintf(stderr, "%d loads, %d refused; %d blocks, %d refused\n", loads.rounds.load(),
                 loads.failures.load(), audio.rounds.load(), audio.failures.load());
  return taken;
}

// A VST2 instance made and served on this thread, its editor open in the
// host's window, its bank chunk loaded on another thread.
bool Vst2Loads(void* library, const char* server) {
  const auto entry = reinterpret_cast<Vst2Entry>(dlsym(library, "VSTPluginMain"));
  AEffect* effect = entry ? entry(&EditorHostCallback) : nullptr;
  if (!effect) return false;
  Dispatch(effect, effOpen);
  Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effect, effSetBlockSize, 0, kBlock);
  Dispatch(effect, effMainsChanged, 0, 1);
  void* data = nullptr;
  const intptr_t size = Dispatch(effect, effGetChunk, 0, 0, &data);
  const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data),
                                   static_cast<uint8_t*>(data) + std::max<intptr_t>(size, 0));
  bool taken = false;
  {
    HostWindow window(server, 1150, 900);
    ERect* rect = nullptr;
    if (size > 0 && window.IsOpen() && Dispatch(effect, effEditGetRect, 0, 0, &rect) == 1 &&
        Dispatch(effect, effEditOpen, 0, 0, window.Handle()) == 1) {
      hostkit::HostLoop loop;
      {
        const hostkit::Vst2IdleTimer idle(loop, *effect);
        SineBlocks blocks;
        taken = ServeUntilLoaded(
            loop,
            [&] {
              std::vector<uint8_t> copy = chunk;
              return Dispatch(effect, effSetChunk, 0, static_cast<intptr_t>(copy.size()),
                              copy.data()) == 1;
            },
            [&] {
              blocks.Next();
              effect->processReplacing(effect, blocks.inputs, blocks.outputs, kBlock);
              return true;
            });
      }
      Dispatch(effect, effEditClose);
    }
  }
  Dispatch(effect, effMainsChanged, 0, 0);
  Dispatch(effect, effClose);
  return taken;
}

// A VST3 instance of the factory made and served on this thread, its view
// attached to the host's window, its state loaded on another thread.
bool Vst3Loads(IPluginFactory& factory, FakeHostApplication& host, const char* server) {
  PClassInfo info{};
  void* object = nullptr;
  if (factory.getClassInfo(0, &info) != kResultOk ||
      factory.createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk)
    return false;
  auto* component = static_cast<IComponent*>(object);
  bool taken = false;
  IEditController* controller = component->initialize(&host) == kResultOk
                                    ? QueryInterface<IEditController>(component)
                                    : nullptr;
  IAudioProcessor* processor = QueryInterface<IAudioProcessor>(component);
  ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
  FakeStream saved;
  IPlugView* view = nullptr;
  if (controller && processor && processor->setupProcessing(&setup) == kResultOk &&
      component->setActive(1) == kResultOk && processor->setProcessing(1) == kResultOk &&
      component->getState(&saved) == kResultOk)
    view = controller->createView("editor");
  if (view) {
    HostWindow window(server, 1150, 900);
    hostkit::HostLoop loop;
    hostkit::Vst3RunLoop runLoop(loop);
    hostkit::Vst3Frame frame(runLoop, [](int32_t, int32_t) { return true; });
    view->setFrame(&frame);
    if (window.IsOpen() && view->attached(window.Handle(), "X11EmbedWindowID") == kResultOk) {
      SineBlocks blocks;
      AudioBusBuffers in{2, 0, {blocks.inputs}}, out{2, 0, {blocks.outputs}};
      ProcessData data{kRealtime, kSample32, kBlock,  1,       1,       &in,
                       &out,      nullptr,   nullptr, nullptr, nullptr, nullptr};
      taken = ServeUntilLoaded(
          loop,
          [&] {
            FakeStream state;
            state.bytes = saved.bytes;
            return component->setState(&state) == kResultOk;
          },
          [&] {
            blocks.Next();
            return processor->process(&data) == kResultOk;
          });
      view->removed();
    }
    view->setFrame(nullptr);
    view->release();
  }
  if (processor) {
    processor->setProcessing(0);
    processor->release();
  }
  component->setActive(0);
  if (controller) controller->release();
  component->terminate();
  component->release();
  return taken;
}

class StateLoadsBesideAnEditor : public ::testing::Test {
public:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the editors' X11 windows";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mHome = x11host::TestHome();
    std::filesystem::create_directories(mHome);
    setenv("DISPLAY", mServer.Name(), 1);
  }
  void TearDown() override {
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  // In a child process that a watchdog ends should it hang: the library
  // loaded, body run with it on this thread, the library unloaded; exits 0
  // when body answered true.
  void InChild(const std::function<bool(void* library, IPluginFactory& factory)>& body) {
    x11host::StartChildWatchdog(std::chrono::seconds(240));
    void* library = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) _Exit(4);
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(library, "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<ExitFunction>(dlsym(library, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(library, "GetPluginFactory"));
    if (!entry || !moduleExit || !getFactory || !entry(library)) _Exit(4);
    IPluginFactory* factory = getFactory();
    if (!factory) _Exit(4);
    const bool passed = body(library, *factory);
    factory->release();
    moduleExit();
    dlclose(library);
    std::exit(passed ? 0 : 1);
  }

  const char* Server() { return mServer.Name(); }
  FakeHostApplication host{"State Loads Test"};

private:
  XvfbServer& mServer = x11host::SharedServer();
  std::filesystem::path mHome;
};

TEST_F(StateLoadsBesideAnEditor, Vst2ChunksLoadedOnAHostThreadFreeNoModuleUnderItsEditorSetup) {
  EXPECT_EXIT(InChild([&](void* library, IPluginFactory&) { return Vst2Loads(library, Server()); }),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(StateLoadsBesideAnEditor, Vst3StatesLoadedOnAHostThreadFreeNoModuleUnderItsEditorSetup) {
  EXPECT_EXIT(
      InChild([&](void*, IPluginFactory& factory) { return Vst3Loads(factory, host, Server()); }),
      ::testing::ExitedWithCode(0), "");
}

} // namespace stateloadsbesideaneditortest
