// A preset store's read and write (ReloadPresets plus SaveStore on a packed
// store of 1k and 10k presets, in a temporary folder) beside zlib inflating
// and deflating the same file's bytes in one call each. Goal: within 2x.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"

namespace {

namespace fs = std::filesystem;

struct StoreFolder {
  StoreFolder() {
    // mkdtemp overwrites the six X's in this string's own buffer, so the string has to be writable
    // and afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "npresetbench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~StoreFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument instead of throwing,
    // because an exception leaving a destructor ends the program.
    fs::remove_all(path, ignored);
  }
  std::string path;
};

// Every tenth preset gets a Directory of its own and the other nine go straight under the root, so
// 1000 presets give 100 folders and 900 loose presets.
void FillStore(NXmlElement& root, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    NXmlElement& folder = i % 10 == 0 ? root.AddSubItem(NString("Directory")) : root;
    // The address tells whether a Directory was just added; the root itself must not receive a
    // Name.
    if (&folder != &root)
      folder.SetAttribute(NXmlKey("Name"), NVariant(NString::FromInt(i, 10, 0, u' ')));
    NXmlElement& preset = folder.AddSubItem(NString("preset"));
    preset.SetAttribute(NXmlKey("name"),
                        NVariant(NString("Preset ").Append(NString::FromInt(i, 10, 0, u' '))));
    preset.SetAttribute(NXmlKey("Attack"), NVariant(0.001 * i));
    preset.SetAttribute(NXmlKey("Release"), NVariant(0.5 + 0.0001 * i));
    NXmlElement& state = preset.AddSubItem(NString("state"));
    state.SetAttribute(NXmlKey("Width"), NVariant(int32_t{320 + i % 7}));
    state.SetAttribute(NXmlKey("Curve"), NVariant(NString("0.1 0.25 0.5 0.75 0.9")));
  }
}

// Binary mode keeps the bytes exactly as stored. A file that can't be opened gives an empty
// vector.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void StoreReadAndWrite(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  // Declared before the manager, so it is destroyed after it and the folder outlives every use of
  // the store.
  StoreFolder folder;
  const std::string file = folder.path + "/bench.presets";
  NPresetable target;
  NPresetManager manager;
  manager.SetTarget(&target, NString("bench"), nullptr, NString::FromAnsi(file.c_str()));
  FillStore(manager.GetRoot(), count);
  // The store must be on disk before ReadBytes, since zlib works on those same bytes.
  manager.SaveStore();

  const std::vector<unsigned char> bytes = ReadBytes(file);
  // compressBound is zlib's worst case for this input length, so the output fits even if the data
  // doesn't shrink.
  std::vector<unsigned char> packed(compressBound(bytes.size()));
  std::vector<unsigned char> unpacked(bytes.size());
  uLongf packedSize = packed.size();
  compress2(packed.data(), &packedSize, bytes.data(), bytes.size(), Z_DEFAULT_COMPRESSION);

  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          manager.ReloadPresets();
          manager.SaveStore();
        },
        [&] {
          // zlib reads this variable as the buffer's capacity and overwrites it with the length
          // produced, so both sizes are set afresh in each pass.
          uLongf size = packed.size();
          compress2(packed.data(), &size, bytes.data(), bytes.size(), Z_DEFAULT_COMPRESSION);
          uLongf out = unpacked.size();
          uncompress(unpacked.data(), &out, packed.data(), size);
          benchmark::DoNotOptimize(unpacked.data());
        });
  }
  pair.Report(state, 1, 2.0);
}

} // namespace

BENCHMARK(StoreReadAndWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
