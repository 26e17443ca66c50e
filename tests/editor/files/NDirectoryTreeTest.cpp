// The directory tree over folders on the disk: its root and caption, the
// deepest look-up, selecting paths, removing items, creating, renaming and
// deleting folders, its stored state and its buttons.

#include <gtest/gtest.h>

#include "DirectoryTreeFixture.h"
#include "controls/standard/NButton.h"
#include "controls/menus/NPopupMenu.h"
#include "core/module/NSpecialFolder.h"
#include "io/xml/NXmlElement.h"

namespace {

class NDirectoryTreeTest : public DirectoryTreeTest {};

// An empty path stands for the computer's root and is captioned "Root" even when a named root is
// asked for. A folder's path shows up just when named is true, so of the three cases only the last
// one changes the caption.
TEST_F(NDirectoryTreeTest, RootCaptionShowsThePathOnlyWhenNamed) {
  FolderTree disk({"a"});
  NDirectoryTree& tree = MakeDirectoryTree(NString());
  EXPECT_EQ(Text(tree.RootCaption.GetText()), "Root");
  struct Case {
    NString path;
    bool named;
    std::string caption;
  };
  const Case cases[] = {{NString(), true, "Root"},
                        {disk.Text("a"), false, "Root"},
                        {disk.Text("a"), true, disk.Path("a")}};
  for (const Case& c : cases) {
    tree.SetRoot(c.path, true, c.named);
    EXPECT_EQ(Text(tree.RootCaption.GetText()), c.caption);
    EXPECT_EQ(tree.RootCaption.Get()->FontIndex, 2);
    // Whatever the caption says, the root item's own path follows the path given to SetRoot,
    // including the empty one.
    EXPECT_EQ(Text(tree.GetItemPath()), Text(c.path));
    EXPECT_TRUE(tree.Root->Flags & NTreeItemFlags::kOpen);
    // Reading Events() also restarts its count: each pass expects 1 rather than 1, 2, 3. The
    // checks below and in the other tests count what was posted since the previous read.
    EXPECT_EQ(Events(), 1) << c.caption;
  }
  // Without notify, nothing is posted.
  tree.SetRoot(disk.Text(), false, true);
  EXPECT_EQ(Events(), 0);
}

// Both "Gone" cases look up the same path. "Samples" and "Kit 2" exist and "Gone" does not, so
// deepest gives "Samples/Kit 2" and an exact look-up gives null. With no level matching at all,
// deepest falls back to the root, and an empty path is the root in either mode. Names match
// without regard to case, but the item found keeps the spelling on the disk.
TEST_F(NDirectoryTreeTest, FindStopsAtTheDeepestExistingLevelWhenAsked) {
  FolderTree disk({"Samples/Kit 2/Snares", "Samples/Kit 10"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  struct Case {
    const char* path;
    bool deepest;
    const char* found; // relative to the disk, "-" for none
  };
  const Case cases[] = {
      {"Samples/Kit 2/Snares", false, "Samples/Kit 2/Snares"},
      {"samples/KIT 2", false, "Samples/Kit 2"},
      {"Samples/Kit 2/Gone/Snares", true, "Samples/Kit 2"},
      {"Samples/Kit 2/Gone/Snares", false, "-"},
      {"Nothing", true, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    NDirectoryTreeItem* item = tree.Find(NString::FromAnsi(c.path), c.deepest);
    // The dash keeps a null result apart from the root, whose relative path is the empty string
    // and becomes the disk folder's own path here.
    const std::string expected = std::string(c.found) == "-" ? "-" : Text(disk.Text(c.found));
    EXPECT_EQ(item ? Text(item->GetPath()) : "-", expected) << c.path;
  }
}

TEST_F(NDirectoryTreeTest, SelectingAPathOpensTheWayAndNotifiesOnlyOnAChange) {
  FolderTree disk({"a/b/c", "z"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  tree.SelectAbsolutePath(disk.Text("a/b"), true);
  EXPECT_EQ(SelectedPath(tree), disk.Path("a/b"));
  // Selecting "a/b" has to open "a"; under a closed parent the selected item would have no row and
  // FindRow would give a negative index.
  EXPECT_TRUE(tree.Find(NString("a"), false)->Flags & NTreeItemFlags::kOpen);
  EXPECT_GE(tree.FindRow(tree.Selected), 0) << "the selection is a row";
  EXPECT_EQ(Events(), 1);
  // The relative path names the folder that is already selected, so nothing is posted although
  // notify is true.
  tree.SelectPath(NString("a/b"), true);
  EXPECT_EQ(Events(), 0);
  // A path that is gone below an existing level selects that level.
  tree.SelectPath(NString("a/b/c/gone"), false);
  EXPECT_EQ(SelectedPath(tree), disk.Path("a/b/c"));
  // The selection did move, from "a/b" to "a/b/c", but notify was false.
  EXPECT_EQ(Events(), 0);
}

// With an empty root the drives are the first level, so the relative path of a selected folder
// begins with the drive. Searching for '/' with rfind from position 0 is a starts-with test: it
// gives 0 or npos.
TEST_F(NDirectoryTreeTest, DrivesLevelSelectsAnAbsolutePathThroughTheDrive) {
  FolderTree disk({"deep/er"});
  NDirectoryTree& tree = MakeDirectoryTree(NString());
  tree.SelectAbsolutePath(disk.Text("deep/er"), true);
  EXPECT_EQ(SelectedPath(tree), disk.Path("deep/er"));
  EXPECT_EQ(Text(tree.GetSelectedItem()->GetRelativePath()).rfind('/', 0), 0u)
      << "reached below the drive \"/\"";
  EXPECT_EQ(Events(), 1);
}

// The selection moves to the row before the removed item: into the previous
// sibling's last descendants when the item had sub-folders, to the previous
// sibling when it had none, else to the parent.
TEST_F(NDirectoryTreeTest, DeletingTheSelectionMovesItToTheRowBefore) {
  struct Case {
    const char* selected;
    const char* after;
  };
  // "p/b" holds "b1", so the selection goes to the previous sibling "p/a" and down its last
  // children, "a2" and then "x". "p/c" is empty and gives its previous sibling "p/b". "p/a" is the
  // first child and leaves the parent.
  const Case cases[] = {
      {"p/b", "p/a/a2/x"},
      {"p/c", "p/b"},
      {"p/a", "p"},
  };
  for (const Case& c : cases) {
    // Each case deletes a folder from the disk, so each needs its own folders and its own tree.
    FolderTree disk({"p/a/a1", "p/a/a2/x", "p/b/b1", "p/c"});
    NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
    tree.SelectPath(NString::FromAnsi(c.selected), false);
    // The children are listed before the deletion, since the next row depends on whether the item
    // has sub-folders.
    tree.GetSelectedItem()->EnsureListed();
    tree.DeleteSelected();
    EXPECT_FALSE(disk.Exists(c.selected)) << c.selected;
    EXPECT_EQ(SelectedPath(tree), disk.Path(c.after)) << c.selected;
    EXPECT_EQ(tree.Find(NString::FromAnsi(c.selected), false), nullptr) << c.selected;
    EXPECT_GE(tree.FindRow(tree.Selected), 0) << c.selected;
    // SelectPath ran without notify, so the one event comes from the deletion, which moves the
    // selection once.
    EXPECT_EQ(Events(), 1) << c.selected;
  }
}

TEST_F(NDirectoryTreeTest, RemovingTheRootLeavesAnEmptyTree) {
  FolderTree disk({"a"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  // Both Root and Selected must become null, because the selection can't outlive the item it
  // points into. Code that uses either has to expect null afterwards.
  tree.RemoveItem(tree.GetRootItem(), true);
  EXPECT_EQ(tree.Root, nullptr);
  EXPECT_EQ(tree.Selected, nullptr);
  EXPECT_EQ(Events(), 1);
  EXPECT_TRUE(disk.Exists("a")) << "removing an item touches no folder";
}

TEST_F(NDirectoryTreeTest, CreatingTrimsTheNameAndSelectsTheNewFolder) {
  struct Case {
    const char* name;
    const char* selected;
  };
  // The name is trimmed at both ends, tab included, while the inner space stays. Three blanks trim
  // to nothing, so no folder is made. "../outside" and "/absolute" would land beside or far from
  // the parent and are refused; in these cases the selection stays on the parent.
  const Case cases[] = {
      {"  New Kit \t", "parent/New Kit"},
      {"   ", "parent"},
      {"../outside", "parent"},
      {"/absolute", "parent"},
  };
  for (const Case& c : cases) {
    FolderTree disk({"parent/old"});
    NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
    tree.SelectPath(NString("parent"), false);
    tree.GetSelectedItem()->EnsureListed();
    tree.CreateSubdirectory(NString::FromAnsi(c.name));
    EXPECT_EQ(SelectedPath(tree), disk.Path(c.selected)) << c.name;
    EXPECT_FALSE(disk.Exists("outside")) << c.name;
    // Joining an absolute name to a folder discards the folder, so this looks at the file system's
    // root instead of the test's disk.
    EXPECT_FALSE(std::filesystem::exists("/absolute")) << c.name;
    // The parent was listed again: the old child and the new one are both there.
    EXPECT_NE(tree.Find(NString("parent/old"), false), nullptr) << c.name;
  }
}

TEST_F(NDirectoryTreeTest, RenamingKeepsThePlaceAndAFailureKeepsTheName) {
  FolderTree disk({"b/inner", "c", "d"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  tree.SelectPath(NString("b"), false);
  tree.GetSelectedItem()->EnsureListed();
  tree.RenameSelected(NString(" zz "));
  EXPECT_TRUE(disk.Exists("zz/inner"));
  EXPECT_FALSE(disk.Exists("b"));
  // The renamed item stays first although "zz" would sort last: the item is changed in place and
  // the parent isn't listed again.
  EXPECT_EQ(ChildNames(*tree.GetRootItem()), (std::vector<std::string>{"zz", "c", "d"}));
  EXPECT_EQ(Text(tree.GetSelectedItem()->CaptionText), "zz");
  EXPECT_EQ(tree.GetSelectedItem()->Children.Count(), 1) << "loaded children stay";
  EXPECT_EQ(Events(), 1);

  // "c" is an empty folder, and a POSIX rename of a folder onto an empty one succeeds and replaces
  // it. The refusal therefore can't be left to the rename call.
  tree.RenameSelected(NString("c")); // an existing folder is never replaced
  EXPECT_TRUE(disk.Exists("zz/inner"));
  EXPECT_EQ(Text(tree.GetSelectedItem()->Name), "zz");
  // A refused rename posts an event as well, so a listener can't take the event as proof that the
  // name changed.
  EXPECT_EQ(Events(), 1);
}

TEST_F(NDirectoryTreeTest, RenameAndDeleteNeedASelectedFolderBelowTheRoot) {
  FolderTree disk({"a"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  // The cast gives both entries one pointer type; without it the braced list could not be deduced.
  // Null stands for no selection, and the root is an item whose folder must be neither renamed nor
  // deleted from here.
  for (NLazyTreeItem* selection : {static_cast<NLazyTreeItem*>(nullptr), tree.Root}) {
    tree.Selected = selection;
    tree.RenameSelected(NString("renamed"));
    tree.DeleteSelected();
    // The button handlers have to hold the same guard as the direct calls, so they run with the
    // same selection.
    NControlEventData click;
    tree.OnRename(click);
    tree.OnDelete(click);
    EXPECT_TRUE(disk.Exists("a"));
    EXPECT_TRUE(std::filesystem::exists(disk.Path()));
    EXPECT_EQ(tree.Root->Name, disk.Text());
  }
}

// -- Stored state ---------------------------------------------------------------------

TEST_F(NDirectoryTreeTest, StateRestoresTheSelectionOrItsDeepestSurvivingLevel) {
  FolderTree disk({"a/b/c", "x"});
  NXmlElement state(NString("Directories"));
  {
    NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
    tree.SelectPath(NString("a/b/c"), false);
    EXPECT_TRUE(tree.SaveWindowState(state));
  }
  NXmlElement* selected = state.FindSubItem(NString("selected"));
  ASSERT_NE(selected, nullptr);
  // One "item" is stored for each level below the root, here a, b and c. The separate levels let a
  // later load stop part of the way down.
  EXPECT_EQ(selected->CountSubItems(NString("item")), 3);

  NDirectoryTree& restored = MakeDirectoryTree(disk.Text());
  restored.LoadWindowState(state);
  EXPECT_EQ(SelectedPath(restored), disk.Path("a/b/c"));
  EXPECT_GE(restored.FindRow(restored.Selected), 0);
  EXPECT_EQ(Events(), 1);

  // The tree still held "b" and "c" from the load before. Ending at "a" shows that restoring goes
  // by the folders now on the disk and not by the items already loaded.
  std::filesystem::rename(disk.Path("a/b"), disk.Path("a/B2"));
  restored.LoadWindowState(state);
  EXPECT_EQ(SelectedPath(restored), disk.Path("a"));
  EXPECT_EQ(Events(), 1);

  // A state without a "selected" element falls back to the root and still posts one event.
  NXmlElement bare(NString("Directories"));
  restored.LoadWindowState(bare);
  EXPECT_EQ(restored.Selected, restored.Root);
  EXPECT_EQ(Events(), 1);
}

// -- Buttons ------------------------------------------------------------------------------

std::vector<std::string> ChildControlNames(const NControl& control) {
  std::vector<std::string> names;
  // The children's order is kept, so comparing the result checks the order of the buttons too.
  for (const NControl* child : control.Children)
    if (dynamic_cast<const NButton*>(child)) names.push_back(Text(child->Name));
  return names;
}

// The result is null when no child has the name, or when the first child that has it isn't a
// button.
NButton* ButtonNamed(const NControl& control, const std::string& name) {
  for (NControl* child : control.Children)
    if (Text(child->Name) == name) return dynamic_cast<NButton*>(child);
  return nullptr;
}

TEST_F(NDirectoryTreeTest, QuickRootButtonsExistOnlyOverTheComputersRoot) {
  FolderTree disk({"a"});
  NDirectoryTree& below = MakeDirectoryTree(disk.Text());
  below.CreateButtons(nullptr, false);
  EXPECT_EQ(ChildControlNames(below), (std::vector<std::string>{"create", "rename", "delete"}));
  EXPECT_EQ(ButtonNamed(below, "create")->StyleElement, NButton::kElementButton);

  NDirectoryTree& top = MakeDirectoryTree(NString());
  top.CreateButtons(nullptr, true);
  EXPECT_EQ(ChildControlNames(top),
            (std::vector<std::string>{"create", "rename", "delete", "Root", "Home", "Desktop",
                                      "Documents", "Downloads", "Drives", "Favourites"}));
  EXPECT_EQ(ButtonNamed(top, "Drives")->StyleElement, NButton::kElementNoBackground);
  EXPECT_FALSE(ButtonNamed(top, "Home")->tabstop);

  NControlEventData click;
  // One handler serves the quick-root buttons and tells them apart by the control in the event, so
  // it must be filled in by hand.
  click.control = ButtonNamed(top, "Home");
  top.OnQuickRoot(click);
  EXPECT_EQ(Text(top.GetItemPath()), Text(GetSpecialFolder(kSpecialFolderProfile)));
  EXPECT_EQ(Text(top.RootCaption.GetText()), Text(GetSpecialFolder(kSpecialFolderProfile)));
  click.control = ButtonNamed(top, "Root");
  top.OnQuickRoot(click);
  EXPECT_EQ(Text(top.GetItemPath()), "");
  EXPECT_EQ(Text(top.RootCaption.GetText()), "Root");
  EXPECT_EQ(ChildControlNames(top).size(), 10u) << "a new root adds or removes no button";
}

TEST_F(NDirectoryTreeTest, ChoosingADriveMakesItTheNamedRoot) {
  NDirectoryTree& tree = MakeDirectoryTree(NString());
  NControlEventData click;
  tree.OnDrives(click);
  // MenuPaths holds the path behind each menu row, and OnDriveChosen takes an index into it. Here
  // it has the single entry "/".
  ASSERT_EQ(tree.MenuPaths.Count(), 1);
  ASSERT_NE(tree.PopupMenu, nullptr);
  // A new menu replaces the old one; a menu destroyed elsewhere is forgotten.
  NPopupMenu* first = tree.PopupMenu;
  tree.OnDrives(click);
  // The addresses alone are compared, as the first menu may already be destroyed.
  EXPECT_NE(tree.PopupMenu, first);
  delete tree.PopupMenu;
  EXPECT_EQ(tree.PopupMenu, nullptr);
  tree.OnDrives(click);
  // An index of -1 names no row, so the root stays the computer's.
  tree.OnDriveChosen(-1);
  EXPECT_EQ(Text(tree.GetItemPath()), "");
  tree.OnDriveChosen(0);
  EXPECT_EQ(Text(tree.GetItemPath()), "/");
  EXPECT_EQ(Text(tree.RootCaption.GetText()), "/");
  // Below the drive, an absolute path is found from the drive down.
  FolderTree disk({"deep/er"});
  tree.SelectAbsolutePath(disk.Text("deep/er"), false);
  EXPECT_EQ(SelectedPath(tree), disk.Path("deep/er"));
}

} // namespace
