// Directory tree items over folders on the disk: the listing's order and
// hidden entries, ".dirsettings", the leaf probe, paths and the look-up by
// name.

#include <gtest/gtest.h>

#include "DirectoryFixture.h"
#include "core/containers/NBuffer.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "text/files/NFileEnumerator.h"

namespace {

// Lists the item if needed and finds a child by its exact name. A missing name records a failure
// and returns the item itself, as a reference must refer to something; checks that follow then
// look at the parent. A fatal assertion cannot be used here because the function returns a value.
NDirectoryTreeItem& Child(NDirectoryTreeItem& item, const std::string& name) {
  item.EnsureListed();
  for (int32_t i = 0; i < item.Children.Count(); ++i)
    if (Text(item.GetChild(i)->Name) == name) return *item.GetChild(i);
  ADD_FAILURE() << name << " is no child";
  return item;
}

TEST(NDirectoryTreeItem, SortsNaturallyWithPriorityFoldersLastAndSkipsHiddenOnes) {
  FolderTree disk({"Kit 10", "kit 2", "Kit 1", "beta", ".hidden", "Zeta/inner"});
  disk.Settings("Zeta", "priority=\"1\"");
  disk.Settings("Alpha", "priority=\"1\"");
  disk.Settings("Gamma", "priority=\"0\"");
  // A hidden folder with a sub-folder, next to the empty .hidden: neither may appear in the
  // listing.
  disk.Make(".config/sub");

  NDirectoryTreeItem rich(disk.Text(), true);
  // Alpha and Zeta have priority 1 and go behind the rest, sorted between themselves; Gamma's 0
  // leaves it in place. The kits compare by number and without case, so 1, 2, 10 and not 1, 10, 2.
  EXPECT_EQ(ChildNames(rich), (std::vector<std::string>{"beta", "Gamma", "Kit 1", "kit 2", "Kit 10",
                                                        "Alpha", "Zeta"}));
  // Plain items read no settings: priority does not move them.
  NDirectoryTreeItem plain(disk.Text(), false);
  EXPECT_EQ(ChildNames(plain), (std::vector<std::string>{"Alpha", "beta", "Gamma", "Kit 1", "kit 2",
                                                         "Kit 10", "Zeta"}));
  // The sibling links follow the sorted order both ways.
  NLazyTreeItem* first = rich.Children[0];
  // The first child has nothing before it and the last nothing after it, so a walk along the links
  // ends at null either way.
  EXPECT_EQ(first->Previous, nullptr);
  EXPECT_EQ(first->Next, rich.Children[1]);
  EXPECT_EQ(rich.Children[1]->Previous, first);
  EXPECT_EQ(rich.Children.Last()->Next, nullptr);
  EXPECT_EQ(first->Parent, &rich);
  // Depth counts from the root item, so its direct children are at 1.
  EXPECT_EQ(first->Depth, 1);
}

TEST(NDirectoryTreeItem, DirectorySettingsChooseFontAndPriority) {
  struct Case {
    const char* attributes;
    int32_t font;
    bool priority;
  };
  // A missing font attribute leaves -1, while an empty or unknown name gives 0; names match
  // whatever their case. For priority, 7 counts as much as 1, and "abc" counts as none.
  const Case cases[] = {
      {"font=\"BOLD\"", 1, false},
      {"font=\"\"", 0, false},
      {"font=\"large3\"", 6, false},
      {"font=\"fancy\"", 0, false},
      {"priority=\"1\"", -1, true},
      {"priority=\"abc\"", -1, false},
      {"priority=\"7\" font=\"Small\"", 3, true},
  };
  for (const Case& c : cases) {
    // A new folder tree for each case, so no settings file carries over to the next.
    FolderTree disk;
    disk.Settings("dir", c.attributes);
    NDirectoryTreeItem root(disk.Text(), true);
    NDirectoryTreeItem& dir = Child(root, "dir");
    EXPECT_EQ(dir.FontIndex, c.font) << c.attributes;
    EXPECT_EQ(dir.Priority, c.priority) << c.attributes;
  }
}

// Every stored form NXmlElement::Load reads; broken data keeps the defaults.
TEST(NDirectoryTreeItem, DirectorySettingsReadEveryDocumentFormAndSurviveGarbage) {
  // One document is saved in several forms, and each must give back italic (2) and the priority.
  NXmlElement document(NString("dir"));
  document.SetAttribute("font", NVariant(NString("italic")));
  document.SetAttribute("priority", NVariant(static_cast<int32_t>(1)));
  NMemoryStream nbx, zlibXml, plainXml;
  document.SaveNBX(nbx, true);
  document.WriteXML(zlibXml, true, true);
  document.WriteXML(plainXml, false, false);
  const NBuffer text = document.SaveToText().ToUtf8(false);
  for (NMemoryStream* stream : {&nbx, &zlibXml, &plainXml}) {
    // Writing left the stream at its end; without going back to the start, Load would find nothing
    // to read.
    stream->Seek(0, NStream::kFromStart);
    NDirectorySettings settings;
    settings.Load(*stream);
    EXPECT_EQ(settings.FontIndex, 2);
    EXPECT_TRUE(settings.Priority);
  }

  FolderTree disk;
  disk.Make("base64");
  // The length is passed along with the pointer, so the copy does not depend on a terminating
  // zero.
  std::string base64(reinterpret_cast<const char*>(text.GetData()),
                     static_cast<size_t>(text.GetSize()));
  disk.WriteFile("base64/.dirsettings", base64);
  disk.Make("broken");
  // The tag is never closed. Its font="bold" comes before the break, yet must not reach the item:
  // a document that fails to parse changes nothing.
  disk.WriteFile("broken/.dirsettings", "<dir font=\"bold\"");
  disk.Make("folder");
  // A folder bearing the settings file's name, which cannot be read as a file.
  std::filesystem::create_directory(disk.Path("folder/.dirsettings"));

  NDirectoryTreeItem root(disk.Text(), true);
  EXPECT_EQ(Child(root, "base64").FontIndex, 2);
  for (const char* name : {"broken", "folder"}) {
    EXPECT_EQ(Child(root, name).FontIndex, NDirectorySettings::kNoFont) << name;
    EXPECT_FALSE(Child(root, name).Priority) << name;
  }
}

TEST(NDirectoryTreeItem, LeafProbeSkipsHiddenFoldersAndRemembersItsAnswer) {
  FolderTree disk({"dotted/.git", "full/sub", "files", "later"});
  disk.WriteFile("files/a.wav", "x");
  NDirectoryTreeItem root(disk.Text(), false);
  // Its only sub-folder is .git, which a listing would skip, so there is nothing to open; a folder
  // with files alone is a leaf as well.
  EXPECT_TRUE(Child(root, "dotted").IsLeaf());
  EXPECT_TRUE(Child(root, "files").IsLeaf());
  EXPECT_FALSE(Child(root, "full").IsLeaf());
  // The probe lists nothing into the item.
  EXPECT_FALSE(Child(root, "full").Listed);
  EXPECT_EQ(Child(root, "full").Children.Count(), 0);

  // Probed while empty, so true is remembered; the folder made on the disk afterwards is noticed
  // only once Reload drops that answer.
  NDirectoryTreeItem& later = Child(root, "later");
  EXPECT_TRUE(later.IsLeaf());
  disk.Make("later/new");
  EXPECT_TRUE(later.IsLeaf()) << "the probe's answer is kept";
  later.Reload();
  EXPECT_FALSE(later.IsLeaf());

  // A folder that cannot be listed keeps its open box, and opening it finds nothing.
  NDirectoryTreeItem gone(disk.Text("missing"), false);
  EXPECT_FALSE(gone.IsLeaf());
  EXPECT_EQ(ChildNames(gone), std::vector<std::string>{});
  // The listing came back empty, and that settles the question the failed probe had left open.
  EXPECT_TRUE(gone.IsLeaf());
}

TEST(NDirectoryTreeItem, PathsJoinTheNamesBelowTheRoot) {
  FolderTree disk({"Samples/Music"});
  NDirectoryTreeItem root(disk.Text(), false);
  NDirectoryTreeItem& music = Child(Child(root, "Samples"), "Music");
  EXPECT_EQ(Text(music.GetPath()), disk.Path("Samples/Music"));
  // The relative path leaves out the root's own part: only the names Samples and Music are joined.
  EXPECT_EQ(Text(music.GetRelativePath()), "Samples/Music");
  EXPECT_EQ(Text(root.GetPath()), Text(disk.Text()));
  EXPECT_EQ(Text(root.GetRelativePath()), "");

  // An empty root path stands for the computer's level, which has no path of its own to report.
  NDirectoryTreeItem drives(NString(), false);
  EXPECT_EQ(Text(drives.GetPath()), "");
  EXPECT_EQ(Text(drives.GetRelativePath()), "");
}

// The computer's root: the drive first, then the special folders by full
// path, shown by their last part and kept behind the drive.
TEST(NDirectoryTreeItem, DrivesLevelListsTheDriveBeforeTheSpecialFolders) {
  NDirectoryTreeItem drives(NString(), false);
  drives.EnsureListed();
  // Only the drive is certain; which special folders exist depends on the machine, so the loop
  // below accepts any number of them, even none.
  ASSERT_GE(drives.Children.Count(), 1);
  NDirectoryTreeItem& drive = *drives.GetChild(0);
  EXPECT_EQ(Text(drive.Name), "/");
  EXPECT_FALSE(drive.Priority);
  EXPECT_EQ(Text(drive.GetPath()), "/");
  for (int32_t i = 1; i < drives.Children.Count(); ++i) {
    NDirectoryTreeItem& special = *drives.GetChild(i);
    // A special folder's name is already its full path, so GetPath must return it as it is and not
    // join it to the parent's.
    EXPECT_TRUE(special.NameIsFullPath && special.Priority) << Text(special.Name);
    EXPECT_EQ(Text(special.CaptionText), Text(NFile::GetFileName(special.Name)));
    EXPECT_EQ(Text(special.GetPath()), Text(special.Name));
  }
  // Below the drive, a folder's path starts at "/".
  if (!ChildNames(drive).empty()) {
    // Checks that the path begins with "/"; the condition above skips this where the drive has no
    // visible folder.
    EXPECT_EQ(Text(drive.GetChild(0)->GetPath()).rfind('/', 0), 0u);
  }
}

TEST(NTreeItemList, FindByNameComparesNaturallyWithoutCase) {
  NDirectoryTreeItem root(NString("/r"), false);
  // Children are added by hand, so /r need not exist and no sorting takes place. The indexes
  // follow this list: 0 "Take 01", 1 "Take 1", 2 "kit 2", 3 "Kit 10", 4 "Take01".
  for (const char* name : {"Take 01", "Take 1", "kit 2", "Kit 10", "Take01"}) {
    NFileEntry entry;
    entry.name = NString::FromAnsi(name);
    entry.isFolder = true;
    root.AddChild(new NDirectoryTreeItem(NString("/r"), false, entry));
  }
  EXPECT_EQ(root.Children.FindByName(NString("Kit 2")), 2);
  // "Take 01" and "Take 1" both read as take and the number 1, so both match and index 0 is
  // returned.
  EXPECT_EQ(root.Children.FindByName(NString("take 1")), 0) << "the first equal child wins";
  EXPECT_EQ(root.Children.FindByName(NString("KIT 10")), 3);
  EXPECT_EQ(root.Children.FindByName(NString("Kit 3")), -1);
  // A number counts by its value only where it starts a word.
  EXPECT_EQ(root.Children.FindByName(NString("take 001")), 0);
  // Inside a word the digits compare as characters, so "Take1" and "Take01" differ at '1' against
  // '0'.
  EXPECT_EQ(root.Children.FindByName(NString("Take1")), -1) << "\"1\" is read inside the word";
  EXPECT_EQ(root.Children.FindByName(NString("take01")), 4);
}

} // namespace
