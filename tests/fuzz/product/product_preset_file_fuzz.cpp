// libFuzzer target of the product's ".preset" files: the bytes are the file
// of the product's current preset, read by LoadPresetFile into the product
// made by CreatePlugin behind a host adapter, its documents folder a
// temporary one of the process. A refused file (the load raises) must leave
// the product saving exactly the host state it saved before; after an
// accepted one, the preset file the product saves must load back and be
// saved again byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "modular/product/CustomPlugin.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzProductFormats.h"
#include "tests/fuzz/FuzzProductHost.h"

namespace {

using fuzzproduct::Bytes;

std::string ReadFile(const NString& path) {
  const NBuffer name = path.ToUtf8(true);
  std::ifstream file(reinterpret_cast<const char*>(name.GetData()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Product {
  // The user's folders (documents, data, settings) in a folder of the
  // process's own before the product first looks them up.
  Product() : base(fuzzfiles::MakeTemporaryFolder("npp")) {
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/.local/share").c_str(), 1);
    fuzzproduct::InstallProduct();
    host = new fuzzstate::ProductHost(); // lives for the process
    plugin = static_cast<CustomPlugin*>(host->GetPlugin());
    input = plugin->GetPresetFilePath(NString(), NString("input"), NString());
    NPluginDefinition& definition = plugin->Definition();
    definition.SetPresetText(true, definition.GetCurrentSlot(), 0, NString());
    definition.SetPresetText(false, definition.GetCurrentSlot(), 0, NString("input"));
    known = fuzzproduct::KnownState([&](const Bytes& bytes) { return LoadState(bytes); },
                                    [&] { return SaveState(); });
  }
  ~Product() {
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
  }
  bool LoadState(const Bytes& bytes) { return fuzzproduct::LoadStateBytes(*host, bytes); }
  Bytes SaveState() { return fuzzproduct::SaveStateBytes(*host); }
  // The current preset file of the default system, false when it raised.
  bool LoadPreset() {
    try {
      plugin->LoadPresetFile(NString());
      return true;
    } catch (const NException&) {
      return false;
    }
  }
  // The file the product saves as the current preset "saved".
  std::string SavePreset() {
    try {
      plugin->SavePresetFile(NString(), NString("saved"), NString());
    } catch (const NException&) {
      std::abort();
    }
    return ReadFile(plugin->GetPresetFilePath(NString(), NString("saved"), NString()));
  }

  std::string base;
  fuzzstate::ProductHost* host = nullptr;
  CustomPlugin* plugin = nullptr;
  NString input;
  Bytes known; // the host state, "input" its current preset
  fuzzstate::KnownStateTracker tracker;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Product product;
  product.tracker.Restore([] {
    if (!product.LoadState(product.known)) std::abort();
  });
  const NBuffer path = product.input.ToUtf8(true);
  fuzzfiles::WriteFile(reinterpret_cast<const char*>(path.GetData()), data, size);
  if (!product.LoadPreset()) {
    if (product.SaveState() != product.known) std::abort(); // a refused file changed the state
    return 0;
  }
  product.tracker.Taken();
  const std::string saved = product.SavePreset();
  if (!product.LoadPreset()) std::abort();         // the product refuses its own file
  if (product.SavePreset() != saved) std::abort(); // a saved preset loads to another
  return 0;
}
