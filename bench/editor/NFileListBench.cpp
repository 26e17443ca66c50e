// The file list's fill of a folder of 10,000 files (listing, the filter,
// items with their display names, the natural sort and the rows' refresh),
// beside readdir, a stat of each entry and a sort of the names with strcmp
// on the same folder. Goal: within 2x.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "editor/files/NFileList.h"
#include "gui/controls/NControl.h"
#include "text/files/NFileFilter.h"
#include "text/strings/NString.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFiles = 10000;

struct BenchFolder {
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "nfilelistbench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    // Names as recordings get them: a word, a take number, an extension.
    const char* words[] = {"Kick", "snare", "Hat", "loop", "Vocal", "pad"};
    for (int32_t i = 0; i < kFiles; ++i) {
      const std::string name = std::string(words[i % 6]) + " take " + std::to_string(i) +
                               (i % 10 == 9 ? ".txt" : ".wav");
      std::ofstream(path + "/" + name) << "x";
    }
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

// readdir, a stat of every entry, and the file names sorted.
size_t ReadStatSort(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = opendir(path.c_str());
  if (!directory) return 0;
  struct stat info;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    const std::string full = path + "/" + entry->d_name;
    if (stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.emplace_back(entry->d_name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return a < b; });
  return names.size();
}

void Fill(benchmark::State& state) {
  static const BenchFolder folder;
  const NString path = NString::FromAnsi(folder.path.c_str());
  NFileFilterList filters;
  filters.Add(NString("Audio"), NString("wav;txt"));
  const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  NControl window(root.get(), NString("Window"));
  // With icons, as the file selection window shows them: rows of a fixed height.
  auto* list = new NFileList(&window, NString("FileList"), false, true);

  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          list->Fill(path, &filters);
          benchmark::DoNotOptimize(list->GetCount());
        },
        [&] { benchmark::DoNotOptimize(ReadStatSort(folder.path)); });
  }
  if (list->GetCount() != kFiles) state.SkipWithError("the list missed files");
  pair.Report(state, kFiles, 2.0);
}
BENCHMARK(Fill)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
