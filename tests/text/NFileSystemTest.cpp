/*
 * Runs NFile's file operations on real files inside the fixture's folder and compares the results,
 * what is left on disk and the raised errors. The scenes are mostly built with plain POSIX calls,
 * so that a fault in NFile cannot hide in its own preparation. Failure builds the expected message
 * from a sentence and an errno value, and ExpectRaises compares it and the code with what the
 * given action raises. After a refused operation the tests often look at the files again, because
 * an error must not cost any data.
 */
#include "text/files/NFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/StreamTestSupport.h"
#include "io/TestFolder.h"

namespace {

// The sentence with the path filled in, a blank and the system's text.
NString Failure(const std::string& sentence, int error) {
  // With EEXIST on Linux, a sentence ending in "path "/t/file"." is followed by " File exists".
  // Taking the text from strerror keeps the expectation in step with the system's wording.
  return ToText(sentence + " " + strerror(error));
}

class NFileSystemTest : public ::testing::Test {
protected:
  // The framework text of a path inside the folder.
  NString At(const std::string& name) const { return ToText(folder / name); }
  // mkdir makes a single level, so a test has to make "tree" before "tree/a". A failure is
  // reported with the path, but the test goes on.
  std::string MakeFolder(const std::string& name) const {
    const std::string path = folder / name;
    EXPECT_EQ(mkdir(path.c_str(), 0777), 0) << path;
    return path;
  }
  // lstat looks at the entry itself, so a dangling link counts as present here although
  // NFile::Exists denies it. That lets a test see whether a link was removed.
  bool Present(const std::string& name) const {
    struct stat status;
    return lstat((folder / name).c_str(), &status) == 0;
  }

