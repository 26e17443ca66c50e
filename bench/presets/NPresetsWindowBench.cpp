// The presets window's refresh (folder captions with their counts and the
// list of the selected folder) on a store of 1000 folders, 100 at the top
// with nine sub-folders each, of 20 presets each, beside one depth-first pass
// that counts the store's presets. Goal: within 3x.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchPair.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"
#include "presets/manager/NPresetsWindow.h"

namespace {

namespace fs = std::filesystem;

struct StoreFolder {
  StoreFolder() {
    std::string pattern = (fs::temp_directory_path() / "npresetswindowbench.XXXXXX").string();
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

void AddPresets(NXmlElement& folder) {
  for (int32_t p = 0; p < 20; ++p) {
    NXmlElement& preset = folder.AddSubItem(NString("preset"));
    preset.SetAttribute(NXmlKey("name"), NVariant(NString("Preset ").Append(Number(p))));
    preset.SetAttribute(NXmlKey("info"), NVariant(NString("warm pad")));
  }
}

NXmlElement& AddFolder(NXmlElement& parent, int32_t i) {
  NXmlElement& folder = parent.AddSubItem(NString("Directory"));
  folder.SetAttribute(NXmlKey("Name"), NVariant(NString("Folder ").Append(Number(i))));
  AddPresets(folder);
  return folder;
}

void FillStore(NXmlElement& root) {
  for (int32_t top = 0; top < 100; ++top) {
    NXmlElement& folder = AddFolder(root, top);
    for (int32_t sub = 0; sub < 9; ++sub)
      AddFolder(folder, sub);
  }
}

void Refresh(benchmark::State& state) {
  StoreFolder folder;
  const std::string file = folder.path + "/window.presets";
  NPresetable target;
  NPresetManager manager;
  manager.SetTarget(&target, NString("window"), nullptr, NString::FromAnsi(file.c_str()));
  FillStore(manager.GetRoot());
  manager.SaveStore();
  NPresetsWindow window(manager, nullptr);
  // A top folder with its own presets listed (Auto-open lists its subtree).
  window.GetTree().SelectItem(window.GetRootItem()->children.front().get());
  const NString none("preset");

  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { window.Refresh(); },
             [&] { benchmark::DoNotOptimize(manager.GetRoot().CountSubItems(none)); });
  }
  pair.Report(state, 1, 3.0);
}

} // namespace

BENCHMARK(Refresh)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
