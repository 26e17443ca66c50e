// The product's preset files and the backup of all preset stores.
//
// StepPreset: one step (listing, ordering, reading and applying the next
// file) through 1000 ".preset" files in 20 folders, beside a bare recursive
// listing of the same folder. Goal: within 3x.
//
// Backup: 200 store files of about 16 KB in 10 folders packed into one
// backup file (listing, compression on the thread pool, index), beside zlib
// level 9 of the same files' bytes on one thread divided by the core count.
// Goal: within 2x.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchPair.h"
#include "core/containers/NStringArray.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/children/NPluginChildCreators.h"
#include "presets/presetable/NPresetBackup.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/strings/NString.h"

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "npresetfilesbench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

// A store of 80 presets with varied values, as XML text.
std::string StoreText(int32_t store) {
  std::string text = "<presets>";
  uint32_t seed = 2654435761u * static_cast<uint32_t>(store + 1);
  for (int32_t p = 0; p < 80; ++p) {
    text += "<preset name=\"Preset " + std::to_string(p) + "\" info=\"store " +
            std::to_string(store) + "\"";
    for (int32_t a = 1; a <= 12; ++a) {
      seed = seed * 1664525u + 1013904223u;
      text += " " + std::to_string(a) + "=\"0." + std::to_string(seed % 100000000u) + "\"";
    }
    text += "/>";
  }
  return text + "</presets>";
}

void Backup(benchmark::State& state) {
  BenchFolder folder;
  const std::string base = folder.path + "/user";
  std::vector<std::string> contents;
  for (int32_t i = 0; i < 200; ++i) {
    const fs::path file = fs::path(base) / ("Product" + std::to_string(i % 10)) /
                          ("Store" + std::to_string(i) + ".presets");
    fs::create_directories(file.parent_path());
    contents.push_back(StoreText(i));
    std::ofstream(file, std::ios::binary) << contents.back();
  }
  const NString baseText = NString::FromAnsi(base.c_str());
  const NString backupText = NString::FromAnsi((folder.path + "/all.presetbackup").c_str());
  std::vector<unsigned char> packed;

  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          NStringArray stores;
          NPresetBackup::ListStores(baseText, stores);
          NPresetBackup::Write(baseText, stores, backupText);
        },
        [&] {
          for (const std::string& bytes : contents) {
            uLongf size = compressBound(bytes.size());
            packed.resize(size);
            compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      bytes.size(), 9);
            benchmark::DoNotOptimize(packed.data());
          }
        });
  }
  const double cores = std::max(1u, std::thread::hardware_concurrency());
  pair.Report(state, 200, 2.0, cores);
}

// A product with three public multiparameters over the bench's documents.
class StepPlugin : public NModularTemplatePlugin {
public:
  explicit StepPlugin(std::string documents)
      : NModularTemplatePlugin(NPluginDescription{nullptr, NString("Bench"), NString()}),
        mDocuments(std::move(documents)) {
    NMultiParameter::InstallCreator();
    CreateMultiParameters(3);
    PluginChildCreators().multiParameter = nullptr;
    NPluginDefinition& definition = CreateDefinition();
    definition.GetRoot().SetAttribute("publicmulti", NVariant(3));
    definition.GetRoot().SetAttribute("name", NVariant(NString("Product")));
    definition.ReadProductOptions(*this);
  }

protected:
  NString GetDocumentsFolder(bool) override { return NString::FromAnsi(mDocuments.c_str()); }

private:
  std::string mDocuments;
};

void StepPreset(benchmark::State& state) {
  BenchFolder folder;
  StepPlugin plugin(folder.path);
  const NString system = plugin.GetPresetFolder(NString(), false);
  const std::string root = folder.path + "/Vantorix/Product";
  for (int32_t i = 0; i < 1000; ++i) {
    const fs::path file = fs::path(root) / ("Folder " + std::to_string(i % 20)) /
                          ("Preset " + std::to_string(i) + ".preset");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        << "<preset 1=\"0." << i % 10 << "\" 2=\"0.5\" 3=\"0.25\"/>";
  }
  NFileFilterList filter;
  filter.Add(NString("Presets"), NString("preset"));

  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { plugin.StepPreset(+1, NString()); },
             [&] {
               NStringArray paths;
               NFile::GetFileList(false, true, system, system, true, paths, &filter);
               benchmark::DoNotOptimize(paths.Count());
             });
  }
  pair.Report(state, 1, 3.0);
}

} // namespace

BENCHMARK(StepPreset)->Unit(benchmark::kMillisecond);
BENCHMARK(Backup)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