  TestFolder folder;
};

TEST_F(NFileSystemTest, TheComputersRootAndTheDriveAreFolders) {
  // The empty text is a valid path that stands for the computer's root, so it must be answered
  // before the system is asked, which knows no empty path.
  EXPECT_TRUE(NFile::Exists(""));
  EXPECT_TRUE(NFile::IsDirectory(""));
  EXPECT_FALSE(NFile::IsFile(""));
  EXPECT_TRUE(NFile::IsDriveAvailable(""));
  EXPECT_TRUE(NFile::Exists("/"));
  EXPECT_TRUE(NFile::IsDirectory("/"));
  EXPECT_FALSE(NFile::IsFile("/"));
  EXPECT_TRUE(NFile::IsDriveAvailable("/"));
}

TEST_F(NFileSystemTest, TestsTellFilesFoldersAndMissingPaths) {
  folder.Write("file", "x");
  MakeFolder("dir");
  ASSERT_EQ(symlink((folder / "dir").c_str(), (folder / "dirLink").c_str()), 0);
  // "gone" is never created, so this link leads nowhere.
  ASSERT_EQ(symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);
  struct Case {
    const char* name;
    bool exists, isFolder, isFile, driveAvailable;
  };
  // Links are followed: one to a folder answers like the folder, a dangling one like a missing
  // path. A drive counts as available just where the path is a folder, so the plain file gets
  // false.
  const Case cases[] = {
      {"file", true, false, true, false},      {"dir", true, true, false, true},
      {"dirLink", true, true, false, true},    {"dangling", false, false, false, false},
      {"missing", false, false, false, false},
  };
  for (const Case& c : cases) {
    const NString path = At(c.name);
    EXPECT_EQ(NFile::Exists(path), c.exists) << c.name;
    EXPECT_EQ(NFile::IsDirectory(path), c.isFolder) << c.name;
    EXPECT_EQ(NFile::IsFile(path), c.isFile) << c.name;
    EXPECT_EQ(NFile::IsDriveAvailable(path), c.driveAvailable) << c.name;
  }
  // A relative path is on no drive; a zero unit names nothing.
  EXPECT_FALSE(NFile::IsDriveAvailable("tmp"));
  // Cut off at the zero, this path would name the existing "dir" and be found. The answer must
  // therefore come from the whole text.
  NString zero = At("dir");
  zero.Append(NString::FromUnits(u"\0", 1));
  EXPECT_FALSE(NFile::Exists(zero));
}

TEST_F(NFileSystemTest, CreatePathMakesEveryMissingLevel) {
  MakeFolder("a");
  // "a" is already there, so only "b" and "c" have to be made.
  NFile::CreatePath(At("a/b/c"));
  EXPECT_TRUE(NFile::IsDirectory(At("a/b/c")));
  NFile::CreatePath(At("a/b/c")); // an existing folder: nothing happens
  NFile::CreatePath(At("d/e/"));  // a trailing '/' ends the levels
  EXPECT_TRUE(NFile::IsDirectory(At("d/e")));
  // Only '/' separates levels: backslashes are part of one name here.
  NFile::CreatePath(At("f\\g"));
  EXPECT_TRUE(NFile::IsDirectory(At("f\\g")));
  // Had the backslash split the name, a folder "f" would now exist.
  EXPECT_FALSE(Present("f"));
}

TEST_F(NFileSystemTest, CreateFailuresNameTheLevelThatFailed) {
  folder.Write("file", "x");
  // A plain file stands where a folder is needed. The message names that level, not the whole path
  // "file/x/y" that was asked for.
  ExpectRaises([&] { NFile::CreatePath(At("file/x/y")); },
               Failure("Could not create path \"" + folder / "file" + "\".", EEXIST), 0);
  // CreateDirectory makes only the last level, so a missing parent is an error here, where
  // CreatePath would have made it.
  ExpectRaises([&] { NFile::CreateDirectory(At("missing/x")); },
               Failure("Could not create path \"" + folder / "missing/x" + "\".", ENOENT), 0);
}

TEST_F(NFileSystemTest, DeleteRemovesAReadOnlyFileButNoFolder) {
  const std::string file = folder.Write("file", "x");
  // On POSIX systems, removing an entry needs write permission on its folder and not on the file,
  // so mode 0444 does not stop Delete.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  NFile::Delete(ToText(file));
  EXPECT_FALSE(Present("file"));
  ExpectRaises([&] { NFile::Delete(ToText(file)); },
               Failure("Could not delete file \"" + file + "\".", ENOENT), 0);
  const std::string dir = MakeFolder("dir");
  ExpectRaises([&] { NFile::Delete(ToText(dir)); },
               Failure("Could not delete file \"" + dir + "\".", EISDIR), 0);
  EXPECT_TRUE(Present("dir"));
}

TEST_F(NFileSystemTest, RenameMovesFilesAndFolders) {
  folder.Write("a", "one");
  NFile::Rename(At("a"), At("b"));
  EXPECT_FALSE(Present("a"));
  EXPECT_EQ(ReadFileBytes(folder / "b"), "one");
  MakeFolder("dir");
  folder.Write("dir/inner", "two");
  NFile::Rename(At("dir"), At("moved"));
  EXPECT_EQ(ReadFileBytes(folder / "moved/inner"), "two");
  // The target exists, so without the exemption for equal texts this call would fail with EEXIST.
  NFile::Rename(At("b"), At("b")); // equal texts: nothing to do
  EXPECT_EQ(ReadFileBytes(folder / "b"), "one");
}

TEST_F(NFileSystemTest, RenameTakesNamesThatDifferInCaseOrAccents) {
  folder.Write("cafe", "x");
  // A comparison that ignores case would take these for equal texts and leave the file under its
  // old name.
  NFile::Rename(At("cafe"), At("Cafe"));
  EXPECT_TRUE(Present("Cafe"));
  NFile::Rename(At("Cafe"), At("Caf\xc3\xa9")); // e to e-acute
  EXPECT_FALSE(Present("Cafe"));
  EXPECT_EQ(ReadFileBytes(folder / "Caf\xc3\xa9"), "x");
}

TEST_F(NFileSystemTest, RenameNeverReplacesAnExistingTarget) {
  folder.Write("a", "one");
  folder.Write("b", "two");
  MakeFolder("dir");
  const std::string a = folder / "a";
  const std::string b = folder / "b";
  // The system's plain rename would silently replace "b". Here the target's existence is an error
  // and both files keep their bytes.
  ExpectRaises([&] { NFile::Rename(ToText(a), ToText(b)); },
               Failure("Could not rename file \"" + a + "\" to \"" + b + "\".", EEXIST), 0);
  ExpectRaises(
      [&] { NFile::Rename(At("dir"), ToText(b)); },
      Failure("Could not rename file \"" + folder / "dir" + "\" to \"" + b + "\".", EEXIST), 0);
  EXPECT_EQ(ReadFileBytes(a), "one");
  EXPECT_EQ(ReadFileBytes(b), "two");
  // The target is free this time, so the error tells of the missing source.
  ExpectRaises(
      [&] { NFile::Rename(At("missing"), At("c")); },
      Failure("Could not rename file \"" + folder / "missing" + "\" to \"" + folder / "c" + "\".",
              ENOENT),
      0);
}

TEST_F(NFileSystemTest, RemoveDirectoryTakesOnlyAnEmptyFolder) {
  const std::string dir = MakeFolder("dir");
  folder.Write("dir/file", "x");
  ExpectRaises([&] { NFile::RemoveDirectory(ToText(dir)); },
               Failure("Could not remove directory \"" + dir + "\".", ENOTEMPTY), 0);
  // Once its only file is gone, the same call on the same folder succeeds.
  NFile::Delete(At("dir/file"));
  NFile::RemoveDirectory(ToText(dir));
  EXPECT_FALSE(Present("dir"));
}

TEST_F(NFileSystemTest, DeleteTreeRemovesEverythingInsideButNothingALinkPointsTo) {
  MakeFolder("outside");
  folder.Write("outside/keep", "kept");
  MakeFolder("tree");
  MakeFolder("tree/a");
  MakeFolder("tree/a/b");
  folder.Write("tree/a/b/file", "x");
  folder.Write("tree/.hidden", "x");
  // Entering this link would delete "outside/keep", which the last check reads back. The links to
  // a file and to nothing must go too, or the tree's folders would not be empty and could not be
  // removed.
  ASSERT_EQ(symlink((folder / "outside").c_str(), (folder / "tree/a/toFolder").c_str()), 0);
  ASSERT_EQ(symlink((folder / "outside/keep").c_str(), (folder / "tree/toFile").c_str()), 0);
  ASSERT_EQ(symlink((folder / "gone").c_str(), (folder / "tree/dangling").c_str()), 0);
  NFile::DeleteTree(At("tree"));
  EXPECT_FALSE(Present("tree"));
  EXPECT_EQ(ReadFileBytes(folder / "outside/keep"), "kept");
}

TEST_F(NFileSystemTest, IsInsideFolderFollowsLinksAndTakesMissingLevelsAsWritten) {
  MakeFolder("base");
  MakeFolder("base/sub");
  MakeFolder("outside");
  ASSERT_EQ(symlink((folder / "outside").c_str(), (folder / "base/out").c_str()), 0);
  ASSERT_EQ(symlink((folder / "base/sub").c_str(), (folder / "base/in").c_str()), 0);
  ASSERT_EQ(symlink((folder / "gone").c_str(), (folder / "base/dangling").c_str()), 0);
  // This link names itself, so resolving it never reaches a target.
  ASSERT_EQ(symlink((folder / "base/loop").c_str(), (folder / "base/loop").c_str()), 0);
  // Missing levels count as written: "base/new/../../x" climbs from "new" to "base", then to the
  // folder above, and ends outside. "basement/x" begins with the same letters as "base" but is
  // another level, so comparing text prefixes is not enough. The dangling link lies in "base", but
  // its target would not, so it and all below it are outside.
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"base", true},
      {"base/sub", true},
      {"base/new/deeper/x.presets", true},
      {"base/in/x.presets", true},
      {"base/out/x.presets", false},
      {"base/out", false},
      {"base/dangling", false},
      {"base/dangling/x", false},
      {"base/loop/x", false},
      {"base/new/../../x", false},
      {"basement/x", false},
      {"outside/x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NFile::IsInsideFolder(At(c.path), At("base")), c.inside) << c.path;
  EXPECT_FALSE(NFile::IsInsideFolder(At("base/x"), At("missing")));
  // A folder reached through a link holds what lies below the link.
  EXPECT_TRUE(NFile::IsInsideFolder(At("base/sub/x"), At("base/in")));
}

TEST_F(NFileSystemTest, DeleteTreeOfALinkToAFolderRemovesOnlyTheLink) {
  MakeFolder("outside");
  folder.Write("outside/keep", "kept");
  ASSERT_EQ(symlink((folder / "outside").c_str(), (folder / "link").c_str()), 0);
  // The rule for links inside a tree holds for the top as well: "outside" keeps its file.
  NFile::DeleteTree(At("link"));
  EXPECT_FALSE(Present("link"));
  EXPECT_EQ(ReadFileBytes(folder / "outside/keep"), "kept");
}

TEST_F(NFileSystemTest, DeleteTreeOfAFileOrAMissingPath) {
  folder.Write("file", "x");
  NFile::DeleteTree(At("file"));
  EXPECT_FALSE(Present("file"));
  ExpectRaises([&] { NFile::DeleteTree(At("missing")); },
               Failure("Could not delete file \"" + folder / "missing" + "\".", ENOENT), 0);
  // The computer's root is no folder to delete.
  ExpectRaises([] { NFile::DeleteTree(""); }, Failure("Could not delete file \"\".", ENOENT), 0);
}

TEST_F(NFileSystemTest, CopyWritesTheSameBytesInBlocks) {
  // The sizes lie just below, at and above 65536 bytes; 200000 is three times that and 3392 more,
  // so a short last piece is covered as well as an empty file.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200000}}) {
    std::string bytes(size, '\0');
    // i * 7 alone would repeat every 256 bytes, and a lost or doubled block could go unseen. The
    // term i / 251 shifts the pattern: byte 0 is 0, but byte 65536 is 261 modulo 256, which is 5.
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>(i * 7 + i / 251);
    folder.Write("source", bytes);
    // These 34 bytes are longer than the first two sources, so a target that was not truncated
    // would keep a tail.
    folder.Write("copy", "an older, longer text that must go");
    NFile::Copy(At("source"), At("copy"));
    EXPECT_EQ(ReadFileBytes(folder / "copy"), bytes) << size;
  }
}

