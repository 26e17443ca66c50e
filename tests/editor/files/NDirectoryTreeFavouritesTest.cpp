// The directory tree's favourites over "FavouritePaths.xml" in the fake
// home's user data folder: adding, the check against the opened menu,
// removing, the menu's order, and jumping to a favourite.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DirectoryTreeFixture.h"
#include "io/streams/NFileStream.h"
#include "io/xml/NXmlElement.h"
#include "io/TestFolder.h"

namespace {

// Keeps each test apart from the others: the favourites file has one fixed path in the fake home,
// so it is removed both before and after a test. A test therefore starts with no file at all, not
// with an empty one.
class NDirectoryTreeFavouritesTest : public DirectoryTreeTest {
protected:
  void SetUp() override {
    DirectoryTreeTest::SetUp();
    file = Text(NDirectoryTree::GetFavouritesPath());
    std::filesystem::remove(file);
  }
  void TearDown() override {
    std::filesystem::remove(file);
    DirectoryTreeTest::TearDown();
  }

  // Opens the favourites menu, then chooses value from it.
  static void Choose(NDirectoryTree& tree, int64_t value) {
    NControlEventData click;
    // Opening comes first because it fills MenuPaths, which a chosen index refers to; skipping it
    // would leave the choice working on the menu opened before.
    tree.OnFavourites(click);
    tree.OnFavouriteChosen(value);
  }
  // The "Path" values of the file in document order.
  std::vector<std::string> Stored() const {
    // Parsed afresh from the disk on each call, so it shows what was really saved and not what the
    // tree holds in memory.
    NXmlElement document;
    NFileStream stream(ToText(file), NFileStream::kRead);
    document.Load(stream);
    std::vector<std::string> paths;
    NXmlSubItemIterator it;
    for (it.Begin(document, NString("Path")); it.Next();)
      paths.push_back(Text(it.Current()->GetValue().ToString()));
    return paths;
  }

