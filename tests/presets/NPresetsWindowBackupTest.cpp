/*
 * Presses the Backup and Restore buttons of the presets window and checks the dialogs, the files
 * on disk and the list of presets afterwards. File choices and yes or no answers are queued in the
 * dialog script before a press, which also records each text shown. The window keeps its own tree
 * of the store, so the restore tests look at whether that tree was read again. Refresh has to be
 * called before ListNames to see the new state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PresetsWindowFixture.h"
#include "io/resources/NLargeResourceLibrary.h"
#include "io/TestFolder.h"
#include "presets/presetable/NPresetBackup.h"

namespace {

namespace fs = std::filesystem;

// The window over a store of its own in a user data folder that holds
// nothing else, and a folder for backup files outside it.
class PresetsWindowBackupTest : public PresetsWindowTest {
protected:
  // The base class has already set up its part when this runs. The folder is emptied because a
  // backup collects each store below it, and leftovers from other tests would change the reported
  // counts.
  PresetsWindowBackupTest() {
    fs::remove_all(FakeHomeEnvironment::gUser);
    fs::create_directories(FakeHomeEnvironment::gUser);
  }

  std::string StoreName() const { return fs::path(StoreFile()).filename().string(); }
  std::string BackupFile() const { return files / "all.presetbackup"; }
  // Queues a single accepted choice. A press that finds no choice queued acts as if the user had
  // cancelled, which some tests rely on.
  void ChooseBackupFile() { dialogs.files = {{1, files / "", "all.presetbackup", ""}}; }

  TestFolder files;
};

TEST_F(PresetsWindowBackupTest, BackupWritesEveryStoreAndReportsThem) {
  Open("<presets><preset name='a'/></presets>");
  // A second store in a sub-folder shows that the search goes deeper than the top level. Its text
  // is no valid XML, so a backup copies files without parsing them.
  fs::create_directories(FakeHomeEnvironment::gUser + "/Other");
  std::ofstream(FakeHomeEnvironment::gUser + "/Other/x.presets", std::ios::binary) << "x";

  window->Press(Id::kBackup); // cancelled
  EXPECT_EQ(dialogs.selections,
            std::vector<std::string>{"BackupPresets|Backup presets for all Vantorix software|62|"});
  EXPECT_EQ(dialogs.filters, std::vector<std::string>{"save|Preset backup files|presetbackup"});
  EXPECT_TRUE(dialogs.prompts.empty());
  // The wait cursor appears only once a file has been chosen.
  EXPECT_EQ(dialogs.waitCursors, 0);
  EXPECT_FALSE(fs::exists(BackupFile()));

  ChooseBackupFile();
  window->Press(Id::kBackup);
  EXPECT_EQ(dialogs.waitCursors, 1);
  // Each wait cursor shown has been taken back.
  EXPECT_EQ(dialogs.waitDepth, 0);
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0], "Backup|Backup has been successful, processed 2 preset files:"
                                "\\u000A\\u000AOther/x.presets, " +
                                    StoreName());
  // The written file is opened again, so the count does not rest on the message alone.
  NLargeResourceLibrary library;
  library.Open(ToText(BackupFile()));
  EXPECT_EQ(library.CountSubItems(NString("file")), 2);
}

TEST_F(PresetsWindowBackupTest, ABackupWithoutStoresReportsNone) {
  Open("<presets/>");
  // The store is deleted after the window has read it, which leaves no file to back up. The backup
  // file is written all the same.
  fs::remove(StoreFile());
  ChooseBackupFile();
  window->Press(Id::kBackup);
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0],
            "Backup|Backup has been successful, processed 0 preset files:\\u000A\\u000A");
  EXPECT_TRUE(fs::exists(BackupFile()));
}

TEST_F(PresetsWindowBackupTest, RestoreMergesThenReloadsTheStoreAndTheTree) {
  Open("<presets><preset name='mine'/></presets>");
  {
    // The backup of another machine's user data folder.
    TestFolder machine;
    // The store gets the same name as the local one, as the restore matches stores by their path
    // in the user data folder.
    fs::create_directories(machine / "user");
    machine.Write("user/" + StoreName(), "<presets><preset name=\"restored\"/></presets>");
    NStringArray stores;
    NPresetBackup::ListStores(ToText(machine / "user"), stores);
    NPresetBackup::Write(ToText(machine / "user"), stores, ToText(BackupFile()));
  }
  ChooseBackupFile();
  dialogs.yes = {true};
  window->Press(Id::kRestore);
  EXPECT_EQ(dialogs.selections, std::vector<std::string>{"BackupPresets|Restore presets from "
                                                         "backup for all Vantorix software|62|"});
  EXPECT_EQ(dialogs.filters, std::vector<std::string>{"open|Preset backup files|presetbackup"});
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{"Are you sure you want to replace all preset files for every "
                                     "Vantorix software with the contents of the backup?"});
  EXPECT_EQ(dialogs.waitCursors, 1);
  EXPECT_EQ(dialogs.waitDepth, 0);
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0], "Restore from backup|Restore has been successful, processed 1 "
                                "preset files:\\u000A\\u000A" +
                                    StoreName());
  EXPECT_TRUE(dialogs.errors.empty());
  // The restore leaves a copy of the store in this folder beside the merged one.
  EXPECT_TRUE(fs::exists(FakeHomeEnvironment::gUser + "/PRESETBACKUP/" + StoreName()));
  window->Refresh();
  // Both names appear: the restored preset joins the local one, and the window shows it without
  // being reopened.
  EXPECT_EQ(ListNames(), "mine;restored;");
}

TEST_F(PresetsWindowBackupTest, RestoreErrorsAreReportedAndTheStoreReloaded) {
  Open("<presets><preset name='mine'/></presets>");
  {
    TestFolder machine;
    fs::create_directories(machine / "user");
    machine.Write("user/" + StoreName(), "<presets><preset name=\"restored\"/></presets>");
    machine.Write("user/broken.presets", "<presets><preset name=\"b\"/></presets>");
    NStringArray stores;
    NPresetBackup::ListStores(ToText(machine / "user"), stores);
    NPresetBackup::Write(ToText(machine / "user"), stores, ToText(BackupFile()));
  }
  // The local store of this name is cut off after its opening tag, so merging into it fails while
  // the other store can still be restored.
  std::ofstream(FakeHomeEnvironment::gUser + "/broken.presets", std::ios::binary) << "<presets>";
  ChooseBackupFile();
  dialogs.yes = {true};
  window->Press(Id::kRestore);
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  const std::string& report = dialogs.prompts[0];
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // beginning of the report.
  EXPECT_EQ(report.rfind("Restore from backup|There have been errors:\\u000A\\u000A", 0), 0u);
  EXPECT_NE(report.find("\\u000A\\u000AProcessed 1 preset files:\\u000A\\u000Abroken.presets, " +
                        StoreName()),
            std::string::npos)
      << report;
  window->Refresh();
  // One failing store does not keep the other from being merged, nor the window from reading it
  // again.
  EXPECT_EQ(ListNames(), "mine;restored;");
}

TEST_F(PresetsWindowBackupTest, OnlyNoLeavesTheStoreUnread) {
  Open("<presets><preset name='mine'/></presets>");
  // The store is changed behind the window's back, so the list tells whether the window has read
  // it again.
  WriteStore("<presets><preset name='changed on disk'/></presets>");
  ChooseBackupFile();
  dialogs.yes = {false};
  window->Press(Id::kRestore);
  EXPECT_EQ(dialogs.questions.size(), 1u);
  // Answering no ends the restore before any work starts.
  EXPECT_EQ(dialogs.waitCursors, 0);
  window->Refresh();
  EXPECT_EQ(ListNames(), "mine;");

  // A cancelled file selection asks nothing but reads the store again.
  window->Press(Id::kRestore);
  EXPECT_EQ(dialogs.questions.size(), 1u);
  window->Refresh();
  EXPECT_EQ(ListNames(), "changed on disk;");
}

TEST_F(PresetsWindowBackupTest, ABackupThatDoesNotOpenIsShownAndTheStoreReloaded) {
  Open("<presets><preset name='mine'/></presets>");
  // Forty zero bytes stand where a backup is expected, so opening it raises after the user has
  // agreed.
  std::ofstream(BackupFile(), std::ios::binary) << std::string(40, '\0');
  WriteStore("<presets><preset name='changed on disk'/></presets>");
  ChooseBackupFile();
  dialogs.yes = {true};
  window->Press(Id::kRestore);
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Resource library file is corrupt."});
  EXPECT_TRUE(dialogs.prompts.empty());
  // The wait cursor is taken back on the way out of the raise too.
  EXPECT_EQ(dialogs.waitDepth, 0);
  window->Refresh();
  // The store is read again even though nothing was restored, so the change made on disk shows up.
  EXPECT_EQ(ListNames(), "changed on disk;");
}

} // namespace