TEST_F(NFileSystemTest, CopyFromAMissingFileRaisesTheStreamsOpenError) {
  try {
    NFile::Copy(At("missing"), At("copy"));
    ADD_FAILURE() << "copied";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetCode(), kNExceptionOpen);
  }
  // The source has to be opened before the target is created, or an empty "copy" would be left
  // behind.
  EXPECT_FALSE(Present("copy"));
}

TEST_F(NFileSystemTest, CopyFromAFolderLeavesTheTarget) {
  MakeFolder("dir");
  folder.Write("copy", "kept");
  // POSIX lets a folder be opened for reading, and the failure may come only at the first read.
  // The target must not have been emptied by then.
  EXPECT_THROW(NFile::Copy(At("dir"), At("copy")), NException);
  EXPECT_EQ(ReadFileBytes(folder / "copy"), "kept");
}

TEST_F(NFileSystemTest, CopyOntoItselfIsRefusedByAnyName) {
  const std::string source = folder.Write("source", "precious");
  ASSERT_EQ(symlink(source.c_str(), (folder / "soft").c_str()), 0);
  // A hard link has no target to resolve; only the device and inode numbers show that both names
  // mean one file.
  ASSERT_EQ(link(source.c_str(), (folder / "hard").c_str()), 0);
  for (const char* name : {"source", "soft", "hard", "./source"}) {
    ExpectRaises([&] { NFile::Copy(ToText(source), At(name)); },
                 ToText("Could not copy file \"" + source + "\" onto itself."),
                 kNExceptionInvalidArgument);
    // Checked after every name, because opening the target for writing would already have emptied
    // the source.
    EXPECT_EQ(ReadFileBytes(source), "precious") << name;
  }
}

