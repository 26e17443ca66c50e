// libFuzzer target of a folder's ".dirsettings": the bytes are read as the
// settings document from memory and, as the file inside a folder, by a rich
// directory tree item listed from the disk. Nothing may crash or escape the
// item, the font must be none or one of the style's eight, and the item must
// take exactly what the document gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/containers/NException.h"
#include "editor/files/NDirectoryTreeItem.h"
#include "io/streams/NMemoryStream.h"
#include "text/strings/NString.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A private folder holding the one folder "dir", removed at exit.
struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dirsettings.XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    path = pattern;
    std::filesystem::create_directory(path + "/dir");
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NDirectorySettings settings;
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  try {
    settings.Load(stream);
  } catch (const NException&) {
    // A document that does not load sets nothing.
    Check(settings.FontIndex == NDirectorySettings::kNoFont && !settings.HasPriority);
  }
  Check(settings.FontIndex >= NDirectorySettings::kNoFont && settings.FontIndex <= 7);

  const Folder& folder = TheFolder();
  {
    std::ofstream file(folder.path + "/dir/.dirsettings", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  NDirectoryTreeItem root(NString::FromAnsi(folder.path.c_str()), true);
  root.EnsureListed();
  Check(root.Children.Count() == 1);
  const NDirectoryTreeItem& dir = *root.GetChild(0);
  Check(dir.FontIndex == settings.FontIndex);
  Check(dir.Priority == (settings.HasPriority && settings.Priority));
  return 0;
}
