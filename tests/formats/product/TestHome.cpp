// Sets the program's home of user files before any test loads the library,
// and removes it at exit.

#include "tests/formats/product/TestHome.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

class TestHomeEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    const std::filesystem::path home = x11host::TestHome();
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  }
};

// Destroyed after the library's static teardown, which may still write the
// user's data folder.
struct TestHomeRemoval {
  ~TestHomeRemoval() {
    std::error_code error;
    std::filesystem::remove_all(x11host::TestHome(), error);
  }
} gTestHomeRemoval;

::testing::Environment* const kTestHome =
    ::testing::AddGlobalTestEnvironment(new TestHomeEnvironment);

} // namespace