TEST_F(NFileSystemTest, GetFileSizeIsMinusOneForWhatCannotBeRead) {
  folder.Write("empty", "");
  folder.Write("five", "12345");
  MakeFolder("dir");
  EXPECT_EQ(NFile::GetFileSize(At("empty")), 0);
  EXPECT_EQ(NFile::GetFileSize(At("five")), 5);
  EXPECT_EQ(NFile::GetFileSize(At("missing")), -1);
  // The system reports a size for folders too, so -1 takes a test of the kind of entry. An empty
  // file gives 0 and stays distinct from that.
  EXPECT_EQ(NFile::GetFileSize(At("dir")), -1);
  EXPECT_EQ(NFile::GetFileSize(""), -1);
}

// Seconds of the system clock, counted in NDateTime's days.
NDateTime SystemNow() {
  NDateTime now;
  // 719162 days lie between 0001-01-01 and 1970-01-01, where the system's count starts. The
  // product is about 62 billion and needs the 64-bit LL.
  now.FromSeconds(time(nullptr) + 719162LL * 86400);
  return now;
}

TEST_F(NFileSystemTest, GetFileTimesGivesWholeSecondsInUtc) {
  const NDateTime before = SystemNow();
  const std::string file = folder.Write("file", "x");
  // 2021-03-04 05:06:07.5 and 1999-12-31 23:59:59.25 UTC.
  const timespec times[2] = {{946684799, 250000000}, {1614834367, 500000000}};
  // utimensat takes the access time first and the modification time second. The fractions are cut
  // off and not rounded, so 07.5 seconds must come back as 07 with no microseconds.
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  NDateTime created;
  NDateTime modified;
  NDateTime accessed;
  NFile::GetFileTimes(ToText(file), &created, &modified, &accessed);
  EXPECT_EQ(Printable(modified.ToText()), "2021-03-04 05:06:07");
  EXPECT_EQ(modified.microsecond, 0);
  EXPECT_EQ(Printable(accessed.ToText()), "1999-12-31 23:59:59");
  EXPECT_EQ(accessed.microsecond, 0);
  // The file was made (or its status changed) between the two readings of
  // the clock; a second either side allows for the file system's coarser clock.
  const NDateTime after = SystemNow();
  EXPECT_GE(created.ToMicroseconds(), before.ToMicroseconds() - 1000000);
  EXPECT_LE(created.ToMicroseconds(), after.ToMicroseconds() + 1000000);
  // A null target is skipped, and the others are still filled in.
  NFile::GetFileTimes(ToText(file), nullptr, &modified, nullptr);
  EXPECT_EQ(Printable(modified.ToText()), "2021-03-04 05:06:07");
}

TEST_F(NFileSystemTest, GetFileTimesOpensTheFileEvenWithNoTargets) {
  ExpectRaises([&] { NFile::GetFileTimes(At("missing"), nullptr, nullptr, nullptr); },
               Failure("Cannot retrieve file time of  \"" + folder / "missing" + "\".", ENOENT), 0);
}

} // namespace
