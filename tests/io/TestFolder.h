#pragma once
// A private folder for file tests, made under $TMPDIR (or /tmp) and removed
// with everything in it when the test ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/containers/NBuffer.h"
#include "text/strings/NString.h"

class TestFolder {
public:
  TestFolder() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern =
        std::string(root != nullptr && *root != 0 ? root : "/tmp") + "/nio.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }

  // The full path of a name inside the folder.
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

  // Writes bytes as a new file and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

private:
  std::string mPath;
};

// The file's bytes, or "<missing>".
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A framework text of an ASCII or UTF-8 path.
inline NString ToText(const std::string& utf8) {
  NBuffer bytes;
  bytes.Attach(const_cast<char*>(utf8.data()), static_cast<int64_t>(utf8.size()));
  return NString::FromUtf8(bytes);
}
