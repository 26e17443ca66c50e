// The arpeggiator's Process at 48 kHz beside replaying the same notes from a
// prepared event list through the same delivery (the plug-in's other MIDI
// children, its own note handling, the host output), in ns per delivered
// note event. Cases: the defaults with C4, E4, G4 held in blocks of 512
// samples; the worst case, 1/64x T at 3200 bpm with the chord row and all
// five octave rows over 128 held keys, one call playing its limit of 1000
// steps. Goal: within 3 times the replay.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "midi/control/NArp.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace {

constexpr double kGoal = 3.0;

// Its host output only counts, as a host's queue would take the bytes.
class BenchArpPlugin : public NAudioPlugin {
public:
  BenchArpPlugin() : NAudioPlugin(NString("ArpBench")) { Config().optionM |= 0x20; }
  void SendMIDIEvent(int32_t position, const uint8_t bytes[4]) override {
    sent += position + bytes[1];
  }
  int64_t sent = 0;
};

// A child of the plug-in's processor that keeps the notes while capturing.
struct Capture : NMIDIProcessorBase {
  void ProcessNote(NMIDINoteEvent& event) override {
    if (capturing) events.push_back(event);
  }
  std::vector<NMIDINoteEvent> events;
  bool capturing = false;
};

struct Rig {
  explicit Rig(bool worst) {
    InstallMIDIControlCreators();
    plugin = std::make_unique<BenchArpPlugin>();
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    plugin->Setup();
    plugin->GetMIDIProcessor().children.Add(&capture);
    arp = static_cast<NArp*>(plugin->GetArpeggiator());
    arp->enabled.SetNormalized(1);
    if (worst) {
      arp->tempo.GetValue().SetValue(3200);
      arp->tempo.ApplyStoredValue();
      arp->rate.GetValue().SetIndex(9);
      NArpStepMatrices& bank = arp->Bank(1);
      for (int32_t column = 0; column < NArpStepMatrices::kColumns; ++column) {
        bank.matrix[NArpStepMatrices::kDefaultNoteRow][column] = 0;
        bank.matrix[24][column] = 1;
        for (auto& row : bank.octaveMatrix)
          row[column] = 1;
      }
      for (int32_t note = 0; note < 128; ++note)
        Press(note);
      block = 40000; // more than 1000 steps of 37.5 samples
    } else {
      for (int32_t note : {60, 64, 67})
        Press(note);
      block = 512;
      batchBlocks = 256;
    }
    for (int32_t i = 0; i < 4; ++i) // past the first steps
      arp->Process(block);
    capture.capturing = true;
    for (int32_t i = 0; i < batchBlocks; ++i)
      arp->Process(block);
    capture.capturing = false;
  }
  ~Rig() {
    plugin->GetMIDIProcessor().RemoveChild(&capture);
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
  }
  void Press(int32_t note) {
    NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, note, kMIDINoteOn, 1);
    arp->ProcessNotePerformCore(event, true);
  }
  void Replay() {
    NMIDIProcessor& processor = plugin->GetMIDIProcessor();
    for (const NMIDINoteEvent& event : capture.events) {
      processor.ForwardNoteExcept(event, plugin.get());
      NMIDINoteEvent own = event;
      plugin->NMIDIProcessorBase::ProcessNotePerform(own, true);
      processor.output->SendNote(plugin->ToHostPosition(event.position), event.channel, event.note,
                                 event.value, event.kind == kMIDINoteOn);
    }
  }

  std::unique_ptr<BenchArpPlugin> plugin;
  NArp* arp = nullptr;
  Capture capture;
  int32_t block = 512;
  int32_t batchBlocks = 1;
};

void Run(benchmark::State& state, bool worst) {
  Rig rig(worst);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int32_t i = 0; i < rig.batchBlocks; ++i)
            rig.arp->Process(rig.block);
        },
        [&] { rig.Replay(); });
  benchmark::DoNotOptimize(rig.plugin->sent);
  pair.Report(state, static_cast<int64_t>(rig.capture.events.size()), kGoal);
}

void BM_ArpDefault(benchmark::State& state) {
  Run(state, false);
}
void BM_ArpWorstCase(benchmark::State& state) {
  Run(state, true);
}

BENCHMARK(BM_ArpDefault);
BENCHMARK(BM_ArpWorstCase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
