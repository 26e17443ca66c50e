// The AAX adapter's process callback on the test effect plug-in: blocks of
// 512 samples, each after 128 host value updates (64 on each of two
// parameters) and carrying 256 MIDI packets, beside the same blocks bare.
// Goal: the loaded blocks within 1.5 times the bare ones. The updates alone
// and the packets alone show which of them the time goes to; ns/event is
// what each update or packet adds.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "FakeAaxHost.h"
#include "TestEffectPlugin.h"
#include "core/threads/NGlobalLock.h"
#include "formats/NFormatPluginCreator.h"

namespace {

using namespace aaxtest;

constexpr int32_t kSamples = 512;
constexpr int32_t kBlocksPerBatch = 32;
constexpr double kGoal = 1.5;
// A block's host value updates (over two parameters) and MIDI packets.
constexpr int64_t kUpdates = 128;
constexpr int64_t kPackets = 256;

struct Rig {
  Rig() : block(kSamples) {
    SetFormatPluginCreator(&TestEffectPlugin::Create);
    instance = std::make_unique<Instance>(TestEffectPlugin::Options{.takesMIDI = true});
    instance->Start();
    gain = instance->IdOf(instance->plugin->gain);
    mode = instance->IdOf(instance->plugin->mode);
    std::vector<MidiPacket> packets;
    for (uint32_t k = 0; k < kPackets / 2; ++k) {
      const auto pitch = static_cast<uint8_t>(36 + k % 64);
      packets.push_back(Packet(k * 4, 0x90, pitch, 100));
      packets.push_back(Packet(k * 4 + 2, 0x80, pitch, 0));
    }
    midi.Set(packets);
    for (auto& channel : block.in)
      std::fill(channel.begin(), channel.end(), 0.25f);
  }
  // One block, after the host's updates when asked, with the packets when asked.
  void Run(bool updates, bool packets) {
    if (updates)
      for (int32_t k = 0; k < kUpdates / 2; ++k) {
        instance->adapter->UpdateParameterNormalizedValue(gain.c_str(), 0.4 + 0.2 * (k % 2));
        instance->adapter->UpdateParameterNormalizedValue(mode.c_str(), (k % 5) / 4.0);
      }
    block.context.fields[kFieldMidiInput] = packets ? &midi : nullptr;
    instance->Process(block);
  }

  std::unique_ptr<Instance> instance;
  std::string gain;
  std::string mode;
  FakeMidiNode midi;
  Block block;
};

// Blocks with the updates (argument bit 0) and the packets (bit 1) beside
// bare ones.
void ProcessWithUpdatesAndPackets(benchmark::State& state) {
  NGlobalLock::SetRunning(true);
  Rig rig;
  const bool updates = (state.range(0) & 1) != 0;
  const bool packets = (state.range(0) & 2) != 0;
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int32_t b = 0; b < kBlocksPerBatch; ++b)
            rig.Run(updates, packets);
        },
        [&] {
          for (int32_t b = 0; b < kBlocksPerBatch; ++b)
            rig.Run(false, false);
        });
  pair.Report(state, kBlocksPerBatch, state.range(0) == 3 ? kGoal : 0);
  pair.ReportPerEvent(state,
                      kBlocksPerBatch * ((updates ? kUpdates : 0) + (packets ? kPackets : 0)));
  NGlobalLock::SetRunning(false);
}
// 3: both, the goal's case; 1 and 2 show which part costs what.
BENCHMARK(ProcessWithUpdatesAndPackets)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
