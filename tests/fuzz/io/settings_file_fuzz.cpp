// libFuzzer target of the editor's settings files: the bytes are a settings
// file read into the product made by CreatePlugin behind a host adapter. A
// refused file (the load raises) must leave the product saving exactly the
// host state it saved before; after an accepted one, the settings file the
// product saves must be one "$" line ended by CR LF, load back, and be saved
// again byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/containers/NException.h"
#include "editor/NSettingsFile.h"
#include "io/streams/NMemoryStream.h"
#include "modular/product/CustomPlugin.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzProductFormats.h"
#include "tests/fuzz/FuzzProductHost.h"

namespace {

using fuzzproduct::Bytes;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

NString Path(const std::string& path) {
  NBuffer bytes;
  bytes.Attach(const_cast<char*>(path.data()), static_cast<int64_t>(path.size()));
  return NString::FromUtf8(bytes);
}

struct Product {
  // The user's folders in a folder of the process's own before the product
  // first looks them up.
  Product() : base(fuzzfiles::MakeTemporaryFolder("nsf")) {
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/.local/share").c_str(), 1);
    fuzzproduct::InstallProduct();
    host = new fuzzstate::ProductHost(); // lives for the process
    plugin = static_cast<CustomPlugin*>(host->GetPlugin());
    known = fuzzproduct::KnownState([&](const Bytes& bytes) { return LoadState(bytes); },
                                    [&] { return SaveState(); });
  }
  ~Product() {
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
  }
  bool LoadState(const Bytes& bytes) { return fuzzproduct::LoadStateBytes(*host, bytes); }
  Bytes SaveState() { return fuzzproduct::SaveStateBytes(*host); }
  // The settings file at path applied; false when it raised.
  bool Load(const std::string& path) {
    try {
      NSettingsFile::Load(*plugin, Path(path));
      return true;
    } catch (const NException&) {
      return false;
    }
  }
  // The file the product saves, checked for its one line.
  std::string Save() {
    const std::string path = base + "/saved.settings";
    try {
      NSettingsFile::Save(*plugin, Path(path));
    } catch (const NException&) {
      std::abort();
    }
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 3 || bytes[0] != '$') std::abort();
    if (bytes.find_first_of("\r\n") != bytes.size() - 2 || bytes.substr(bytes.size() - 2) != "\r\n")
      std::abort();
    return bytes;
  }

  std::string base;
  fuzzstate::ProductHost* host = nullptr;
  CustomPlugin* plugin = nullptr;
  Bytes known; // the host state every input starts from
  fuzzstate::KnownStateTracker tracker;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Product product;
  product.tracker.Restore([] {
    if (!product.LoadState(product.known)) std::abort();
  });
  const std::string input = product.base + "/input.settings";
  fuzzfiles::WriteFile(input, data, size);
  if (!product.Load(input)) {
    if (product.SaveState() != product.known) std::abort(); // a refused file changed the state
    return 0;
  }
  product.tracker.Taken();
  const std::string saved = product.Save();
  if (!product.Load(product.base + "/saved.settings")) std::abort(); // refuses its own file
  if (product.Save() != saved) std::abort(); // a saved file loads to another
  return 0;
}
