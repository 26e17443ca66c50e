// Raw MIDI through a plug-in with 40 MIDI controllers and 40 note
// controllers, all on and bound (both kinds switched on), beside the same
// events through a bare decoder with 8 plain child processors, in ns per
// event. The events mix notes, controllers (0 to 119), aftertouch and pitch
// bend on three channels. The bindings set their targets at once, as while no
// blocks arrive, so no glide piles up between batches. Goal: within 3 times
// the bare decoder.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/NMIDIProcessor.h"
#include "midi/control/NArp.h"
#include "params/kinds/NParameterDouble.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

constexpr double kGoal = 3.0;
constexpr int32_t kBindings = 40;
constexpr int32_t kEvents = 10000;

class BenchBindingPlugin : public NAudioPlugin {
public:
  BenchBindingPlugin() : NAudioPlugin(NString("BindingBench")) {
    Config().controllerCount = kBindings;
  }
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    cutoff.Declare(this, NString("Cutoff"), NString("Cutoff"), NString());
    drive.Declare(this, NString("Drive"), NString("Drive"), NString());
  }
  NPercentParameter cutoff{0.0, 1.0};
  NPercentParameter drive{0.0, 1.0};
};

void Load(NPluginControllerBinding& binding, NXmlElement& element) {
  binding.Store(NStoreContext{0, &element});
}

struct Rig {
  Rig() {
    InstallMIDIControlCreators();
    plugin = std::make_unique<BenchBindingPlugin>();
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    plugin->Setup();
    plugin->SetControllersEnabled(true);
    plugin->SetNoteControllersEnabled(true);
    for (int32_t i = 0; i < kBindings; ++i) {
      NXmlElement controller;
      controller.SetAttribute("ParameterName",
                              NVariant(NString::FromAnsi(i % 2 ? "Cutoff" : "Drive")));
      controller.SetAttribute("Enabled", NVariant(true));
      controller.SetAttribute("Controller", NVariant(int32_t{i * 4 % 135}));
      controller.SetAttribute("FullRange", NVariant(int32_t{i % 5}));
      Load(*plugin->GetMIDIControllers()[static_cast<size_t>(i)], controller);
      NXmlElement note;
      note.SetAttribute("ParameterName", NVariant(NString::FromAnsi(i % 2 ? "Drive" : "Cutoff")));
      note.SetAttribute("Enabled", NVariant(true));
      note.SetAttribute("Mode",
                        NVariant(NString::FromAnsi(kNoteControllerModeKeywords.Keyword(i % 11))));
      Load(*plugin->GetNoteControllers()[static_cast<size_t>(i)], note);
    }
    for (auto& child : children)
      bare.children.Add(&child);
    const uint8_t kinds[] = {0x90, 0xB0, 0xE0, 0x80, 0xA0, 0xB0, 0xD0, 0xB0};
    // Controllers below 120: the channel-mode messages (all notes off, mono)
    // would time the processors' note-state resets rather than the bindings.
    for (int32_t n = 0; n < kEvents; ++n) {
      const uint8_t status = static_cast<uint8_t>(kinds[n % 8] | (n / 8 % 3));
      const int32_t range = (status & 0xF0) == 0xB0 ? 120 : 128;
      events.push_back(
          {status, static_cast<uint8_t>(n * 37 % range), static_cast<uint8_t>(n * 53 % 128), 1});
    }
  }
  ~Rig() {
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
  }
  static void Feed(NMIDIProcessor& processor, const std::vector<std::array<uint8_t, 4>>& list) {
    for (const auto& bytes : list)
      processor.ProcessMIDIEvent(0, bytes.data());
  }

  std::unique_ptr<BenchBindingPlugin> plugin;
  NMIDIProcessor bare;
  std::array<NMIDIProcessorBase, 8> children;
  std::vector<std::array<uint8_t, 4>> events;
};

void BM_MIDIBindings(benchmark::State& state) {
  Rig rig;
  BenchPair pair;
  for (auto _ : state) {
    // Long past the last block: the bindings' glides give way to values set at once.
    rig.plugin->SetLastProcessTime(GetMillisecondTime() - 5000);
    pair.Run([&] { Rig::Feed(rig.plugin->GetMIDIProcessor(), rig.events); },
             [&] { Rig::Feed(rig.bare, rig.events); });
  }
  benchmark::DoNotOptimize(rig.plugin->cutoff.GetNormalized());
  pair.Report(state, kEvents, kGoal);
}

BENCHMARK(BM_MIDIBindings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
