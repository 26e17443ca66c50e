// The VST3 adapter's process on the test effect plug-in: blocks of 512
// samples carrying 128 change points (64 on each of two parameters) and 256
// note events, beside the same blocks bare. Goal: the loaded blocks within
// 1.5 times the bare ones. The points alone and the events alone show
// which of them the time goes to; ns/event is what each point or event adds.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "FakeVst3Host.h"
#include "TestEffectPlugin.h"
#include "core/threads/NGlobalLock.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"

namespace {

using namespace vst3test;

constexpr int32_t kSamples = 512;
constexpr int32_t kBlocksPerBatch = 32;
constexpr double kGoal = 1.5;
// A block's change points (over two parameters) and note events.
constexpr int64_t kPoints = 128;
constexpr int64_t kNoteEvents = 256;

struct Rig {
  Rig() {
    SetFormatPluginCreator(&TestEffectPlugin::Create);
    TestEffectPlugin::NextOptions() = {.takesMIDI = true};
    FUnknown* made = NVST3DispatchCreateInstance(nullptr, "Orvela", "");
    component = QueryInterface<IComponent>(made);
    processor = QueryInterface<IAudioProcessor>(made);
    made->release();
    component->initialize(&host);
    ProcessSetup setup{kRealtime, kSample32, kSamples, 48000};
    processor->setupProcessing(&setup);
    component->setActive(1);
    processor->setProcessing(1);
    auto* adapter = static_cast<NAudioPluginVST3Adapter*>(processor);
    auto* plugin = static_cast<TestEffectPlugin*>(adapter->GetPlugin());
    const auto gain = static_cast<ParamID>(plugin->GetParameterIndex(&plugin->gain));
    const auto mode = static_cast<ParamID>(plugin->GetParameterIndex(&plugin->mode));
    std::vector<std::pair<int32_t, double>> gainPoints, modePoints;
    for (int32_t k = 0; k < kPoints / 2; ++k) {
      gainPoints.push_back({k * 8, 0.4 + 0.2 * (k % 2)});
      modePoints.push_back({k * 8 + 4, (k % 5) / 4.0});
    }
    changes.Add(gain, gainPoints);
    changes.Add(mode, modePoints);
    for (int32_t k = 0; k < kNoteEvents / 2; ++k) {
      Event on{};
      on.sampleOffset = k * 4;
      on.type = kNoteOnEvent;
      on.noteOn = {0, static_cast<int16_t>(36 + k % 64), 0, 0.8f, 0, -1};
      Event off = on;
      off.sampleOffset = k * 4 + 2;
      off.type = kNoteOffEvent;
      off.noteOff = {0, on.noteOn.pitch, 0, -1, 0};
      events.events.push_back(on);
      events.events.push_back(off);
    }
    for (int c = 0; c < 4; ++c) {
      buffers[c].assign(kSamples, 0.25f);
      pointers[c] = buffers[c].data();
    }
    inBus = {2, 0, {pointers}};
    outBus = {2, 0, {pointers + 2}};
  }
  ~Rig() {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
    processor->release();
    component->release();
  }
  ProcessData Data(bool points, bool notes) {
    return {kRealtime, kSample32,
            kSamples,  1,
            1,         &inBus,
            &outBus,   points ? &changes : nullptr,
            nullptr,   notes ? &events : nullptr,
            nullptr,   nullptr};
  }

  FakeHostApplication host;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  FakeChanges changes;
  FakeEvents events;
  std::vector<float> buffers[4];
  float* pointers[4] = {};
  AudioBusBuffers inBus{};
  AudioBusBuffers outBus{};
};

// Blocks with the points (argument bit 0) and the events (bit 1) beside
// bare ones.
void ProcessWithPointsAndEvents(benchmark::State& state) {
  NGlobalLock::SetRunning(true);
  Rig rig;
  ProcessData loaded = rig.Data((state.range(0) & 1) != 0, (state.range(0) & 2) != 0);
  ProcessData bare = rig.Data(false, false);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int32_t b = 0; b < kBlocksPerBatch; ++b)
            rig.processor->process(&loaded);
        },
        [&] {
          for (int32_t b = 0; b < kBlocksPerBatch; ++b)
            rig.processor->process(&bare);
        });
  pair.Report(state, kBlocksPerBatch, state.range(0) == 3 ? kGoal : 0);
  const int64_t events =
      ((state.range(0) & 1) != 0 ? kPoints : 0) + ((state.range(0) & 2) != 0 ? kNoteEvents : 0);
  pair.ReportPerEvent(state, kBlocksPerBatch * events);
  NGlobalLock::SetRunning(false);
}
// 3: both, the goal's case; 1 and 2 show which part costs what.
BENCHMARK(ProcessWithPointsAndEvents)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
