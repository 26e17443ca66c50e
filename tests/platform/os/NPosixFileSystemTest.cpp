/*
 * Exercises renaming, listing and current-folder lookup on real files inside a TestFolder.
 * Refusals are checked three ways: by the return value, by errno and by what is left on disk or in
 * the output. DeepFolder moves the working directory of the whole process, so relative paths mean
 * something else while one exists.
 */
#include "platform/os/NPosixFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "io/TestFolder.h"

namespace {

bool Present(const std::string& path) {
  struct stat status;
  // lstat looks at the entry itself, so a symbolic link counts as present even when its target is
  // gone.
  return lstat(path.c_str(), &status) == 0;
}

// The rename of file systems without RENAME_NOREPLACE keeps its promise too.
TEST(NPosixFileSystem, RenameByLinkMovesButNeverReplaces) {
  const TestFolder folder;
  const std::string a = folder.Write("a", "one");
  const std::string b = folder / "b";
  ASSERT_TRUE(NPosixFileSystem::RenameByLink(ToText(a), ToText(b)));
  EXPECT_FALSE(Present(a));
  EXPECT_EQ(ReadFileBytes(b), "one");

  folder.Write("c", "two");
  EXPECT_FALSE(NPosixFileSystem::RenameByLink(ToText(folder / "c"), ToText(b)));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFileBytes(b), "one");
  EXPECT_EQ(ReadFileBytes(folder / "c"), "two");

  // Folders take no hard link: a checked plain rename.
  ASSERT_EQ(mkdir((folder / "dir").c_str(), 0777), 0);
  EXPECT_FALSE(NPosixFileSystem::RenameByLink(ToText(folder / "dir"), ToText(b)));
  EXPECT_EQ(errno, EEXIST);
  ASSERT_TRUE(NPosixFileSystem::RenameByLink(ToText(folder / "dir"), ToText(folder / "moved")));
  EXPECT_TRUE(Present(folder / "moved"));
  EXPECT_FALSE(Present(folder / "dir"));
}

TEST(NPosixFileSystem, ListNamesNeverOpensALinkAsTheFolder) {
  const TestFolder folder;
  ASSERT_EQ(mkdir((folder / "dir").c_str(), 0777), 0);
  // Both names begin like the entries "." and "..", which must be left out while these two are
  // kept.
  folder.Write("dir/.a", "");
  folder.Write("dir/..b", "");
  ASSERT_EQ(symlink((folder / "dir").c_str(), (folder / "link").c_str()), 0);
  NStringArray names;
  ASSERT_TRUE(NPosixFileSystem::ListNames(ToText(folder / "dir"), names));
  // A folder is read in no fixed order; sorted, "..b" comes first because '.' is below 'a'.
  names.Sort();
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0], NString("..b"));
  EXPECT_EQ(names[1], NString(".a"));
  NStringArray none;
  EXPECT_FALSE(NPosixFileSystem::ListNames(ToText(folder / "link"), none));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(none.Count(), 0);
}

// Goes down into a chain of folders longer than PATH_MAX, one level at a
// time, and climbs back out removing them.
class DeepFolder {
public:
  DeepFolder(const std::string& top, int levels, const std::string& name) : mName(name) {
    mFormer.resize(8192);
    if (getcwd(mFormer.data(), mFormer.size()) == nullptr) throw std::runtime_error("getcwd");
    if (chdir(top.c_str()) != 0) throw std::runtime_error("chdir");
    // Each step uses a relative name, so no single call is given a path above PATH_MAX. mLevels
    // counts the folders both made and entered.
    for (; mLevels < levels; ++mLevels)
      if (mkdir(name.c_str(), 0777) != 0 || chdir(name.c_str()) != 0)
        throw std::runtime_error("deep folder");
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;
  ~DeepFolder() {
    // Steps up before removing, since the folder just left is then reachable by its short name
    // from its parent.
    for (; mLevels > 0; --mLevels)
      if (chdir("..") != 0 || rmdir(mName.c_str()) != 0) break;
    if (chdir(mFormer.data()) != 0) ADD_FAILURE() << "could not go back";
  }

private:
  std::string mName;
  std::vector<char> mFormer;
  int mLevels = 0;
};

TEST(NPosixFileSystem, GetCurrentFolderTakesAnyLength) {
  const TestFolder folder;
  const std::string top = folder / "";
  const std::string name(200, 'n');
  // 30 levels of 200 characters and a slash add 6030 bytes. Declared after folder, so it is
  // destroyed first and leaves the tree before folder goes.
  const DeepFolder deep(top, 30, name); // over 6000 bytes
  NString current;
  ASSERT_TRUE(NPosixFileSystem::GetCurrentFolder(current));
  std::string expected = folder / "";
  // Drops the trailing slash, as each level below brings its own.
  expected.pop_back();
  for (int i = 0; i < 30; ++i)
    expected += "/" + name;
  EXPECT_EQ(Printable(current), expected);
}

} // namespace
