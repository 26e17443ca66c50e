#pragma once
// The special folders are looked up once per process, so a test program that
// reads or writes data folders sets up a fake home before any test runs:
//   [[maybe_unused]] testing::Environment* const gFakeHome =
//       testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);
// The vendor's user data folder is then <root>/user/Vantorix and its global
// one <root>/global/Vantorix; the variables are put back at the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/SavedEnvironment.h"
#include "io/TestFolder.h"

class FakeHomeEnvironment : public testing::Environment {
public:
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"};

  void SetUp() override {
    mFolder = std::make_unique<TestFolder>();
    mSaved = std::make_unique<SavedEnvironment>(kVariables);
    setenv("HOME", (*mFolder / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (*mFolder / "user").c_str(), 1);
    setenv("XDG_DATA_DIRS", (*mFolder / "global").c_str(), 1);
    gUser = *mFolder / "user/Vantorix";
    gGlobal = *mFolder / "global/Vantorix";
  }
  void TearDown() override {
    mSaved.reset();
    mFolder.reset();
  }

  static inline std::string gUser;
  static inline std::string gGlobal;

private:
  std::unique_ptr<TestFolder> mFolder;
  std::unique_ptr<SavedEnvironment> mSaved;
};