  std::string file;
};

TEST_F(NDirectoryTreeFavouritesTest, AddWritesXmlTextOnceWhateverTheCase) {
  FolderTree disk({"Drums", "drums2"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  tree.SelectPath(NString("Drums"), false);
  Choose(tree, NDirectoryTree::kAddFavourite);
  const std::string written = ReadFileBytes(file);
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // XML declaration.
  EXPECT_EQ(written.rfind("<?xml", 0), 0u) << written;
  EXPECT_NE(written.find("<FavouritePaths>"), std::string::npos) << written;
  EXPECT_EQ(Stored(), std::vector<std::string>{disk.Path("Drums")});

  Choose(tree, NDirectoryTree::kAddFavourite);
  EXPECT_EQ(ReadFileBytes(file), written) << "added twice";
  // The same folder in other letters is already listed in the menu.
  const std::string upper =
      "<FavouritePaths><Path>" + disk.Path("DRUMS") + "</Path></FavouritePaths>";
  { std::ofstream(file) << upper; }
  Choose(tree, NDirectoryTree::kAddFavourite);
  // The hand-written text lacks the declaration that a save puts first, so equal bytes also show
  // that the file was not saved again.
  EXPECT_EQ(ReadFileBytes(file), upper);

  tree.SelectPath(NString("drums2"), false);
  Choose(tree, NDirectoryTree::kAddFavourite);
  // The entry already in the file keeps its place and its letters; the new one goes behind it.
  EXPECT_EQ(Stored(), (std::vector<std::string>{disk.Path("DRUMS"), disk.Path("drums2")}));
}

TEST_F(NDirectoryTreeFavouritesTest, MenuReadsPathElementsOfAnyCaseSortedAndKeepsTheRest) {
  const std::string document = "<Favourites><PATH>/b/Zeta</PATH><note keep=\"1\"/>"
                               "<path>/a/alpha</path><Path>/a/Beta</Path></Favourites>";
  { std::ofstream(file) << document; }
  FolderTree disk({"x"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  NControlEventData click;
  tree.OnFavourites(click);
  // The file's order is Zeta, alpha, Beta. Sorted by whole path without case, "/a/alpha" comes
  // before "/a/Beta"; a plain byte order would put the capital B first.
  ASSERT_EQ(tree.MenuPaths.Count(), 3);
  EXPECT_EQ(Text(tree.MenuPaths[0]), "/a/alpha");
  EXPECT_EQ(Text(tree.MenuPaths[1]), "/a/Beta");
  EXPECT_EQ(Text(tree.MenuPaths[2]), "/b/Zeta");

  tree.SelectPath(NString("x"), false);
  tree.OnFavouriteChosen(NDirectoryTree::kAddFavourite);
  const std::string written = ReadFileBytes(file);
  // The closing of the tag is left out of the search, as the writer may format it differently from
  // the input.
  EXPECT_NE(written.find("<note keep=\"1\""), std::string::npos) << written;
  EXPECT_NE(written.find("<Favourites>"), std::string::npos) << "the root keeps its name";
  // Adding appends to the document; the sorting applies to the menu alone.
  EXPECT_EQ(Stored().back(), disk.Path("x"));
}

TEST_F(NDirectoryTreeFavouritesTest, RemoveDeletesOnlyWhatTheFileStillHolds) {
  FolderTree disk({"a", "b"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  // Without a file, Remove creates none.
  tree.SelectPath(NString("a"), false);
  Choose(tree, NDirectoryTree::kRemoveFavourite);
  EXPECT_FALSE(std::filesystem::exists(file));

  Choose(tree, NDirectoryTree::kAddFavourite);
  tree.SelectPath(NString("b"), false);
  Choose(tree, NDirectoryTree::kAddFavourite);
  tree.SelectPath(NString("a"), false);
  Choose(tree, NDirectoryTree::kRemoveFavourite);
  // Both were added, a first; removing a leaves the other entry untouched.
  EXPECT_EQ(Stored(), std::vector<std::string>{disk.Path("b")});
  // Removed meanwhile by someone else: the file stays as it is.
  const std::string before = ReadFileBytes(file);
  Choose(tree, NDirectoryTree::kRemoveFavourite);
  EXPECT_EQ(ReadFileBytes(file), before);
}

TEST_F(NDirectoryTreeFavouritesTest, ChoosingAFavouriteShowsItBelowTheComputersRoot) {
  FolderTree disk({"Samples/Drums", "other"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  tree.SelectPath(NString("Samples/Drums"), false);
  Choose(tree, NDirectoryTree::kAddFavourite);
  // Another folder is selected and the counted events are cleared, so the checks below can pass
  // only through the jump itself.
  tree.SelectPath(NString("other"), false);
  Events();

  NControlEventData click;
  tree.OnFavourites(click);
  ASSERT_EQ(tree.MenuPaths.Count(), 1);
  tree.OnFavouriteChosen(0);
  // The tree was rooted at the test folder; the jump moves its root up to the computer's level,
  // whose path is empty.
  EXPECT_EQ(Text(tree.GetItemPath()), "");
  EXPECT_EQ(Text(tree.RootCaption.GetText()), "Root");
  EXPECT_EQ(SelectedPath(tree), disk.Path("Samples/Drums"));
  // A row index of 0 or more means the item is among the shown rows, so the folders above it were
  // opened.
  EXPECT_GE(tree.FindRow(tree.Selected), 0);
  EXPECT_GE(Events(), 1);

  // The drives level itself is a favourite with an empty path.
  tree.Selected = tree.Root;
  tree.OnFavouriteChosen(NDirectoryTree::kAddFavourite);
  // In the file the empty path stands second, after the folder added earlier.
  EXPECT_EQ(Stored(), (std::vector<std::string>{disk.Path("Samples/Drums"), ""}));
  tree.OnFavourites(click);
  // In the menu it sorts before every other path, so index 0 now means the drives level and no
  // longer the Drums folder.
  ASSERT_EQ(Text(tree.MenuPaths[0]), "");
  tree.OnFavouriteChosen(0);
  EXPECT_EQ(tree.Selected, tree.Root);
}

TEST_F(NDirectoryTreeFavouritesTest, AFavouriteThatIsGoneIsNeverOpened) {
  FolderTree disk({"gone", "stay"});
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text());
  tree.SelectPath(NString("gone"), false);
  Choose(tree, NDirectoryTree::kAddFavourite);
  // Removed after it was stored, so the file and the menu still list it and index 0 is a valid
  // choice whose folder is missing.
  std::filesystem::remove(disk.Path("gone"));
  tree.SelectPath(NString("stay"), false);
  NControlEventData click;
  tree.OnFavourites(click);
  tree.OnFavouriteChosen(0);
  // Unlike a successful jump, which would empty this path, the failed one must leave the root
  // alone.
  EXPECT_EQ(Text(tree.GetItemPath()), Text(disk.Text())) << "the root stays";
  EXPECT_EQ(SelectedPath(tree), disk.Path("stay"));
  // Out-of-range and cancelled choices do nothing either.
  for (int64_t value : {int64_t{-1}, int64_t{5}, int64_t{9999}})
    tree.OnFavouriteChosen(value);
  // With one favourite listed, only index 0 names an entry; -1, 5 and 9999 must leave the
  // selection as it was.
  EXPECT_EQ(SelectedPath(tree), disk.Path("stay"));
}

} // namespace
