// A random setting made from a store of 1000 packed presets (MakeRandomSetting:
// the listing, the picks, the unpacking of the first preset and its seven
// crossings, the mixing and the load) beside unpacking the eight chosen
// presets alone. Goal: within 3x.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "core/containers/NRandomState.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPresets = 1000;
// The first preset and trunc(999^0.4) = 15, at most 7, crossings.
constexpr int32_t kChosen = 8;

struct StoreFolder {
  StoreFolder() {
    std::string pattern = (fs::temp_directory_path() / "nrandombench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~StoreFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

NString Number(int32_t i) {
  return NString::FromInt(i, 10, 0, u' ');
}

// Named presets of a few settings each, every tenth in a folder of its own.
void FillStore(NXmlElement& root) {
  for (int32_t i = 0; i < kPresets; ++i) {
    NXmlElement& folder = i % 10 == 0 ? root.AddSubItem(NString("Directory")) : root;
    if (&folder != &root) folder.SetAttribute(NXmlKey("Name"), NVariant(Number(i)));
    NXmlElement& preset = folder.AddSubItem(NString("preset"));
    preset.SetAttribute(NXmlKey("name"), NVariant(NString("Preset ").Append(Number(i))));
    preset.SetAttribute(NXmlKey("Attack"), NVariant(0.001 * i));
    preset.SetAttribute(NXmlKey("Release"), NVariant(0.5 + 0.0001 * i));
    NXmlElement& state = preset.AddSubItem(NString("state"));
    state.SetAttribute(NXmlKey("Width"), NVariant(int32_t{320 + i % 7}));
    state.SetAttribute(NXmlKey("Curve"), NVariant(NString("0.1 0.25 0.5 0.75 0.9")));
  }
}

class AcceptingTarget : public NPresetable {
public:
  bool LoadPresetInfo(NXmlElement& element) override {
    benchmark::DoNotOptimize(&element);
    return true;
  }
};

void RandomSettingFromStore(benchmark::State& state) {
  StoreFolder folder;
  const std::string file = folder.path + "/bench.presets";
  AcceptingTarget target;
  NPresetManager manager;
  manager.SetTarget(&target, NString("bench"), nullptr, NString::FromAnsi(file.c_str()));
  FillStore(manager.GetRoot());
  manager.SaveStore();
  manager.ReloadPresets();

  NPresetManager::PresetList presets;
  NPresetManager::ListPresets(manager.GetRoot(), presets, false);
  NRandomState::Seed(1);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { benchmark::DoNotOptimize(manager.MakeRandomSetting()); },
             [&] {
               for (int32_t i = 0; i < kChosen; ++i) {
                 NXmlElement copy;
                 NPresetManager::GetPresetContent(*presets[(i * 127) % presets.Count()], copy);
                 benchmark::DoNotOptimize(&copy);
               }
             });
  }
  pair.Report(state, 1, 3.0);
}

} // namespace

BENCHMARK(RandomSettingFromStore)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
