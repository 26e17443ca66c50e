// libFuzzer target of the presets' restore from a backup: the bytes are a
// backup file, restored into a base folder that holds one store to merge
// into, a sub-folder and a link to a folder outside. Nothing may come out
// but an NException, nothing may be written outside the base, and every
// store the report lists must be a file below the base.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/FuzzFiles.h"
#include "core/containers/NException.h"
#include "presets/presetable/NPresetBackup.h"
#include "text/files/NFile.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) std::abort();
}

const char kExistingStore[] = "<presets><preset name=\"Pad\" v=\"1\"/><Directory Name=\"Leads\">"
                              "<preset name=\"Saw\"/></Directory></presets>";

// A fresh base: the store "existing.presets", the folder "Sub" and the link
// "Out" to the empty folder "outside" beside the base.
void ResetBase(const std::string& base, const std::string& outside) {
  std::error_code ignored;
  fs::remove_all(base, ignored);
  fs::remove_all(outside, ignored);
  fs::create_directories(base + "/Sub");
  fs::create_directories(outside);
  fs::create_symlink(outside, base + "/Out");
  fuzzfiles::WriteFile(base + "/existing.presets", kExistingStore, sizeof kExistingStore - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzzfiles::MakeTemporaryFolder("preset_backup_fuzz");
  const std::string base = folder + "/base";
  const std::string outside = folder + "/outside";
  const std::string input = folder + "/input.presetbackup";
  ResetBase(base, outside);
  fuzzfiles::WriteFile(input, data, size);

  NPresetRestoreReport report;
  try {
    NPresetBackup::Restore(NString::FromAnsi(base.c_str()), NString::FromAnsi(input.c_str()),
                           report);
  } catch (NException&) {
  }

  Check(fs::is_empty(outside));
  int32_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    Check(name == "base" || name == "outside" || name == "input.presetbackup");
    ++entries;
  }
  Check(entries == 3);
  Check(report.processed <= report.stores.Count());
  const NString baseText = NString::FromAnsi(base.c_str());
  for (int32_t i = 0; i < report.stores.Count(); ++i) {
    const NString store = NFile::CombinePath(baseText, report.stores[i]);
    Check(NPresetBackup::IsPlainStorePath(report.stores[i]));
    Check(NFile::IsInsideFolder(store, baseText));
  }
  return 0;
}
