// The VST2 adapter's event road: a block of 512 samples whose 1,024 MIDI
// events arrive through processEvents first, beside the same block without
// events. Goal: within 1.5x. The events come spread over the block (the
// driver then runs a sub-block up to each one) or all at its start (the
// adapter's own share: queueing, hand-over, scheduling). ns/event is what
// each event adds to the block.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst2/NVST2Dispatch.h"
#include "formats/vst2/Vst2TestEffect.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kEvents = 1024;

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<NAudioPlugin> CreateMIDIEffect(const NPluginDescription&) {
  Vst2TestEffectOptions options;
  options.takesMIDI = true;
  return std::make_unique<Vst2TestEffect>(options);
}

struct EventList {
  int32_t numEvents = 0;
  intptr_t reserved = 0;
  VstEvent* events[kEvents] = {};
};

void BM_ProcessEventsAndBlock(benchmark::State& state) {
  const bool spread = state.range(0) != 0;
  SetFormatPluginCreator(&CreateMIDIEffect);
  AEffect* effect = NVST2CreateEffect(&Host);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
  std::vector<VstMidiEvent> midi(kEvents);
  auto list = std::make_unique<EventList>();
  for (int32_t i = 0; i < kEvents; ++i) {
    VstMidiEvent& event = midi[static_cast<size_t>(i)];
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = spread ? i * kBlock / kEvents : 0;
    event.midiData[0] = static_cast<char>(i % 2 ? 0x80 : 0x90);
    event.midiData[1] = static_cast<char>(36 + i % 48);
    event.midiData[2] = 100;
    list->events[i] = reinterpret_cast<VstEvent*>(&event);
  }
  list->numEvents = kEvents;
  std::vector<float> input(kBlock, 0.1f), left(kBlock), right(kBlock);
  float* inputs[2] = {input.data(), input.data()};
  float* outputs[2] = {left.data(), right.data()};
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          effect->dispatcher(effect, effProcessEvents, 0, 0, list.get(), 0);
          effect->processReplacing(effect, inputs, outputs, kBlock);
        },
        [&] { effect->processReplacing(effect, inputs, outputs, kBlock); });
  benchmark::DoNotOptimize(left.data());
  pair.Report(state, kBlock, 1.5);
  pair.ReportPerEvent(state, kEvents);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_ProcessEventsAndBlock)->ArgName("spread")->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
