#pragma once
// The home of the library's user files for every test of the program: the
// library reads the user's folders once per process, so each test must
// find its files under the home the first one set. The program's
// environment sets HOME and XDG_DATA_HOME to it before any test and removes
// it at the end; a test that leaves files may remove it itself.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace x11host {

inline std::filesystem::path TestHome() {
  return std::filesystem::temp_directory_path() / ("orvela-product-" + std::to_string(getpid()));
}

} // namespace x11host
