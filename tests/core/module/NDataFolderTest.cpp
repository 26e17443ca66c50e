/*
 * Checks where a module's data files are looked up: in the user's folder first, with the global
 * folder as a fallback or as the source of a one-time copy. A fake home, set up once for the
 * program, supplies both roots; the tests plant files there, ask NModule for a path, and compare
 * the returned text with what is on disk. No test removes what it wrote, so each works with file
 * names of its own. The static look-ups run without a module, while the fixture creates one and
 * renames it to choose the folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/FakeHomeEnvironment.h"
#include "tests/core/ModuleTestSupport.h"
#include "TestText.h"
#include "core/module/NModule.h"
#include "io/TestFolder.h"

namespace {

namespace fs = std::filesystem;

[[maybe_unused]] testing::Environment* const gFakeHome =
    testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);

const std::string& User() {
  return FakeHomeEnvironment::gUser;
}
const std::string& Global() {
  return FakeHomeEnvironment::gGlobal;
}

NString PathText(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

// Parent folders are made first, since an ofstream creates a file but no folder. The temporary
// stream closes at the end of its statement, so the bytes are written out before the look-up that
// follows.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DataFolderTest, UserPathExistingMissingAndFallingBack) {
  fs::create_directories(User() + "/Present");
  EXPECT_EQ(NModule::GetDataPath_User("Present", true), PathText(User() + "/Present"));
  EXPECT_FALSE(fs::exists(Global() + "/Present")); // no fallback taken

  // With true, a folder missing on the user side sends the look-up to the global root, and it is
  // the global folder that gets created.
  EXPECT_EQ(NModule::GetDataPath_User("Fallback", true), PathText(Global() + "/Fallback"));
  EXPECT_TRUE(fs::is_directory(Global() + "/Fallback"));
  EXPECT_FALSE(fs::exists(User() + "/Fallback"));

  EXPECT_EQ(NModule::GetDataPath_User("Made/Deep", false), PathText(User() + "/Made/Deep"));
  EXPECT_TRUE(fs::is_directory(User() + "/Made/Deep"));

  EXPECT_EQ(NModule::GetDataPath_User("", false), PathText(User()));
}

TEST(DataFolderTest, AFailedCreationStillGivesThePath) {
  WriteFile(User() + "/Blocker", "a file in the way");
  // Blocker is a regular file, so no folder can be made beneath it; the call still returns the
  // path and does not throw.
  EXPECT_EQ(NModule::GetDataPath_User("Blocker/Inner", false), PathText(User() + "/Blocker/Inner"));
  WriteFile(Global() + "/GlobalBlocker", "a file in the way");
  EXPECT_EQ(NModule::GetDataPath_Global("GlobalBlocker/Inner"),
            PathText(Global() + "/GlobalBlocker/Inner"));
}

// A module whose data folder is named explicitly; released at the end.
class ModuleDataFolderTest : public testing::Test {
protected:
  void SetUp() override {
    mModule = NModuleGetOrCreate("DataFolders");
    // Data paths follow this name and not the registry name "DataFolders", so the files of these
    // tests lie under "/Synth".
    mModule->SetModuleName("Synth");
  }
  void TearDown() override { NModuleDecRef(mModule); }

  FloatingPointModeGuard mFloatingPointMode;
  NModule* mModule = nullptr;
};

TEST_F(ModuleDataFolderTest, AGlobalFileIsMigratedOnceAndTheGlobalCopyStays) {
  WriteFile(Global() + "/Synth/settings.xml", "global");
  const NString path = mModule->GetDataPath_File_User("settings.xml", true);
  EXPECT_EQ(path, PathText(User() + "/Synth/settings.xml"));
  EXPECT_EQ(ReadFileBytes(User() + "/Synth/settings.xml"), "global");

  WriteFile(User() + "/Synth/settings.xml", "user");
  // The two copies now differ, so a second migration would show as "global, changed" in the user's
  // file.
  WriteFile(Global() + "/Synth/settings.xml", "global, changed");
  EXPECT_EQ(mModule->GetDataPath_File_User("settings.xml", true), path);
  EXPECT_EQ(ReadFileBytes(User() + "/Synth/settings.xml"), "user");
  EXPECT_EQ(ReadFileBytes(Global() + "/Synth/settings.xml"), "global, changed");
}

TEST_F(ModuleDataFolderTest, AFolderIsMigratedWithEverythingInIt) {
  WriteFile(Global() + "/Synth/Presets/a.preset", "A");
  WriteFile(Global() + "/Synth/Presets/Bank/b.preset", "B");
  EXPECT_EQ(mModule->GetDataPath_File_User("Presets", true), PathText(User() + "/Synth/Presets"));
  EXPECT_EQ(ReadFileBytes(User() + "/Synth/Presets/a.preset"), "A");
  EXPECT_EQ(ReadFileBytes(User() + "/Synth/Presets/Bank/b.preset"), "B");
  EXPECT_TRUE(fs::exists(Global() + "/Synth/Presets/Bank/b.preset"));
}

TEST_F(ModuleDataFolderTest, WithoutMigrationOrAGlobalFileNothingIsCopied) {
  WriteFile(Global() + "/Synth/kept.xml", "global");
  EXPECT_EQ(mModule->GetDataPath_File_User("kept.xml", false),
            PathText(User() + "/Synth/kept.xml"));
  EXPECT_FALSE(fs::exists(User() + "/Synth/kept.xml"));

  // A name not used before gives a module with no folder on either side.
  mModule->SetModuleName("Fresh");
  EXPECT_EQ(mModule->GetDataPath_File_User("none.xml", true), PathText(User() + "/Fresh/none.xml"));
  EXPECT_FALSE(fs::exists(User() + "/Fresh/none.xml"));
  EXPECT_TRUE(fs::is_directory(Global() + "/Fresh")); // the global folder is always made
}

TEST(DataFolderTest, AFileWithoutAModuleLivesInTheVendorFolder) {
  WriteFile(Global() + "/vendor.cfg", "vendor");
  EXPECT_EQ(NModule::GetDataPath_File_User_NoModule("vendor.cfg", true),
            PathText(User() + "/vendor.cfg"));
  EXPECT_EQ(ReadFileBytes(User() + "/vendor.cfg"), "vendor");
}

} // namespace
