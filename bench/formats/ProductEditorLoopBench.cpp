// The product's VST2 editor in a host's X11 window on a virtual server, as a
// host serves it: per tick of the host's loop two blocks through
// processReplacing, then effEditIdle, then the rest of the host's 20 ms
// timer period. Each iteration is 50 ticks, about a second of the host's
// loop; the time reported is the processor time of the whole process (the
// plug-in's threads included, the X server's not). The reference is the host
// loop alone, blocks without an editor; the editor open idle (silence),
// open playing a sine and hidden (the host's window unmapped, the editor
// kept) run beside it; the reference plays the same audio.

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "platform/vst2/VstRecords.h"
#include "tests/formats/product/Vst2EditorHost.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11HostWindow.h"

namespace {

using namespace vst2editorhost;
using Entry = AEffect* (*)(audioMasterCallback);

constexpr int32_t kTicks = 50;
constexpr int32_t kBlock = 512;

enum class Editor { kNone, kNoneSilent, kIdle, kPlaying, kHidden };

// The library loaded and an effect made, set up for 48 kHz and blocks of
// 512, processing resumed.
class Product {
public:
  explicit Product(const char* display) {
    setenv("DISPLAY", display, 1);
    mLibrary = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        mLibrary ? reinterpret_cast<Entry>(dlsym(mLibrary, "VSTPluginMain")) : nullptr;
    effect = entry ? entry(&EditorHostCallback) : nullptr;
    if (!effect) return;
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effect, effSetBlockSize, 0, kBlock);
    Dispatch(effect, effMainsChanged, 0, 1);
  }
  ~Product() {
    if (effect) {
      Dispatch(effect, effMainsChanged, 0, 0);
      Dispatch(effect, effClose);
    }
    if (mLibrary) dlclose(mLibrary);
  }

  // One block of a 1 kHz sine at the amplitude (0: silence).
  void Process(double amplitude) {
    for (auto& channel : mIn)
      for (int32_t i = 0; i < kBlock; ++i)
        channel[static_cast<size_t>(i)] = static_cast<float>(
            amplitude * std::sin(2 * M_PI * 1000.0 * double(mFrame + i) / 48000));
    mFrame += kBlock;
    float* inputs[2] = {mIn[0].data(), mIn[1].data()};
    float* outputs[2] = {mOut[0].data(), mOut[1].data()};
    effect->processReplacing(effect, inputs, outputs, kBlock);
  }

  AEffect* effect = nullptr;

private:
  void* mLibrary = nullptr;
  std::vector<std::vector<float>> mIn{2, std::vector<float>(kBlock)};
  std::vector<std::vector<float>> mOut{2, std::vector<float>(kBlock)};
  int64_t mFrame = 0;
};

void HostLoop(benchmark::State& state, Editor editor) {
  XvfbServer& server = x11host::SharedServer();
  if (!server.IsRunning()) return state.SkipWithError("Xvfb is not installed");
  Product product(server.Name());
  if (!product.effect) return state.SkipWithError("the library does not load");
  std::unique_ptr<x11host::HostWindow> window;
  if (editor != Editor::kNone && editor != Editor::kNoneSilent) {
    window = std::make_unique<x11host::HostWindow>(server.Name(), 1400, 1000);
    Dispatch(product.effect, effEditOpen, 0, 0, window->Handle());
    if (!IdleUntil(product.effect, [&] { return window->DistinctColours(0, 0, 200, 200) > 4; }))
      return state.SkipWithError("the editor shows no picture");
    if (editor == Editor::kHidden) window->Hide();
  }
  const double amplitude = editor == Editor::kIdle || editor == Editor::kNoneSilent ? 0 : 0.5;
  for (auto _ : state)
    for (int32_t tick = 0; tick < kTicks; ++tick) {
      product.Process(amplitude);
      product.Process(amplitude);
      if (window) Dispatch(product.effect, effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  if (window) Dispatch(product.effect, effEditClose);
}

void HostLoopAlone(benchmark::State& state) {
  HostLoop(state, Editor::kNone);
}
void HostLoopAloneSilent(benchmark::State& state) {
  HostLoop(state, Editor::kNoneSilent);
}
void EditorOpenIdle(benchmark::State& state) {
  HostLoop(state, Editor::kIdle);
}
void EditorOpenPlaying(benchmark::State& state) {
  HostLoop(state, Editor::kPlaying);
}
void EditorHiddenPlaying(benchmark::State& state) {
  HostLoop(state, Editor::kHidden);
}

#define LOOP_CASE(name)                                                                            \
  BENCHMARK(name)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(4)
LOOP_CASE(HostLoopAlone);
LOOP_CASE(HostLoopAloneSilent);
LOOP_CASE(EditorOpenIdle);
LOOP_CASE(EditorOpenPlaying);
LOOP_CASE(EditorHiddenPlaying);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  // The editor's processor time per second of the host's loop over the
  // loop alone with the same audio (silence for idle, the sine else):
  // idle is the editor's timers with nothing to draw; playing, what the
  // meters and analyzer cost at the display rate; hidden, what the analysis
  // costs with no drawing.
  auto cpu = [&](const std::string& name) {
    return reporter.cpuTimes[name + "/iterations:4/process_time"];
  };
  const struct {
    const char* name;
    const char* reference;
  } cases[] = {{"EditorOpenIdle", "HostLoopAloneSilent"},
               {"EditorOpenPlaying", "HostLoopAlone"},
               {"EditorHiddenPlaying", "HostLoopAlone"}};
  for (const auto& c : cases) {
    const double ratio = cpu(c.reference) > 0 ? cpu(c.name) / cpu(c.reference) : 0;
    std::printf("%s: %.1f ms of processor time per second of the host loop (%s %.1f ms), %.2fx\n",
                c.name, cpu(c.name), c.reference, cpu(c.reference), ratio);
  }
  return 0;
}
