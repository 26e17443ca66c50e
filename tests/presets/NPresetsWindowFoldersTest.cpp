/*
 * These tests create, rename, delete, export and import folders through the window, with the
 * dialogs answered from queues filled before each button press. Most then read the store file
 * back, because the tree, the elements in memory and the file must all agree. Import tests first
 * export a file, or write a bad one, and open a second store to receive it. The import question is
 * answered by number: 1 adds to the folder, 2 replaces its content and 3 cancels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PresetsWindowFixture.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NZlibStream.h"

namespace {

// Returns a folder inside the fake user directory. Creating it again is harmless, so a test may
// call this when it already exists.
std::string ExportFolder() {
  const std::string folder = FakeHomeEnvironment::gUser + "/exports";
  std::filesystem::create_directories(folder);
  return folder;
}

TEST_F(PresetsWindowTest, NewFoldersKeepTheProposedNameWithItsBlankAndMayRepeatIt) {
  Open("<presets><Directory Name='Z'/></presets>");
  for (int i = 0; i < 2; ++i) {
    // A new folder becomes current, so without going back to the root the second one would be
    // created inside the first.
    SelectFolder(window->GetRootItem());
    dialogs.answers = {{true, "New folder ", ""}};
    window->Press(Id::kFolderAdd);
  }
  // A prompt is recorded as the label and the proposed text with a bar between, so the trailing
  // blank is visible here.
  EXPECT_EQ(dialogs.prompts[0], "Enter the name of the new folder|New folder ");
  auto& children = window->GetRootItem()->children;
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(Printable(children[1]->name), "New folder "); // after Z until the next rebuild
  // The newest folder is the current one.
  EXPECT_EQ(window->GetTree().GetCurrent(), children[2].get());
  NXmlElement stored;
  ReadBack(stored);
  EXPECT_EQ(stored.CountSubItems(NString("Directory")), 3);
  window->RebuildFolderTree();
  // A rebuild puts the items in name order: both new folders come first and Z moves to index 2.
  EXPECT_EQ(Printable(window->GetRootItem()->children[2]->name), "Z");

  // A cancelled dialog must not create a folder, even though a name was left in the field.
  dialogs.answers = {{false, "ignored", ""}};
  SelectFolder(window->GetRootItem());
  window->Press(Id::kFolderAdd);
  EXPECT_EQ(window->GetRootItem()->children.size(), 3u);
}

TEST_F(PresetsWindowTest, RenamingAFolderRenamesItsElementAndItem) {
  Open("<presets><Directory Name='A'/></presets>");
  SelectFolder(Folder("A"));
  dialogs.answers = {{true, "B", ""}};
  window->Press(Id::kFolderRename);
  EXPECT_NE(Folder("B"), nullptr);
  NXmlElement stored;
  ReadBack(stored);
  EXPECT_EQ(Attribute(*stored.GetSubItems().First(), "Name"), "B");
}

TEST_F(PresetsWindowTest, DeletingAFolderRemovesEverythingInItInOneSave) {
  Open("<presets><preset name='keep'/><Directory Name='<i>F'><preset name='a'/>"
       "<Directory Name='G'><preset name='b'/></Directory></Directory></presets>");
  NPresetFolderItem* f = window->GetRootItem()->children[0].get();
  // G's item has been current once before its parent is deleted along with it.
  SelectFolder(f->children[0].get()); // G
  SelectFolder(f);
  // The queue of yes answers is empty, which counts as No.
  window->Press(Id::kFolderDelete); // answered No
  EXPECT_NE(Folder("<i>F"), nullptr);
  // The question is markup, so the folder's name is escaped inside it.
  EXPECT_EQ(dialogs.questions.back(),
            "Are you sure you want to delete the selected folder <cred>&lt;i&gt;F</cred> "
            "including all its presets and sub-folders?");
  dialogs.yes = {true};
  window->Press(Id::kFolderDelete);
  EXPECT_TRUE(window->GetRootItem()->children.empty());
  // The deleted item was current, so the selection must move to an item that still exists.
  EXPECT_EQ(window->GetTree().GetCurrent(), window->GetRootItem());
  EXPECT_EQ(ListNames(), "keep;");
  NXmlElement stored;
  ReadBack(stored);
  // The count includes presets in subfolders, so 1 means that both a and the nested b are gone.
  EXPECT_EQ(stored.CountSubItems(NString("preset")), 1);
  EXPECT_EQ(stored.CountSubItems(NString("Directory")), 0);
  SelectFolder(window->GetRootItem());
  // Press returns false when the button is disabled.
  EXPECT_FALSE(window->Press(Id::kFolderDelete)); // never the root
}

TEST_F(PresetsWindowTest, TheRootExportedImportsIntoAFolderAsItsContent) {
  Open("<presets><preset name='a'/><Directory Name='Sub'><preset name='b'/></Directory>"
       "</presets>");
  const std::string folder = ExportFolder();
  dialogs.files = {{1, folder, "all.npresets", ""}};
  window->Press(Id::kExport);
  // The parts are the identifier, the title, the options and the caption of the extra text field.
  // Export offers no such field, so the last part is empty.
  EXPECT_EQ(dialogs.selections.back(), "ExportPresets|Export a preset directory|62|");
  NXmlElement exported;
  exported.LoadFromFile(NString::FromAnsi((folder + "/all.npresets").c_str()));
  // The exported file has the store's own root element, not a Directory, which the import below
  // has to cope with.
  EXPECT_EQ(Printable(exported.GetName()), Printable(manager.GetRoot().GetName()));
  // Two presets: a, and b inside Sub.
  EXPECT_EQ(exported.CountSubItems(NString("preset")), 2);

  // The store is replaced, but the exported file stays on disk for the import.
  Open("<presets><Directory Name='Target'><preset name='old'/></Directory></presets>");
  SelectFolder(Folder("Target"));
  dialogs.files = {{1, folder, "all.npresets", ""}};
  // Choice 1 keeps what is in Target and adds to it.
  dialogs.choices = {1};
  window->Press(Id::kImport);
  EXPECT_EQ(dialogs.selections.back(),
            "ExportPresets|Import a preset directory|62|Add text to information");
  EXPECT_EQ(dialogs.messages.back(), "2 new presets have been added.");
  NXmlElement stored;
  ReadBack(stored);
  NXmlElement& target = *stored.GetSubItems().First();
  // Target now holds old, a and, inside Sub, b.
  EXPECT_EQ(target.CountSubItems(NString("preset")), 3);
  EXPECT_EQ(Attribute(*target.GetSubItems().Last(), "Name"), "Sub");
  // The file's root is unwrapped: its children go straight into Target, and the store still has
  // one top-level folder.
  EXPECT_EQ(stored.GetSubItems().Count(), 1); // no second root
  // Importing rebuilds the tree, after which the root is current and no longer Target.
  EXPECT_EQ(window->GetTree().GetCurrent(), window->GetRootItem());
}

TEST_F(PresetsWindowTest, ReplacingAFoldersContentReportsThePresetsNowInIt) {
  Open("<presets><Directory Name='Src'><preset name='n1'/><preset name='n2'/>"
       "<preset name='n3'/><Directory Name='S'><preset name='s1'/><preset name='s2'/>"
       "</Directory></Directory></presets>");
  const std::string folder = ExportFolder();
  SelectFolder(Folder("Src"));
  dialogs.files = {{1, folder, "src.npresets", ""}};
  window->Press(Id::kExport);

  Open("<presets><Directory Name='Dst' Keep='1'><Directory Name='x'/><Directory Name='y'/>"
       "<preset name='1'/><preset name='2'/><preset name='3'/><preset name='4'/>"
       "<preset name='5'/></Directory></presets>");
  SelectFolder(Folder("Dst"));
  dialogs.files = {{1, folder, "src.npresets", ""}};
  dialogs.choices = {2};
  window->Press(Id::kImport);
  // 5 is n1, n2, n3, s1 and s2; presets in subfolders are included.
  EXPECT_EQ(dialogs.messages.back(), "The contents have been replaced with 5 new presets.");
  NXmlElement stored;
  ReadBack(stored);
  NXmlElement& dst = *stored.GetSubItems().First();
  // Replacing swaps the children and leaves the folder's own attributes in place.
  EXPECT_EQ(Attribute(dst, "Keep"), "1");
  // Four direct children remain: three presets and S. The seven old ones are gone.
  EXPECT_EQ(dst.GetSubItems().Count(), 4);
  EXPECT_EQ(dst.CountSubItems(NString("Directory")), 1);

  // Each scripted file answer is used up by one dialog, so the second import needs its own.
  dialogs.files = {{1, folder, "src.npresets", ""}};
  dialogs.choices = {3};
  const std::string before = ReadStore();
  window->Press(Id::kImport); // cancelled at the question
  EXPECT_EQ(ReadStore(), before);
}

TEST_F(PresetsWindowTest, AddedInformationPrefixesEveryImportedPresetsOwn) {
  Open("<presets><preset name='a' info='second'/><preset name='b'/></presets>");
  const std::string folder = ExportFolder();
  dialogs.files = {{1, folder, "info.npresets", ""}};
  window->Press(Id::kExport);
  // Holds the text typed at import, then the expected info of a, which had its own, and of b,
  // which had none.
  struct Case {
    const char* added;
    const char* withInfo;
    const char* without;
  };
  const Case cases[] = {{"first\n", "first\\u000Asecond", "first"}, {"   ", "second", ""}};
  for (const Case& c : cases) {
    Open("<presets/>");
    dialogs.files = {{1, folder, "info.npresets", c.added}};
    dialogs.choices = {2};
    window->Press(Id::kImport);
    NXmlElement* first = manager.GetRoot().GetSubItems().First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Attribute(*first, "info"), c.withInfo);
    EXPECT_EQ(Attribute(*first->Next(), "info"), c.without);
  }
}

TEST_F(PresetsWindowTest, TheExchangeFolderRefusesNewFoldersAndImportsButExports) {
  Open("<presets><Directory Name='online exchange'><preset name='e'/></Directory></presets>");
  // The folder is recognised by its name.
  SelectFolder(Folder("online exchange"));
  EXPECT_FALSE(window->IsEnabled(Id::kFolderAdd));
  EXPECT_FALSE(window->IsEnabled(Id::kImport));
  EXPECT_TRUE(window->IsEnabled(Id::kExport));
  EXPECT_FALSE(window->Press(Id::kImport));
  // The refused press must stop before the file selection is shown.
  EXPECT_TRUE(dialogs.selections.empty());
}

TEST_F(PresetsWindowTest, AnUnreadableOrOversizedImportIsReportedAndChangesNothing) {
  Open("<presets><preset name='a'/></presets>");
  const std::string folder = ExportFolder();
  std::ofstream(folder + "/junk.npresets") << "not a document";
  // The outer folder has a name and only the nested one lacks it, so the check has to go down the
  // whole imported tree.
  std::ofstream(folder + "/nameless.npresets")
      << "<r><Directory Name=\"ok\"><Directory><preset name=\"x\"/></Directory></Directory></r>";
  // 65 MiB of one byte, deflated to a small file.
  {
    // The block ends the life of both streams, so the file is closed before the import opens it.
    NFileStream file(NString::FromAnsi((folder + "/bomb.npresets").c_str()),
                     NFileStream::kWrite | NFileStream::kCreate);
    NZlibStream deflater;
    deflater.Attach(&file, true, NCompressingStream::kBestQuality);
    // One block is 1,048,576 bytes, and 65 of them make 68,157,440 bytes once inflated. The size
    // limit must therefore apply to the inflated data, as the file on disk is small.
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 65; ++i)
      deflater.Write(block.data(), static_cast<int64_t>(block.size()));
    deflater.Finish();
    deflater.Close();
  }
  const std::string before = ReadStore();
  // The last name was never written, which covers a file that cannot be opened.
  for (const char* name : {"junk.npresets", "bomb.npresets", "missing.npresets"}) {
    dialogs.files = {{1, folder, name, ""}};
    window->Press(Id::kImport);
  }
  ASSERT_EQ(dialogs.errors.size(), 3u);
  // Errors arrive in the order of the names above, so index 1 belongs to the oversized file.
  EXPECT_EQ(dialogs.errors[1], "The preset file is too large.");
  // The file is read before the question of adding or replacing is asked, so a bad one fails
  // without asking.
  EXPECT_TRUE(dialogs.questions.empty());
  // A folder without a name would leave a store whose tree cannot be built.
  for (const int32_t choice : {1, 2}) {
    dialogs.files = {{1, folder, "nameless.npresets", ""}};
    dialogs.choices = {choice};
    window->Press(Id::kImport);
    EXPECT_EQ(dialogs.errors.back(), "Could not find required attribute (Name).");
    EXPECT_NE(window->GetRootItem(), nullptr);
  }
  // This covers all five failed imports, the file being compared as a whole.
  EXPECT_EQ(ReadStore(), before);
  EXPECT_EQ(ListNames(), "a;");
}

} // namespace
