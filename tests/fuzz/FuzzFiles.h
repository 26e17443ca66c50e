#pragma once
// Files of the targets that read their input from disk: one temporary folder
// a process, and whole-file writes.

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fuzzfiles {

// A new folder under TMPDIR (or /tmp) whose name starts with prefix; a run
// that cannot make one stops.
inline std::string MakeTemporaryFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/" + prefix + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Replaces the file at path with size bytes of data.
inline void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace fuzzfiles
